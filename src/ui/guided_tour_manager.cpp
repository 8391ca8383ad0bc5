/*
 * Runs a tour as a chain of deferred calls and tweens. start_tour builds one canvas layer,
 * _show_step fills in a step's texts, and a frame later _fade_to and _place_step move the bands,
 * ring and callout while the callout is faded out. _transition stays true through that change and
 * makes both buttons do nothing until the fade-in ends. Each delayed callback carries the
 * generation it was made in and gives up when the number has moved on, so a tour that ended cannot
 * touch the next one. Whether a tour runs is read from the layer handle alone.
 */
#include "ui/guided_tour_manager.h"

#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "engine/render/viewport.h"
#include "ui/nudge_manager.h"
#include "ui/tour_layout.h"
#include "ui/style/ui_style.h"

namespace {

// The cast drops the fraction: base 21 at a UI scale of 1.25 gives 26.25, so 26.
int scaled_font(int base) { return static_cast<int>(base * UIStyle::ui_scale()); }

// Labels start empty because _show_step writes their text for each step. They ignore the mouse so
// that they never take a press meant for the callout or its buttons.
eng::Label* row_label(eng::Control* parent, const char* name, int base, eng::Color color) {
  auto* l = parent->add_new<eng::Label>(name, "");
  l->add_theme_font_size_override("font_size", scaled_font(base));
  l->add_theme_color_override("font_color", color);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

// The target's rectangle as drawn (its canvas layer's offset and scale applied), in canvas
// pixels, from its current position rather than from the last drawn frame.
eng::Rect2 screen_rect(const eng::Control* c) {
  eng::Rect2 r = c->get_global_rect();
  // Only the nearest canvas layer above the control is applied. Scale comes before offset: with
  // scale 2 and offset (10, 0), a 200x40 rectangle at (100, 50) becomes 400x80 at (210, 100).
  for (const eng::Node* n = c->get_parent(); n; n = n->get_parent()) {
    if (const eng::CanvasLayer* l = n->as_canvas_layer()) {
      r = eng::Rect2(r.position * l->scale + l->offset, r.size * l->scale);
      break;
    }
  }
  return r;
}

}  // namespace

GuidedTourManager& GuidedTourManager::instance() {
  // Built on the first call and kept until the program exits, so the button and tween callbacks
  // can capture this.
  static GuidedTourManager manager;
  return manager;
}

void GuidedTourManager::start_tour(const std::string& key, const std::vector<TourStep>& steps) {
  // This test comes before end_tour(), so a refused start leaves a running tour untouched.
  if (steps.empty() || NudgeManager::instance().has_seen(key)) return;
  eng::SceneTree* tree = nullptr;
  // The first target that is inside a tree decides where the tour is drawn. A target outside any
  // tree leaves the pointer null and the search goes on.
  for (const TourStep& s : steps)
    if (eng::Control* t = s.target.get())
      if ((tree = t->get_tree())) break;
  if (!tree) tree = eng::SceneTree::current();
  if (!tree) {
    eng::log_warning("GuidedTourManager: start_tour key=%s has no screen tree", key.c_str());
    return;
  }
  // Must run before _key and _steps are assigned: it marks the old key as seen and then clears
  // both fields.
  end_tour();
  // end_tour() returns early when the old layer is already gone, so this bump is what retires
  // callbacks left from such a tour.
  ++_generation;
  _key = key;
  _steps = steps;
  _build(tree);
  _show_step(0);
}

// Creates the controls once per tour, with dim, ring and callout at alpha 0 for the first fade-in.
// Later steps reuse them and change only texts, rectangles and alpha.
void GuidedTourManager::_build(eng::SceneTree* tree) {
  const double s = UIStyle::ui_scale();
  auto* layer = tree->get_root()->add_new<eng::CanvasLayer>(LAYER_NAME);
  layer->layer = LAYER;
  _layer = layer;

  auto* backdrop = layer->add_new<eng::Control>("Backdrop");
  backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  backdrop->mouse_filter = eng::MouseFilter::STOP;

  auto* dim = layer->add_new<eng::Control>("Dim");
  dim->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  dim->mouse_filter = eng::MouseFilter::IGNORE;
  // Fading this parent fades the four bands together on top of their own alpha: halfway through,
  // DIM_COLOR's 0.62 shows as 0.31.
  dim->modulate.a = 0.0f;
  _dim = dim;
  // The index ties each band to the same entry of TourLayout's bands; the rectangles are set in
  // _place_step.
  for (int i = 0; i < 4; ++i) {
    auto* band = dim->add_new<eng::ColorRect>("Band" + std::to_string(i), DIM_COLOR);
    band->mouse_filter = eng::MouseFilter::IGNORE;
    _bands[i] = band;
  }

  auto* frame = layer->add_new<eng::Panel>("Highlight");
  auto ring = std::make_shared<eng::StyleBoxFlat>();
  // Without a centre the ring leaves the target visible through it.
  ring->draw_center = false;
  ring->border_color = HIGHLIGHT_COLOR;
  ring->set_border_width_all(4);
  ring->set_corner_radius_all(8);
  ring->glow_color = eng::Color(HIGHLIGHT_COLOR.r, HIGHLIGHT_COLOR.g, HIGHLIGHT_COLOR.b, 0.55f);
  ring->glow_size = 18;
  frame->add_theme_stylebox_override("panel", ring);
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  frame->modulate.a = 0.0f;
  _highlight = frame;

  auto* callout = layer->add_new<eng::PanelContainer>("Callout");
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = eng::Color(0.07f, 0.055f, 0.05f, 0.97f);
  box->border_color = HIGHLIGHT_COLOR;
  box->set_border_width_all(3);
  box->set_corner_radius_all(10);
  box->shadow_color = eng::Color(0, 0, 0, 0.6f);
  box->shadow_size = 12;
  box->shadow_offset = {0, 4};
  box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = 24;
  box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = 18;
  callout->add_theme_stylebox_override("panel", box);
  // Only a minimum width is given; height 0 lets the text rows decide how tall the callout is.
  callout->set_custom_minimum_size({440 * s, 0});
  callout->mouse_filter = eng::MouseFilter::STOP;
  callout->modulate.a = 0.0f;
  _callout = callout;

  auto* rows = callout->add_new<eng::VBoxContainer>("Rows");
  rows->add_theme_constant_override("separation", 12);
  rows->mouse_filter = eng::MouseFilter::IGNORE;
  auto* title = row_label(rows, "Title", 26, HIGHLIGHT_COLOR);
  UIStyle::apply_header_font(title);
  _title = title;
  auto* message = row_label(rows, "Message", 21, eng::Color(0.95f, 0.9f, 0.78f));
  message->set_autowrap_mode(eng::AutowrapMode::WORD);
  // A wrapping label needs a width to wrap at; its height then follows from the text.
  message->set_custom_minimum_size({400 * s, 0});
  _message = message;
  _counter = row_label(rows, "Counter", 15, eng::Color(0.75f, 0.6f, 0.3f, 0.9f));

  auto* buttons = rows->add_new<eng::HBoxContainer>("Buttons");
  buttons->add_theme_constant_override("separation", 10);
  buttons->mouse_filter = eng::MouseFilter::IGNORE;
  auto* end = buttons->add_new<eng::Button>("EndTourBtn", " End Tour ");
  end->add_theme_font_size_override("font_size", scaled_font(17));
  end->pressed.connect([this] {
    if (!_transition) end_tour();
  });
  _end = end;
  auto* gap = buttons->add_new<eng::Control>("Gap");
  // The empty control takes the spare width and pushes the two buttons to opposite ends.
  gap->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  gap->mouse_filter = eng::MouseFilter::IGNORE;
  auto* next = buttons->add_new<eng::Button>("NextBtn", "  Next →  ");
  next->add_theme_font_size_override("font_size", scaled_font(19));
  UIStyle::apply_header_font(next);
  next->pressed.connect([this] { _on_next(); });
  _next = next;
}

// Presses during a fade are dropped, not queued. With three steps the index goes 0, 1, 2, and the
// next press finds 2 + 1 < 3 false and ends the tour.
void GuidedTourManager::_on_next() {
  if (_transition || !is_active()) return;
  if (_index + 1 < static_cast<int>(_steps.size())) _show_step(_index + 1);
  else end_tour();
}

void GuidedTourManager::_show_step(int index) {
  _index = index;
  _transition = true;
  const TourStep& step = _steps[index];
  const int n = static_cast<int>(_steps.size());
  if (eng::Label* l = _title.get()) l->set_text(step.title);
  if (eng::Label* l = _message.get()) l->set_text(step.message);
  if (eng::Label* l = _counter.get()) l->set_text(eng::strprintf("Step %d of %d", index + 1, n));
  // The index counts from 0: in a tour of three, index 2 reads "Step 3 of 3" and gets Finish.
  if (eng::Button* b = _next.get()) b->set_text(index + 1 == n ? "  Finish  " : "  Next →  ");

  // One frame later the callout has the size of its new texts.
  const uint64_t gen = _generation;
  eng::CanvasLayer* layer = _layer.get();
  if (!layer || !layer->get_tree()) return;
  layer->get_tree()->call_deferred_on(layer, [this, gen, index] {
    // Both tests are needed: the generation catches a tour that was ended or replaced, is_active()
    // a layer that was freed without end_tour().
    if (gen != _generation || !is_active()) return;
    auto fade_in = [this, gen] {
      if (gen != _generation || !is_active()) return;
      _place_step();
      _fade_to(1.0f, _steps[_index].target.get() != nullptr, [this, gen] {
        if (gen == _generation) _transition = false;
      });
    };
    // The first step is still at alpha 0 and only fades in. Later ones fade out, are placed, then
    // fade in, so the buttons rest for about two times 0.28 seconds.
    if (index == 0) {
      fade_in();
    } else {
      _fade_to(0.0f, _steps[_index].target.get() != nullptr, fade_in);
    }
  });
}

void GuidedTourManager::_fade_to(float alpha, bool include_highlight, std::function<void()> then) {
  // The previous fade is stopped first, or two tweens would write the same alpha values.
  if (_fade) _fade->kill();
  eng::CanvasLayer* layer = _layer.get();
  if (!layer) return;
  auto tw = eng::create_tween(layer);
  tw->set_ignore_time_scale(true);
  // The alphas run side by side; chain() below then puts the callback after all of them.
  tw->set_parallel(true);
  std::vector<eng::Control*> targets = {_callout.get(), _dim.get()};
  if (include_highlight) targets.push_back(_highlight.get());
  for (eng::Control* c : targets)
    if (c) tw->tween_property(c, &c->modulate.a, alpha, FADE_SEC);
  tw->chain().tween_callback(std::move(then));
  _fade = tw;
}

void GuidedTourManager::_place_step() {
  eng::CanvasLayer* layer = _layer.get();
  eng::Control* callout = _callout.get();
  if (!layer || !callout) return;
  eng::SceneTree* tree = layer->get_tree();
  const eng::Vec2 screen = tree->get_viewport().get_size();
  std::optional<eng::Rect2> target;
  // A target that exists but is hidden is still spotlighted at its rectangle.
  if (eng::Control* t = _steps[_index].target.get())
    if (t->is_inside_tree() && !t->is_queued_for_deletion()) target = screen_rect(t);
  // Taken from the new texts' minimum size rather than the current rectangle, which may still fit
  // the previous step. The same size goes to the layout and to set_rect, so the two agree.
  eng::Vec2 size = callout->get_combined_minimum_size();
  TourLayout l = TourLayout::compute(target, size, screen);
  for (int i = 0; i < 4; ++i)
    if (eng::Control* b = _bands[i].get()) b->set_rect(l.bands[i]);
  if (eng::Control* h = _highlight.get()) {
    h->set_visible(l.has_target);
    if (l.has_target) h->set_rect(l.hole);
  }
  callout->set_rect({l.callout_position, size});
}

// The order matters: the key is marked before _forget_tour clears it, and the layer is kept in a
// local because its handle is reset there. The free is queued since End Tour and Finish call this
// from a button inside that layer.
void GuidedTourManager::end_tour() {
  eng::CanvasLayer* layer = _layer.get();
  if (!layer) return;
  if (!_key.empty()) NudgeManager::instance().mark_seen(_key);
  _forget_tour();
  layer->queue_free();
}

// Unlike end_tour(), this does not mark the key as seen.
void GuidedTourManager::reset_for_tests() { _forget_tour(); }

// Resetting _layer makes is_active() false at once, even while the layer node still waits to be
// freed. The other handles are left as they are; the next _build overwrites them.
void GuidedTourManager::_forget_tour() {
  if (_fade) _fade->kill();
  _fade.reset();
  ++_generation;
  _key.clear();
  _steps.clear();
  _index = 0;
  _transition = false;
  _layer.reset();
}
