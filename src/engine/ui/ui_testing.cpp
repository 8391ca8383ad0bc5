/*
 * Turns pointer, touch and key gestures into input events pushed into the scene tree, and reads
 * the control tree back as text for assertions. Larger gestures are built from the press, release
 * and touch primitives; long presses and drags also run frames in between. The last mouse position
 * sent is remembered across calls, so a motion event carries the step from there, while touch
 * events leave it alone. The tree readers visit a parent before its children and share one lookup
 * for what counts as a control's text.
 */
#include "engine/ui/ui_testing.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/core/scene_tree.h"

namespace eng {

void SyntheticInput::move(Vec2 pos) {
  tree_.push_input(InputEvent::mouse_motion(pos, pos - mouse_, 0));
  mouse_ = pos;
}

void SyntheticInput::press(Vec2 pos, int button, bool dbl) {
  // No motion is sent when the pointer is already there, so the second press of a double click
  // follows the first release directly.
  if (pos != mouse_) move(pos);
  tree_.push_input(InputEvent::mouse_button(pos, button, true, dbl));
}

void SyntheticInput::release(Vec2 pos, int button) {
  if (pos != mouse_) {
    // A left button still held shows in the motion's button mask; for other buttons the mask stays
    // 0.
    InputEvent m = InputEvent::mouse_motion(pos, pos - mouse_, button == MOUSE_BUTTON_LEFT ? MOUSE_MASK_LEFT : 0);
    tree_.push_input(m);
    mouse_ = pos;
  }
  tree_.push_input(InputEvent::mouse_button(pos, button, false));
}

void SyntheticInput::click(Vec2 pos, int button) {
  press(pos, button);
  release(pos, button);
}

void SyntheticInput::double_click(Vec2 pos) {
  click(pos);
  // The double flag goes on the second press alone, so the receiver sees press, release, flagged
  // press, release.
  press(pos, MOUSE_BUTTON_LEFT, true);
  release(pos);
}

void SyntheticInput::touch_down(Vec2 pos, int finger) { tree_.push_input(InputEvent::touch(pos, true, finger)); }
void SyntheticInput::touch_up(Vec2 pos, int finger) { tree_.push_input(InputEvent::touch(pos, false, finger)); }

void SyntheticInput::tap(Vec2 pos, int finger) {
  touch_down(pos, finger);
  touch_up(pos, finger);
}

void SyntheticInput::long_press(Vec2 pos, double seconds, bool touch) {
  if (touch) touch_down(pos);
  else press(pos);
  // A part frame counts as a whole one: at 1/60 s, 0.51 s gives 31 frames. Taking off 1e-9 stops a
  // quotient a hair above 30 from becoming 31.
  int n = static_cast<int>(std::ceil(seconds / frame_step - 1e-9));
  frames(n);
  if (touch) touch_up(pos);
  else release(pos);
}

void SyntheticInput::drag(Vec2 from, Vec2 to, int steps, bool touch) {
  // At least one step, as the count is a divisor below.
  steps = std::max(1, steps);
  if (touch) touch_down(from);
  else press(from);
  Vec2 prev = from;
  for (int i = 1; i <= steps; ++i) {
    // Going from y 800 to y 300 in 8 steps moves 62.5 a step, and the last step has weight 1,
    // which is `to`.
    Vec2 p = from.lerp(to, static_cast<double>(i) / steps);
    if (touch) tree_.push_input(InputEvent::touch_drag(p, p - prev));
    else tree_.push_input(InputEvent::mouse_motion(p, p - prev, MOUSE_MASK_LEFT));
    prev = p;
    // A mouse drag keeps the remembered position current, so the release needs no extra motion; a
    // touch drag must not shift it.
    mouse_ = touch ? mouse_ : p;
    frames(1);
  }
  if (touch) touch_up(to);
  else release(to);
}

void SyntheticInput::wheel(Vec2 pos, int notches) {
  if (notches == 0) return;
  if (pos != mouse_) move(pos);
  InputEvent e = InputEvent::mouse_button(pos, notches > 0 ? MOUSE_BUTTON_WHEEL_UP : MOUSE_BUTTON_WHEEL_DOWN, true);
  // One event carries all the notches: -3 becomes a single wheel-down press with factor 3, and no
  // release follows.
  e.factor = std::abs(notches);
  tree_.push_input(e);
}

void SyntheticInput::key_down(int keycode, bool echo, int mods) {
  tree_.push_input(InputEvent::key(keycode, true, echo, mods));
}
void SyntheticInput::key_up(int keycode, int mods) { tree_.push_input(InputEvent::key(keycode, false, false, mods)); }
void SyntheticInput::key(int keycode, int mods) {
  key_down(keycode, false, mods);
  key_up(keycode, mods);
}
void SyntheticInput::back() { tree_.push_input(InputEvent::back_request()); }

Vec2 SyntheticInput::center_of(const Control* c) {
  if (!c) return {};
  // Layout is brought up to date first, since the size and transform read next depend on it.
  tree_.get_gui().update_layout();
  return tree_.get_gui().get_screen_transform(c).apply(c->get_size() * 0.5);
}
void SyntheticInput::click(const Control* c) { click(center_of(c)); }
void SyntheticInput::tap(const Control* c) { tap(center_of(c)); }

void SyntheticInput::frames(int count) {
  for (int i = 0; i < count; ++i) tree_.process_frame(frame_step);
}

namespace {
// Controls other than labels and buttons read as empty, which callers take as having no text.
std::string text_of(const Control* c) {
  if (auto* l = dynamic_cast<const Label*>(c)) return l->get_text();
  if (auto* b = dynamic_cast<const Button*>(c)) return b->get_text();
  return {};
}

std::string relative_path(const Node* root, const Node* n) {
  std::string p;
  // Climbs from the node and puts each name in front, leaving out the root's own: "Panel/OK" for a
  // grandchild, "." for the root itself.
  for (const Node* x = n; x && x != root; x = x->get_parent()) p = p.empty() ? x->get_name() : x->get_name() + "/" + p;
  return p.empty() ? "." : p;
}

void walk(const Node* root, const Node* n, std::vector<ControlInfo>& out) {
  // A node that is no control adds no row, but its children are still visited. Hidden controls are
  // listed too.
  if (const Control* c = n->as_control()) {
    ControlInfo i;
    i.path = relative_path(root, n);
    i.cls = c->get_class();
    i.visible = c->is_visible_in_tree();
    i.rect = c->get_global_rect();
    i.text = text_of(c);
    if (auto* b = dynamic_cast<const BaseButton*>(c)) i.disabled = b->is_disabled();
    out.push_back(std::move(i));
  }
  for (int k = 0; k < n->get_child_count(); ++k) walk(root, n->get_child(k), out);
}
}  // namespace

std::vector<ControlInfo> collect_controls(const Node* root) {
  std::vector<ControlInfo> out;
  if (root) walk(root, root, out);
  return out;
}

std::string dump_controls(const Node* root) {
  std::string out;
  char buf[160];
  for (const ControlInfo& i : collect_controls(root)) {
    // Only the flag and rectangle pass through the fixed buffer; path, class and text can be of
    // any length.
    std::snprintf(buf, sizeof buf, "  %s  %.0f,%.0f %.0fx%.0f", i.visible ? "visible" : "hidden", i.rect.position.x,
                  i.rect.position.y, i.rect.size.x, i.rect.size.y);
    out += i.path + "  " + i.cls + buf;
    if (!i.text.empty()) out += "  \"" + i.text + "\"";
    if (i.disabled) out += "  disabled";
    out += "\n";
  }
  return out;
}

namespace {
std::string stable_name(const Node* n) {
  const std::string& name = n->get_name();
  // A third child of class Label with id 57 and name "Label57" becomes "Label#2". The place counts
  // siblings of all classes, from 0.
  if (name != std::string(n->get_class()) + std::to_string(n->get_instance_id())) return name;
  int place = 0;
  if (const Node* p = n->get_parent())
    for (int k = 0; k < p->get_child_count(); ++k)
      if (p->get_child(k) == n) place = k;
  return std::string(n->get_class()) + "#" + std::to_string(place);
}

void walk_texts(const Node* root, const Node* n, std::string& out) {
  if (const Control* c = n->as_control()) {
    // Returning here skips the whole subtree, unlike walk, which goes on below hidden controls.
    if (!c->is_visible_in_tree()) return;
    std::string text = text_of(c);
    if (!text.empty()) {
      std::string path;
      for (const Node* x = n; x && x != root; x = x->get_parent())
        path = path.empty() ? stable_name(x) : stable_name(x) + "/" + path;
      std::string one_line;
      for (char ch : text) one_line += ch == '\n' ? std::string("\\n") : std::string(1, ch);
      out += (path.empty() ? std::string(".") : path) + "  \"" + one_line + "\"\n";
    }
  }
  for (int k = 0; k < n->get_child_count(); ++k) walk_texts(root, n->get_child(k), out);
}
}  // namespace

std::string dump_texts(const Node* root) {
  std::string out;
  if (root) walk_texts(root, root, out);
  return out;
}

Control* find_control_by_text(Node* root, const std::string& text) {
  if (!root) return nullptr;
  if (Control* c = root->as_control()) {
    std::string t = text_of(c);
    // Matches part of the text, case included, and never a control without text. Visibility is not
    // checked, so a hidden control can be the answer.
    if (!t.empty() && t.find(text) != std::string::npos) return c;
  }
  for (Node* ch : root->get_children())
    if (Control* f = find_control_by_text(ch, text)) return f;
  return nullptr;
}

}  // namespace eng
