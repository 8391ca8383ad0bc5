// The seam tests and developer scenes use to drive chaos mode's internals by name: the run's
// counters and screen state to set up a moment, and the director's own steps (a choice pause,
// a pick's action, a spawn, the run end) to take one at a time. Nothing in the game includes it.
#pragma once
#include <string>
#include <vector>

#include "chaos/chaos_director.h"

// Holds no state of its own: the methods are static and pass straight through to the director they
// are given, so a test runs the director's own code rather than a copy of its rules. Methods
// returning a reference hand out the live member, and a write takes effect without any of the
// director's steps being run.
class ChaosDirectorTestAccess {
 public:
  // ---- State to read and set ----
  static ChaosRunStats& run(ChaosDirector& d) { return d._run; }
  static const ChaosRunStats& run(const ChaosDirector& d) { return d._run; }
  // Writing a visible flag or a text changes the record alone. The controls follow at the next
  // _sync_screens, which several of the steps below end with.
  static ChaosScreenState& screens(ChaosDirector& d) { return d._screens; }
  static const ChaosScreenState& screens(const ChaosDirector& d) { return d._screens; }
  static BattleSession& session(ChaosDirector& d) { return d._session; }
  static const BattleSession& session(const ChaosDirector& d) { return d._session; }
  // A borrowed pointer: the director keeps the rig, so the caller must not delete it or hold on to
  // it past the director's life.
  static CameraRig* camera_rig(const ChaosDirector& d) { return d._cam_rig.get(); }
  static eng::Rng& rng(ChaosDirector& d) { return d._rng; }
  // The run end reads its essence yield from these ranks, so changing them before end_run changes
  // the pay.
  static TalentRanks& owned_talents(ChaosDirector& d) { return d._owned_talents; }
  // A reference to the reference itself, so a test can swap the whole record as well as edit it.
  // The run end does not write through it: _persist_chaos_record takes its record from
  // SaveSystem::ensure_meta.
  static MetaProgressRef& owned_meta(ChaosDirector& d) { return d._owned_meta; }
  static std::vector<std::string>& recruitable_pool(ChaosDirector& d) { return d._recruitable_pool; }
  static const std::vector<std::string>& recruitable_pool(const ChaosDirector& d) { return d._recruitable_pool; }
  // The handle is empty until _build_ui has run, which also fills the root, HUD, set-up and pause
  // handles below; get() on it then gives null.
  static eng::Handle<eng::CanvasLayer> ui_layer(const ChaosDirector& d) { return d._ui_layer; }
  static eng::Handle<eng::Control> ui_root(const ChaosDirector& d) { return d._ui_root; }
  static eng::Handle<CombatHUD> combat_hud(const ChaosDirector& d) { return d._combat_hud; }
  static eng::Handle<ChaosSetupScreen> setup_ui(const ChaosDirector& d) { return d._setup_ui; }
  static eng::Handle<PausePanel> pause_screen(const ChaosDirector& d) { return d._pause_screen; }
  // The chosen speed step (a scene that films at its own pace), the clock left as it is.
  static void set_speed_step(ChaosDirector& d, int idx) { d._session.choose_speed(ChaosDirector::SPEEDS[idx]); }
  // The HUD's speed buttons as they reach the director.
  static void hud_speed(ChaosDirector& d, double factor) { d._session.on_hud_speed(factor); }

  // ---- Steps of the run ----
  static Unit* spawn_player_with_chips(ChaosDirector& d, const std::string& def_id, const std::vector<ChipRef>& chips) {
    return d._spawn_player_with_chips(def_id, chips);
  }
  static Unit* spawn_player(ChaosDirector& d, const std::string& def_id, const std::vector<Behavior>& behaviors) {
    return d._spawn_player(def_id, behaviors);
  }
  static Unit* spawn_one_enemy(ChaosDirector& d) { return d._spawn_one_enemy(); }
  static std::string pick_enemy_id(ChaosDirector& d) { return d._pick_enemy_id(); }
  static eng::Vec2 pick_enemy_spawn_position(ChaosDirector& d, const std::string& id) {
    return d._pick_enemy_spawn_position(id);
  }
  static void open_choice_pause(ChaosDirector& d) { d._open_choice_pause(); }
  static void close_choice_pause(ChaosDirector& d) { d._close_choice_pause(); }
  static ChaosOffer build_offer(ChaosDirector& d, ChoiceCategory category) { return d._build_offer(category); }
  static void do_reinforce(ChaosDirector& d, const std::string& def_id, int count) { d._do_reinforce(def_id, count); }
  static void do_upgrade(ChaosDirector& d, const ChaosUpgradeTarget& target) { d._do_upgrade(target); }
  static void do_heal(ChaosDirector& d) { d._do_heal(); }
  static void do_boost_hp(ChaosDirector& d) { d._do_boost_hp(); }
  static void do_boost_dmg(ChaosDirector& d) { d._do_boost_dmg(); }
  static void do_boost_speed(ChaosDirector& d) { d._do_boost_speed(); }
  // Runs the whole wipe, save included: the run count goes up, essence is added and run_ended is
  // emitted on each call.
  static void end_run(ChaosDirector& d) { d._end_run(); }
  // The saving part of end_run alone, without the stat rows or run_ended. Calling both counts two
  // runs and pays twice.
  static int persist_chaos_record(ChaosDirector& d) { return d._persist_chaos_record(); }
  // Saves nothing. It stops the session, releases the pause hold, sets the time scale back to 1
  // and clears the arena before it emits return_to_menu_requested.
  static void return_to_menu(ChaosDirector& d) { d._return_to_menu(); }
  static bool is_pause_eligible(const ChaosDirector& d) { return d._is_pause_eligible(); }
  static void open_pause(ChaosDirector& d) { d._open_pause(); }
  static void on_pause_continue(ChaosDirector& d) { d._on_pause_continue(); }
  static bool on_cancel_or_back(ChaosDirector& d) { return d._on_cancel_or_back(); }

  // ---- Queries ----
  static std::vector<eng::Control*> card_controls(const ChaosDirector& d) { return d._card_controls(); }
  static int alive_players(const ChaosDirector& d) { return d._alive_players(); }
  static eng::Vec2 clamp_to_safe_rect(const ChaosDirector& d, eng::Vec2 pos) { return d._clamp_to_safe_rect(pos); }
  static int current_spawn_count(const ChaosDirector& d) { return d._current_spawn_count(); }
  static double current_spawn_interval(const ChaosDirector& d) { return d._current_spawn_interval(); }
  static double current_strength_mult(const ChaosDirector& d) { return d._current_strength_mult(); }
  static std::vector<std::string> unlocked_enemy_ids(const ChaosDirector& d) { return d._unlocked_enemy_ids(); }
  static std::vector<std::string> unlocked_boss_ids(const ChaosDirector& d) { return d._unlocked_boss_ids(); }
  static std::string pick_recruit_id(const ChaosDirector& d) { return d._pick_recruit_id(); }
  static std::string pick_fielded_id(const ChaosDirector& d) { return d._pick_fielded_id(); }
  static ChaosUpgradeTarget pick_upgrade_target(const ChaosDirector& d) { return d._pick_upgrade_target(); }

  // ---- The mode's rules ----
  static bool is_boss_id(const std::string& id) { return ChaosDirector::_is_boss_id(id); }
  // Needs no director. Negative time counts as zero, and 90 seconds gives a time factor of 1 plus
  // 1.5 times the per-minute bonus. The result stays between the essence floor and 1000000000.
  static int essence_earned(int kills, int bosses, double elapsed, double yield_mult) {
    return ChaosDirector::_essence_earned(kills, bosses, elapsed, yield_mult);
  }
  static std::string fmt_time(double seconds) { return ChaosDirector::_fmt_time(seconds); }
  // Works from the record passed in, not from a director's own, so a test can try any progress
  // without touching a run.
  static std::vector<std::string> compute_recruitable_pool(const MetaProgress& meta) {
    return ChaosDirector::_compute_recruitable_pool(meta);
  }
};

using ChaosAccess = ChaosDirectorTestAccess;
