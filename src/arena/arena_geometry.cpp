// Arena geometry: the safe rectangles units and spawns stay in, and the spawn points offered by
// the backdrop's portals, obelisks and altar. Every search walks its group in scene-tree order
// and ignores distance, so the backdrop's layout alone decides ties.
#include <cmath>

#include "arena/arena.h"
#include "arena/arena_portal.h"
#include "arena/era_obelisk.h"
#include "combat/unit.h"
#include "engine/core/scene_tree.h"

namespace {

bool has_tag_in(const std::vector<std::string>& tags, const std::string& era) {
  if (era.empty()) return false;
  for (const auto& t : tags)
    if (t == era) return true;
  return false;
}

// Only the arena's own backdrop counts: another arena in the same tree (the chaos scene beside
// the main one) brings portals and obelisks of its own.
std::vector<eng::Node*> group_members(const eng::Node* from, const char* group) {
  eng::SceneTree* tree = from->get_tree();
  if (!tree) return {};
  std::vector<eng::Node*> out;
  for (eng::Node* n : tree->get_nodes_in_group(group))
    if (from->is_ancestor_of(n)) out.push_back(n);
  return out;
}

// Clamp that stays defined when a run-time inset leaves the rectangle without width.
double clamp_into(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

eng::Rect2 Arena::safe_rect() const {
  eng::Vec2 origin{0.0, 0.0};
  eng::Vec2 extent = _floor_size;
  if (is_final_era()) {
    origin = ONDRITH_WALL_MIN;
    extent = ONDRITH_WALL_MAX - ONDRITH_WALL_MIN;
  }
  double inset_left = _runtime_left_inset > SAFE_INSET_LEFT ? _runtime_left_inset : SAFE_INSET_LEFT;
  double left = origin.x + inset_left;
  return {left, origin.y + SAFE_INSET_TOP, extent.x - ((left - origin.x) + SAFE_INSET_RIGHT),
          extent.y - (SAFE_INSET_TOP + SAFE_INSET_BOTTOM)};
}

eng::Rect2 Arena::anchor_chase_rect() const {
  // Rift anchors stand near the final era's walls, so chasers may use the whole walled floor.
  if (is_final_era()) return {ONDRITH_WALL_MIN, ONDRITH_WALL_MAX - ONDRITH_WALL_MIN};
  return safe_rect();
}

std::vector<eng::Vec2> Arena::get_enemy_spawn_points() const {
  std::vector<eng::Vec2> out;
  for (eng::Node* n : group_members(this, ArenaPortal::GROUP_NAME))
    if (auto* p = dynamic_cast<ArenaPortal*>(n)) out.push_back(p->spawn_position());
  return out;
}

eng::Vec2 Arena::get_boss_spawn_point() const {
  for (eng::Node* n : group_members(this, ArenaPortal::GROUP_NAME))
    if (auto* p = dynamic_cast<ArenaPortal*>(n); p && p->is_boss_entry) return p->spawn_position();
  return eng::Vec2::inf();
}

eng::Vec2 Arena::get_spawn_point_for_tags(const std::vector<std::string>& tags) const {
  for (eng::Node* n : group_members(this, ArenaPortal::GROUP_NAME))
    if (auto* p = dynamic_cast<ArenaPortal*>(n); p && has_tag_in(tags, p->era))
      return p->spawn_position();
  return eng::Vec2::inf();
}

eng::Vec2 Arena::get_obelisk_position_for_tags(const std::vector<std::string>& tags) const {
  for (eng::Node* n : group_members(this, EraObelisk::GROUP_NAME))
    if (auto* o = dynamic_cast<EraObelisk*>(n); o && has_tag_in(tags, o->era))
      return o->anchor_position();
  return eng::Vec2::inf();
}

eng::Vec2 Arena::get_ondrith_altar_position() const {
  eng::Node* backdrop = get_node(BACKDROP_NAME);
  if (!backdrop) return eng::Vec2::inf();
  auto* altar = dynamic_cast<eng::Node2D*>(backdrop->get_node(ALTAR_NAME));
  if (!altar) return eng::Vec2::inf();
  return altar->get_global_position();
}

eng::Vec2 Arena::get_player_spawn_center() const {
  eng::Vec2 altar = get_ondrith_altar_position();
  if (!altar.is_inf()) return altar;
  eng::Vec2 sum;
  int count = 0;
  for (eng::Node* n : group_members(this, ArenaPortal::GROUP_NAME)) {
    if (auto* p = dynamic_cast<eng::Node2D*>(n)) {
      sum += p->get_global_position();
      ++count;
    }
  }
  if (count > 0) return sum / static_cast<double>(count);
  return ARENA_CENTER;
}

eng::Vec2 Arena::random_edge_spawn(eng::Rng& rng, eng::Vec2 center, eng::Vec2 view_size) const {
  eng::Vec2 h = view_size / 2.0 + eng::Vec2{EDGE_SPAWN_MARGIN, EDGE_SPAWN_MARGIN};
  int64_t edge = rng.randi_range(0, 3);
  eng::Vec2 p;
  if (edge == 0 || edge == 1) {
    double r = rng.randf_range(-h.y, h.y);
    p = {edge == 0 ? center.x + h.x : center.x - h.x, center.y + r};
  } else {
    double r = rng.randf_range(-h.x, h.x);
    p = {center.x + r, edge == 2 ? center.y - h.y : center.y + h.y};
  }
  eng::Rect2 s = safe_rect();
  return {clamp_into(p.x, s.position.x, s.position.x + s.size.x),
          clamp_into(p.y, s.position.y, s.position.y + s.size.y)};
}

eng::Vec2 Arena::player_centroid() const {
  if (player_units.empty()) return ARENA_CENTER;
  // An arena placed untransformed on the canvas leaves a plain child's position as it is: read it
  // straight instead of walking the chain for each unit.
  const eng::Vec2 zero;
  const bool plain_arena = (top_level || !eng::parent_2d(this)) && position == zero &&
                           rotation == 0.0 && scale == eng::Vec2(1.0, 1.0) && pivot_offset == zero;
  eng::Vec2 sum;
  int count = 0;
  for (const auto& h : player_units) {
    const Unit* u = h.get();
    if (!u || u->hp <= 0.0) continue;
    const bool plain_unit = !u->top_level && u->get_parent() == this && u->rotation == 0.0 &&
                            u->scale == eng::Vec2(1.0, 1.0) && u->pivot_offset == zero;
    eng::Vec2 p = plain_arena && plain_unit ? u->position : u->get_global_position();
    if (std::isnan(p.x) || std::isnan(p.y)) continue;
    sum += p;
    ++count;
  }
  if (count == 0) return ARENA_CENTER;
  return sum / static_cast<double>(count);
}
