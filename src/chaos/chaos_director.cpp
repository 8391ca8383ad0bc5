// Chaos director: the scene and its start, fielding the squad, the per-frame step, the pacing
// curves and the enemies.
#include "chaos/chaos_director.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/chip_library.h"
#include "data/enemy_chip_kits.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/core/camera.h"
#include "engine/ui/gui.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/screens.h"
#include "run/camera_rig.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/pause_panel.h"

namespace {
// The main scene asks for the chaos scene by its path; the builder stands ready from the start.
[[maybe_unused]] const bool chaos_scene_registered = (ChaosDirector::register_scene(), true);
}  // namespace

// Runs during static initialisation, through chaos_scene_registered above. The has check makes a
// repeated call harmless: the builder already stored under SCENE_PATH stays.
void ChaosDirector::register_scene() {
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::unique_ptr<eng::Node>(ChaosDirector::instantiate()); });
}

// The session is built before the arena and camera exist, so it gets the arena and the rig later,
// in _ensure_rig. Both children are held as raw pointers; the node tree owns them.
ChaosDirector::ChaosDirector()
    : eng::Node2D("ChaosMode"),
      _session(this, BattleSession::Rules{std::vector<double>(SPEEDS, SPEEDS + SPEED_COUNT), true}) {
  _arena = add_new<Arena>();
  _arena->set_name("Arena");
  _camera = add_new<eng::Camera2D>("Camera");
  _camera->position = Arena::ARENA_CENTER;
}

// The sink is freed with the members while the arena still holds a raw pointer to it, so that
// pointer is cleared first. Without this, units torn down with the arena could report to a freed
// object.
ChaosDirector::~ChaosDirector() {
  // The arena, a child, goes after the members.
  if (_arena) _arena->set_achievement_sink(nullptr);
}

void ChaosDirector::set_achievement_sink(std::unique_ptr<AchievementSink> sink) {
  _achievements = std::move(sink);
  // Reads the member because the move has left `sink` null. Passing a null sink clears the arena's
  // pointer too.
  _arena->set_achievement_sink(_achievements.get());
}

std::unique_ptr<ChaosDirector> ChaosDirector::instantiate() {
  // Themes find their backdrops (and with them the portals enemies enter by) only once the
  // arena layer has told the catalogue how backdrops are built.
  ArenaBackdrops::install_scene_probe();
  auto d = std::make_unique<ChaosDirector>();
  d->_arena->set_presenter(std::make_unique<ArenaPresentation>());
  return d;
}

// Called from both _ready and start, so whichever comes first builds the rig and later calls do
// nothing. The rig draws from _rng as well, so its draws shift the sequence that themes, enemy
// kinds and portals come from.
void ChaosDirector::_ensure_rig() {
  if (_cam_rig) return;
  _cam_rig = std::make_unique<CameraRig>(_camera, _arena, &_rng);
  _session.attach(_arena, _cam_rig.get());
}

int ChaosDirector::speed_step() const { return _session.speed_step(); }
CombatHUD* ChaosDirector::hud() const { return _combat_hud.get(); }
ChaosSetupScreen* ChaosDirector::setup_screen() const { return _setup_ui.get(); }
PausePanel* ChaosDirector::pause_screen() const { return _pause_screen.get(); }

// The order matters: start prepares the set-up screen and syncs the panels, so the interface is
// built and its signals connected before the automatic start at the end.
void ChaosDirector::_ready() {
  _ensure_rig();
  _build_ui();
  if (ChaosSetupScreen* setup = _setup_ui.get()) {
    setup->_suppress_nudges = true;
    setup->start_requested.connect([this](const Loadout& l) { _on_setup_start_requested(l); }, this,
                                   "_on_setup_start_requested");
    setup->main_menu_requested.connect([this] { _return_to_menu(); }, this, "_return_to_menu");
  }
  if (eng::SceneTree* tree = get_tree()) {
    // Tied to the director: the handler goes with it.
    tree->get_gui().add_unhandled_input_handler(
        [this](const eng::InputEvent& e) { _unhandled_input(e); }, this);
    // Notes the counter as a frame opens. start compares it with the current counter to tell
    // whether it is running inside a frame or between two.
    tree->process_frame_signal.connect([this, tree] { _frame_open_at = tree->get_process_frames(); }, this,
                                       "_on_frame_started");
  }
  if (_auto_start_on_ready) start();
}

void ChaosDirector::start() {
  _ensure_rig();
  _arena->clear_all();

  _run = ChaosRunStats{};
  // Not live, no pan, and the pause screen's hold on the clock (if any) gone.
  _session.reset();

  // Both ends of randi_range are included, hence the -1: a pool of five themes gives indices 0 to
  // 4.
  const int64_t pick = _rng.randi_range(0, static_cast<int64_t>(ARENA_THEME_POOL.size()) - 1);
  _arena_theme = ArenaThemeLibrary::get_by_id(ARENA_THEME_POOL[static_cast<size_t>(pick)]);
  _arena->apply_theme(_arena_theme);

  if (AudioDirector* audio = AudioDirector::instance()) audio->play_menu_music();

  _owned_meta = SaveSystem::ensure_meta();
  _owned_talents = _owned_meta->unlocked_talents;
  _recruitable_pool = _compute_recruitable_pool(*_owned_meta);

  _cam_rig->set_zoom({CAMERA_ZOOM, CAMERA_ZOOM});
  _cam_rig->snap_to(Arena::ARENA_CENTER);
  _cam_rig->set_static(true, Arena::ARENA_CENTER);
  _camera->make_current();

  // The clamp keeps a stored index outside the table from reading past SPEEDS: an index of 7
  // becomes 3, which is speed 4.0.
  _session.choose_speed(SPEEDS[std::clamp(UserPrefs::get_battle_speed_idx(), 0, SPEED_COUNT - 1)]);
  _session.apply_speed();
  _session.refresh_zoom_buttons();

  if (ChaosSetupScreen* setup = _setup_ui.get()) {
    setup->prepare_for_chaos();
    setup->present();
  }
  // These lines change plain state; the controls follow at the _sync_screens call below.
  _screens.choice_panel.visible = false;
  _screens.end_panel.visible = false;
  _screens.end_best_label.visible = false;
  _screens.pause_panel.visible = false;
  _sync_screens();

  _welcome_hint_pending = true;
  // The frame after this one: a start between frames (a press handled before the frame runs)
  // counts the coming frame as the next.
  if (eng::SceneTree* tree = get_tree()) {
    const uint64_t now = tree->get_process_frames();
    const bool in_frame = _frame_open_at == now;
    // With the counter at 50, a start inside frame 50 stores 50 and the hint waits for frame 51.
    // Between frames it stores 49, so frame 50 itself shows the hint. At counter 0 the result can
    // be -1, which is why the field is signed.
    _started_at_frame = static_cast<int64_t>(now) - (in_frame ? 0 : 1);
  }
  setup_shown.emit();
}

void ChaosDirector::_on_setup_start_requested(const Loadout& loadout) {
  if (ChaosSetupScreen* setup = _setup_ui.get()) setup->hide();
  if (AudioDirector* audio = AudioDirector::instance()) {
    if (_arena_theme) {
      audio->set_battle_music(_arena_theme->battle_music_path);
      audio->set_active_arena(_arena_theme->theme_id);
    }
    audio->set_in_battle(true);
    audio->set_combat_ambient_active(true);
  }
  for (const LoadoutEntry& entry : loadout) {
    std::vector<ChipRef> chips;
    for (const ChipRef& c : entry.chips)
      if (c) chips.push_back(c);  // a gap in the slots carries nothing
    _spawn_player_with_chips(entry.def_id, chips);
  }
  // Goes live after the squad is fielded, because a live _process with no living player ends the
  // run. A loadout that fields nobody therefore ends on the next visible frame.
  _session.set_live(true);
  _sync_screens();
  fight_started.emit();
}

// Fields one unit near the camera with the run's boosts, so late recruits match the squad. Returns
// null when the factory makes no unit, before a slot is used or the id recorded.
Unit* ChaosDirector::_spawn_player_with_chips(const std::string& def_id, const std::vector<ChipRef>& chips) {
  std::unique_ptr<Unit> u = UnitFactory::make(def_id, Unit::Team::PLAYER);
  if (!u) return nullptr;
  TalentLibrary::apply_to_squad(std::vector<Unit*>{u.get()}, _owned_talents);
  // Multiplies on top of the talents, then fills hp from the final maximum: 100 after talents with
  // hp_mult 1.2 gives 120 of 120.
  u->max_hp *= _run.hp_mult;
  u->attack_damage *= _run.dmg_mult;
  u->speed *= _run.speed_mult;
  u->hp = u->max_hp;

  const eng::Vec2 center = _cam_rig ? _cam_rig->position() : _camera->get_global_position();
  const eng::Vec2 jitter{_rand_range(-SQUAD_PLACEMENT_JITTER, SQUAD_PLACEMENT_JITTER),
                         _rand_range(-SQUAD_PLACEMENT_JITTER, SQUAD_PLACEMENT_JITTER)};
  // Clamping happens before the conversion to arena coordinates, so a camera near the edge still
  // places the unit inside the rectangle.
  u->position = _arena->to_local(_clamp_to_safe_rect(center + jitter));
  u->loadout_slot = _run.next_loadout_slot++;
  u->setup(_arena, Unit::Team::PLAYER, chips);
  // Ownership moves to the arena here, so `u` must not be used afterwards; the raw pointer is what
  // callers get.
  Unit* raw = _arena->register_unit(std::move(u));
  if (std::find(_run.run_fielded_ids.begin(), _run.run_fielded_ids.end(), def_id) == _run.run_fielded_ids.end())
    _run.run_fielded_ids.push_back(def_id);
  return raw;
}

Unit* ChaosDirector::_spawn_player(const std::string& def_id, const std::vector<Behavior>& behaviors) {
  return _spawn_player_with_chips(def_id, _resolve_chips(behaviors));
}

// Behaviors without a matching chip are dropped, so the result can be shorter than the input.
std::vector<ChipRef> ChaosDirector::_resolve_chips(const std::vector<Behavior>& behaviors) {
  std::vector<ChipRef> out;
  for (Behavior b : behaviors)
    if (ChipRef c = ChipLibrary::find_by_behavior(b)) out.push_back(c);
  return out;
}

void ChaosDirector::_process(double delta) {
  // First, also while hidden: a hidden chaos scene neither shows its screens nor catches clicks.
  _sync_screens();
  if (!is_visible_in_tree()) return;
  // Stands before the live check because the hint belongs over the set-up, when no fight is on.
  // The flag is cleared before the hint is shown, giving one hint per start.
  if (_welcome_hint_pending && get_tree() &&
      static_cast<int64_t>(get_tree()->get_process_frames()) > _started_at_frame) {
    _welcome_hint_pending = false;
    _show_welcome_hint();
    welcome_hint_due.emit();
  }
  if (!_session.is_live()) return;

  _run.elapsed += delta;
  _run.spawn_timer += delta;
  _run.choice_timer += delta;
  if (_cam_rig) _cam_rig->follow(delta, true);
  _run.peak_squad_size = std::max(_run.peak_squad_size, static_cast<int>(_arena->player_units.size()));

  // Checked before spawning and choices, so a lost squad gets neither another batch nor another
  // pause.
  if (_alive_players() == 0) {
    _end_run();
    return;
  }
  if (_run.spawn_timer >= _current_spawn_interval()) {
    // Any excess is dropped: at most one batch per frame, however long the frame.
    _run.spawn_timer = 0.0;
    const int n = _current_spawn_count();
    for (int i = 0; i < n; ++i) _spawn_one_enemy();
  }
  if (_run.choice_timer >= CHOICE_INTERVAL) {
    _run.choice_timer = 0.0;
    _open_choice_pause();
  }
  _refresh_hud();
}

// The signal goes out even when there is no HUD, so other listeners still get the clock.
void ChaosDirector::_refresh_hud() {
  if (CombatHUD* hud = _combat_hud.get()) hud->set_run_timer(_run.elapsed);
  run_clock_changed.emit(_run.elapsed);
}

// ---- Pacing ----

double ChaosDirector::_ramp_t() const { return std::clamp(_run.elapsed / RAMP_DURATION, 0.0, 1.0); }

// Falls from 2.4 to 0.5 seconds over 420 seconds of fight. The exponent above 1 makes the drop
// slow at first: at 210 seconds the ramp is 0.5, 0.5^1.4 is about 0.379, and the interval is about
// 1.68 rather than the halfway 1.45.
double ChaosDirector::_current_spawn_interval() const {
  return ENEMY_SPAWN_INTERVAL_START + (ENEMY_SPAWN_INTERVAL_FLOOR - ENEMY_SPAWN_INTERVAL_START) *
                                          std::pow(_ramp_t(), SPAWN_RAMP_EASE_POWER);
}

// Integer division rounded up: 15 living units give 1 enemy per batch, 16 give 2 and 31 give 3.
int ChaosDirector::_current_spawn_count() const {
  const int alive = _alive_players();
  return std::max(1, (alive + SQUAD_SIZE_PER_EXTRA_SPAWN - 1) / SQUAD_SIZE_PER_EXTRA_SPAWN);
}

// Time and spawn count compound separately: 120 seconds and 60 spawned enemies give 1.1^2 x 1.06,
// about 1.28. The cast keeps part blocks, so 30 spawned count as half a block instead of none.
double ChaosDirector::_current_strength_mult() const {
  return std::pow(1.0 + ENEMY_STRENGTH_PER_MINUTE, _run.elapsed / 60.0) *
         std::pow(1.0 + ENEMY_STRENGTH_PER_SPAWN_BLOCK, static_cast<double>(_run.enemies_spawned) / SPAWN_BLOCK_SIZE);
}

namespace {
// Tiers add up rather than replace each other, and the threshold itself counts: at exactly 50
// seconds the first three enemy tiers are open, six kinds in all.
std::vector<std::string> open_ids(const std::vector<ChaosDirector::KindTier>& tiers, double elapsed) {
  std::vector<std::string> out;
  for (const ChaosDirector::KindTier& t : tiers)
    if (elapsed >= t.at) out.insert(out.end(), t.ids.begin(), t.ids.end());
  return out;
}

// The list must not be empty, so callers check first. The result refers into that list and must be
// copied before the list goes.
const std::string& draw(const std::vector<std::string>& ids, eng::Rng& rng) {
  return ids[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(ids.size()) - 1))];
}
}  // namespace

std::vector<std::string> ChaosDirector::_unlocked_enemy_ids() const { return open_ids(ENEMY_TIERS, _run.elapsed); }
std::vector<std::string> ChaosDirector::_unlocked_boss_ids() const { return open_ids(BOSS_TIERS, _run.elapsed); }

bool ChaosDirector::_is_boss_id(const std::string& id) {
  for (const KindTier& t : BOSS_TIERS)
    if (std::find(t.ids.begin(), t.ids.end(), id) != t.ids.end()) return true;
  return false;
}

// Until the first boss tier opens at 140 seconds, the short-circuit skips the boss roll and uses
// no random number. After that, 8% of picks are bosses. An empty string means nothing is open, and
// the caller then spawns nothing.
std::string ChaosDirector::_pick_enemy_id() {
  const std::vector<std::string> bosses = _unlocked_boss_ids();
  if (!bosses.empty() && _rng.randf() < BOSS_SPAWN_CHANCE) return draw(bosses, _rng);
  const std::vector<std::string> kinds = _unlocked_enemy_ids();
  if (!kinds.empty()) return draw(kinds, _rng);
  if (!bosses.empty()) return draw(bosses, _rng);
  return {};
}

// ---- Enemies ----

Unit* ChaosDirector::_spawn_one_enemy() {
  const std::string id = _pick_enemy_id();
  if (id.empty()) return nullptr;
  std::unique_ptr<Unit> u = UnitFactory::make(id, Unit::Team::ENEMY);
  if (!u) return nullptr;
  // Taken before this enemy is counted: the first enemy of a run is at exactly 1.0.
  const double strength = _current_strength_mult();
  u->max_hp *= strength;
  u->attack_damage *= strength;
  // Counted after the factory has succeeded, so a failed spawn does not raise the strength. Within
  // a batch, later enemies are slightly stronger than earlier ones.
  ++_run.enemies_spawned;
  const bool boss = _is_boss_id(id);
  // The boss flag is settled at spawn and carried by the handler, so counting the death needs
  // nothing from the dying unit.
  u->died.connect([this, boss](Unit*) { _on_enemy_died(boss); }, this, "_on_enemy_died");
  u->position = _arena->to_local(_pick_enemy_spawn_position(id));
  u->setup(_arena, Unit::Team::ENEMY, EnemyChipLibrary::for_unit(id));
  return _arena->register_unit(std::move(u));
}

eng::Vec2 ChaosDirector::_pick_enemy_spawn_position(const std::string& id) {
  const std::vector<eng::Vec2> points = _arena->get_enemy_spawn_points();
  if (!points.empty()) {
    eng::Vec2 p = points[static_cast<size_t>(_rng.randi_range(0, static_cast<int64_t>(points.size()) - 1))];
    if (EnemyChipLibrary::role_for(id) == EnemyChipLibrary::HOLDER_BACKLINE) {
      const eng::Vec2 to_center = Arena::ARENA_SIZE * 0.5 - p;
      const double len = to_center.length();
      // Moves a backline holder 180 units from its portal towards the arena's middle: one 500 away
      // starts 320 away. The length check avoids dividing by zero for a portal at the middle
      // itself.
      if (len > 0.001) p += to_center / len * HOLDER_BACKLINE_PORTAL_OFFSET;
    }
    return p;
  }
  // A theme without portals: just outside the view.
  const eng::Vec2 center = _cam_rig ? _cam_rig->position() : _camera->get_global_position();
  const eng::Vec2 view = _cam_rig ? _cam_rig->view_size() : CameraRig::FALLBACK_VIEW;
  return _arena->random_edge_spawn(_rng, center, view);
}

// A boss raises both counters, so enemies_killed includes the bosses.
void ChaosDirector::_on_enemy_died(bool is_boss) {
  ++_run.enemies_killed;
  if (is_boss) ++_run.bosses_killed;
}

// ---- Squad queries ----

std::vector<Unit*> ChaosDirector::_living_squad() const {
  // Skips handles whose unit is gone as well as units still listed with no hp left, so the defeat
  // check does not wait for the list to be tidied.
  std::vector<Unit*> out;
  for (const eng::Handle<Unit>& h : _arena->player_units)
    if (Unit* u = h.get(); u && u->hp > 0.0) out.push_back(u);
  return out;
}

int ChaosDirector::_alive_players() const { return static_cast<int>(_living_squad().size()); }

eng::Vec2 ChaosDirector::_clamp_to_safe_rect(eng::Vec2 pos) const {
  const eng::Rect2 r = _arena->safe_rect();
  return {std::clamp(pos.x, r.position.x, r.position.x + r.size.x),
          std::clamp(pos.y, r.position.y, r.position.y + r.size.y)};
}

// Draws from the global generator, not _rng, so squad placement leaves the director's own random
// sequence untouched.
double ChaosDirector::_rand_range(double from, double to) { return eng::global_rng().randf_range(from, to); }
