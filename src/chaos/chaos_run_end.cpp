// Chaos director: the end of a run (the wipe), the essence it pays, the chaos records, the end
// panel's texts and rows, and the way back to the menu. A run left before its wipe writes nothing.
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "chaos/chaos_director.h"
#include "data/save_system.h"
#include "data/talent_library.h"
#include "engine/core/log.h"
#include "ui/in_run/combat_hud.h"

void ChaosDirector::_end_run() {
  // First, so one wipe writes one record.
  _session.set_live(false);
  _screens.choice_panel.visible = false;
  _screens.end_panel.visible = true;
  _screens.end_label.text = "Wiped at " + _fmt_time(_run.elapsed);

  const int earned = _persist_chaos_record();

  _clear_stat_rows();
  _add_stat_row("Enemies Defeated", std::to_string(_run.enemies_killed));
  _add_stat_row("Bosses Defeated", std::to_string(_run.bosses_killed));
  _add_stat_row("Peak Squad Size", std::to_string(_run.peak_squad_size));
  _add_stat_row("Choices Made", std::to_string(_run.choices_made()));
  _add_stat_row("Essence Earned", eng::strprintf("+%d", earned));

  eng::print_line("[ChaosMode] wiped -- survived %.1fs, killed %d (%d bosses), peak squad %d, %d picks", _run.elapsed,
                  _run.enemies_killed, _run.bosses_killed, _run.peak_squad_size, _run.choices_made());
  _sync_screens();
  run_ended.emit(earned);
}

int ChaosDirector::_persist_chaos_record() {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  meta->chaos_run_count += 1;

  bool new_best = false;
  if (_run.elapsed > meta->best_chaos_seconds) {
    meta->best_chaos_seconds = _run.elapsed;
    meta->best_chaos_squad = _run.run_fielded_ids;
    new_best = true;
  }
  if (_run.enemies_killed > meta->best_chaos_enemies_defeated) meta->best_chaos_enemies_defeated = _run.enemies_killed;

  const double yield = TalentLibrary::compute_run_modifiers(_owned_talents).essence_yield_mult;
  const int earned = _essence_earned(_run.enemies_killed, _run.bosses_killed, _run.elapsed, yield);
  meta->essence += earned;
  meta->total_essence_earned += earned;
  // A failed write is logged by the save service; the panel still shows what was earned.
  SaveSystem::save_meta(meta);

  _screens.end_best_label.text = new_best ? "New Best Survival Time!" : "";
  _screens.end_best_label.visible = new_best;
  _sync_screens();
  return earned;
}

int ChaosDirector::_essence_earned(int kills, int bosses, double elapsed, double yield_mult) {
  const double base = kills * CHAOS_ESSENCE_PER_ENEMY + bosses * CHAOS_ESSENCE_PER_BOSS;
  const double time_factor = 1.0 + (std::max(0.0, elapsed) / 60.0) * CHAOS_ESSENCE_TIME_BONUS_PER_MIN;
  const double raw = base * time_factor * yield_mult;
  if (!std::isfinite(raw)) return CHAOS_ESSENCE_FLOOR;
  // The rates are decimal: a product that is a whole number in decimal must not lose one to
  // binary rounding (250 x 0.04 x 1.1 is 11).
  const double whole = std::floor(raw + 1e-9);
  if (whole >= 1e9) return 1000000000;
  return std::max(CHAOS_ESSENCE_FLOOR, static_cast<int>(whole));
}

// The HUD's run clock text: the end panel, the HUD and the records screen read one time alike.
std::string ChaosDirector::_fmt_time(double seconds) { return CombatHUD::fmt_run_clock(seconds); }

void ChaosDirector::_add_stat_row(const std::string& name, const std::string& value) {
  _screens.end_stats_box.rows.push_back({name, value});
  _add_stat_row_control(_screens.end_stats_box.rows.back());
}

void ChaosDirector::_return_to_menu() {
  // A run left before its wipe must not reach the run end on a later frame, whether or not the
  // scene is hidden in time.
  _session.set_live(false);
  // Left from the pause screen: it closed itself, and the run it paused is over.
  _screens.pause_panel.visible = false;
  _session.release(BattleSession::Hold::PAUSE);
  _session.set_time_scale(1.0);
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->set_combat_ambient_active(false);
    audio->set_in_battle(false);
  }
  _arena->clear_all();
  _sync_screens();
  return_to_menu_requested.emit();
}
