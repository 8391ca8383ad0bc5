// Seen-hint keys in settings.cfg, and the paged tip drawn above every screen.
#include "ui/nudge_manager.h"

#include "engine/core/time_holds.h"

#include <algorithm>
#include <memory>

#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/ini.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/tween.h"
#include "ui/style/ui_style.h"

namespace {

// A closing layer takes this name so that the next tip can use LAYER_NAME while the old one is
// still fading out.
constexpr const char* CLOSING_LAYER_NAME = "NudgeLayerClosing";
// The root control keeps its running fade under this meta key, which is how the guard and the
// closing fade find a tween they have to stop.
constexpr const char* FADE_TWEEN_KEY = "_nudge_fade";

// Ends a tip's game-time fade at once while time stands still: a fade-in snaps to the finished
// tip, a fade-out frees its layer. Without it a wave that clears into the shop halfway through
// a fade would leave the backdrop on screen, taking every click.
class NudgeFadeGuard : public eng::Node {
 public:
  // The guard is a child of the layer it watches and holds handles, not raw pointers, so a layer
  // or root that is already freed reads as null.
  NudgeFadeGuard(eng::Handle<eng::CanvasLayer> layer, eng::Handle<eng::Control> root, bool closing)
      : eng::Node("FadeGuard"), layer_(layer), root_(root), closing_(closing) {}
  void _process(double) override {
    eng::SceneTree* tree = get_tree();
    // Runs every frame and does nothing while game time moves; only a time scale of 0 or below
    // makes it act.
    if (!tree || tree->time_scale > 0.0) return;
    if (closing_) {
      // Freeing the layer frees this guard too, so there is no separate queue_free for it on this
      // path.
      if (eng::CanvasLayer* l = layer_.get()) l->queue_free();
      return;
    }
    if (eng::Control* r = root_.get()) {
      if (auto* tw = eng::get_meta_as<eng::TweenRef>(r, FADE_TWEEN_KEY)) {
        // A tween on game time is only paused at scale 0. Left alive, it would carry on from its
        // halfway values once time moves again and overwrite the finished state set below.
        if (*tw) (*tw)->kill();
        r->remove_meta(FADE_TWEEN_KEY);
      }
      r->modulate.a = 1.0f;
      for (eng::Node* c : r->get_children())
        if (eng::Control* cc = c->as_control()) cc->scale = {1.0, 1.0};
    }
    queue_free();  // the fade-in is over; nothing left to guard
  }

 private:
  eng::Handle<eng::CanvasLayer> layer_;
  eng::Handle<eng::Control> root_;
  bool closing_;
};

// The cast drops the fraction: a base of 15 at scale 1.5 gives 22, not 22.5.
int scaled_font(int base) { return static_cast<int>(base * UIStyle::ui_scale()); }

eng::Label* add_row_label(eng::Control* parent, const char* name, const std::string& text,
                          int base_size, eng::Color color) {
  auto* label = parent->add_new<eng::Label>(name, text);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  label->add_theme_font_size_override("font_size", scaled_font(base_size));
  label->add_theme_color_override("font_color", color);
  label->mouse_filter = eng::MouseFilter::IGNORE;
  return label;
}

}  // namespace

// Created on the first call and kept until the program ends. Construction reads nothing from disk,
// so load() has to run before saved keys count as seen.
NudgeManager& NudgeManager::instance() {
  static NudgeManager manager;
  return manager;
}

std::string NudgeManager::settings_path() { return eng::fs::user_path(SETTINGS_FILE); }

// Adds to the keys already in memory and does not clear them. Only the presence of a key matters:
// one stored as false in the file counts as seen too.
void NudgeManager::load() {
  eng::ConfigFile cfg;
  if (!cfg.load(settings_path())) return;
  if (!cfg.has_section(SECTION)) return;
  for (const std::string& key : cfg.keys(SECTION)) _seen[key] = true;
}

bool NudgeManager::has_seen(const std::string& key) const { return _seen.count(key) != 0 || _unsaved.count(key) != 0; }

void NudgeManager::mark_seen_unsaved(const std::string& key) { _unsaved.insert(key); }

void NudgeManager::mark_seen(const std::string& key) {
  // A key known only through mark_seen_unsaved also stops here, which is what keeps it out of the
  // file.
  if (has_seen(key)) return;
  _seen[key] = true;
  _write_seen();
}

void NudgeManager::_write_seen() {
  const std::string path = settings_path();
  eng::ConfigFile cfg;
  // A missing file counts as empty; one that exists but cannot be read is left alone, since
  // writing over it would lose the audio settings it holds.
  if (!cfg.load(path) && eng::fs::exists(path)) {
    eng::log_warning("NudgeManager: mark_seen could not read %s; seen hints not saved", path.c_str());
    return;
  }
  // Writes every key in _seen, not just the newest, so one whose earlier write failed gets saved
  // with the next write that succeeds. Keys in _unsaved are left out.
  for (const auto& [k, v] : _seen) cfg.set_bool(SECTION, k, true);
  if (!cfg.save(path)) eng::log_warning("NudgeManager: mark_seen could not write %s", path.c_str());
}

// The index counts from 0 and the text from 1: index 0 of 3 gives "1 / 3".
std::string NudgeManager::page_counter_text(int page_idx, int page_count) {
  if (page_count < 2) return "";
  return eng::strprintf("%d / %d", page_idx + 1, page_count);
}

// With 3 pages, index 1 still has a page after it (2 < 3) and says "next"; index 2 is the last and
// says "continue".
std::string NudgeManager::click_hint_text(int page_idx, int page_count) {
  return page_idx + 1 < page_count ? "Click anywhere for next" : "Click anywhere to continue";
}

// A non-empty _key is the mark of a shown tip throughout this class; the handle alone does not
// decide it.
eng::CanvasLayer* NudgeManager::active_layer() const { return _key.empty() ? nullptr : _layer.get(); }

void NudgeManager::show_nudge(const std::string& key, eng::Control* target, const std::string& message,
                              eng::Side, eng::Vec2, bool freeze) {
  show_nudge_pages(key, target, {message}, freeze);
}

void NudgeManager::show_nudge_pages(const std::string& key, eng::Control* target,
                                    const std::vector<std::string>& messages, bool freeze) {
  // Tested before the target, so a seen key returns quietly even when the target is null.
  if (has_seen(key) || messages.empty()) return;
  eng::SceneTree* tree = target ? target->get_tree() : nullptr;
  if (!tree) {
    eng::log_warning("NudgeManager: show_nudge_pages key=%s has no target in the screen tree", key.c_str());
    return;
  }
  // Must come before the freeze and the new state. Dismissing releases the old tip's hold and
  // clears _key and _pages; done later, it would wipe the new tip, and the freeze would be skipped
  // because _nudge_frozen was still set.
  if (!_key.empty()) dismiss_active();
  if (freeze && !_nudge_frozen) {
    // A hold, not a plain store: an overlay opened while the tip shows keeps the game stopped
    // after the tip closes, and gets back the scale the tip found.
    _prev_time_scale = tree->time_scale;
    _freeze_hold = eng::time_holds::hold(*tree);
    _nudge_frozen = true;
  }
  _key = key;
  _pages = messages;
  _page_idx = 0;
  _build_tip(tree);
  _show_page();

  eng::Control* root = _layer ? dynamic_cast<eng::Control*>(_layer->get_node("Root")) : nullptr;
  // A tip that freezes the game has already stopped time at this point, so it appears at once,
  // without a fade or a guard.
  if (tree->time_scale > 0.0 && root && _panel) {
    // Backdrop and panel fade in while the panel grows from 90% with a small overshoot.
    root->modulate.a = 0.0f;
    eng::Control* panel = _panel.get();
    panel->scale = {0.9, 0.9};
    auto tw = eng::create_tween(root);
    // Without this the two steps would run one after the other, and the panel would grow only
    // after the backdrop had faded in.
    tw->set_parallel(true);
    tw->tween_property(root, &root->modulate.a, 1.0f, FADE_SEC);
    tw->tween_property(panel, &panel->scale, eng::Vec2{1.0, 1.0}, FADE_SEC)
        .set_trans(eng::TransitionType::BACK)
        .set_ease(eng::EaseType::OUT);
    root->set_meta(FADE_TWEEN_KEY, tw);
    _layer->add_new<NudgeFadeGuard>(_layer, eng::Handle<eng::Control>(root), false);
  }
  // The id is kept so that dismiss_active can remove the hook. Capturing this is fine for its
  // lifetime because the manager lives as long as the program.
  _hook_id = tree->get_gui().add_input_hook([this](const eng::InputEvent& ev) { return _on_input(ev); },
                                            _layer.get());
}

// Creates the node tree and fills the handles that _show_page writes through. "Root" and
// "Center/Panel" are looked up again by name in the fade code, so a rename here has to be made
// there too.
void NudgeManager::_build_tip(eng::SceneTree* tree) {
  auto layer_owned = std::make_unique<eng::CanvasLayer>(LAYER_NAME);
  layer_owned->layer = LAYER;
  // The tree owns the layer from here on; _layer only refers to it and reads as null once the
  // layer is freed.
  eng::CanvasLayer* layer = tree->get_root()->add_child(std::move(layer_owned));
  _layer = layer;

  auto* root = layer->add_new<eng::Control>("Root");
  root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  root->mouse_filter = eng::MouseFilter::IGNORE;

  auto* backdrop = root->add_new<eng::ColorRect>("Backdrop", eng::Color(0, 0, 0, 0.55f));
  backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  backdrop->mouse_filter = eng::MouseFilter::STOP;

  auto* center = root->add_new<eng::CenterContainer>("Center");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;

  auto* panel = center->add_new<eng::PanelContainer>("Panel");
  panel->set_custom_minimum_size({520 * UIStyle::ui_scale(), 0});
  panel->mouse_filter = eng::MouseFilter::IGNORE;
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = eng::Color(0.07f, 0.055f, 0.05f, 0.97f);
  box->border_color = UIStyle::GOLD;
  box->set_border_width_all(3);
  box->set_corner_radius_all(12);
  box->shadow_color = eng::Color(0, 0, 0, 0.6f);
  box->shadow_size = 16;
  box->shadow_offset = {0, 4};
  box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = 36;
  box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = 28;
  panel->add_theme_stylebox_override("panel", box);
  _panel = panel;

  auto* rows = panel->add_new<eng::VBoxContainer>("Rows");
  rows->add_theme_constant_override("separation", 16);
  rows->mouse_filter = eng::MouseFilter::IGNORE;

  auto* title = add_row_label(rows, "Title", "💡  TIP", 28, UIStyle::GOLD);
  UIStyle::apply_header_font(title);
  auto* rule = rows->add_new<eng::ColorRect>("Separator", eng::Color(UIStyle::GOLD.r, UIStyle::GOLD.g,
                                                                      UIStyle::GOLD.b, 0.6f));
  rule->set_custom_minimum_size({0, 2});
  rule->mouse_filter = eng::MouseFilter::IGNORE;
  auto* message = add_row_label(rows, "Message", "", 22, eng::Color(0.95f, 0.9f, 0.78f));
  message->set_autowrap_mode(eng::AutowrapMode::WORD);
  // A wrapping label needs a width to wrap at. At scale 1 the panel's 520 less two margins of 36
  // leaves 448, so 440 fits without widening the panel.
  message->set_custom_minimum_size({440 * UIStyle::ui_scale(), 0});
  _message_label = message;
  _page_label = add_row_label(rows, "PageLabel", "", 15, eng::Color(0.75f, 0.6f, 0.3f, 0.9f));
  _hint_label = add_row_label(rows, "HintLabel", "", 15, eng::Color(0.55f, 0.45f, 0.35f));
}

// Needs at least one page, as the clamp has no valid range for n = 0; show_nudge_pages ensures
// this by refusing an empty list. The clamp guards the public _page_idx: 5 with three pages shows
// the text at index 2.
void NudgeManager::_show_page() {
  const int n = static_cast<int>(_pages.size());
  if (eng::Label* m = _message_label.get()) m->set_text(_pages[std::clamp(_page_idx, 0, n - 1)]);
  if (eng::Label* p = _page_label.get()) {
    p->set_text(page_counter_text(_page_idx, n));
    p->set_visible(n >= 2);
  }
  if (eng::Label* h = _hint_label.get()) h->set_text(click_hint_text(_page_idx, n));
}

// Returns true for input that belongs to the tip and false for the rest. Wheel turns, releases and
// moves do not turn pages.
bool NudgeManager::_on_input(const eng::InputEvent& ev) {
  if (_key.empty()) return false;
  // The mouse press made from a touch is the same tap again.
  if (ev.is_mouse_button() && ev.from_touch) return true;
  const bool press = (ev.is_mouse_button() && ev.pressed && !ev.is_wheel()) || (ev.is_touch() && ev.pressed);
  if (!press) return false;
  // With three pages, presses at index 0 and 1 move on, and the press at index 2 closes the tip
  // because 3 < 3 is false.
  if (_page_idx + 1 < static_cast<int>(_pages.size())) {
    ++_page_idx;
    _show_page();
  } else {
    dismiss_active();
  }
  return true;
}

// The order matters: key, layer and tree are read first because _forget_tip clears what they come
// from, and _key is empty before the key is saved or the layer fades, so a repeated call returns
// at once.
void NudgeManager::dismiss_active() {
  if (_key.empty()) return;
  const std::string key = _key;
  eng::CanvasLayer* layer = _layer.get();
  // The layer may already be gone, for instance along with its screen tree; the current tree then
  // serves to remove the hook and release the hold.
  eng::SceneTree* tree = layer ? layer->get_tree() : eng::SceneTree::current();
  if (tree && _hook_id) tree->get_gui().remove_input_hook(_hook_id);
  _hook_id = 0;
  _forget_tip();
  mark_seen(key);
  // The hold is released before the fade because _fade_out_and_free looks at the time scale: with
  // the game still stopped it would free the layer at once instead of fading it.
  if (_nudge_frozen) {
    if (tree) eng::time_holds::release(*tree, _freeze_hold);
    _freeze_hold = 0;
    _nudge_frozen = false;
  }
  if (layer) _fade_out_and_free(layer);
}

void NudgeManager::_fade_out_and_free(eng::CanvasLayer* layer) {
  layer->set_name(CLOSING_LAYER_NAME);
  eng::SceneTree* tree = layer->get_tree();
  eng::Control* root = dynamic_cast<eng::Control*>(layer->get_node("Root"));
  if (!tree || tree->time_scale <= 0.0 || !root) {
    layer->queue_free();
    return;
  }
  // A fade-in cut short is stopped where it is, so the tip fades out from the opacity it had
  // reached.
  if (auto* old = eng::get_meta_as<eng::TweenRef>(root, FADE_TWEEN_KEY)) {
    if (*old) (*old)->kill();
  }
  // Only the panel fades; until the layer is gone the backdrop still covers the screen and takes
  // pointer input, so a click meant for the tip never lands on the screen below.
  for (eng::Node* c : layer->get_children())
    if (dynamic_cast<NudgeFadeGuard*>(c)) c->queue_free();
  // The fade-in guard goes first: at time scale 0 it would treat the closing tween, stored under
  // the same key, as a fade-in and kill it.
  layer->add_new<NudgeFadeGuard>(eng::Handle<eng::CanvasLayer>(layer), eng::Handle<eng::Control>(root), true);
  auto* panel = dynamic_cast<eng::Control*>(root->get_node("Center/Panel"));
  eng::Control* fading = panel ? panel : root;
  auto tw = eng::create_tween(root);
  tw->tween_property(fading, &fading->modulate.a, 0.0f, FADE_SEC);
  // The callback captures a handle because the guard may free the layer before the fade ends.
  // Tween steps run in sequence here, so the callback comes after the fade.
  eng::Handle<eng::CanvasLayer> h(layer);
  tw->tween_callback([h] {
    if (eng::CanvasLayer* l = h.get()) l->queue_free();
  });
  root->set_meta(FADE_TWEEN_KEY, tw);
}

// Leaves the hook id and the freeze fields alone; dismiss_active and reset_for_tests each deal
// with those themselves.
void NudgeManager::_forget_tip() {
  _key.clear();
  _pages.clear();
  _page_idx = 0;
  _layer.reset();
  _panel.reset();
  _message_label.reset();
  _page_label.reset();
  _hint_label.reset();
}

// The hook and the hold are only forgotten, not given back to a tree, so this suits a moment when
// the tree they belonged to is gone.
void NudgeManager::reset_for_tests() {
  _seen.clear();
  _unsaved.clear();
  _forget_tip();
  _hook_id = 0;
  _nudge_frozen = false;
  _freeze_hold = 0;
  _prev_time_scale = 1.0;
}
