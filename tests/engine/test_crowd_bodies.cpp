// A crowd of bodies pressing together, leaping now and then, changing layers and sizes and
// coming and going: the searches narrowed to the cells a body can reach must give every body
// the very same slide, to the last bit, as the searches over the whole old bound, also when
// time runs fast and bodies swell mid-tick. And the
// quick floor the grids bucket with is the library's floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/body.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

class Walker : public CircleBody {
 public:
  Walker(uint64_t seed, Vec2 goal) : goal_(goal) { rng_.seed(seed); }
  void _physics_process(double) override {
    velocity = position.direction_to(goal_) * 90.0 + Vec2{rng_.randf_range(-40, 40), rng_.randf_range(-40, 40)};
    move_and_slide();
    if (rng_.randf() < 0.01) {  // a leap far past what a search allows for
      position += Vec2{rng_.randf_range(-60, 60), rng_.randf_range(-60, 60)};
      sync_broad_phase();
    }
    if (rng_.randf() < 0.005) set_collision_layer_value(2, !get_collision_layer_value(2));
    if (rng_.randf() < 0.005) {
      set_shape_radius(rng_.randf_range(6, swell));
      sync_broad_phase();
    }
    for (const SlideCollision& c : get_slide_collisions()) hits.push_back(c.collider);
  }
  std::vector<ObjectId> hits;
  double swell = 18.0;  // the largest radius a body may take on

 private:
  Rng rng_;
  Vec2 goal_;
};

struct Crowd {
  SceneTree tree;
  Node2D* field = nullptr;
  std::vector<Walker*> walkers;
  std::map<ObjectId, int> arrival;  // every walker ever added, by its place in the arrivals
  uint64_t next_seed = 1;

  double swell;
  explicit Crowd(bool narrow, double time_scale = 1.0, double swell_to = 18.0) : swell(swell_to) {
    tree.time_scale = time_scale;
    tree.physics().set_narrow_searches(narrow);
    tree.physics().set_verify_remembered(true);
    field = tree.get_root()->add_new<Node2D>("field");
    field->position = {37.5, -12.25};
    Rng layout;
    layout.seed(99);
    for (int i = 0; i < 160; ++i) add({layout.randf_range(0, 700), layout.randf_range(0, 500)});
  }
  void add(Vec2 at) {
    const Vec2 goal = at.x < 350 ? Vec2{420, 250} : Vec2{280, 250};
    auto* w = field->add_new<Walker>(next_seed++, goal);
    w->set_shape_radius(8 + static_cast<double>(next_seed % 7));
    w->position = at;
    w->swell = swell;
    arrival[w->get_instance_id()] = static_cast<int>(arrival.size());
    walkers.push_back(w);
  }
  // What a walker hit, told by arrival so two crowds compare.
  std::vector<int> hits_of(const Walker* w) const {
    std::vector<int> out;
    for (ObjectId id : w->hits) {
      auto it = arrival.find(id);
      out.push_back(it == arrival.end() ? -1 : it->second);
    }
    return out;
  }
  void run(int ticks) {
    for (int t = 0; t < ticks; ++t) {
      tree.process_frame(PHYSICS_TICK);
      if (t % 50 == 25) {  // one leaves and one arrives: the grid is built again mid-fight
        walkers.front()->queue_free();
        walkers.erase(walkers.begin());
        add({350.0 + t, 100.0});
      }
    }
  }
};

bool same_bits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof(Vec2)) == 0; }

}  // namespace

// Runs the crowd narrowed and over the whole bound; every body must end bit for bit alike.
void expect_same_slides(double time_scale, double swell, uint64_t min_narrowed) {
  Crowd narrowed(true, time_scale, swell), whole(false, time_scale, swell);
  narrowed.run(400);
  whole.run(400);
  EXPECT_GT(narrowed.tree.physics().narrowed_searches(), min_narrowed);
  EXPECT_EQ(whole.tree.physics().narrowed_searches(), 0u);
  EXPECT_EQ(narrowed.tree.physics().remembered_mismatches(), 0u);
  ASSERT_EQ(narrowed.walkers.size(), whole.walkers.size());
  size_t contacts = 0;
  for (size_t i = 0; i < narrowed.walkers.size(); ++i) {
    const Walker* a = narrowed.walkers[i];
    const Walker* b = whole.walkers[i];
    EXPECT_TRUE(same_bits(a->position, b->position)) << "walker " << i;
    EXPECT_TRUE(same_bits(a->velocity, b->velocity)) << "walker " << i;
    ASSERT_EQ(narrowed.hits_of(a), whole.hits_of(b)) << "walker " << i;
    contacts += a->hits.size();
  }
  // The crowd really pressed together.
  EXPECT_GT(contacts, 10000u);
}

TEST(CrowdBodies, NarrowedSearchesSlideEveryBodyExactlyAsTheWholeBound) {
  struct Case {
    double time_scale;
    double swell;
    uint64_t min_narrowed;  // long steps and big bodies leave fewer searches narrowed
  };
  // Ordinary time; a fast clock, whose long steps reach past the old bound on the far side; and
  // bodies swelling far beyond the largest radius the grid was built with.
  for (Case c : {Case{1.0, 18.0, 10000}, Case{8.0, 18.0, 1000}, Case{1.0, 90.0, 5000}}) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.time_scale << ", swell " << c.swell);
    expect_same_slides(c.time_scale, c.swell, c.min_narrowed);
  }
}

TEST(Math, FloorFastGivesFloorsValueEverywhere) {
  const double below_one = std::nextafter(1.0, 0.0);
  const double cases[] = {0.0,       -0.0,  0.5,   -0.5,      1.0,        -1.0,  below_one, -below_one,
                          959.99999, 960.0, -96.0, -96.0001,  3.9999e15,  -4e15, 4.5e15,    1e300,
                          -1e300,    INFINITY, -INFINITY, 2147483648.5, -2147483649.5, 5e-324};
  for (double v : cases) EXPECT_EQ(floor_fast(v), std::floor(v)) << v;
  EXPECT_TRUE(std::isnan(floor_fast(NAN)));
  Rng rng;
  rng.seed(7);
  for (int i = 0; i < 100000; ++i) {
    const double v = rng.randf_range(-1e6, 1e6) / 96.0;
    ASSERT_EQ(floor_fast(v), std::floor(v)) << v;
  }
}
