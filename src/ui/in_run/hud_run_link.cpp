/*
 * Forwards the run's signals to the HUD, then copies the current state across once, because
 * signals report only later changes.
 */
#include "ui/in_run/hud_run_link.h"

#include "combat/unit.h"
#include "engine/core/scene_tree.h"
#include "run/game_manager.h"
#include "ui/in_run/combat_hud.h"

namespace {
// Gives -1 when there is no config or its wave total is not positive.
int total_of(const GameManager& gm) {
  return gm.config() && gm.config()->total_waves > 0 ? static_cast<int>(gm.config()->total_waves) : -1;
}
}  // namespace

void link_hud_to_run(CombatHUD& hud, GameManager& gm) {
  CombatHUD* h = &hud;
  // The wave handler keeps a handle, not a bare pointer, and checks it before use.
  eng::Handle<GameManager> run(&gm);
  gm.gold_changed.connect([h](int amount) { h->set_gold(amount); }, h, "set_gold");
  gm.wave_timer_tick.connect([h](double e, double t, bool a) { h->set_wave_timer(e, t, a); }, h, "set_wave_timer");
  gm.fatigue_changed.connect([h](bool on) { h->set_fatigue_active(on); }, h, "set_fatigue_active");
  gm.run_timer_tick.connect([h](double s) { h->set_run_timer(s); }, h, "set_run_timer");
  gm.vet_rank_up.connect([h](const std::string& name, const std::string& title) { h->show_rank_up_banner(name, title); },
                         h, "show_rank_up_banner");
  gm.wave_started.connect(
      [h, run](int wave, int total) {
        h->set_wave(wave, total);
        GameManager* g = run.get();
        // Outside BATTLE only the counter above is updated; banner and cards are skipped.
        if (!g || g->phase() != GameManager::Phase::BATTLE) return;
        h->show_wave_banner(wave, total);
        h->set_units(g->live_squad());
      },
      h, "_on_wave_started");
  gm.phase_changed.connect(
      [h](int phase) {
        if (static_cast<GameManager::Phase>(phase) != GameManager::Phase::BATTLE) h->clear();
      },
      h, "_on_phase_changed");
  // Cards are filled only in BATTLE, matching the handlers above.
  hud.set_wave(gm.current_wave(), total_of(gm));
  hud.set_gold(gm.gold());
  if (gm.phase() == GameManager::Phase::BATTLE) hud.set_units(gm.live_squad());
}
