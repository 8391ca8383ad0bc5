// The style sheet's numeric half: the scale rule, the making of a style at a scale (metrics,
// theme copy, grown style-box copies), the scopes that put one up, the safe-area insets and the
// phone helpers.
#include <cmath>
#include <string>
#include <utility>

#include "arena/display_scale.h"
#include "engine/core/record.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/ui/screens.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"
#include "engine/render/viewport.h"
#include "ui/style/ui_style.h"

namespace {

// Wheel steps are left out, so scrolling over an overlay's dimmed backdrop does not count as a
// press that closes it.
bool pressed_pointer(const eng::InputEvent& ev) {
  return (ev.is_mouse_button() && ev.pressed && !ev.is_wheel()) || (ev.is_touch() && ev.pressed);
}

int font_at(int base, double scale) { return static_cast<int>(std::trunc(base * scale)); }

// The textured records of the style-box folder, each copied with its margins grown.
std::map<std::string, std::shared_ptr<eng::StyleBox>> grown_boxes(double scale) {
  std::map<std::string, std::shared_ptr<eng::StyleBox>> boxes;
  // An empty map is a valid answer: box() then finds no grown copy and loads the plain record.
  if (scale == 1.0) return boxes;
  // The records live in the asset folder; a missing folder lists nothing.
  std::vector<std::string> files = eng::fs::asset_list_files(UIStyle::STYLEBOX_DIR);
  // The second spelling is only for listing. The records themselves are still loaded below through
  // the folder name without "assets/".
  if (files.empty()) files = eng::fs::asset_list_files(std::string("assets/") + UIStyle::STYLEBOX_DIR);
  const std::string suffix = ".json";
  for (const std::string& file : files) {
    // The length test comes first because the subtraction is unsigned and would wrap for names
    // shorter than the suffix. It also drops a file called just ".json", which would give an empty
    // name. "panel.json" passes and is stored as "panel".
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string name = file.substr(0, file.size() - suffix.size());
    std::shared_ptr<eng::StyleBox> record = eng::load_style_box(std::string(UIStyle::STYLEBOX_DIR) + "/" + name);
    // Boxes of other kinds get no entry, so box() serves them at their recorded size at every
    // scale.
    if (!record || std::string(record->get_kind()) != "StyleBoxTexture") continue;
    // Grow the duplicate, not the loaded record: box() hands that record out for styles without a
    // grown copy, which must keep the original margins.
    std::shared_ptr<eng::StyleBox> grown = record->duplicate();
    grown->apply_scale(scale);
    boxes[name] = std::move(grown);
  }
  return boxes;
}

// A copy of the theme record with the tier variations' font sizes grown and the grown boxes in
// place of the textured records it names.
std::shared_ptr<eng::Theme> grown_theme(double scale,
                                        const std::map<std::string, std::shared_ptr<eng::StyleBox>>& boxes) {
  // Null means "no theme of its own" and not an error; theme() then falls back to the shared
  // record.
  if (scale == 1.0 || eng::find_record_file(UIStyle::DEFAULT_THEME_PATH).empty()) return nullptr;
  std::shared_ptr<eng::Theme> record = eng::load_theme(UIStyle::DEFAULT_THEME_PATH);
  if (!record) return nullptr;
  // Copied by value, because load_theme gives every caller the same instance and the sizes set
  // below must not reach it.
  auto theme = std::make_shared<eng::Theme>(*record);
  // A variation without a font size of its own is skipped, so it gains no override here.
  for (const char* variation : UIStyle::_LABEL_TIER_VARIATIONS)
    if (std::optional<int> size = theme->get_font_size("font_size", variation))
      theme->set_font_size("font_size", variation, font_at(*size, scale));
  // The record form names each box taken from a record of its own by path.
  const std::string prefix = std::string(UIStyle::STYLEBOX_DIR) + "/";
  const eng::Json written = eng::theme_to_json(*record);
  // The conditional makes a temporary that this reference keeps alive to the end of the function.
  // A record without types therefore loops over an empty object.
  const eng::Json& types = written.contains("types") ? written["types"] : eng::Json::object();
  for (const auto& [type, items] : types.items()) {
    if (!items.contains("styleboxes")) continue;
    for (const auto& [state, ref] : items["styleboxes"].items()) {
      // Only boxes named by path can be matched to a grown copy; any other form stays as the theme
      // copy has it.
      if (!ref.is_string()) continue;
      const std::string path = ref.get<std::string>();
      // The prefix ends in a slash, so a folder whose name merely starts with the same letters
      // does not match.
      if (path.compare(0, prefix.size(), prefix) != 0) continue;
      // What follows the prefix must equal a key of the map, a file name without its extension.
      // Boxes that were not textured are missing there and stay unchanged.
      auto grown = boxes.find(path.substr(prefix.size()));
      if (grown != boxes.end()) theme->set_stylebox_record(state, type, path, grown->second);
    }
  }
  return theme;
}

// The live scopes, oldest first; the newest one's style is the current one. Never destroyed, so
// a scope that ends during the program's exit still finds it.
std::vector<const UIStyle*>& scopes() {
  static auto* live = new std::vector<const UIStyle*>();
  return *live;
}

// Built on the first use and then kept, so current() has a style to return even when no scope is
// live.
const UIStyle& desktop_style() {
  static const UIStyle desktop = UIStyle::make(UIStyle::DESKTOP_SCALE);
  return desktop;
}

// Copies the current style's layout scale into the global the battle reads. Call it after every
// change to the scope list, or the two disagree.
void tell_the_battle() { DisplayScale::ui_scale = UIStyle::current().UI_SCALE; }

}  // namespace

// The match is exact and case-sensitive; every other name, an empty one included, gets the desktop
// scale.
double UIStyle::detect_scale(const std::string& os_name) {
  return (os_name == "Android" || os_name == "iOS") ? MOBILE_SCALE : DESKTOP_SCALE;
}

double UIStyle::auto_detect_scale() { return detect_scale(eng::os::os_name()); }

// The two factors are separate: layout_scale is only stored as UI_SCALE, while s multiplies every
// size, font and box. At s = 1.4 a menu card of 280 by 160 becomes 392 by 224, and the shop title
// goes from 32 to 44. theme_ is built from boxes_, so boxes_ must be declared before it in the
// class, because members are initialised in declaration order.
UIStyle::UIStyle(double layout_scale, double s)
    : UI_SCALE(layout_scale),
      SIZE_UNIT_CARD(eng::Vec2{216, 150} * s),
      SIZE_UNIT_CARD_FULL(eng::Vec2{216, 350} * s),
      SIZE_UNIT_PORTRAIT_HD(eng::Vec2{96, 144} * s),
      SIZE_UNIT_PORTRAIT_SPRITE(eng::Vec2{140, 140} * s),
      SIZE_ROSTER_CARD(eng::Vec2{380, 220} * s),
      SIZE_SHOP_SKIP_BTN(eng::Vec2{170, 42} * s),
      SIZE_CHIP_ICON_LIBRARY(eng::Vec2{152, 56} * s),
      SIZE_CHIP_ICON_SLOT(eng::Vec2{136, 42} * s),
      SIZE_CHIP_LIBRARY_CARD(eng::Vec2{260, 150} * s),
      SIZE_RUNE_CHIP(eng::Vec2{148, 148} * s),
      SIZE_MENU_CARD(eng::Vec2{280, 160} * s),
      SIZE_BACK_BTN(eng::Vec2{260, 64} * s),
      FONT_UNIT_NAME(font_at(20, s)),
      FONT_UNIT_FACTION(font_at(15, s)),
      FONT_UNIT_SIG(font_at(15, s)),
      FONT_UNIT_SLOTS_LABEL(font_at(15, s)),
      FONT_UNIT_STATS(font_at(15, s)),
      FONT_SHOP_TITLE(font_at(32, s)),
      FONT_SHOP_NEXT_WAVE_HINT(font_at(17, s)),
      FONT_SHOP_HINT(font_at(16, s)),
      FONT_SHOP_SKIP_BTN(font_at(16, s)),
      FONT_SHOP_CHIP_TOOLTIP(font_at(18, s)),
      FONT_SHOP_CHIP_LEVEL_BADGE(font_at(15, s)),
      FONT_CHIP_ICON_LIBRARY(font_at(18, s)),
      FONT_CHIP_ICON_SLOT(font_at(16, s)),
      FONT_STORY_TITLE(font_at(42, s)),
      FONT_STORY_PARAGRAPH(font_at(25, s)),
      FONT_STORY_CONTINUE(font_at(25, s)),
      FONT_BOSS_INTRO_TITLE(font_at(36, s)),
      FONT_BOSS_INTRO_BODY(font_at(25, s)),
      FONT_BOSS_INTRO_CONTINUE(font_at(25, s)),
      boxes_(grown_boxes(s)),
      theme_(grown_theme(s, boxes_)) {}

UIStyle UIStyle::make(double scale) { return UIStyle(scale, scale); }

// Reports the phone scale through UI_SCALE while sizes, fonts and boxes stay at the desktop scale.
UIStyle UIStyle::make_phone_layout_unscaled() { return UIStyle(MOBILE_SCALE, DESKTOP_SCALE); }

// With a scope live, the reference points into that scope object, so don't keep it beyond the
// scope's end.
const UIStyle& UIStyle::current() { return scopes().empty() ? desktop_style() : *scopes().back(); }

UIStyle::Scope::Scope(double scale) : Scope(make(scale)) {}

// The list stores the address of this object's own member, so the style is moved in before it is
// registered, and the scope must stay at one address while it lives.
UIStyle::Scope::Scope(UIStyle style) : style_(std::move(style)) {
  scopes().push_back(&style_);
  tell_the_battle();
}

// Searches from the newest entry and removes its own wherever it sits, so scopes may end in any
// order. With A, B and C live, ending B leaves C current; ending C next makes A current.
UIStyle::Scope::~Scope() {
  std::vector<const UIStyle*>& live = scopes();
  for (auto it = live.end(); it != live.begin();) {
    if (*--it == &style_) {
      live.erase(it);
      break;
    }
  }
  // Runs after the removal, so the battle gets the scale of the style that is now current, or the
  // desktop one when the list is empty.
  tell_the_battle();
}

// Callers must accept null, which is the answer when there is neither a grown copy nor a record.
std::shared_ptr<eng::Theme> UIStyle::theme() const {
  if (theme_) return theme_;
  // The one instance every loader of the record gets. A build without the record has no
  // shared theme, silently (the controls use the built-in look).
  if (eng::find_record_file(DEFAULT_THEME_PATH).empty()) return nullptr;
  return eng::load_theme(DEFAULT_THEME_PATH);
}

// Takes the record's name without folder or extension, the same form grown_boxes uses for its
// keys.
std::shared_ptr<eng::StyleBox> UIStyle::box(const std::string& name) const {
  if (auto grown = boxes_.find(name); grown != boxes_.end()) return grown->second;
  return eng::load_style_box(std::string(STYLEBOX_DIR) + "/" + name);
}

// ---------------------------------------------------------------- safe area

double UIStyle::mobile_safe_area_top_inset(double reference_height) {
  if (!is_mobile()) return 0.0;
  const eng::Viewport& vp = eng::current_viewport();
  double screen_h = vp.get_screen_size().y;
  // Guards the division below; a screen that reports no height has no inset.
  if (screen_h <= 0.0) return 0.0;
  // The inset is a share of the screen height, converted to the caller's units. On a screen 2400
  // high with the safe area starting at 120, a reference height of 1080 gives 54.
  return vp.get_safe_area().position.y / screen_h * reference_height;
}

double UIStyle::mobile_safe_area_bottom_inset(double reference_height) {
  if (!is_mobile()) return 0.0;
  const eng::Viewport& vp = eng::current_viewport();
  double screen_h = vp.get_screen_size().y;
  if (screen_h <= 0.0) return 0.0;
  eng::Rect2 safe = vp.get_safe_area();
  // Measures what is left under the safe area. If it starts at 120 and is 2220 high on a screen of
  // 2400, 60 remain, which is 27 at a reference height of 1080.
  return (screen_h - (safe.position.y + safe.size.y)) / screen_h * reference_height;
}

double UIStyle::mobile_safe_area_center_x_ratio() {
  if (!is_mobile()) return 0.5;
  const eng::Viewport& vp = eng::current_viewport();
  double screen_w = vp.get_screen_size().x;
  if (screen_w <= 0.0) return 0.5;
  eng::Rect2 safe = vp.get_safe_area();
  // A fraction of the screen width that wrap_in_overlay uses as an anchor. A safe area from 120
  // with width 2280 on a screen of 2400 gives 0.525, a little right of the middle.
  return (safe.position.x + safe.size.x * 0.5) / screen_w;
}

// ---------------------------------------------------------------- phone helpers

void UIStyle::fit_menu_cards(const std::vector<eng::Control*>& cards, eng::Control* row, double floor_scale) {
  if (!is_mobile() || !row || cards.empty() || !row->is_inside_tree()) return;
  const double n = static_cast<double>(cards.size());
  const bool box = dynamic_cast<eng::BoxContainer*>(row) != nullptr;
  const double spacing = row->get_theme_constant(box ? "separation" : "h_separation");
  const double available = eng::current_viewport().get_visible_rect().size.x - MENU_ROW_SIDE_ROOM;
  // n cards have n - 1 gaps between them. With 1000 available, four cards and a spacing of 20,
  // each cell gets (1000 - 60) / 4 = 235.
  const double per_cell = (available - spacing * (n - 1.0)) / n;
  if (per_cell <= 0.0) return;
  for (eng::Control* card : cards) {
    if (!card) continue;
    eng::Vec2 min = card->get_custom_minimum_size();
    // Cards are only ever narrowed; one that already fits its cell keeps its width.
    if (min.x <= per_cell) continue;
    // The floor wins over the fit. A 280 wide card in a 235 cell becomes 235 at a floor of 0.8
    // (224), but 252 at 0.9, and the row then stays wider than the space.
    card->set_custom_minimum_size({std::max(per_cell, min.x * floor_scale), min.y});
  }
}

std::unique_ptr<eng::Node> UIStyle::instantiate_platform_screen(const std::string& desktop_path,
                                                               const std::string& mobile_path) {
  // An empty mobile path means the screen has no phone version, so phones get the desktop one.
  const std::string& path = (is_mobile() && !mobile_path.empty()) ? mobile_path : desktop_path;
  return eng::ScreenRegistry::instantiate(path);
}

std::unique_ptr<eng::CanvasLayer> UIStyle::wrap_in_overlay(eng::Control* content, double width, double height) {
  // On desktop the control stays where it is under its parent, and null tells the caller that no
  // overlay was made.
  if (!is_mobile() || !content) return nullptr;
  eng::Node* parent = content->get_parent();
  if (!parent) {
    // Without a parent the caller owns the control; it must hand it over by value.
    eng::log_warning("UIStyle: wrap_in_overlay got a control without a parent; use the owning form");
    return nullptr;
  }
  std::unique_ptr<eng::Node> owned = parent->remove_child(content);
  // The removed node is content itself, already known to be a Control, so the static cast holds.
  // release() passes ownership on without a moment in which two pointers own it.
  return wrap_in_overlay(std::unique_ptr<eng::Control>(static_cast<eng::Control*>(owned.release())), width, height);
}

std::unique_ptr<eng::CanvasLayer> UIStyle::wrap_in_overlay(std::unique_ptr<eng::Control> content, double width,
                                                          double height) {
  // On desktop the control handed in is destroyed together with the parameter, so a caller that
  // still needs it has to ask is_mobile() first.
  if (!is_mobile() || !content) return nullptr;
  auto layer = std::make_unique<eng::CanvasLayer>("MobileOverlay");
  layer->layer = OVERLAY_LAYER;
  // The layer starts hidden, and the caller decides when to show it.
  layer->hide();

  auto* scrim = layer->add_new<eng::ColorRect>("Scrim");
  scrim->color = eng::Color(0.0f, 0.0f, 0.0f, 0.6f);
  scrim->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  scrim->mouse_filter = eng::MouseFilter::STOP;
  // The closure holds a handle instead of a raw pointer, and get() is checked before each use in
  // case the layer is gone.
  eng::Handle<eng::CanvasLayer> handle(layer.get());
  scrim->gui_input.connect(
      [handle](const eng::InputEvent& ev) {
        if (!pressed_pointer(ev)) return;
        if (eng::CanvasLayer* l = handle.get()) l->hide();
      },
      scrim);

  // Added after the scrim so that it lies above it. With STOP, a press inside the popup does not
  // fall through to the scrim and close the overlay.
  auto* box = layer->add_new<eng::Control>("Popup");
  box->mouse_filter = eng::MouseFilter::STOP;
  const double cx = mobile_safe_area_center_x_ratio();
  // Opposite sides share one anchor, so the offsets alone set the size. A width of 600 at scale
  // 1.4 gives half_w = 420, a popup 840 wide centred on cx.
  const double half_w = width * ui_scale() * 0.5, half_h = height * ui_scale() * 0.5;
  box->set_anchor(eng::SIDE_LEFT, cx);
  box->set_anchor(eng::SIDE_RIGHT, cx);
  box->set_anchor(eng::SIDE_TOP, 0.5);
  box->set_anchor(eng::SIDE_BOTTOM, 0.5);
  box->set_offset(eng::SIDE_LEFT, -half_w);
  box->set_offset(eng::SIDE_RIGHT, half_w);
  box->set_offset(eng::SIDE_TOP, -half_h);
  box->set_offset(eng::SIDE_BOTTOM, half_h);

  eng::Control* moved = box->add_child(std::move(content));
  moved->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  return layer;
}
