// Testing aids for screens: synthetic input delivered through SceneTree::push_input (the same
// path the window uses), and a dump of the control tree for assertions.
//
//   eng::SyntheticInput in(tree);
//   in.click(button);               // move, press and release at the button's centre
//   in.tap({400, 300});             // a touch; the control layer adds its mouse copies
//   in.long_press(in.center_of(card), 0.5); // held while 0.5 s of wall-clock frames run
//   in.drag({500, 800}, {500, 300}); // a touch drag in steps, with frames between
//   in.key(eng::KEY_ESCAPE); in.back();
//   EXPECT_NE(eng::dump_controls(screen).find("Button  visible"), std::string::npos);
#pragma once
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace eng {

class SceneTree;
class Control;
class Node;

class SyntheticInput {
 public:
  explicit SyntheticInput(SceneTree& tree) : tree_(tree) {}

  // Wall-clock seconds each frame advances while a gesture waits (long press, drag steps).
  double frame_step = 1.0 / 60.0;

  void move(Vec2 pos);
  void press(Vec2 pos, int button = MOUSE_BUTTON_LEFT, bool double_click = false);
  void release(Vec2 pos, int button = MOUSE_BUTTON_LEFT);
  void click(Vec2 pos, int button = MOUSE_BUTTON_LEFT);
  void double_click(Vec2 pos);
  // A touch of one finger: down, then up (`up_at` lets the finger land elsewhere).
  void touch_down(Vec2 pos, int finger = 0);
  void touch_up(Vec2 pos, int finger = 0);
  void tap(Vec2 pos, int finger = 0);
  // Held for `seconds` of frames (wall clock; the game's time scale does not matter).
  void long_press(Vec2 pos, double seconds = 0.5, bool touch = true);
  // Press at `from`, move in `steps` with a frame between, release at `to`.
  void drag(Vec2 from, Vec2 to, int steps = 8, bool touch = true);
  // Positive notches scroll up, negative down.
  void wheel(Vec2 pos, int notches);
  void key(int keycode, int modifiers = 0);
  void key_down(int keycode, bool echo = false, int modifiers = 0);
  void key_up(int keycode, int modifiers = 0);
  void back();

  // The same gestures at the centre of a control (as drawn: canvas layer and camera applied).
  Vec2 center_of(const Control* c);
  void click(const Control* c);
  void tap(const Control* c);

  // Runs frames of frame_step wall-clock seconds.
  void frames(int count);

 private:
  SceneTree& tree_;
  Vec2 mouse_;
};

struct ControlInfo {
  std::string path;   // relative to the dumped root
  std::string cls;
  bool visible = false;  // visible in the tree
  Rect2 rect;            // global rectangle
  std::string text;      // label or button text
  bool disabled = false;
};

std::vector<ControlInfo> collect_controls(const Node* root);
// One line per control: "path  Class  visible|hidden  x,y wxh  "text"  [disabled]".
std::string dump_controls(const Node* root);
// The texts a player reads: one line per control visible in the tree whose label or button text
// is not empty, in tree order, as "path  "text"" (a line break in the text written as \n). A
// node named by the tree itself (class and instance number) stands in the path as its class and
// place among its siblings ("Label#2"), so the dump does not hang on how many nodes were made
// before it.
std::string dump_texts(const Node* root);
// The first control under `root` (tree order) whose label or button text contains `text`.
Control* find_control_by_text(Node* root, const std::string& text);

}  // namespace eng
