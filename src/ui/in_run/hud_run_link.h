// Wiring of the battle HUD to a run controller, as the main scene and the developer scenes do it:
// the counters, clocks, banners and party cards follow the run's signals; the speed buttons set
// the time scale and the zoom buttons step the battle camera. Every connection belongs to the
// HUD, so it goes away with the HUD.
#pragma once

class CombatHUD;
class GameManager;

// Wave counter, gold, wave timer and overtime, run clock, rank-up banners; at each wave start
// the counter, the wave banner (only while the phase is BATTLE) and fresh party cards for the
// live squad; the cards go whenever the phase leaves BATTLE. Also fills the counter, gold and
// cards from the run as it stands now. Showing and hiding the HUD stays with the holder.
void link_hud_to_run(CombatHUD& hud, GameManager& gm);

// speed_changed sets the tree's time scale to the factor; zoom_step_requested steps the battle
// camera and refreshes the zoom buttons (which are set from the run at once).
void link_hud_controls(CombatHUD& hud, GameManager& gm);
