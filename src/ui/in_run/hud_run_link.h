// Wiring of the battle HUD to a run controller, as the main scene and the developer scenes do it:
// the counters, clocks, banners and party cards follow the run's signals (the speed and zoom
// buttons are a BattleSession's). Every connection belongs to the HUD, so it goes away with it.
#pragma once

class CombatHUD;
class GameManager;

// Wave counter, gold, wave timer and overtime, run clock, rank-up banners; at each wave start
// the counter, the wave banner (only while the phase is BATTLE) and fresh party cards for the
// live squad; the cards go whenever the phase leaves BATTLE. Also fills the counter, gold and
// cards from the run as it stands now. Showing and hiding the HUD stays with the holder.
void link_hud_to_run(CombatHUD& hud, GameManager& gm);

