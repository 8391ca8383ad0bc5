// A screen shown while the game's time scale is 0 still animates when it runs on wall-clock
// time; on game time it stands still. Each kind of moving thing follows its node's clock.
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

struct TimeModes : ui_test::UiFixture {};

// What one kind reports as "it moved" after the frames ran.
struct Kind {
  const char* what;
  // Builds and starts one moving thing under the parent, then returns a probe to call once the
  // frames have run.
  std::function<std::function<bool()>(Node* parent)> make;
};

// The tween, sprite and particle probes hold bare node pointers, so their nodes must still be
// alive when the probe is called.
std::vector<Kind> kinds() {
  return {
      {"tween",
       [](Node* parent) {
         auto* n = parent->add_new<Node2D>();
         auto tw = create_tween(n);
         tw->tween_property(n, &n->position, Vec2{100, 0}, 1.0);
         return std::function<bool()>([n] { return n->position.x > 0; });
       }},
      {"timer",
       [](Node* parent) {
         auto* t = parent->add_new<Timer>();
         t->wait_time = 0.25;
         t->one_shot = true;
         t->start();
         // The signal handler and the probe each hold a share of the flag, so it lives as long as
         // either of them does.
         auto fired = std::make_shared<bool>(false);
         t->timeout.connect([fired] { *fired = true; });
         return std::function<bool()>([fired] { return *fired; });
       }},
      {"sprite",
       [](Node* parent) {
         auto frames = std::make_shared<SpriteFrames>();
         frames->add_animation("spin", 10.0, true);
         for (int i = 0; i < 4; ++i) frames->add_frame("spin", create_solid_texture(2, 2, Color::white()));
         auto* s = parent->add_new<AnimatedSprite2D>();
         s->sprite_frames = frames;
         s->play("spin");
         return std::function<bool()>([s] { return s->get_frame() > 0; });
       }},
      {"particles",
       [](Node* parent) {
         auto* p = parent->add_new<Particles2D>();
         p->amount = 4;
         p->lifetime = 1.0;
         p->set_emitting(true);
         return std::function<bool()>([p] { return p->get_alive_count() > 0; });
       }},
  };
}

// Each kind is built twice, once under each clock, and both copies go through the same frames, so
// the clock is the only difference between them.
TEST_F(TimeModes, WallClockScreensAnimateAtTimeScaleZero) {
  tree.time_scale = 0.0;
  auto* screen = add<Control>("Screen");
  screen->set_time_mode(TimeMode::WALL);
  auto* inner = screen->add_new<Node>("Inner");  // inherits the screen's clock
  // This node sits under the root with no time mode set, so it runs on game time, which stands
  // still here.
  auto* frozen = tree.get_root()->add_new<Node>("Battle");
  for (const Kind& k : kinds()) {
    auto wall_moved = k.make(inner);
    auto game_moved = k.make(frozen);
    // The frames must add up to at least the timer's 0.25 s, or its probe would still say no.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(wall_moved()) << k.what << " on wall-clock time";
    EXPECT_FALSE(game_moved()) << k.what << " on game time";
  }
}

// A mode set on the child itself wins over the one it would inherit, and nodes below the child
// follow the child.
TEST_F(TimeModes, AChildCanGoBackToGameTime) {
  auto* screen = add<Control>("Screen");
  screen->set_time_mode(TimeMode::WALL);
  auto* child = screen->add_new<Node>("Child");
  EXPECT_TRUE(child->uses_wall_clock());
  child->set_time_mode(TimeMode::GAME);
  EXPECT_FALSE(child->uses_wall_clock());
  auto* n = child->add_new<Node2D>();
  auto tw = create_tween(n);
  tw->tween_property(n, &n->position, Vec2{100, 0}, 1.0);
  tree.time_scale = 0.0;
  for (int i = 0; i < 10; ++i) frame();
  // An exact comparison works because no game time passes, so the position never leaves its start.
  EXPECT_EQ(n->position.x, 0.0);
}

}  // namespace
