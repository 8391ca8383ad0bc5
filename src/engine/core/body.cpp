#include "engine/core/body.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/scene_tree.h"

namespace eng {

namespace {
uint32_t with_bit(uint32_t v, int layer, bool on) {
  if (layer < 1 || layer > 32) return v;
  uint32_t bit = 1u << (layer - 1);
  return on ? (v | bit) : (v & ~bit);
}
constexpr double MARGIN = 0.01;
}  // namespace

void CollisionObject2D::set_collision_layer_value(int layer, bool on) {
  collision_layer = with_bit(collision_layer, layer, on);
  if (auto* body = dynamic_cast<CircleBody*>(this)) body->sync_broad_phase();
}
void CollisionObject2D::set_collision_mask_value(int layer, bool on) {
  collision_mask = with_bit(collision_mask, layer, on);
}
bool CollisionObject2D::get_collision_layer_value(int layer) const {
  return layer >= 1 && layer <= 32 && (collision_layer & (1u << (layer - 1)));
}
bool CollisionObject2D::get_collision_mask_value(int layer) const {
  return layer >= 1 && layer <= 32 && (collision_mask & (1u << (layer - 1)));
}

CircleBody::~CircleBody() {
  if (world_) world_->remove(this);
}
void CircleBody::_enter_tree() {
  world_ = &get_tree()->physics();
  world_->add(this);
}
void CircleBody::_exit_tree() {
  if (world_) world_->remove(this);
  world_ = nullptr;
}

bool CircleBody::move_and_slide() {
  SceneTree* t = get_tree();
  return move_and_slide_delta(t ? t->get_physics_step() : 0.0);
}

bool CircleBody::move_and_slide_delta(double delta) {
  collisions_.clear();
  last_motion_ = {};
  if (delta == 0.0) return false;
  if (!world_ || !has_shape()) {
    Vec2 motion = velocity * delta;
    position += motion;
    last_motion_ = motion;
    return false;
  }
  return world_->slide(this, delta);
}

void CircleBody::sync_broad_phase() {
  if (world_) world_->sync(this);
}

StaticBody2D::~StaticBody2D() {
  if (world_) world_->remove(this);
}
void StaticBody2D::_enter_tree() {
  world_ = &get_tree()->physics();
  world_->add(this);
}
void StaticBody2D::_exit_tree() {
  if (world_) world_->remove(this);
  world_ = nullptr;
}

void PhysicsWorld::add(CircleBody* b) {
  b->broad_phase_slot_ = -1;
  const Node2D* par = parent_2d(b);
  b->flat_parent_ = par && !parent_2d(par) ? par : nullptr;
  bodies_.push_back(b);
  grid_dirty_ = true;
}
void PhysicsWorld::remove(CircleBody* b) {
  b->broad_phase_slot_ = -1;
  auto it = std::find(bodies_.begin(), bodies_.end(), b);
  if (it != bodies_.end()) bodies_.erase(it);
  grid_dirty_ = true;
}
void PhysicsWorld::add(StaticBody2D* b) { statics_.push_back(b); }
void PhysicsWorld::remove(StaticBody2D* b) {
  auto it = std::find(statics_.begin(), statics_.end(), b);
  if (it != statics_.end()) statics_.erase(it);
}

inline Vec2 PhysicsWorld::global_position_of(const Entry& e) {
  const CircleBody* b = e.body;
  const Node2D* par = e.flat_parent;
  if (__builtin_expect(!par || b->top_level, 0)) return b->get_global_position();
  // Node2D::to_global of a parent with no 2D parent of its own, step for step.
  Vec2 p = b->position * par->scale;
  if (par->rotation != 0.0) p = p.rotated(par->rotation);
  p += par->position;
  return p;
}

void PhysicsWorld::remember(Entry& e) {
  e.pos = global_position_of(e);
  e.radius = e.body->get_shape_radius();
  e.layer = e.body->collision_layer;
}

void PhysicsWorld::remember_slot(size_t slot) {
  Entry& e = cell_bodies_[slot];
  remember(e);
  if (!narrow_) return;
  live_max_radius_ = std::max(live_max_radius_, e.radius);
  const Vec2 from = built_[slot];
  const double shift = std::max(std::abs(e.pos.x - from.x), std::abs(e.pos.y - from.y));
  if (!(shift <= max_shift_)) max_shift_ = std::isnan(shift) ? INFINITY : shift;
}

void PhysicsWorld::sync(CircleBody* b) {
  // A dirty grid is rebuilt from the bodies themselves before it is used again.
  if (grid_dirty_ || b->broad_phase_slot_ < 0) return;
  const size_t i = static_cast<size_t>(b->broad_phase_slot_);
  if (i < cell_bodies_.size() && cell_bodies_[i].body == b) remember_slot(i);
}

void PhysicsWorld::verify(const Entry& e) {
  Entry live = e;
  remember(live);
  // Bit for bit: the remembered values must be the very numbers the body gives.
  if (std::memcmp(&live.pos, &e.pos, sizeof(Vec2)) != 0 ||
      std::memcmp(&live.radius, &e.radius, sizeof(double)) != 0 || live.layer != e.layer)
    ++remembered_mismatches_;
}

void PhysicsWorld::rebuild_grid() {
  grid_dirty_ = false;
  max_radius_ = 0.0;
  max_shift_ = 0.0;
  scratch_cells_.clear();
  bucket_.clear();
  entries_.clear();
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool any = false;
  int shaped = 0;
  for (CircleBody* b : bodies_) {
    b->broad_phase_slot_ = -1;
    Entry& e = entries_.emplace_back(Entry{b, b->flat_parent_, {}, 0.0, 0});
    if (!b->has_shape()) continue;
    remember(e);
    ++shaped;
    int cx = static_cast<int>(floor_fast(e.pos.x / CELL));
    int cy = static_cast<int>(floor_fast(e.pos.y / CELL));
    bucket_.push_back({cx, cy});
    if (!any) {
      x0 = x1 = cx;
      y0 = y1 = cy;
      any = true;
    } else {
      x0 = std::min(x0, cx); x1 = std::max(x1, cx);
      y0 = std::min(y0, cy); y1 = std::max(y1, cy);
    }
    max_radius_ = std::max(max_radius_, e.radius);
  }
  live_max_radius_ = max_radius_;
  narrow_ = shaped >= NARROW_MIN_BODIES;
  // Far-flung bodies (a unit knocked to the end of the world) must not blow the grid up.
  constexpr int MAX_SPAN = 512;
  x1 = std::min(x1, x0 + MAX_SPAN);
  y1 = std::min(y1, y0 + MAX_SPAN);
  grid_x0_ = x0;
  grid_y0_ = y0;
  grid_w_ = any ? x1 - x0 + 1 : 0;
  grid_h_ = any ? y1 - y0 + 1 : 0;
  size_t ncell = static_cast<size_t>(grid_w_) * static_cast<size_t>(grid_h_);
  cell_start_.assign(ncell + 1, 0);
  cell_bodies_.clear();
  built_.clear();
  if (!any) return;
  size_t next = 0;
  for (const Entry& e : entries_) {
    if (!e.body->has_shape()) {
      scratch_cells_.push_back(-1);
      continue;
    }
    const auto [bx, by] = bucket_[next++];
    int cx = std::clamp(bx - grid_x0_, 0, grid_w_ - 1);
    int cy = std::clamp(by - grid_y0_, 0, grid_h_ - 1);
    int c = cy * grid_w_ + cx;
    scratch_cells_.push_back(c);
    ++cell_start_[static_cast<size_t>(c) + 1];
  }
  for (size_t i = 1; i <= ncell; ++i) cell_start_[i] += cell_start_[i - 1];
  cell_bodies_.resize(static_cast<size_t>(cell_start_[ncell]));
  // Where each body was bucketed, for the narrowed searches only.
  built_.resize(narrow_ ? cell_bodies_.size() : 0);
  fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
  std::vector<int>& fill = fill_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    int c = scratch_cells_[i];
    if (c < 0) continue;
    const int slot = fill[static_cast<size_t>(c)]++;
    cell_bodies_[static_cast<size_t>(slot)] = entries_[i];
    if (narrow_) built_[static_cast<size_t>(slot)] = entries_[i].pos;
    entries_[i].body->broad_phase_slot_ = slot;
  }
}

template <class F>
void PhysicsWorld::for_each_near(Vec2 lo, Vec2 hi, Vec2 at, double reach, F&& f) {
  if (grid_dirty_) rebuild_grid();
  if (grid_w_ == 0) return;
  // Bodies may have moved a little since the grid was built this tick: widen the search.
  double pad = max_radius_ + 48.0;
  int x0 = static_cast<int>(floor_fast((lo.x - pad) / CELL)) - grid_x0_;
  int x1 = static_cast<int>(floor_fast((hi.x + pad) / CELL)) - grid_x0_;
  int y0 = static_cast<int>(floor_fast((lo.y - pad) / CELL)) - grid_y0_;
  int y1 = static_cast<int>(floor_fast((hi.y + pad) / CELL)) - grid_y0_;
  // Edge cells hold everything clamped into them, so clamping the query keeps it exact.
  x0 = std::clamp(x0, 0, grid_w_ - 1);
  x1 = std::clamp(x1, 0, grid_w_ - 1);
  y0 = std::clamp(y0, 0, grid_h_ - 1);
  y1 = std::clamp(y1, 0, grid_h_ - 1);
  // Within a tick a body the caller can take lies within reach + the largest radius of `at`,
  // and was bucketed at most max_shift_ (per axis) from where it is; a pixel more covers
  // rounding at cell edges.
  if (narrow_ && in_tick_ && max_shift_ <= NARROW_MAX_SHIFT && narrow_allowed_) {
    const double near = reach + live_max_radius_ + max_shift_ + 1.0;
    if (std::isfinite(near) && at.is_finite()) {
      ++narrowed_searches_;
      auto cell = [](double v, int origin, int n) {
        const double c = floor_fast(v / CELL) - origin;
        return c >= 0.0 ? static_cast<int>(std::min(c, static_cast<double>(n - 1))) : 0;
      };
      x0 = std::max(x0, cell(at.x - near, grid_x0_, grid_w_));
      x1 = std::min(x1, cell(at.x + near, grid_x0_, grid_w_));
      y0 = std::max(y0, cell(at.y - near, grid_y0_, grid_h_));
      y1 = std::min(y1, cell(at.y + near, grid_y0_, grid_h_));
    }
  }
  for (int cy = y0; cy <= y1; ++cy) {
    const size_t row = static_cast<size_t>(cy * grid_w_);
    // A row's cells are contiguous in cell_bodies_: walk them as one run.
    const int from = cell_start_[row + static_cast<size_t>(x0)];
    const int to = cell_start_[row + static_cast<size_t>(x1) + 1];
    for (int i = from; i < to; ++i) f(cell_bodies_[static_cast<size_t>(i)]);
  }
}

std::vector<CircleBody*> PhysicsWorld::query_circle(Vec2 center, double radius, uint32_t mask) {
  std::vector<CircleBody*> out;
  for_each_near(center - Vec2{radius, radius}, center + Vec2{radius, radius}, center, radius, [&](const Entry& e) {
    Entry now = e;
    if (!in_tick_) remember(now);
    if (!(now.layer & mask)) return;
    double rr = radius + now.radius;
    if (now.pos.distance_squared_to(center) < rr * rr) out.push_back(e.body);
  });
  return out;
}

namespace {
struct Obstacle {
  enum Kind { CIRCLE, RECT } kind;
  Vec2 c;       // circle centre (global)
  double r = 0; // circle radius
  Rect2 rect;   // global rect
  ObjectId id = 0;
};

// Earliest t in [0,1] where a circle at p with radius r moving by m touches the obstacle.
// Returns -1 when it does not.
double toi_circle(Vec2 p, double r, Vec2 m, Vec2 c, double R) {
  Vec2 d = p - c;
  double rr = r + R;
  double a = m.dot(m);
  double b = 2.0 * d.dot(m);
  double cc = d.dot(d) - rr * rr;
  if (a <= 1e-12) return -1.0;
  if (cc < 0.0) return -1.0;  // overlapping: handled by recovery
  double disc = b * b - 4 * a * cc;
  if (disc < 0.0) return -1.0;
  double t = (-b - std::sqrt(disc)) / (2 * a);
  if (t < 0.0 || t > 1.0) return -1.0;
  return t;
}

Vec2 closest_on_rect(const Rect2& r, Vec2 p) { return r.clamp_point(p); }
}  // namespace

// A body a slide's search walked past: its remembered circle and its grid entry.
struct PhysicsWorld::Candidate {
  Vec2 c;
  double r;
  const Entry* entry;
};

bool PhysicsWorld::slide(CircleBody* body, double delta) {
  Node2D* parent = parent_2d(body);
  // Our own entry, when the grid has one: its flat parent spares the transform walks.
  if (grid_dirty_) rebuild_grid();
  const Entry* own = nullptr;
  if (body->broad_phase_slot_ >= 0 && static_cast<size_t>(body->broad_phase_slot_) < cell_bodies_.size() &&
      cell_bodies_[static_cast<size_t>(body->broad_phase_slot_)].body == body)
    own = &cell_bodies_[static_cast<size_t>(body->broad_phase_slot_)];
  const Node2D* flat_parent = own && !body->top_level ? own->flat_parent : nullptr;
  Vec2 pos = own ? global_position_of(*own) : body->get_global_position();
  const double r = body->get_shape_radius();
  Vec2 motion = body->velocity * delta;
  const Vec2 start = pos;
  const ObjectId self = body->get_instance_id();
  const uint32_t mask = body->collision_mask;

  // Reused between calls: slide runs for every unit on every tick.
  static thread_local std::vector<Obstacle> obs;
  obs.clear();
  Vec2 lo{std::min(pos.x, pos.x + motion.x) - r, std::min(pos.y, pos.y + motion.y) - r};
  Vec2 hi{std::max(pos.x, pos.x + motion.x) + r, std::max(pos.y, pos.y + motion.y) + r};
  const double reach = r + motion.length() + 1.0;
  // Within a tick the grid's remembered values are the bodies' own (see sync); outside one the
  // bodies are read afresh.
  const bool remembered = in_tick_;
  if (remembered) {
    // Most bodies walked are out of reach, at random: the test is made without a branch, every
    // body written down and only the ones within reach kept, in the walk's order.
    static thread_local std::vector<Candidate> found;
    if (found.size() < cell_bodies_.size()) found.resize(cell_bodies_.size());
    size_t kept = 0;
    for_each_near(lo, hi, pos, reach, [&](const Entry& e) {
      if (verify_remembered_) verify(e);
      const double rr = reach + e.radius;
      // Refused when farther (a distance that is not a number is kept, as it always was).
      const bool keep = (e.body != body) & ((e.layer & mask) != 0) & !(e.pos.distance_squared_to(pos) > rr * rr);
      found[kept] = {e.pos, e.radius, &e};
      kept += keep;
    });
    for (size_t i = 0; i < kept; ++i)
      obs.push_back({Obstacle::CIRCLE, found[i].c, found[i].r, {}, found[i].entry->body->get_instance_id()});
  } else {
    for_each_near(lo, hi, pos, reach, [&](const Entry& e) {
      CircleBody* o = e.body;
      if (o == body) return;
      if (!(o->collision_layer & mask)) return;
      const Vec2 c = global_position_of(e);
      const double radius = o->get_shape_radius();
      double rr = reach + radius;
      if (c.distance_squared_to(pos) > rr * rr) return;  // cannot touch us this step
      obs.push_back({Obstacle::CIRCLE, c, radius, {}, o->get_instance_id()});
    });
  }
  for (StaticBody2D* s : statics_) {
    if (!(s->collision_layer & mask)) continue;
    for (const auto& c : s->circles)
      obs.push_back({Obstacle::CIRCLE, s->to_global(c.center), c.radius * s->get_global_scale().x,
                     {}, s->get_instance_id()});
    for (const auto& rc : s->rects) {
      Vec2 gp = s->to_global(rc.position);
      obs.push_back({Obstacle::RECT, {}, 0, Rect2(gp, rc.size * s->get_global_scale()),
                     s->get_instance_id()});
    }
  }

  auto& cols = body->collisions_;
  // Recovery: step out of anything we already overlap (only we move, never the other).
  for (int iter = 0; iter < 2; ++iter) {
    bool moved = false;
    for (const auto& o : obs) {
      Vec2 n;
      double depth = 0;
      if (o.kind == Obstacle::CIRCLE) {
        Vec2 d = pos - o.c;
        double dist = d.length();
        double rr = r + o.r;
        if (dist >= rr - MARGIN) continue;
        n = dist > 1e-9 ? d / dist : Vec2{self < o.id ? -1.0 : 1.0, 0.0};
        depth = rr - dist;
      } else {
        Vec2 q = closest_on_rect(o.rect, pos);
        Vec2 d = pos - q;
        double dist = d.length();
        if (dist >= r - MARGIN) continue;
        if (dist > 1e-9) {
          n = d / dist;
          depth = r - dist;
        } else {  // centre inside the rectangle: leave by the nearest side
          double l = pos.x - o.rect.position.x, rt = o.rect.end().x - pos.x;
          double t = pos.y - o.rect.position.y, b = o.rect.end().y - pos.y;
          double m = std::min({l, rt, t, b});
          n = m == l ? Vec2{-1, 0} : m == rt ? Vec2{1, 0} : m == t ? Vec2{0, -1} : Vec2{0, 1};
          depth = m + r;
        }
      }
      pos += n * depth;
      moved = true;
      cols.push_back({o.id, pos - n * r, n});
    }
    if (!moved) break;
  }

  Vec2 vel = body->velocity;
  for (int iter = 0; iter < 4 && motion.length_squared() > 1e-12; ++iter) {
    double best = 2.0;
    Vec2 best_n;
    ObjectId best_id = 0;
    for (const auto& o : obs) {
      double t = -1;
      Vec2 n;
      if (o.kind == Obstacle::CIRCLE) {
        t = toi_circle(pos, r, motion, o.c, o.r);
        if (t >= 0) n = (pos + motion * t - o.c).normalized();
      } else {
        // Conservative: sample along the motion for the first contact with the rectangle.
        const int steps = 8;
        for (int k = 1; k <= steps; ++k) {
          double tk = static_cast<double>(k) / steps;
          Vec2 p = pos + motion * tk;
          Vec2 q = closest_on_rect(o.rect, p);
          if (p.distance_squared_to(q) < r * r) {
            t = static_cast<double>(k - 1) / steps;
            Vec2 pp = pos + motion * t;
            n = (pp - closest_on_rect(o.rect, pp)).normalized();
            break;
          }
        }
      }
      if (t >= 0 && t < best && n.length_squared() > 0) {
        best = t;
        best_n = n;
        best_id = o.id;
      }
    }
    if (best > 1.0) {
      pos += motion;
      break;
    }
    pos += motion * best;
    // Back off a hair so the next query does not start in contact.
    pos += best_n * MARGIN;
    cols.push_back({best_id, pos - best_n * r, best_n});
    Vec2 rest = motion * (1.0 - best);
    double into = rest.dot(best_n);
    if (into < 0) rest -= best_n * into;
    double vin = vel.dot(best_n);
    if (vin < 0) vel -= best_n * vin;
    motion = rest;
  }

  body->velocity = vel;
  body->last_motion_ = pos - start;
  if (flat_parent) {
    // Node2D::to_local of a parent with no 2D parent of its own, step for step.
    Vec2 d = pos - flat_parent->position;
    if (flat_parent->rotation != 0.0) d = d.rotated(-flat_parent->rotation);
    const Vec2 sc = flat_parent->scale;
    body->position = {sc.x != 0 ? d.x / sc.x : 0.0, sc.y != 0 ? d.y / sc.y : 0.0};
  } else if (parent && !body->top_level) {
    body->position = parent->to_local(pos);
  } else {
    body->position = pos;
  }
  sync(body);
  return !cols.empty();
}

}  // namespace eng
