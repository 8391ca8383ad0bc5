// Collision bodies. Kinematic circles move by a velocity over the current physics step and
// slide along whatever their mask collides with; the other body is never pushed. Static bodies
// (props, walls) hold circles and rectangles. Layer and mask are bit sets (bit 0 = layer 1).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node2d.h"

namespace eng {

class PhysicsWorld;

class CollisionObject2D : public Node2D {
 public:
  using Node2D::Node2D;
  uint32_t collision_layer = 1;
  uint32_t collision_mask = 1;
  // Layer numbers are 1-based, as the game speaks of "the first collision layer".
  void set_collision_layer_value(int layer, bool on);
  void set_collision_mask_value(int layer, bool on);
  bool get_collision_layer_value(int layer) const;
  bool get_collision_mask_value(int layer) const;
  const char* get_class() const override { return "CollisionObject2D"; }
};

struct SlideCollision {
  ObjectId collider = 0;
  Vec2 position;
  Vec2 normal;
};

class CircleBody : public CollisionObject2D {
 public:
  using CollisionObject2D::CollisionObject2D;
  ~CircleBody() override;

  Vec2 velocity;
  // 0 means no shape: the body moves freely and nothing collides with it.
  void set_shape_radius(double r) { shape_radius_ = r; }
  double get_shape_radius() const { return shape_radius_; }
  bool has_shape() const { return shape_radius_ > 0.0; }

  // Moves by velocity * the current physics step; afterwards velocity holds the slid velocity.
  // Returns true when something was hit.
  bool move_and_slide();
  // Same, over an explicit delta (teleports, knock-back slides computed by the game).
  bool move_and_slide_delta(double delta);
  const std::vector<SlideCollision>& get_slide_collisions() const { return collisions_; }
  Vec2 get_last_motion() const { return last_motion_; }
  // During a physics tick the world remembers where each body is (move_and_slide keeps that up
  // to date). A body's own tick that moves it by other means (a clamp, a teleport) or switches
  // its layer calls this before the tick moves on to the next body.
  void sync_broad_phase();

  void _enter_tree() override;
  void _exit_tree() override;
  const char* get_class() const override { return "CircleBody"; }

 private:
  friend class PhysicsWorld;
  double shape_radius_ = 0.0;
  int broad_phase_slot_ = -1;  // this body's entry in the world's grid, when it has one
  // Its parent when that parent sits directly under the root, taken when the body joins the
  // world (a change of parents takes it out of the world and back in).
  const Node2D* flat_parent_ = nullptr;
  std::vector<SlideCollision> collisions_;
  Vec2 last_motion_;
  PhysicsWorld* world_ = nullptr;
};

class StaticBody2D : public CollisionObject2D {
 public:
  using CollisionObject2D::CollisionObject2D;
  ~StaticBody2D() override;
  struct Circle { Vec2 center; double radius; };
  std::vector<Circle> circles;  // local coordinates
  std::vector<Rect2> rects;     // local, axis-aligned (rotation ignored)

  void _enter_tree() override;
  void _exit_tree() override;
  const char* get_class() const override { return "StaticBody2D"; }

 private:
  PhysicsWorld* world_ = nullptr;
};

class PhysicsWorld {
 public:
  void add(CircleBody* b);
  void remove(CircleBody* b);
  void add(StaticBody2D* b);
  void remove(StaticBody2D* b);
  void begin_tick() { grid_dirty_ = true; }
  // Set by the tree around the bodies' physics calls: only then may the grid's remembered
  // positions stand for the bodies' own (outside a tick anyone may move a body).
  void set_in_tick(bool on) { in_tick_ = on; }
  void sync(CircleBody* b);
  // Tests: compares every remembered position, layer and radius with the body's own as it is
  // used, and counts the differences (there should never be any).
  void set_verify_remembered(bool on) { verify_remembered_ = on; }
  uint64_t remembered_mismatches() const { return remembered_mismatches_; }
  // Tests: off, every search looks at all the cells of the old bound (the narrowed search must
  // find the very same bodies); and how many searches were narrowed.
  void set_narrow_searches(bool on) { narrow_allowed_ = on; }
  uint64_t narrowed_searches() const { return narrowed_searches_; }

  // Kinematic bodies whose circle overlaps the given circle and whose layer meets `mask`.
  std::vector<CircleBody*> query_circle(Vec2 center, double radius, uint32_t mask);
  int body_count() const { return static_cast<int>(bodies_.size()); }

  bool slide(CircleBody* body, double delta);

 private:
  void rebuild_grid();
  // Calls f(entry) in grid order for the bodies bucketed in the cells overlapping [lo, hi]
  // padded by the old bound. Within a tick it may leave out cells holding nothing within reach
  // + a body's own radius of `at`: `f` must refuse anything farther.
  template <class F>
  void for_each_near(Vec2 lo, Vec2 hi, Vec2 at, double reach, F&& f);

  // A body in the grid with what its global position is taken from: the parent when that parent
  // sits directly under the root (the usual arena), else nothing and the full transform walk.
  struct Entry {
    CircleBody* body;
    const Node2D* flat_parent;
    // Remembered for the tick: global position, shape radius and layer.
    Vec2 pos;
    double radius;
    uint32_t layer;
  };
  struct Candidate;
  static Vec2 global_position_of(const Entry& e);
  static void remember(Entry& e);
  void verify(const Entry& e);
  void remember_slot(size_t slot);

  static constexpr double CELL = 96.0;
  std::vector<CircleBody*> bodies_;
  std::vector<StaticBody2D*> statics_;
  // Dense grid over the bodies' bounding box, rebuilt each tick: cell_start_[c]..cell_start_[c+1]
  // indexes cell_bodies_.
  int grid_x0_ = 0, grid_y0_ = 0, grid_w_ = 0, grid_h_ = 0;
  std::vector<int> cell_start_;
  std::vector<Entry> cell_bodies_;
  std::vector<Entry> entries_;  // per body, in bodies_ order, while the grid is built
  std::vector<int> scratch_cells_;
  std::vector<std::pair<int, int>> bucket_;  // per body with a shape, while the grid is built
  std::vector<int> fill_;
  std::vector<Vec2> built_;  // per slot: the position it was bucketed by
  // In a crowd, while every body is still within a few pixels (per axis) of where it was
  // bucketed, a search within a tick looks only at the cells a body within its reach can be
  // bucketed in (with a few bodies the cells are walked faster than that is worked out).
  static constexpr int NARROW_MIN_BODIES = 64;
  static constexpr double NARROW_MAX_SHIFT = 16.0;
  bool narrow_ = false;
  bool narrow_allowed_ = true;
  uint64_t narrowed_searches_ = 0;
  double max_shift_ = 0.0;        // the farthest any body is or was from its bucket this tick
  double max_radius_ = 0.0;       // when the grid was built (the old bound)
  double live_max_radius_ = 0.0;  // and since
  bool grid_dirty_ = true;
  bool in_tick_ = false;
  bool verify_remembered_ = false;
  uint64_t remembered_mismatches_ = 0;
};

}  // namespace eng
