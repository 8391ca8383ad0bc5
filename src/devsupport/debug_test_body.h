// A hand-steered probe for checking collisions with the scenery and the units in debug builds:
// a magenta disc driven by the directional navigation actions, toggled with the P key. It is
// no unit, is never registered and takes no part in combat. At most one exists per arena (kept
// under the arena's meta key "_debug_test_body"); clearing a wave's remnants frees it like any
// other non-unit child, and the next P press makes a new one.
//
// It is developer support: the game never links it. A scene that wants the probe calls
// on_key_press for every key press no control consumed, and installs action_strength to read
// the navigation actions of its input map.
#pragma once
#include <functional>
#include <optional>

#include "engine/core/body.h"
#include "engine/core/math.h"

class Arena;

class DebugTestBody : public eng::CircleBody {
 public:
  static constexpr double SPEED = 260.0;
  static constexpr double RADIUS = 18.0;
  static constexpr eng::Color COLOR{1.0f, 0.1f, 0.85f};
  static constexpr int OUTLINE_SEGMENTS = 24;
  static constexpr double OUTLINE_WIDTH = 3.0;
  static constexpr const char* ARENA_META_KEY = "_debug_test_body";

  enum class Action { LEFT, RIGHT, UP, DOWN };
  // Strength 0..1 of a navigation action; unset, every action reads 0 and the probe stands.
  static inline std::function<double(Action)> action_strength;

  DebugTestBody();

  // The arena's handling of a key press no control consumed. Only in a debug build, and only
  // for a press of the physical P key that is not an automatic repeat, the probe is toggled.
  // True when the press was used.
  static bool on_key_press(Arena& arena, bool physical_p, bool echo);
  // Frees the arena's probe when it has one, otherwise creates one at the squad's centroid.
  // The new probe, or nullptr when one was removed.
  static DebugTestBody* toggle(Arena& arena);
  // The arena's probe, or nullptr (also when it was freed by other means).
  static DebugTestBody* current(const Arena& arena);
  // The four actions as (right - left, down - up), shortened to length 1 when longer.
  static eng::Vec2 input_direction();

  static bool debug_features_enabled();
  // Lets tests see both kinds of build; nullopt restores the build's own flag.
  static void set_debug_build_for_tests(std::optional<bool> debug);

  void _enter_tree() override;
  void _physics_process(double delta) override;
  void _draw(eng::Canvas& canvas) override;
  const char* get_class() const override { return "DebugTestBody"; }
};
