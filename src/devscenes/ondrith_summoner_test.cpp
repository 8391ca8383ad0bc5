/*
 * Stages an endless arena fight and logs how far each living enemy stands from where it was
 * placed. The constructor builds the arena and camera, _ready applies the theme, places the squad
 * and defers the summoners, and _process then prints a report at a fixed interval. Spawn positions
 * are kept by unit instance id as the summoners are registered, and the report looks them up there
 * to work out the drift.
 */
#include "devscenes/ondrith_summoner_test.h"

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/arena_themes.h"
#include "data/enemy_chip_kits.h"
#include "devscenes/sim_common.h"
#include "devscenes/verify_common.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/tile_layer.h"

namespace {
// The backdrop's floor layer (the final era's walled floor and the prehistoric diamond).
constexpr const char* FLOOR_LAYER_NAME = "Ground";
}  // namespace

OndrithSummonerTest::OndrithSummonerTest() : eng::Node2D("OndrithSummonerTest") {
  ArenaBackdrops::install_scene_probe();
  _arena = add_new<Arena>();
  _arena->set_name("Arena");
  _arena->set_presenter(std::make_unique<ArenaPresentation>());
  _camera = add_new<eng::Camera2D>("Camera");
}

void OndrithSummonerTest::_ready() {
  if (verify::help_requested("OndrithSummonerTest",
                             "Summoners of very high health at every final-era portal, a squad at the altar "
                             "and a crowd on the first portal; logs where each summoner stands every 2 s "
                             "and runs until closed.")) {
    get_tree()->quit(0);
    return;
  }
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(Arena::FINAL_ERA_THEME_ID);
  _arena->apply_theme(theme);
  _camera->zoom = theme->camera_zoom;
  _camera->position = _arena->get_player_spawn_center();
  _camera->make_current();
  _spawn_player_squad();
  get_tree()->call_deferred_on(this, [this] { _spawn_summoners(); });
  // Set last, so after the early return for help _process stays idle.
  _started = true;
}

void OndrithSummonerTest::_spawn_player_squad() {
  const eng::Vec2 centre = _arena->get_player_spawn_center();
  for (size_t i = 0; i < PLAYER_SQUAD.size(); ++i) {
    std::unique_ptr<Unit> u = UnitFactory::make(PLAYER_SQUAD[i], Unit::Team::PLAYER);
    if (!u) continue;
    // Spaces the squad 50 apart in a column: the three ids get y offsets of -50, 0 and 50, so the
    // middle one stands on the centre.
    u->position = centre + eng::Vec2{0.0, 50.0 * static_cast<double>(i) - 50.0};
    u->setup(_arena, Unit::Team::PLAYER, {});
    _arena->register_unit(std::move(u));
  }
}

void OndrithSummonerTest::_spawn_summoners() {
  const std::vector<eng::Vec2> points = _arena->get_enemy_spawn_points();
  if (points.empty()) {
    eng::log_warning("OndrithSummonerTest: no portals found in the backdrop");
    return;
  }
  for (eng::Vec2 at : points) {
    std::unique_ptr<Unit> u = UnitFactory::make(SUMMONER_ID, Unit::Team::ENEMY);
    if (!u) {
      eng::log_warning("OndrithSummonerTest: unknown unit id '%s'", SUMMONER_ID);
      continue;
    }
    u->position = at;
    u->setup(_arena, Unit::Team::ENEMY, EnemyChipLibrary::for_unit(SUMMONER_ID));
    // Written after setup, so nothing setup does to health can replace these values.
    u->max_hp = SUMMONER_HP;
    u->hp = SUMMONER_HP;
    // The arena takes ownership here and u is empty afterwards, so the id must come from the
    // returned pointer.
    Unit* placed = _arena->register_unit(std::move(u));
    if (placed) _spawn_points[placed->get_instance_id()] = at;
  }
  _spawn_crowd(points.front());
}

// Puts the whole crowd on one point. The id is the same each time, so the first failed make ends
// the loop.
void OndrithSummonerTest::_spawn_crowd(eng::Vec2 at) {
  for (int i = 0; i < CROWD_SIZE; ++i) {
    std::unique_ptr<Unit> u = UnitFactory::make(CROWD_ID, Unit::Team::PLAYER);
    if (!u) return;
    u->position = at;
    u->setup(_arena, Unit::Team::PLAYER, {});
    _arena->register_unit(std::move(u));
  }
}

bool OndrithSummonerTest::in_wall_rect(eng::Vec2 p) {
  return p.x >= Arena::ONDRITH_WALL_MIN.x && p.x <= Arena::ONDRITH_WALL_MAX.x && p.y >= Arena::ONDRITH_WALL_MIN.y &&
         p.y <= Arena::ONDRITH_WALL_MAX.y;
}

std::string OndrithSummonerTest::on_floor_tile(eng::Vec2 p) const {
  eng::Node* backdrop = _arena->get_node(Arena::BACKDROP_NAME);
  auto* floor = backdrop ? dynamic_cast<eng::TileLayer*>(backdrop->get_node(FLOOR_LAYER_NAME)) : nullptr;
  if (!floor) return "n/a";
  // Goes from arena position to layer position to cell; a negative source id means the cell holds
  // no tile.
  return verify::tf(floor->get_cell_source_id(floor->local_to_map(floor->to_local(p))) >= 0);
}

void OndrithSummonerTest::_process(double delta) {
  if (!_started) return;
  _since_log += delta;
  // Keeps the remainder, so the interval doesn't slip: a frame of 5.0 s from zero logs twice and
  // leaves 1.0 s.
  while (_since_log >= LOG_INTERVAL) {
    _since_log -= LOG_INTERVAL;
    _log_positions();
  }
}

void OndrithSummonerTest::_log_positions() {
  for (Unit* u : sim::living(_arena->enemy_units)) {
    auto it = _spawn_points.find(u->get_instance_id());
    // An enemy without a stored point, such as one that joined later, is measured against itself
    // and shows a drift of 0.
    const eng::Vec2 spawn = it == _spawn_points.end() ? u->position : it->second;
    eng::print_line("%s %s pos=%s spawn=%s drift=%.0f in_wall_rect=%s on_floor_tile=%s", TAG, u->def_id.c_str(),
                    verify::vec_text(u->position).c_str(), verify::vec_text(spawn).c_str(),
                    u->position.distance_to(spawn), verify::tf(in_wall_rect(u->position)),
                    on_floor_tile(u->position).c_str());
  }
}
