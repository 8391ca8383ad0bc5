// The run controller: one node that drives one run at a time from start to result. It owns the
// run's state (wave, gold, loadout, evolution, retries, essence, clocks), the helpers that do the
// detailed work (gold ledger, wave queue, enemy spawner, camera rig, combat telemetry, run
// statistics) and a phase machine announced through signals. Screens listen to the signals and
// call the public operations below; the main scene's quick starts and the developer scenes also
// set a few public fields (the run seed, developer start values) before a run starts.
//
// Code layout: game_manager.cpp (fields, binding, phases, gold, camera forwarding),
// gm_start.cpp (start, resume, themes, meta loading, developer jump), gm_squad.cpp (spawning,
// formation, revival, deaths, recruits, stat modifiers), gm_waves.cpp (wave start, queue set-up,
// per-frame update, fatigue, final boss), gm_evolution.cpp, gm_shop.cpp (shop opening, offers,
// shop services, essence banking, wave experience), gm_run_end.cpp (run end, meta rewards,
// retries), gm_snapshot.cpp (run snapshot and saving).
//
// Units are held by handle across frames (ids are never reused); raw Unit pointers returned or
// taken by these operations are valid for the current call only.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "combat/achievement_sink.h"
#include "data/chip.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/run_config.h"
#include "data/save_data.h"
#include "data/talent_library.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/rng.h"
#include "engine/core/signal.h"

class Arena;
class Unit;
class GoldLedger;
class WaveQueue;
class EnemySpawner;
class CameraRig;
class CombatTelemetry;
class RunStats;

namespace eng {
class Camera2D;
}

// The run state that a save slot keeps beside the configuration fields: what
// GameManager::snapshot_for_save returns. Chips are independent copies.
struct RunSnapshot {
  int64_t current_wave = 0;
  int64_t gold = 0;
  std::string active_theme_id;
  uint64_t theme_rng_state = 0;
  Loadout loadout;
  std::vector<ChipRef> shop_offer;
  std::string evo_branch;
  std::string current_evo_tier;
  int64_t essence_banked_this_run = 0;
  int64_t essence_lifetime_credited_this_run = 0;
  std::vector<eng::Json> run_stats_slots;
  int64_t run_stats_waves_aggregated = 0;
  int64_t retry_count = 0;
  int64_t last_failed_wave = -99;
  bool retry_bonus_applied = false;
  bool retry_revive_applied = false;
  double run_seconds = 0.0;
  double run_seconds_total = 0.0;
  std::vector<std::string> shown_transition_narrations;
  bool shop_is_wipe_recovery = false;
  bool shop_counters_saved = true;
  int64_t upgrades_this_shop = 0;
  int64_t rerolls_this_shop = 0;
  int64_t heals_this_shop = 0;
  int64_t bonus_upgrades_this_shop = 0;
  int64_t bonus_heals_this_shop = 0;

  // Copies every field into the save record of the same name (moves them out of a temporary).
  void write_into(SaveData& data) const&;
  void write_into(SaveData& data) &&;
};

// Undo record of a recruit that swapped the hero of a slot (apply_recruit).
struct RecruitSwapSnapshot {
  int slot_idx = -1;
  std::string prev_def_id;
  std::vector<ChipRef> prev_chips;  // the same chip records the hero carried
  double prev_hp = 0.0;
  eng::Vec2 position;
  int prev_vet_level = 1;
  int prev_vet_xp = 0;
  int prev_vet_peak_level = -1;  // -1: equal to the restored level
  bool empty() const { return slot_idx < 0; }
};

// Undo record of a recruit added to a free or fallen slot (apply_new_recruit).
struct NewRecruitSnapshot {
  int new_slot_idx = -1;
  bool reused_permadead = false;
  // The fallen hero's entry that a reused slot replaced; an undo puts it back.
  std::optional<LoadoutEntry> prev_entry;
  bool empty() const { return new_slot_idx < 0; }
};

// Stats a recruit of a kind would have now (preview_recruit_stats).
struct RecruitPreview {
  bool valid = false;  // false for a kind the catalogue does not know
  double max_hp = 0.0;
  double attack_damage = 0.0;
  double speed = 0.0;
  double attack_range = 0.0;
  bool empty() const { return !valid; }
};

class GameManager : public eng::Node {
 public:
  enum class Phase : int { SETUP = 0, BATTLE = 1, SHOP = 2, RESULT = 3, TUTORIAL_SETUP = 4 };

  // ---- Constants ----
  static constexpr int SHOP_OFFER_COUNT = 3;
  static constexpr double REVIVE_HP_FRAC = 0.3;
  static constexpr double ESSENCE_PER_WAVE_CLEARED = 1.5;
  static constexpr int ESSENCE_FLOOR = 5;
  struct EssenceBonus {
    int wave;
    int bonus;
  };
  static constexpr EssenceBonus ESSENCE_FIRST_CLEAR_BONUSES[5] = {
      {10, 5}, {20, 10}, {30, 15}, {40, 20}, {50, 25}};
  static constexpr double RETRY_COST_FRAC = 0.5;
  static constexpr int RECRUIT_COST_MIN = 30;
  static constexpr int RECRUIT_COST_PER_WAVE = 5;
  static constexpr int DEATH_GOLD_BONUS_BASE = 10;
  static constexpr int DEATH_GOLD_BONUS_PER_LEVEL = 3;
  static constexpr int MIXED_ROTATE_WAVES = 3;
  static constexpr double WAVE_SETTLE_SEC = 2.5;
  static constexpr int VET_LEVELUP_BASE_COST = 8;
  static constexpr int VET_LEVELUP_COST_PER_LEVEL = 2;
  static constexpr double POST_WAVE_CLEAR_DELAY = 2.0;
  static constexpr double POST_WIPE_DELAY = 1.6;
  static constexpr double POST_VICTORY_DELAY = 2.5;
  static constexpr bool CLEAR_REMNANTS_BETWEEN_WAVES = true;
  static constexpr bool RECENTER_BETWEEN_WAVES = true;
  static constexpr double FATIGUE_START_SEC = 130.0;
  static constexpr double FATIGUE_BOSS_START_SEC = 190.0;
  static constexpr double FATIGUE_TICK_INTERVAL = 1.0;
  static constexpr double FATIGUE_HP_FRAC_PER_TICK = 0.015;
  static constexpr double FATIGUE_RAMP_PER_SEC = 0.0005;
  static constexpr double WAVE_TIMER_TICK_INTERVAL = 0.25;
  static constexpr bool RETRY_BONUS_CAMPAIGN = true;
  static constexpr bool RETRY_BONUS_IR = false;
  static constexpr int RETRY_BONUS_GOLD_PER_ATTEMPT = 15;
  static constexpr int RETRY_GOLD_FLOOR = 30;
  static constexpr int MAX_RETRY_BONUS = 45;
  static constexpr int IR_EARLY_UNLOCK_RETRY_THRESHOLD = 4;
  static constexpr int IR_EARLY_UNLOCK_CAMPAIGN_WAVE = 18;
  static constexpr double RESILIENCE_BUFF_PER_LOSS = 0.05;
  static constexpr int RESILIENCE_MAX_STACKS = 6;
  static constexpr double ONDRITH_SQUAD_RING_RADIUS = 70.0;
  static constexpr double SQUAD_COLUMN_SPACING = 110.0;
  static constexpr double REVIVE_CIRCLE_RADIUS = 70.0;
  static constexpr int FULL_SQUAD_RUN_BUDGET_SOFT_START_WAVE = 30;
  static constexpr double FULL_SQUAD_RUN_BUDGET_SOFT_RATE = 0.4;
  static constexpr double PROGRESSIVE_SOFT_FLOOR = 0.55;
  static constexpr double UNMAKER_SHIELD_TICK_INTERVAL = 0.5;
  static constexpr double UNMAKER_SHIELD_PER_ANCHOR = 0.12;
  static constexpr int UNMAKER_ENTRANCE_ANCHOR_THRESHOLD = 2;
  static constexpr int UNMAKER_TOTAL_ANCHORS = 4;
  static constexpr const char* UNMAKER_ID = "ondrith_unmaker";
  static constexpr const char* RIFT_ANCHOR_TAG = "rift_anchor";
  static constexpr int FINAL_CAMPAIGN_WAVE = 30;
  static constexpr bool SHOP_DEBUG = false;
  static constexpr uint32_t THEME_SEED_XOR = 2115937649u;
  // Chips with these behaviours never come from a roll or a replacement.
  static constexpr Behavior SHOP_ROLL_EXCLUDE_BEHAVIORS[1] = {Behavior::TARGET_RIFT_ANCHOR};

  // Economy constants of the gold ledger and the queue's release interval, under the same
  // names (checked against the ledger and the queue where they are defined).
  static constexpr int STARTING_GOLD = 16;
  static constexpr int GOLD_PER_KILL = 1;
  static constexpr int GOLD_PER_WAVE_BASE = 6;
  static constexpr int GOLD_PER_WAVE_SCALE = 2;
  static constexpr int MAX_HEAL_COST = 8;
  static constexpr int HEAL_CAP_PER_SHOP = 3;
  static constexpr int UPGRADE_CAP_PER_SHOP = 1;
  static constexpr int REROLL_COST_BASE = 3;
  static constexpr int REROLL_COST_STEP = 2;
  static constexpr double SPAWN_INTERVAL = 0.3;

  GameManager();
  ~GameManager() override;

  // ---- Signals ----
  eng::Signal<int> phase_changed;                           // new phase
  eng::Signal<int, int> wave_started;                       // wave, total (-1 endless)
  eng::Signal<bool> battle_ended;                           // victory
  eng::Signal<int, const std::vector<ChipRef>&> shop_opened;  // wave finished, offer
  eng::Signal<const std::vector<ChipRef>&> shop_offer_rerolled;
  eng::Signal<int> gold_changed;
  eng::Signal<const std::vector<std::string>&> evolution_pick_required;  // branches
  eng::Signal<const std::string&, const std::string&> evolution_applied;  // tier, branch
  eng::Signal<const std::string&> theme_changed;
  eng::Signal<bool> fatigue_changed;
  eng::Signal<double, double, bool> wave_timer_tick;  // elapsed, threshold, overtime on
  eng::Signal<double> run_timer_tick;                 // total run seconds
  eng::Signal<const std::string&, const std::string&> vet_rank_up;  // unit name, new title
  eng::Signal<eng::Vec2> unmaker_entrance_ready;                    // altar position

  // ---- The run's state, read-only ----
  Phase phase() const { return _phase; }
  int current_wave() const { return _current_wave; }
  int gold() const { return _gold; }
  // The seed the run in progress plays by; 0 before a run drew one.
  int64_t run_seed() const { return _run_seed; }
  // The configuration the run plays by (the run changes its values in place; see start_run).
  const RunConfigRef& config() const { return _config; }
  const std::string& active_theme_id() const { return _active_theme_id; }
  const Loadout& player_loadout() const { return _player_loadout; }
  int64_t essence_banked_this_run() const { return _essence_banked_this_run; }
  int64_t essence_lifetime_credited_this_run() const { return _essence_lifetime_credited_this_run; }
  const std::vector<UnlockDef>& last_unlocks_awarded() const { return _last_unlocks_awarded; }
  double last_run_seconds() const { return _last_run_seconds; }
  bool last_new_best_time() const { return _last_new_best_time; }
  const std::vector<std::string>& shown_transition_narrations() const { return _shown_transition_narrations; }
  int last_retry_bonus_gold() const { return _last_retry_bonus_gold; }
  int last_death_gold_bonus() const { return _last_death_gold_bonus; }
  bool shop_is_wipe_recovery() const { return _shop_is_wipe_recovery; }
  bool resilience_active() const { return _resilience_active; }
  double resilience_mult() const { return _resilience_mult; }
  CombatTelemetry* telemetry() const { return _telemetry.get(); }
  RunStats* run_stats() const { return _run_stats.get(); }

  // The seed the next start_run plays by; 0 lets it draw one (quick starts and simulations).
  void set_run_seed(int64_t seed) { _run_seed = seed; }
  // The unlocks the run end awarded, handed to the screen that shows them; the list is left empty.
  std::vector<UnlockDef> take_last_unlocks_awarded() {
    std::vector<UnlockDef> out = std::move(_last_unlocks_awarded);
    _last_unlocks_awarded.clear();
    return out;
  }

  // ---- Binding and phases ----
  // Once, before any run: keeps the arena, seeds the general generator from entropy, makes the
  // camera rig and the enemy spawner, and wires telemetry to every unit the arena registers.
  // `achievements` is where the arena's units report what they earn; the controller keeps it
  // for as long as it is bound. Without one (simulations, previews) combat earns nothing.
  void bind(Arena* arena, eng::Camera2D* camera, std::unique_ptr<AchievementSink> achievements = nullptr);
  // Reseeds the general generator (spawn points, the forced shop slot) for repeatable
  // simulations and tests; bind seeds it from entropy.
  void seed_rng(uint64_t seed) { _rng.seed(seed); }
  Arena* arena() const;
  AchievementSink* achievement_sink() const { return _achievements.get(); }
  void set_phase(Phase p);
  bool has_shown_transition_narration(const std::string& chapter_id) const;
  // Marks a chapter's transition narration shown; in the shop the run slot is written at once.
  void mark_transition_narration_shown(const std::string& chapter_id);

  // ---- Starting and resuming ----
  // The configuration is changed in place during the run (ascension, enemy multipliers). When
  // the same object comes back for a full retry, its values as first handed in are restored
  // before they are derived again, so nothing compounds across retries.
  void start_run(const RunConfigRef& cfg, const Loadout& loadout, int slot_index = 0);
  // Re-enters the shop that followed the saved wave. `loadout` is the record's loadout, copied.
  void resume_run(const SaveData& record, const Loadout& loadout, int slot_index = 0);
  void resume_run(const SaveDataRef& record, const Loadout& loadout, int slot_index = 0);
  // Between tutorial waves: the longer loadout replaces the squad's; new slots are spawned.
  void tutorial_expand_squad(const Loadout& new_loadout);

  // ---- Wave loop ----
  void resume_after_shop();
  void spawn_unmaker_at(eng::Vec2 position);
  std::string peek_next_archetype(bool retry = false) const;
  void pick_evolution(const std::string& branch);
  // Ends the run in progress as a defeat at once. For a host that gives up a run no shop can
  // carry on (a wipe-recovery shop with nothing affordable to recruit, or a headless driver
  // that stops). Does nothing unless the phase is BATTLE, SHOP or TUTORIAL_SETUP.
  void abandon_run();
  // Opens the shop of the wave in progress at once, as a cleared wave would (the developer's
  // shop preview).
  void dev_open_shop() { _open_shop(); }

  // ---- Retries ----
  int retry_count() const { return _retry_count; }
  static int retry_cost_for_save(const SaveData* record);
  static int retry_cost_for_save(const SaveDataRef& record) { return retry_cost_for_save(record.get()); }
  void mark_retry_last_wave_used() { _retry_last_wave_used_this_run = true; }
  void mark_glass_cannon_removed() { _glass_cannon_disqualified_this_run = true; }

  // ---- Saving ----
  RunSnapshot snapshot_for_save() const;
  // The whole slot record: configuration fields, run seed and the snapshot.
  SaveData make_save_record() const;
  // The squad as it stands: the loadout with each live hero's chips, health and veterancy.
  Loadout capture_live_loadout() const;

  // ---- Camera ----
  // The battle camera's rig (made by bind; null before). The battle session zooms and pans it.
  CameraRig* camera_rig() const { return _rig.get(); }
  void set_camera_hud_bottom_inset(double px);
  void set_camera_hud_left_inset(double px);
  void set_camera_for_theme(eng::Vec2 zoom, bool is_static);

  // ---- Gold ----
  void add_gold(int amount);
  bool spend_gold(int amount);

  // ---- Shop: offers ----
  int effective_offer_count() const;
  int current_reroll_cost() const;
  const std::vector<ChipRef>& current_shop_offer() const { return _current_shop_offer; }
  std::vector<ChipRef> reroll_shop_offer();
  ChipRef replace_offer_slot(int slot_idx);
  void restore_offer_slot(int slot_idx, const ChipRef& chip);
  void checkpoint_shop_state();

  // ---- Shop: services ----
  int heal_cost_for(const Unit* u) const;
  int heals_remaining() const;
  int heals_total() const;
  void refund_heal_slot();
  int upgrades_remaining() const;
  int upgrades_total() const;
  void register_upgrade();
  void refund_upgrade_slot();
  bool buy_heal(Unit* u);
  int vet_levelup_cost_for(const Unit* u) const;
  bool buy_vet_level(Unit* u);

  // ---- Shop: recruits ----
  static int recruit_cost_for(int wave);
  std::vector<Unit*> live_squad() const;
  RecruitSwapSnapshot apply_recruit(int slot_idx, const std::string& new_def_id);
  void revert_recruit(const RecruitSwapSnapshot& snapshot);
  NewRecruitSnapshot apply_new_recruit(const std::string& new_def_id);
  void revert_new_recruit(const NewRecruitSnapshot& snapshot);
  bool has_room_for_new_recruit() const;
  RecruitPreview preview_recruit_stats(const std::string& def_id) const;

  // ---- Read-only views for screens, bots and developer scenes ----
  // What only tests look at (clocks, fatigue, the final boss's entrance, the run's meta record)
  // is read through the test seam.
  const std::string& evo_branch() const { return _evo_branch; }
  const std::string& current_evo_tier() const { return _current_evo_tier; }
  bool awaiting_evo_pick() const { return _awaiting_evo_pick; }
  double run_seconds_total() const { return _run_seconds_total; }

  // ---- Node callbacks ----
  void _process(double delta) override;
  const char* get_class() const override { return "GameManager"; }

 private:
  // Tests and developer scenes stage run states and call the run-end grants directly, through
  // named operations only (devsupport/game_manager_test_access.h).
  friend struct GameManagerTestAccess;

  // game_manager.cpp
  void _on_ledger_changed(int amount);
  void _set_gold(int amount);
  void _save_run_slot();
  // Takes its sink off the bound arena, which may outlive it.
  void _release_achievement_sink();
  bool _is_campaign() const;
  bool _is_boss_wave(int wave) const;
  MetaProgressRef _meta_record() const;  // the run's record, or the saved one
  bool _wave_queue_exhausted() const;

  // gm_start.cpp
  void _reset_run_marks();
  void _load_meta_for_run();
  void _resolve_initial_theme();
  void _apply_theme_id(const std::string& theme_id);
  void _maybe_rotate_theme();
  bool _campaign_cleared_for_ondrith() const;
  void _apply_dev_jump();
  void _remember_config_origin(const RunConfigRef& cfg);

  // gm_squad.cpp
  Unit* _spawn_player_slot(int slot_idx, const std::vector<ChipRef>& chips, eng::Vec2 position,
                           double hp_frac);
  void _spawn_player_units();
  eng::Vec2 _squad_formation_offset(int slot_idx, int squad_size) const;
  void _recenter_player_units();
  void _revive_dead_slots();
  void _on_player_died(Unit* u);
  bool _any_player_alive() const;
  bool _any_loadout_hero_alive() const;
  Unit* _find_player_unit_by_slot(int slot_idx) const;
  void _despawn_player_unit(Unit* u);
  // Squad stat modifiers applied to every hero the run spawns.
  void _apply_recruit_stat_mods(Unit* u) const;
  void _snap_camera(eng::Vec2 center);

  // gm_waves.cpp
  void _begin_next_wave(bool retry = false);
  void _arm_wave_settle();
  void _begin_wave_queue();
  double _progressive_squad_softness(int living_heroes) const;
  double _full_squad_run_budget_mult(int wave) const;
  void _maybe_trigger_unmaker_entrance();
  void _apply_unmaker_anchor_shield();
  void _warmup_assets_for_wave(int wave);
  double _current_fatigue_threshold() const;
  void _apply_fatigue_tick(double seconds_in_overtime);
  void _on_enemy_died(Unit* u);
  void _spawn_enemy(const std::string& def_id);
  int _count_living_anchors() const;
  bool _final_boss_outstanding() const;

  // gm_evolution.cpp
  void _handle_evolution_at_wave_start();
  void _apply_evolution_to_squad(const std::string& tier);

  // gm_shop.cpp
  void _open_shop();
  void _grant_vet_xp();
  void _apply_boss_wave_shop_bonus();
  int64_t _compute_essence_target(int waves_cleared) const;
  void _bank_per_wave_essence();
  bool _squad_spans_all_four_eras() const;
  std::vector<ChipRef> _eligible_shop_chips(const MetaProgress* meta) const;
  std::vector<ChipRef> _roll_chip_offer(int count) const;
  void _maybe_force_anchor_breaker_offer();
  void _clear_retry_state();
  void _grant_wave_income();

  // gm_run_end.cpp
  void _resolve_wipe_outcome();
  void _end_battle(bool victory);
  void _grant_meta_for_run(bool victory);
  bool _retry_bonus_enabled() const;
  bool _squad_has_glass_cannon_equipped() const;
  void _apply_retry_bonus();

  // ---- The run's state ----
  Phase _phase = Phase::SETUP;
  int _current_wave = 0;
  int _gold = 0;
  int64_t _run_seed = 0;  // 0: the next start_run draws one
  RunConfigRef _config;
  std::string _active_theme_id = "prehistoric";
  Loadout _player_loadout;
  int64_t _essence_banked_this_run = 0;
  int64_t _essence_lifetime_credited_this_run = 0;
  std::vector<UnlockDef> _last_unlocks_awarded;
  double _last_run_seconds = -1.0;
  bool _last_new_best_time = false;
  int _active_slot_index = 0;
  std::vector<std::string> _shown_transition_narrations;
  int _last_retry_bonus_gold = 0;
  int _last_death_gold_bonus = 0;
  bool _shop_is_wipe_recovery = false;
  bool _resilience_active = false;
  double _resilience_mult = 1.0;
  bool _veterancy_active = false;
  std::unique_ptr<CombatTelemetry> _telemetry;
  std::unique_ptr<RunStats> _run_stats;

  // ---- Owned helpers ----
  // The general generator outlives the rig and the spawner, which draw from it.
  eng::Rng _rng;
  eng::Rng _theme_rng;
  std::unique_ptr<GoldLedger> _ledger;
  std::unique_ptr<WaveQueue> _waves;
  std::unique_ptr<CameraRig> _rig;
  std::unique_ptr<EnemySpawner> _spawner;
  std::unique_ptr<AchievementSink> _achievements;
  eng::Handle<Arena> _arena;
  eng::Handle<eng::Camera2D> _camera;

  // ---- Configuration bookkeeping (see start_run) ----
  RunConfigRef _config_origin_ref;  // the object last handed to start_run
  RunConfig _config_origin;         // its values as handed in
  RunConfig _config_derived;        // its values once the run derived them
  bool _config_history = false;
  double _base_enemy_dmg_mult = 1.0;

  // ---- Meta progression of the run ----
  MetaProgressRef _meta_for_run;
  TalentRanks _meta_owned_talents;
  TalentRunModifiers _meta_run_modifiers;
  int64_t _meta_run_prev_high = 0;

  // ---- Squad ----
  std::set<int> _permadead_slots;

  // ---- Evolution ----
  std::string _evo_branch;
  std::string _current_evo_tier;
  bool _awaiting_evo_pick = false;

  // ---- Wave loop and clocks ----
  double _wave_settle_timer = 0.0;
  double _post_wave_clear_timer = 0.0;
  double _post_wipe_timer = 0.0;
  double _post_victory_timer = 0.0;
  double _wave_age_timer = 0.0;
  double _fatigue_tick_timer = 0.0;
  double _unmaker_shield_tick_timer = 0.0;
  double _wave_timer_emit_t = 0.0;
  double _run_seconds = 0.0;
  double _run_seconds_total = 0.0;
  double _run_timer_emit_t = 0.0;
  bool _fatigue_active = false;
  bool _unmaker_entrance_pending = false;
  bool _unmaker_awaiting_spawn = false;  // entrance announced, boss not yet spawned
  int _unmaker_entrance_anchors_seen_max = 0;

  std::vector<std::string> _warmup_ids;

  // ---- Shop ----
  std::vector<ChipRef> _current_shop_offer;

  // ---- Retries and run marks ----
  int _last_failed_wave = -99;
  int _retry_count = 0;
  bool _retry_bonus_applied_for_failure = false;
  bool _retry_revive_applied_for_failure = false;
  int _resilience_stacks = 0;
  bool _pending_resilience_retry = false;
  bool _shop_action_taken = false;
  bool _retry_last_wave_used_this_run = false;
  bool _hero_recruited_this_run = false;
  bool _glass_cannon_disqualified_this_run = false;
  // The record last written to the run slot, so that a save point finding nothing changed
  // writes (and flushes) nothing; forgotten whenever something else may write the slot.
  struct SlotWrite {
    std::string mode;
    int index = 0;
    eng::Json record;
  };
  std::optional<SlotWrite> _last_slot_write;
};
