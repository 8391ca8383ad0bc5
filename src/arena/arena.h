// The battlefield node. Owns the registry of live units by team (with per-tick caches of the
// living ones), the death log that raise-dead consumes, the battle flags the run controller and
// achievements read, the two clearing operations, and the arena's geometry: safe rectangles and
// the spawn points offered by the backdrop's portals, obelisks and altar.
//
// Units are referred to by handle across frames. The get_ queries return a fresh vector of raw
// pointers that is valid for the current call only (callers may sort or trim it); the combat
// code reads the same lists as shared, read-only views (UnitList) and asks its neighbourhood
// questions through a grid per side (unit_queries.h). Cosmetic work
// (backdrop, numbers, callouts, projectiles, effects) goes through an ArenaPresenter; with none
// set the arena is a silent headless battlefield.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/damage_number.h"
#include "arena/unit_list.h"
#include "combat/unit.h"
#include "data/arena_themes.h"
#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

class Unit;
class Arena;
class AchievementSink;
class UnitGrid;
struct Chip;
using ChipRef = std::shared_ptr<Chip>;

// Build-time switch for the floating chip names above the player's units.
struct SkillCalloutConfig {
  static constexpr bool ENABLED = true;
};

// The seam through which the arena's cosmetic side is filled in. The arena has already applied
// the cheap rules (amounts too small to show, callouts switched off, no chip, no flight folder)
// before it calls here.
class ArenaPresenter {
 public:
  virtual ~ArenaPresenter() = default;
  // Replaces the backdrop (or fallback floor) for the theme the arena has just stored; a null
  // theme means no theme.
  virtual void apply_theme(Arena& /*arena*/, const ArenaThemeRef& /*theme*/) {}
  virtual void spawn_damage_number(Arena& /*arena*/, eng::Vec2 /*position*/, double /*amount*/,
                                   DamageNumber::Style /*style*/) {}
  virtual void spawn_skill_callout(Arena& /*arena*/, eng::Vec2 /*position*/,
                                   const ChipRef& /*chip*/) {}
  virtual void spawn_projectile(Arena& /*arena*/, const std::string& /*flight_dir*/,
                                eng::Vec2 /*from*/, eng::Vec2 /*to*/, double /*speed*/,
                                double /*sprite_scale*/, bool /*rotate*/,
                                const std::string& /*impact_dir*/, double /*impact_scale*/,
                                double /*lob_height*/) {}
  virtual void spawn_oneshot_vfx(Arena& /*arena*/, const std::string& /*dir*/,
                                 eng::Vec2 /*position*/, double /*scale*/,
                                 const std::string& /*sfx_id*/) {}
};

class Arena : public eng::Node2D {
 public:
  // --- Registry -----------------------------------------------------------------------------
  static constexpr int RAISE_DEAD_LOG_CAP = 32;
  // Children in this group (projectiles, plague clouds) are freed by clear_all with the units.
  static constexpr const char* RUN_TRANSIENT_GROUP = "arena_run_transients";

  // Team lists in registration order. Entries may refer to units freed by other means; every
  // reader resolves the handle first.
  std::vector<eng::Handle<Unit>> player_units;
  std::vector<eng::Handle<Unit>> enemy_units;

  bool hero_poisoned_this_wave = false;
  bool hero_died_this_wave = false;
  bool hero_died_this_run = false;
  int anchors_broken_this_wave = 0;
  // Extra summons / raised dead each enemy summoner may keep alive; set per run.
  int enemy_summoner_cap_bonus = 0;

  // Emitted once per registered unit, after it entered the tree under the arena.
  eng::Signal<Unit*> unit_registered;

  Arena();
  ~Arena() override;

  // Files a set-up unit under its team, wires it and adds it under the arena. Returns the unit
  // (valid for this frame), or nullptr for a null unit.
  Unit* register_unit(std::unique_ptr<Unit> unit);

  // Living units of the other side / the same side (the asker included). Fresh copies.
  std::vector<Unit*> get_opponents_of(int team);
  std::vector<Unit*> get_allies_of(int team);
  // The same lists as shared views.
  UnitList opponents_view(int team);
  UnitList allies_view(int team);
  // The allies of `team` that carry an aegis chip, in list order. Kept for the rest of the tick
  // while the side's list stays the same; nullptr outside a physics tick, where anyone may
  // change a unit's chips between two asks.
  const std::vector<Unit*>* aegis_carriers(int team);
  // The neighbourhood grid over exactly the units of `list` (a view from this arena), or
  // nullptr when the list is best walked whole: few units, outside a physics tick, positions
  // a grid cannot hold, or a list that is no longer the side's current one. Valid for this call.
  const UnitGrid* grid_of(const UnitList& list);
  // A unit reports that its own tick moved it, so the grids keep it in the right cell.
  void note_unit_moved(const Unit* unit);
  // Off: every question walks the whole side (the grid is only ever a shortcut to the same
  // answer; tests compare the two).
  void set_spatial_grid_enabled(bool on) { _grid_enabled = on; }
  // Tests: the grids compare every position and radius they remember with the unit's own.
  void set_verify_grids(bool on);
  uint64_t grid_mismatches() const;
  // Tests: every question the grid answers is answered by the full walk too, and the walk's
  // answer is the one used; the counts tell how many were compared and how many differed.
  void set_check_grid_answers(bool on) { _check_answers = on; }
  bool checking_grid_answers() const { return _check_answers; }
  void count_grid_answer(bool same) {
    ++_answers_checked;
    if (!same) ++_answers_differed;
  }
  uint64_t grid_answers_checked() const { return _answers_checked; }
  uint64_t grid_answers_differed() const { return _answers_differed; }
  // Sides smaller than this are walked whole.
  static constexpr size_t GRID_MIN_UNITS = 24;

  // Newest logged death position first; Vec2::inf() when the log is empty.
  eng::Vec2 consume_recent_death_position();
  const std::vector<eng::Vec2>& recent_death_positions() const { return _recent_death_positions; }

  // Between runs: frees every unit, projectile and plague cloud; resets run-level state.
  void clear_all();
  // Between waves: keeps the living heroes, the backdrop and the floor; frees everything else
  // and resets the wave flags.
  void clear_enemy_remnants();

  // Terrain speed factor; the arena has no terrain, so always 1.0.
  double speed_multiplier_at(eng::Vec2 position) const;

  // --- Geometry -----------------------------------------------------------------------------
  static constexpr eng::Vec2 ARENA_SIZE{1920.0, 1080.0};
  static constexpr eng::Vec2 ARENA_CENTER{960.0, 540.0};
  static constexpr double SAFE_INSET_LEFT = 300.0;
  static constexpr double SAFE_INSET_TOP = 80.0;
  static constexpr double SAFE_INSET_RIGHT = 40.0;
  static constexpr double SAFE_INSET_BOTTOM = 40.0;
  static constexpr eng::Vec2 ONDRITH_WALL_MIN{-576.0, 28.0};
  static constexpr eng::Vec2 ONDRITH_WALL_MAX{2496.0, 1564.0};
  static constexpr double EDGE_SPAWN_MARGIN = 48.0;
  static constexpr const char* FINAL_ERA_THEME_ID = "ondrith";

  // Backdrop child names the geometry looks for.
  static constexpr const char* BACKDROP_NAME = "Backdrop";
  static constexpr const char* ISO_TILE_LAYER_NAME = "GroundLayer";
  static constexpr const char* ALTAR_NAME = "CenterAltar";

  // The main scene passes 0.0 at every phase change, which restores the base inset.
  // The floor units are kept on (ARENA_SIZE unless a crowd benchmark widens it to keep its
  // density as its count grows).
  void set_floor_size(eng::Vec2 size) { _floor_size = size; }
  void set_runtime_left_inset(double px) { _runtime_left_inset = px; }
  double runtime_left_inset() const { return _runtime_left_inset; }

  eng::Rect2 safe_rect() const;
  eng::Rect2 anchor_chase_rect() const;

  std::vector<eng::Vec2> get_enemy_spawn_points() const;
  eng::Vec2 get_boss_spawn_point() const;
  eng::Vec2 get_spawn_point_for_tags(const std::vector<std::string>& tags) const;
  eng::Vec2 get_obelisk_position_for_tags(const std::vector<std::string>& tags) const;
  eng::Vec2 get_ondrith_altar_position() const;
  eng::Vec2 get_player_spawn_center() const;
  // A point just outside the view around `center`, pulled into the safe rectangle. Draws the
  // edge, then the offset along it, from `rng`.
  eng::Vec2 random_edge_spawn(eng::Rng& rng, eng::Vec2 center, eng::Vec2 view_size) const;
  eng::Vec2 player_centroid() const;

  // --- Wave ---------------------------------------------------------------------------------
  // Scenery that changes with the run's progress asks the arena, never the run above it; the
  // run controller hands its wave down when it binds. No source (or a gone one): no wave.
  using WaveSource = std::function<std::optional<int>()>;
  void set_wave_source(WaveSource source) { _wave_source = std::move(source); }
  std::optional<int> current_wave() const { return _wave_source ? _wave_source() : std::nullopt; }

  // --- Theme and presentation seam ------------------------------------------------------------
  // Remembers the theme (null for none) and has the presenter replace the backdrop. The final
  // era's theme switches the geometry to the walled floor.
  void apply_theme(const ArenaThemeRef& theme);
  const ArenaThemeRef& theme() const { return _theme; }
  bool is_final_era() const { return _final_era; }

  void set_presenter(std::unique_ptr<ArenaPresenter> presenter) { presenter_ = std::move(presenter); }
  ArenaPresenter* presenter() const { return presenter_.get(); }

  // --- Achievements seam ----------------------------------------------------------------------
  // The units report what their events earn here. The sink is the binder's (the run controller's)
  // and must outlive its time on the arena; null (the default) earns nothing.
  void set_achievement_sink(AchievementSink* sink) { _achievement_sink = sink; }
  AchievementSink* achievement_sink() const { return _achievement_sink; }

  // Floor fill while no theme is applied.
  static constexpr eng::Color DEFAULT_FLOOR_TINT{0.09f, 0.1f, 0.16f};
  // A static camera sees past the backdrop: the arena paints that much black around its floor.
  static constexpr eng::Rect2 STATIC_SURROUND_RECT{-3840.0, -2160.0, 9600.0, 5400.0};
  static constexpr float THEME_FILL_FACTOR = 0.22f;
  // The arena's own fill beneath all of its children, for the applied theme.
  struct Fill {
    eng::Rect2 rect;
    eng::Color color;
  };
  Fill fill() const;
  void _draw(eng::Canvas& canvas) override;

  // Cosmetic feedback; combat never depends on any of it.
  void spawn_damage_number(eng::Vec2 position, double amount,
                           DamageNumber::Style style = DamageNumber::Style::NORMAL);
  void spawn_skill_callout(eng::Vec2 position, const ChipRef& chip);
  void spawn_projectile(const std::string& flight_dir, eng::Vec2 from, eng::Vec2 to, double speed,
                        double sprite_scale, bool rotate, const std::string& impact_dir = {},
                        double impact_scale = 1.0, double lob_height = 0.0);
  void spawn_oneshot_vfx(const std::string& dir, eng::Vec2 position, double scale = 1.0,
                         const std::string& sfx_id = {});

  // Number of the physics tick the alive caches were built at; -1 when stale.
  int64_t alive_cache_frame() const { return _alive_cache_frame; }

  const char* get_class() const override { return "Arena"; }

 private:
  void _refresh_alive_caches();
  void _rebuild_alive_caches();
  void _mark_caches_stale() { _alive_cache_frame = -1; }
  void _on_unit_died(Unit* unit);
  void _on_unit_chip_fired(const ChipRef& chip, eng::Handle<Unit> unit);
  bool _is_kept_floor_or_backdrop(const eng::Node* child) const;

  // One side's living units of the tick: the handles, the units they resolved to (shared with
  // the views handed out) and the side's grid.
  struct TeamCache {
    std::vector<eng::Handle<Unit>> alive;
    UnitList::Buffer* resolved = nullptr;
    bool resolved_stale = true;
    uint64_t resolved_at_release = 0;  // eng::objects_released() when resolved
    uint64_t resolve_serial = 0;       // counts resolutions
    std::unique_ptr<UnitGrid> grid;
    bool grid_built = false;
    uint64_t grid_frame = 0;
    uint64_t grid_resolve_serial = 0;
    uint64_t grid_serial = 0;  // tells a unit's remembered grid slot from an older grid's
    std::vector<Unit*> aegis;  // the side's aegis carriers for one tick and one resolved list
    uint64_t aegis_frame = UINT64_MAX;
    uint64_t aegis_resolve_serial = 0;
  };
  TeamCache& _cache_for(int team, bool opponents);
  UnitList::Buffer* _resolved(TeamCache& cache);
  UnitList::Buffer* _resolve_again(TeamCache& cache);
  const UnitGrid* _grid(TeamCache& cache);

  TeamCache _player_cache;
  TeamCache _enemy_cache;
  int64_t _alive_cache_frame = -1;
  bool _grid_enabled = true;
  bool _verify_grids = false;
  bool _check_answers = false;
  uint64_t _answers_checked = 0;
  uint64_t _answers_differed = 0;
  std::vector<eng::Vec2> _recent_death_positions;

  double _runtime_left_inset = -1.0;
  eng::Vec2 _floor_size = ARENA_SIZE;
  WaveSource _wave_source;
  ArenaThemeRef _theme;
  bool _final_era = false;  // asked by every unit each tick: not a text compare each time
  std::unique_ptr<ArenaPresenter> presenter_;
  AchievementSink* _achievement_sink = nullptr;
};

// Asked many times a tick by every unit: inline, where the arena is a complete type.
inline Arena* Unit::arena() const { return _arena.get(); }

// The side lists, asked several times a tick by every unit: the case of a list already
// current this tick is inline.
inline void Arena::_refresh_alive_caches() {
  const eng::SceneTree* tree = get_tree();
  if (!tree || static_cast<int64_t>(tree->get_physics_frames()) != _alive_cache_frame) _rebuild_alive_caches();
}

inline Arena::TeamCache& Arena::_cache_for(int team, bool opponents) {
  _refresh_alive_caches();
  return (team == static_cast<int>(Unit::Team::PLAYER)) != opponents ? _player_cache : _enemy_cache;
}

inline UnitList::Buffer* Arena::_resolved(TeamCache& cache) {
  if (cache.resolved && !cache.resolved_stale && cache.resolved_at_release == eng::objects_released())
    return cache.resolved;
  return _resolve_again(cache);
}

inline UnitList Arena::opponents_view(int team) { return UnitList(_resolved(_cache_for(team, true))); }
inline UnitList Arena::allies_view(int team) { return UnitList(_resolved(_cache_for(team, false))); }
