// Arena registry, queries, battle flags and the clearing operations. Geometry is in
// arena_geometry.cpp.
#include "arena/arena.h"

#include <algorithm>

#include "arena/era_obelisk.h"
#include "arena/unit_grid.h"
#include "combat/unit.h"
#include "engine/render/canvas.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace {

// A player unit with a negative `loadout_slot` is no hero: its death sets no hero flag.
// `clear_enemy_remnants` keeps units by the same slot test.
bool is_hero(const Unit* u) { return u->team == Unit::Team::PLAYER && u->loadout_slot >= 0; }

// Compares ids without resolving the handles, and does nothing when the id is absent, so callers
// need not know which list holds the unit.
void erase_handle(std::vector<eng::Handle<Unit>>& list, eng::ObjectId id) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [id](const eng::Handle<Unit>& h) { return h.id() == id; }),
             list.end());
}

}  // namespace

// ---- Shared lists ----------------------------------------------------------------------------

namespace {
// Lets go of a list: freed now, or by the last view still reading it.
void release_buffer(UnitList::Buffer*& buf) {
  if (!buf) return;
  if (buf->views > 0)
    buf->orphaned = true;
  else
    delete buf;
  buf = nullptr;
}

// The first serial is 1, which leaves 0 to mean "in no grid" in `note_unit_moved`. Both sides draw
// from this one counter, so a serial names exactly one build of one grid.
uint64_t next_grid_serial() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Arena::Arena() : eng::Node2D("Arena") {
  static_draw = true;  // its fill changes with the theme only
}
// Views may outlive the arena, so a buffer still being read is orphaned here rather than deleted.
Arena::~Arena() {
  release_buffer(_player_cache.resolved);
  release_buffer(_enemy_cache.resolved);
}

// The unit is listed and its signals are connected before `add_child`, so a death or chip fired
// while it enters the tree is already handled. `unit_registered` comes last, when listeners can
// find the unit under the arena.
Unit* Arena::register_unit(std::unique_ptr<Unit> unit) {
  if (!unit) {
    eng::log_warning("Arena: register_unit got a null unit");
    return nullptr;
  }
  Unit* u = unit.get();
  if (u->team == Unit::Team::PLAYER)
    player_units.emplace_back(u);
  else
    enemy_units.emplace_back(u);
  _mark_caches_stale();

  u->died.connect([this](Unit* dead) { _on_unit_died(dead); }, this, "_on_unit_died");
  if (SkillCalloutConfig::ENABLED && u->team == Unit::Team::PLAYER) {
    // `chip_fired` passes only the chip, so the lambda brings the unit along, as a handle that the
    // handler resolves again before use.
    eng::Handle<Unit> h(u);
    u->chip_fired.connect([this, h](ChipRef chip) { _on_unit_chip_fired(chip, h); }, this,
                          "_on_unit_chip_fired");
  }

  add_child(std::move(unit));
  unit_registered.emit(u);
  return u;
}

// Only the handle lists are rebuilt here; turning them into pointers waits for the next query of
// that side. A unit at 0 hp is left out even if its `died` handler has not yet removed it from the
// team list.
void Arena::_rebuild_alive_caches() {
  eng::SceneTree* tree = get_tree();
  // Outside a tree there is no tick to key on: rebuild on every query.
  _alive_cache_frame = tree ? static_cast<int64_t>(tree->get_physics_frames()) : -1;
  auto rebuild = [](const std::vector<eng::Handle<Unit>>& src, TeamCache& dst) {
    dst.alive.clear();
    for (const auto& h : src) {
      Unit* u = h.get();
      if (u && u->hp > 0.0) dst.alive.push_back(h);
    }
    dst.resolved_stale = true;
  };
  rebuild(player_units, _player_cache);
  rebuild(enemy_units, _enemy_cache);
}

// Runs when the alive list was rebuilt or any engine object was released since the last resolve.
// Raising `resolve_serial` is what outdates the aegis list and the grid built from the earlier
// pointers.
UnitList::Buffer* Arena::_resolve_again(TeamCache& cache) {
  const uint64_t released = eng::objects_released();
  // A list someone is still reading stays as it was; the new one goes into fresh storage.
  if (cache.resolved && cache.resolved->views > 0) release_buffer(cache.resolved);
  if (!cache.resolved) cache.resolved = new UnitList::Buffer();
  std::vector<Unit*>& out = cache.resolved->units;
  out.clear();
  // A unit freed since the rebuild is never handed out, whatever the cache says.
  for (const auto& h : cache.alive)
    if (Unit* u = h.get()) out.push_back(u);
  cache.resolved_stale = false;
  cache.resolved_at_release = released;
  ++cache.resolve_serial;
  return cache.resolved;
}

// The returned pointer refers to the cache's own vector, which the next recomputation for this
// side overwrites, so it must not be kept.
const std::vector<Unit*>* Arena::aegis_carriers(int team) {
  eng::SceneTree* tree = get_tree();
  if (!tree || !tree->is_in_physics_tick()) return nullptr;
  TeamCache& cache = _cache_for(team, false);
  const UnitList::Buffer* list = _resolved(cache);
  const uint64_t frame = tree->get_physics_frames();
  // The frame alone is not enough: a death in mid-tick marks the caches stale, the next query
  // resolves again, and the new serial forces a fresh scan without the dead unit.
  if (cache.aegis_frame != frame || cache.aegis_resolve_serial != cache.resolve_serial) {
    cache.aegis.clear();
    for (Unit* u : list->units)
      if (u->chip_with_behavior(Behavior::AEGIS)) cache.aegis.push_back(u);
    cache.aegis_frame = frame;
    cache.aegis_resolve_serial = cache.resolve_serial;
  }
  return &cache.aegis;
}

std::vector<Unit*> Arena::get_opponents_of(int team) {
  return _resolved(_cache_for(team, true))->units;
}

std::vector<Unit*> Arena::get_allies_of(int team) {
  return _resolved(_cache_for(team, false))->units;
}

// Resolves first, because the size test and the grid must both use the current list. With
// GRID_MIN_UNITS at 24, a side of 23 units gets no grid and one of 24 does.
const UnitGrid* Arena::_grid(TeamCache& cache) {
  UnitList::Buffer* list = _resolved(cache);
  eng::SceneTree* tree = get_tree();
  // Between ticks anyone may move a unit; within one, only the unit itself does, and says so.
  if (!_grid_enabled || !tree || !tree->is_in_physics_tick() || list->units.size() < GRID_MIN_UNITS)
    return nullptr;
  const uint64_t frame = tree->get_physics_frames();
  if (!cache.grid) {
    cache.grid = std::make_unique<UnitGrid>();
    cache.grid->set_verify(_verify_grids);
  }
  // A grid is reused only for the same tick and the same resolved list. Slots are indexes into
  // that list, so another list would make them point at other units.
  const bool current = cache.grid_built && cache.grid_frame == frame &&
                       cache.grid_resolve_serial == cache.resolve_serial;
  if (!current || cache.grid->needs_rebuild()) {
    cache.grid_built = true;
    cache.grid_frame = frame;
    cache.grid_resolve_serial = cache.resolve_serial;
    // A new serial for every build makes the slots remembered from earlier builds stop matching.
    // If `build` fails, no unit receives this serial, and their later move reports are ignored.
    cache.grid_serial = next_grid_serial();
    if (cache.grid->build(list->units)) {
      for (size_t i = 0; i < list->units.size(); ++i) {
        list->units[i]->set_grid_entry(static_cast<uint32_t>(i), cache.grid_serial);
      }
    }
  }
  return cache.grid->usable() ? cache.grid.get() : nullptr;
}

// The flag is stored as well as passed on, because a side's grid is created on first use and picks
// it up then.
void Arena::set_verify_grids(bool on) {
  _verify_grids = on;
  for (TeamCache* cache : {&_player_cache, &_enemy_cache})
    if (cache->grid) cache->grid->set_verify(on);
}

uint64_t Arena::grid_mismatches() const {
  uint64_t n = 0;
  for (const TeamCache* cache : {&_player_cache, &_enemy_cache})
    if (cache->grid) n += cache->grid->mismatches();
  return n;
}

// The list is matched by buffer identity, not by contents. If a unit dies while a caller walks its
// view, the refresh leads to a new buffer, the view no longer matches, and the caller gets nullptr
// and walks its own list.
const UnitGrid* Arena::grid_of(const UnitList& list) {
  if (list.empty()) return nullptr;
  _refresh_alive_caches();
  for (TeamCache* cache : {&_player_cache, &_enemy_cache}) {
    if (!cache->resolved || !list.same_list(cache->resolved)) continue;
    // Resolving again (a unit freed meanwhile) leaves the caller's list behind: walk it.
    _resolved(*cache);
    if (!list.same_list(cache->resolved)) return nullptr;
    return _grid(*cache);
  }
  return nullptr;
}

// The serial finds the right side without asking for the unit's team. A unit stamped by an older
// build matches neither grid, so its outdated slot is never used.
void Arena::note_unit_moved(const Unit* unit) {
  if (!unit || unit->grid_serial() == 0) return;
  for (TeamCache* cache : {&_player_cache, &_enemy_cache}) {
    if (cache->grid && cache->grid_built && cache->grid_serial == unit->grid_serial()) {
      cache->grid->moved(unit->grid_slot(), unit);
      return;
    }
  }
}

void Arena::_on_unit_died(Unit* unit) {
  if (!unit) return;
  erase_handle(player_units, unit->get_instance_id());
  erase_handle(enemy_units, unit->get_instance_id());
  _mark_caches_stale();

  // The two flags end at different times: `clear_enemy_remnants` resets the wave flag and
  // `clear_all` the run flag.
  if (is_hero(unit)) {
    hero_died_this_wave = true;
    hero_died_this_run = true;
  }

  // New positions go to the back and the cap trims the front: with 32 logged, the 33rd death drops
  // the oldest.
  _recent_death_positions.push_back(unit->get_global_position());
  if (static_cast<int>(_recent_death_positions.size()) > RAISE_DEAD_LOG_CAP)
    _recent_death_positions.erase(_recent_death_positions.begin());

  // The anchor counts even when no obelisk matches. The loop stops at the first obelisk whose era
  // is among the unit's tags, so one anchor brings down at most one.
  if (unit->has_tag("rift_anchor")) {
    ++anchors_broken_this_wave;
    if (eng::SceneTree* tree = get_tree()) {
      for (eng::Node* n : tree->get_nodes_in_group(EraObelisk::GROUP_NAME)) {
        auto* ob = dynamic_cast<EraObelisk*>(n);
        if (!ob || ob->era.empty() || !unit->has_tag(ob->era)) continue;
        ob->play_destruction();
        break;
      }
    }
  }
}

void Arena::_on_unit_chip_fired(const ChipRef& chip, eng::Handle<Unit> unit) {
  Unit* u = unit.get();
  if (!u) return;
  spawn_skill_callout(u->get_global_position(), chip);
}

// Each call removes the position it returns, so one death cannot be raised twice. Callers must
// check for infinity before using the result as a place.
eng::Vec2 Arena::consume_recent_death_position() {
  if (_recent_death_positions.empty()) return eng::Vec2::inf();
  eng::Vec2 p = _recent_death_positions.back();
  _recent_death_positions.pop_back();
  return p;
}

void Arena::clear_all() {
  for (auto* list : {&player_units, &enemy_units})
    for (const auto& h : *list)
      if (Unit* u = h.get()) u->queue_free();
  player_units.clear();
  enemy_units.clear();
  _mark_caches_stale();
  _recent_death_positions.clear();
  hero_died_this_run = false;

  // Dead units have already left the team lists but may still be children, so the loop above
  // misses them. This pass catches them along with the run's transients.
  for (eng::Node* child : get_children()) {
    if (dynamic_cast<Unit*>(child) || child->is_in_group(RUN_TRANSIENT_GROUP)) child->queue_free();
  }
}

bool Arena::_is_kept_floor_or_backdrop(const eng::Node* child) const {
  // The fallback floor is the only tile layer the arena puts under itself.
  return child->get_name() == BACKDROP_NAME || child->get_name() == ISO_TILE_LAYER_NAME;
}

void Arena::clear_enemy_remnants() {
  enemy_units.clear();
  _recent_death_positions.clear();
  hero_poisoned_this_wave = false;
  hero_died_this_wave = false;
  anchors_broken_this_wave = 0;

  // The kept list is gathered before the sweep, which frees every child not on it apart from floor
  // and backdrop. Any new kind of child that should survive a wave must be exempted here.
  std::vector<eng::Handle<Unit>> kept;
  for (const auto& h : player_units) {
    Unit* u = h.get();
    if (u && u->loadout_slot >= 0) kept.push_back(h);
  }
  player_units = kept;
  _mark_caches_stale();

  for (eng::Node* child : get_children()) {
    if (_is_kept_floor_or_backdrop(child)) continue;
    bool is_kept_hero = std::any_of(kept.begin(), kept.end(), [child](const eng::Handle<Unit>& h) {
      return h.id() == child->get_instance_id();
    });
    if (!is_kept_hero) child->queue_free();
  }

  // Player units without a slot were just queued for freeing, so the heroes' summon state starts
  // afresh for the next wave.
  for (const auto& h : kept) {
    if (Unit* u = h.get()) {
      u->reset_summon_state();
      u->clear_poison();
    }
  }
}

double Arena::speed_multiplier_at(eng::Vec2 /*position*/) const { return 1.0; }

// --- Presentation seam ------------------------------------------------------------------------

void Arena::apply_theme(const ArenaThemeRef& theme) {
  // The fill is read from `_theme`, and the node is drawn statically, so a theme change shows only
  // because a redraw is queued here.
  _theme = theme;
  queue_redraw();
  _final_era = theme && theme->theme_id == FINAL_ERA_THEME_ID;
  if (presenter_) presenter_->apply_theme(*this, theme);
}

void Arena::spawn_damage_number(eng::Vec2 position, double amount, DamageNumber::Style style) {
  // Judged by size whatever the sign: 0.4 is dropped, while 0.5 and -0.5 pass.
  if (std::abs(amount) < 0.5) return;
  if (presenter_) presenter_->spawn_damage_number(*this, position, amount, style);
}

void Arena::spawn_skill_callout(eng::Vec2 position, const ChipRef& chip) {
  if (!SkillCalloutConfig::ENABLED || !chip) return;
  if (presenter_) presenter_->spawn_skill_callout(*this, position, chip);
}

void Arena::spawn_projectile(const std::string& flight_dir, eng::Vec2 from, eng::Vec2 to,
                             double speed, double sprite_scale, bool rotate,
                             const std::string& impact_dir, double impact_scale,
                             double lob_height) {
  if (flight_dir.empty()) return;
  if (presenter_)
    presenter_->spawn_projectile(*this, flight_dir, from, to, speed, sprite_scale, rotate,
                                 impact_dir, impact_scale, lob_height);
}

void Arena::spawn_oneshot_vfx(const std::string& dir, eng::Vec2 position, double scale,
                              const std::string& sfx_id) {
  // Without a folder the sound is dropped too, since `sfx_id` travels in the same call.
  if (dir.empty()) return;
  if (presenter_) presenter_->spawn_oneshot_vfx(*this, dir, position, scale, sfx_id);
}

// --- Own fill ---------------------------------------------------------------------------------

Arena::Fill Arena::fill() const {
  if (_theme && _theme->camera_static) return {STATIC_SURROUND_RECT, eng::Color::black()};
  const eng::Rect2 floor{{0.0, 0.0}, ARENA_SIZE};
  if (!_theme) return {floor, DEFAULT_FLOOR_TINT};
  // All four channels are scaled, alpha included: an opaque white modulate gives 0.22 in each.
  const eng::Color m = _theme->bg_modulate;
  const float k = THEME_FILL_FACTOR;
  return {floor, {m.r * k, m.g * k, m.b * k, m.a * k}};
}

void Arena::_draw(eng::Canvas& canvas) {
  const Fill f = fill();
  canvas.draw_rect(f.rect, f.color);
}
