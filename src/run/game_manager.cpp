// Run controller: construction, binding, phases, gold and the camera forwarding.
#include "run/game_manager.h"

#include "arena/arena.h"
#include "combat/achievement_sink.h"
#include "combat/unit.h"
#include "data/save_system.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "run/camera_rig.h"
#include "run/combat_telemetry.h"
#include "run/enemy_spawner.h"
#include "run/gold_ledger.h"
#include "run/wave_queue.h"

// The header only forward-declares the ledger and the queue, so it repeats their values; changing
// one side alone stops the build here.
static_assert(GameManager::STARTING_GOLD == GoldLedger::STARTING_GOLD);
static_assert(GameManager::GOLD_PER_KILL == GoldLedger::GOLD_PER_KILL);
static_assert(GameManager::GOLD_PER_WAVE_BASE == GoldLedger::GOLD_PER_WAVE_BASE);
static_assert(GameManager::GOLD_PER_WAVE_SCALE == GoldLedger::GOLD_PER_WAVE_SCALE);
static_assert(GameManager::MAX_HEAL_COST == GoldLedger::MAX_HEAL_COST);
static_assert(GameManager::HEAL_CAP_PER_SHOP == GoldLedger::HEAL_CAP_PER_SHOP);
static_assert(GameManager::UPGRADE_CAP_PER_SHOP == GoldLedger::UPGRADE_CAP_PER_SHOP);
static_assert(GameManager::REROLL_COST_BASE == GoldLedger::REROLL_COST_BASE);
static_assert(GameManager::REROLL_COST_STEP == GoldLedger::REROLL_COST_STEP);
static_assert(GameManager::SPAWN_INTERVAL == WaveQueue::SPAWN_INTERVAL);

GameManager::GameManager()
    : eng::Node("GameManager"),
      _config(std::make_shared<RunConfig>()),
      _telemetry(std::make_unique<CombatTelemetry>()),
      _run_stats(std::make_unique<RunStats>()),
      _ledger(std::make_unique<GoldLedger>()),
      _waves(std::make_unique<WaveQueue>()) {
  // Ledger changes come back through this connection, which refreshes _gold and emits
  // gold_changed. That is why add_gold, spend_gold and _set_gold never write _gold themselves.
  _ledger->changed.connect(this, &GameManager::_on_ledger_changed, "_on_ledger_changed");
}

// The destructor body runs before the members are destroyed, so the sink still exists while the
// arena's pointer to it is compared and cleared.
GameManager::~GameManager() { _release_achievement_sink(); }

void GameManager::_release_achievement_sink() {
  Arena* a = _arena.get();
  // Removes this controller's own sink only; one that something else has since installed on the
  // arena stays.
  if (a && _achievements && a->achievement_sink() == _achievements.get()) a->set_achievement_sink(nullptr);
}

void GameManager::bind(Arena* arena, eng::Camera2D* camera, std::unique_ptr<AchievementSink> achievements) {
  if (!arena) {
    eng::log_warning("GameManager: bind got a null arena; ignoring");
    return;
  }
  // Without this, a rebind would leave the old arena feeding this controller's telemetry, and
  // binding the same arena twice would wire each new unit twice.
  if (Arena* old = _arena.get()) old->unit_registered.disconnect_receiver(this);
  // Must come before the assignment below, which destroys the old sink while the arena could still
  // point to it.
  _release_achievement_sink();
  _achievements = std::move(achievements);
  arena->set_achievement_sink(_achievements.get());
  _arena = eng::Handle<Arena>(arena);
  _camera = eng::Handle<eng::Camera2D>(camera);
  // The arena may outlive the controller, so the callback holds a handle instead of a raw pointer
  // and reports no wave once the controller is gone.
  arena->set_wave_source([self = eng::Handle<GameManager>(this)]() -> std::optional<int> {
    if (GameManager* gm = self.get()) return gm->current_wave();
    return std::nullopt;
  });
  _rng.randomize();
  // Rig and spawner both keep the address of _rng, so a later seed_rng affects them without
  // rebuilding either. The rig comes first because the spawner takes its pointer.
  _rig = std::make_unique<CameraRig>(camera, arena, &_rng);
  _spawner = std::make_unique<EnemySpawner>(arena, _rig.get(), &_rng);
  arena->unit_registered.connect(
      [this](Unit* u) {
        if (_telemetry) _telemetry->wire_unit(u);
      },
      this, "_on_unit_registered");
}

Arena* GameManager::arena() const { return _arena.get(); }

void GameManager::set_phase(Phase p) {
  // Stored before the signal so that a listener calling phase() reads the new value. Setting the
  // current phase again still emits.
  _phase = p;
  phase_changed.emit(static_cast<int>(p));
}

bool GameManager::has_shown_transition_narration(const std::string& chapter_id) const {
  return save_fields::contains(_shown_transition_narrations, chapter_id);
}

void GameManager::mark_transition_narration_shown(const std::string& chapter_id) {
  // The slot was written when the shop opened, before the narration: write it again, or a run
  // left from this shop and continued would tell the chapter's ending a second time.
  if (save_fields::add_unique(_shown_transition_narrations, chapter_id)) checkpoint_shop_state();
}

// ---- Gold ----

void GameManager::_on_ledger_changed(int amount) {
  _gold = amount;
  gold_changed.emit(amount);
}

void GameManager::_set_gold(int amount) { _ledger->set_amount(amount); }

void GameManager::add_gold(int amount) { _ledger->add(amount); }

bool GameManager::spend_gold(int amount) {
  if (!_ledger->spend(amount)) return false;
  _shop_action_taken = true;
  return true;
}

// ---- Helpers shared by the other files ----

void GameManager::_save_run_slot() {
  if (!_config) return;
  const std::string mode = _config->slot_name();
  if (SaveSystem::writes_held()) {
    // Held saves cost no disk write, and turning each into JSON here would cost the batch.
    SaveSystem::save_run(mode, _active_slot_index, make_save_record());
    return;
  }
  // Every shop action and phase change reaches a save point, some twice (a shop left without
  // an action ends as it began): the file is written only when its record would change.
  SaveData record = make_save_record();
  // Built before the record is moved into save_run below; this JSON is what later save points are
  // compared with.
  eng::Json json = record.to_json();
  const SlotWrite* last = _last_slot_write ? &*_last_slot_write : nullptr;
  // Skipping needs the same mode, slot and content, and the run still present in the slot: a
  // deleted run is written again even when nothing else changed.
  if (last && last->mode == mode && last->index == _active_slot_index && last->record == json &&
      SaveSystem::has_run(mode, _active_slot_index))
    return;
  // A failed write forgets the last record, so the next save point tries again instead of matching
  // one that never reached the slot.
  if (SaveSystem::save_run(mode, _active_slot_index, std::move(record)))
    _last_slot_write = SlotWrite{mode, _active_slot_index, std::move(json)};
  else
    _last_slot_write.reset();
}

bool GameManager::_is_campaign() const { return _config && _config->is_campaign(); }

bool GameManager::_is_boss_wave(int wave) const { return WaveQueue::is_boss_wave(wave, _config); }

MetaProgressRef GameManager::_meta_record() const {
  return _meta_for_run ? _meta_for_run : SaveSystem::ensure_meta();
}

bool GameManager::_wave_queue_exhausted() const { return _waves->is_exhausted(); }

// ---- Camera ----

void GameManager::set_camera_hud_bottom_inset(double px) {
  if (_rig) _rig->set_hud_bottom_inset(px);
}

// EnemySpawner reads the left inset back from the rig when it picks an edge entry point, so this
// value moves enemy entries too. Before bind there is no rig and the value is dropped.
void GameManager::set_camera_hud_left_inset(double px) {
  if (_rig) _rig->set_hud_left_inset(px);
}

void GameManager::set_camera_for_theme(eng::Vec2 zoom, bool is_static) {
  if (!_rig) return;
  _rig->set_zoom(zoom);
  _rig->set_static(is_static, Arena::ARENA_SIZE * 0.5);
}

void GameManager::_snap_camera(eng::Vec2 center) {
  if (_rig) _rig->snap_to(center);
}
