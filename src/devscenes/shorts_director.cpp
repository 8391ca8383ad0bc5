/*
 * Stages one scripted fight per run, from picking a clip out of a built-in table to quitting once
 * its outro has played. The constructor builds the arena, camera and caption but leaves processing
 * off; _ready() copies the chosen table entry into _cfg, dresses the scene from it, spawns both
 * sides and only then turns processing on. From there _process() moves the camera and watches the
 * head count, passing from fighting to _ending to _done, and _finish() prints the result. Both
 * spawners and the camera work on the arena's own unit lists, so a unit has to be registered there
 * to count.
 */
#include "devscenes/shorts_director.h"

#include <algorithm>
#include <filesystem>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/arena_themes.h"
#include "data/chip_library.h"
#include "data/enemy_chip_kits.h"
#include "devscenes/sim_common.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/capture.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"

namespace {

using B = Behavior;

// The five-hero squad most clips field, with its usual chips.
const std::vector<ShortsDirector::PlayerEntry>& classic_five() {
  // Built on the first call and shared by later ones. A clip that wants a variation must change
  // its own copy, as clutch_comeback does.
  static const std::vector<ShortsDirector::PlayerEntry> v = {
      {"medieval_knight", {B::IRON_SKIN, B::EMERGENCY_SHIELD}},
      {"prehistoric_barbarian", {B::ON_HIT_BURST, B::IRON_SKIN}},
      {"medieval_mage", {B::KEEP_DISTANCE, B::SPLASH}},
      {"modern_marksman", {B::KEEP_DISTANCE, B::EXECUTE}},
      {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}};
  return v;
}

// Strips spaces and tabs at both ends; text made only of those comes back empty, which
// _resolve_short_id() treats as no argument.
std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

// Builds the parts that are the same for every clip. Theme, zoom, caption text, music and units
// depend on the chosen clip and wait for _ready().
ShortsDirector::ShortsDirector() : eng::Node2D("ShortsDirector") {
  ArenaBackdrops::install_scene_probe();
  _arena = add_new<Arena>();
  _arena->set_name("Arena");
  _arena->set_presenter(std::make_unique<ArenaPresentation>());
  _camera = add_new<eng::Camera2D>("Camera");
  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 10;
  _caption = ui->add_new<eng::Label2D>("Caption");
  _caption->font = eng::Font::get_default_bold();
  _caption->font_size = 64;
  _caption->outline_size = 12;
  _caption->outline_color = {0.0f, 0.0f, 0.0f, 0.85f};
  _caption->horizontal_alignment = eng::HorizontalAlignment::CENTER;
  _caption->autowrap = true;
  // The box runs from x = 160 to 160 + 1600 = 1760, so centred text sits around x = 960, the same
  // x the camera target starts from.
  _caption->position = {160.0, 70.0};
  _caption->size = {1600.0, 0.0};
  // Processing stays off until _ready() has a valid clip and its units. The help and unknown-id
  // paths return early and rely on this: with an empty _cfg and no units, _process() would at once
  // take the fight as decided.
  set_process(false);
}

// The clip table, built afresh on each call, so callers get copies they may change. Ids must be
// non-empty, since an empty one means "not found", and unique, since the lookup stops at the first
// match. Unit names and chips are plain data here and are only resolved when the clip spawns.
std::vector<ShortsDirector::Short> ShortsDirector::_shorts() {
  std::vector<Short> v;
  auto add = [&v](const char* id, const char* caption, const char* theme, double zoom, double max_s,
                  std::vector<PlayerEntry> players, std::vector<EnemyGroup> enemies) {
    Short s;
    s.id = id;
    s.caption = caption;
    s.theme = theme;
    s.zoom = zoom;
    s.max_seconds = max_s;
    s.players = std::move(players);
    s.enemies = std::move(enemies);
    v.push_back(std::move(s));
  };
  add("cross_era_wave", "5 heroes. 5 eras.\nOne squad.", "prehistoric", 1.4, 16.0,
      {{"prehistoric_barbarian", {B::ON_HIT_BURST, B::IRON_SKIN}},
       {"medieval_knight", {B::EMERGENCY_SHIELD}},
       {"undead_wizard", {B::SKIRMISHER, B::ON_HIT_CHAIN}},
       {"modern_marksman", {B::KEEP_DISTANCE, B::EXECUTE}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"prehistoric_nomad", 5}, {"prehistoric_bowman", 3}});
  add("boss_dark_lord", "Every chapter ends\nin a boss.", "medieval", 1.35, 18.0,
      {{"medieval_knight", {B::IRON_SKIN, B::EMERGENCY_SHIELD}},
       {"prehistoric_barbarian", {B::HIGHEST_HP_ENEMY, B::ON_HIT_BURST}},
       {"medieval_mage", {B::KEEP_DISTANCE, B::SPLASH}},
       {"modern_marksman", {B::KEEP_DISTANCE, B::EXECUTE}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"medieval_dark_lord", 1}, {"medieval_revenant", 3}});
  add("undead_horde", "The undead don't lose.", "undead", 1.1, 18.0,
      {{"medieval_knight", {B::IRON_SKIN, B::EMERGENCY_SHIELD}},
       {"prehistoric_barbarian", {B::ON_HIT_BURST, B::IRON_SKIN}},
       {"medieval_mage", {B::KEEP_DISTANCE, B::SPLASH}},
       {"undead_wizard", {B::KEEP_DISTANCE, B::ON_HIT_CHAIN}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"undead_warrior", 6}, {"undead_spitter", 3}, {"undead_exploder", 3}});
  add("modern_firepower", "Different era.\nSame chaos.", "modern", 1.3, 16.0,
      {{"modern_riot_shield", {B::IRON_SKIN, B::HIGHEST_HP_ENEMY}},
       {"modern_marksman", {B::KEEP_DISTANCE, B::EXECUTE}},
       {"modern_slayer", {B::LOWEST_HP_ENEMY, B::ON_KILL_HEAL}},
       {"medieval_mage", {B::KEEP_DISTANCE, B::SPLASH}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"modern_looter", 5}, {"modern_shotgunner", 3}});
  add("boss_gauntlet_double", "Two bosses.\nOne fight.\nNo mercy.", "medieval", 1.2, 18.0,
      {{"prehistoric_barbarian", {B::ON_HIT_BURST, B::IRON_SKIN}},
       {"medieval_knight", {B::EMERGENCY_SHIELD, B::HOLD_GROUND}},
       {"undead_wizard", {B::SKIRMISHER, B::ON_HIT_CHAIN}},
       {"modern_marksman", {B::KEEP_DISTANCE, B::EXECUTE}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"prehistoric_golem", 1}, {"medieval_dark_lord", 1}});
  add("harvester_recruit", "Beat the boss.\nRecruit the boss.", "ondrith", 1.3, 16.0,
      {{"gauntlet_harvester", {}},
       {"medieval_knight", {B::IRON_SKIN, B::EMERGENCY_SHIELD}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"prehistoric_nomad", 3}, {"prehistoric_golem", 1}});
  add("knockback_shove", "New skill:\nshove them off.", "undead", 1.25, 14.0,
      {{"medieval_knight", {B::KNOCKBACK, B::IRON_SKIN}},
       {"prehistoric_barbarian", {B::KNOCKBACK, B::ON_HIT_BURST}},
       {"prehistoric_shaman", {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE}}},
      {{"undead_walker", 6}});
  add("chip_synergy_execute", "One kill.\nThen another.\nThen another.", "modern", 1.3, 16.0,
      {{"modern_slayer", {B::LOWEST_HP_ENEMY, B::EXECUTE, B::ON_KILL_HEAL}},
       {"modern_riot_shield", {B::IRON_SKIN, B::HIGHEST_HP_ENEMY}},
       {"medieval_mage", {B::KEEP_DISTANCE, B::SPLASH}}},
      {{"modern_looter", 6}});
  add("teleport_escape", "New skill:\nblink to safety.", "medieval", 1.4, 16.0,
      {{"xeno_assassin", {B::TELEPORT, B::KEEP_DISTANCE}},
       {"medieval_knight", {B::IRON_SKIN, B::EMERGENCY_SHIELD}}},
      {{"medieval_dark_lord", 1}});
  // synergy_before and synergy_after are a pair: the same five heroes in the same order against
  // the same 6 + 3 enemies, so the chips make the difference. Change the enemies or theme of one
  // and the other must follow, or the "Same wave" captions stop being true. The time limits
  // differ, 18 s against 28 s.
  add("synergy_before", "Same wave.\nWrong build.", "undead", 1.2, 18.0,
      {{"medieval_knight", {B::LOWEST_HP_ENEMY, B::ON_HIT_BURST}},
       {"prehistoric_barbarian", {B::LOWEST_HP_ENEMY, B::ON_HIT_BURST}},
       {"medieval_mage", {B::HIGHEST_HP_ENEMY, B::ON_HIT_BURST}},
       {"modern_marksman", {B::HIGHEST_HP_ENEMY, B::ON_HIT_BURST}},
       {"prehistoric_shaman", {B::LOWEST_HP_ENEMY, B::ON_HIT_BURST}}},
      {{"undead_warrior", 6}, {"undead_spitter", 3}});
  add("synergy_after", "Same wave.\nRight build.", "undead", 1.2, 28.0, classic_five(),
      {{"undead_warrior", 6}, {"undead_spitter", 3}});
  // A copy, so the shared squad stays as it is for synergy_after and later calls. Entry 1 is the
  // barbarian, who trades IRON_SKIN for EMERGENCY_SHIELD; reordering classic_five() would give
  // these chips to another hero.
  std::vector<PlayerEntry> clutch = classic_five();
  clutch[1].chips = {B::ON_HIT_BURST, B::EMERGENCY_SHIELD};
  add("clutch_comeback", "We shouldn't\nhave won that.", "undead", 1.15, 26.0, clutch,
      {{"undead_warrior", 7}, {"undead_spitter", 3}, {"undead_exploder", 3}});
  return v;
}

// Looks the id up by exact, case-sensitive match.
ShortsDirector::Short ShortsDirector::_find_short(const std::string& id) {
  for (Short& s : _shorts())
    if (s.id == id) return s;
  // A default Short has an empty id, so its empty() is true; _ready() tests that to tell an
  // unknown id. Its other fields hold usable defaults and say nothing about whether the lookup
  // worked.
  return {};
}

std::string ShortsDirector::_known_ids() {
  std::vector<std::string> ids;
  for (const Short& s : _shorts()) ids.push_back(s.id);
  return sim::join(ids, ", ");
}

// Keeps the order of the behaviours. One that the library has no chip for is dropped without a
// message, so a unit can enter the fight with fewer chips than its table entry lists.
std::vector<ChipRef> ShortsDirector::_resolve_chips(const std::vector<Behavior>& behaviors) {
  std::vector<ChipRef> out;
  for (Behavior b : behaviors)
    if (ChipRef c = ChipLibrary::find_by_behavior(b)) out.push_back(c);
  return out;
}

// The id is returned trimmed but not checked against the table: {"--x", " boss_dark_lord "} gives
// "boss_dark_lord", and a misspelt name comes through too, for _ready() to report.
std::string ShortsDirector::_resolve_short_id(const std::vector<std::string>& user_args,
                                              const std::string& fallback) {
  for (const std::string& a : user_args) {
    std::string t = trimmed(a);
    if (!t.empty() && t[0] != '-') return t;
  }
  return fallback;
}

// Theme ids double as file name stems: "medieval" gives MUSIC_DIR followed by
// "medieval_background_music.mp3". A new theme needs a file named this way for its clips to have
// music.
std::string ShortsDirector::music_path(const std::string& theme_id) {
  return std::string(MUSIC_DIR) + theme_id + "_background_music.mp3";
}

void ShortsDirector::_ready() {
  for (const std::string& a : eng::os::user_args()) {
    // All arguments are searched before any clip is looked up, so --help wins wherever it stands,
    // even after a clip id.
    if (a != "--help") continue;
    eng::print_line("%s Stages one short clip on its era's arena and quits 1.6 s after the fight is decided.\n"
                    "Usage: riftsquad --scene=ShortsDirector [--capture-video=clip.mp4] -- [CLIP_ID]\n"
                    "Clips (default %s): %s",
                    TAG, _editor_short_id.c_str(), _known_ids().c_str());
    get_tree()->quit(0);
    return;
  }
  const std::string id = _resolve_short_id(eng::os::user_args(), _editor_short_id);
  _cfg = _find_short(id);
  // An unknown id logs the known ones and quits without staging anything. The exit code is 0 here
  // as well, so a calling script has to read the log to notice.
  if (_cfg.empty()) {
    eng::log_error("%s Unknown short id '%s'. Known: %s", TAG, id.c_str(), _known_ids().c_str());
    get_tree()->quit(0);
    return;
  }

  _arena->apply_theme(ArenaThemeLibrary::get_by_id(_cfg.theme));
  _camera->zoom = {_cfg.zoom, _cfg.zoom};
  // Only a starting point, the default target at (960, 540); it is replaced below once there are
  // units to centre on.
  _camera->position = _cam_target;
  _camera->make_current();
  _caption->text = _cfg.caption;

  const std::string music = music_path(_cfg.theme);
  // Music is optional: if the file is missing or does not load, _music stays null and the clip
  // plays on without it.
  if (eng::fs::asset_exists(music)) {
    if (eng::AudioStreamRef stream = eng::AudioStream::load(music)) {
      _music = add_new<eng::AudioPlayer>("Music");
      _music->set_stream(stream);
      _music->volume_db = MUSIC_DB;
      _music->loop = true;
      _music->play();
      // The capture gets the same file and the same level as the player above, so the recording's
      // music matches what is heard live. The path is made absolute first, so it does not depend
      // on the working directory of whoever reads it.
      eng::FrameCapture::set_soundtrack({std::filesystem::absolute(eng::fs::globalize(music)).string(), MUSIC_DB});
    }
  }

  _spawn_players();
  _spawn_enemies();
  // Has to follow both spawns, as with nobody on the arena _living_centre() just returns the old
  // target. Setting the camera straight to the centre lets the clip open on the fight instead of
  // drifting towards it.
  _cam_target = _living_centre();
  _camera->position = _cam_target;
  set_process(true);
  eng::print_line("%s Recording '%s' -- players=%d enemies=%d", TAG, _cfg.id.c_str(),
                  static_cast<int>(_arena->player_units.size()), static_cast<int>(_arena->enemy_units.size()));
}

// Places the heroes in a column at x = 760, in table order. A definition the factory cannot make
// is skipped, but the index still advances, so its place in the column stays empty and the others
// keep theirs.
void ShortsDirector::_spawn_players() {
  const int n = static_cast<int>(_cfg.players.size());
  for (int i = 0; i < n; ++i) {
    const PlayerEntry& e = _cfg.players[static_cast<size_t>(i)];
    std::unique_ptr<Unit> u = UnitFactory::make(e.def, Unit::Team::PLAYER);
    if (!u) continue;
    // Spreads the column evenly about y = 540. With n = 5 the offsets are -2 to 2 steps of 105,
    // giving y = 330, 435, 540, 645 and 750; with n = 2 they are half steps, 487.5 and 592.5.
    u->position = {760.0, 540.0 + (i - (n - 1) / 2.0) * 105.0};
    u->loadout_slot = i;
    u->setup(_arena, Unit::Team::PLAYER, _resolve_chips(e.chips));
    _arena->register_unit(std::move(u));
  }
}

// The groups are first flattened to one id per unit, so that the whole wave shares a single
// column: 5 nomads and 3 bowmen become 8 entries, nomads first. Chips come from the enemy kit
// library here, not from the clip table.
void ShortsDirector::_spawn_enemies() {
  std::vector<std::string> ids;
  for (const EnemyGroup& g : _cfg.enemies)
    for (int k = 0; k < g.count; ++k) ids.push_back(g.def);
  const int m = static_cast<int>(ids.size());
  for (int i = 0; i < m; ++i) {
    const std::string& id = ids[static_cast<size_t>(i)];
    std::unique_ptr<Unit> u = UnitFactory::make(id, Unit::Team::ENEMY);
    if (!u) continue;
    // The same centring as for the heroes, with steps of 95: for m = 8 the column runs from 540 -
    // 3.5 * 95 = 207.5 to 872.5.
    u->position = {1180.0, 540.0 + (i - (m - 1) / 2.0) * 95.0};
    u->setup(_arena, Unit::Team::ENEMY, EnemyChipLibrary::for_unit(id));
    _arena->register_unit(std::move(u));
  }
}

// The plain average position of the living units of both sides. Each unit weighs the same, so the
// larger side pulls the centre towards itself, and a death shifts it at once; the smoothing is
// left to _process().
eng::Vec2 ShortsDirector::_living_centre() const {
  eng::Vec2 sum;
  int count = 0;
  for (const auto* list : {&_arena->player_units, &_arena->enemy_units})
    for (Unit* u : sim::living(*list)) {
      sum += u->position;
      ++count;
    }
  // With nobody left the previous target is kept, which holds the camera still and avoids dividing
  // by zero.
  return count > 0 ? sum / static_cast<double>(count) : _cam_target;
}

void ShortsDirector::_process(double delta) {
  // Frames may still come after quit() has been asked for; without this the outro would finish
  // again and print a second result.
  if (_done) return;
  _cam_target = _living_centre();
  // Covers a share of the remaining distance each frame: at 60 frames a second 3.5 / 60, about 6
  // percent. The clamp matters for a long frame, as from about 0.29 s on the share would pass 1
  // and the camera would overshoot.
  _camera->position = _camera->position.lerp(_cam_target, std::clamp(delta * FOLLOW_LERP, 0.0, 1.0));
  _elapsed += delta;
  // Once the outro runs the outcome is settled: the camera goes on following, but heads are no
  // longer counted for the decision or for _min_players_alive. _elapsed does keep growing, so the
  // printed time includes the outro, about 17.6 s for a clip stopped at its 16 s limit.
  if (_ending) {
    _outro_timer -= delta;
    if (_outro_timer <= 0.0) _finish();
    return;
  }
  const int players = static_cast<int>(sim::living(_arena->player_units).size());
  const int enemies = static_cast<int>(sim::living(_arena->enemy_units).size());
  _min_players_alive = std::min(_min_players_alive, players);
  // The fight is decided when either side is empty or the time is up. A side that failed to spawn
  // at all therefore ends the clip on its first frame.
  if (enemies == 0 || players == 0 || _elapsed >= _cfg.max_seconds) {
    _ending = true;
    _outro_timer = OUTRO_SECONDS;
  }
}

void ShortsDirector::_finish() {
  // Set before quitting, so that later frames return at the top of _process(). The alive counts
  // printed below are taken now, after the outro, and can be lower than when the fight was
  // decided.
  _done = true;
  eng::print_line("%s Done '%s' (%.1fs) -- players_alive=%d enemies_alive=%d min_players_alive=%d", TAG,
                  _cfg.id.c_str(), _elapsed, static_cast<int>(sim::living(_arena->player_units).size()),
                  static_cast<int>(sim::living(_arena->enemy_units).size()), _min_players_alive);
  get_tree()->quit(0);
}
