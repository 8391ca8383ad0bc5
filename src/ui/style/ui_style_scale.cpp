// The style sheet's numeric half: the scale rule, the once-only scaling of metrics, theme and
// style-box records, the safe-area insets and the phone helpers.
#include <cmath>
#include <string>
#include <utility>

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

struct SizeMetric {
  eng::Vec2* value;
  eng::Vec2 base;
};
struct FontMetric {
  int* value;
  int base;
};

const std::vector<SizeMetric>& size_metrics() {
  static const std::vector<SizeMetric> m = {
      {&UIStyle::SIZE_UNIT_CARD, {216, 150}},         {&UIStyle::SIZE_UNIT_CARD_FULL, {216, 350}},
      {&UIStyle::SIZE_UNIT_PORTRAIT_HD, {96, 144}},   {&UIStyle::SIZE_UNIT_PORTRAIT_SPRITE, {140, 140}},
      {&UIStyle::SIZE_ROSTER_CARD, {380, 220}},       {&UIStyle::SIZE_SHOP_SKIP_BTN, {170, 42}},
      {&UIStyle::SIZE_CHIP_ICON_LIBRARY, {152, 56}},  {&UIStyle::SIZE_CHIP_ICON_SLOT, {136, 42}},
      {&UIStyle::SIZE_CHIP_LIBRARY_CARD, {260, 150}}, {&UIStyle::SIZE_RUNE_CHIP, {148, 148}},
      {&UIStyle::SIZE_MENU_CARD, {280, 160}},         {&UIStyle::SIZE_BACK_BTN, {260, 64}},
  };
  return m;
}

const std::vector<FontMetric>& font_metrics() {
  static const std::vector<FontMetric> m = {
      {&UIStyle::FONT_UNIT_NAME, 20},
      {&UIStyle::FONT_UNIT_FACTION, 15},
      {&UIStyle::FONT_UNIT_SIG, 15},
      {&UIStyle::FONT_UNIT_SLOTS_LABEL, 15},
      {&UIStyle::FONT_UNIT_STATS, 15},
      {&UIStyle::FONT_SHOP_TITLE, 32},
      {&UIStyle::FONT_SHOP_NEXT_WAVE_HINT, 17},
      {&UIStyle::FONT_SHOP_HINT, 16},
      {&UIStyle::FONT_SHOP_SKIP_BTN, 16},
      {&UIStyle::FONT_SHOP_CHIP_TOOLTIP, 18},
      {&UIStyle::FONT_SHOP_CHIP_LEVEL_BADGE, 15},
      {&UIStyle::FONT_CHIP_ICON_LIBRARY, 18},
      {&UIStyle::FONT_CHIP_ICON_SLOT, 16},
      {&UIStyle::FONT_STORY_TITLE, 42},
      {&UIStyle::FONT_STORY_PARAGRAPH, 25},
      {&UIStyle::FONT_STORY_CONTINUE, 25},
      {&UIStyle::FONT_BOSS_INTRO_TITLE, 36},
      {&UIStyle::FONT_BOSS_INTRO_BODY, 25},
      {&UIStyle::FONT_BOSS_INTRO_CONTINUE, 25},
  };
  return m;
}

// Font sizes of the type variations before the phone scale, so a reset can put them back.
std::vector<std::pair<std::string, int>>& unscaled_variation_sizes() {
  static std::vector<std::pair<std::string, int>> sizes;
  return sizes;
}

bool pressed_pointer(const eng::InputEvent& ev) {
  return (ev.is_mouse_button() && ev.pressed && !ev.is_wheel()) || (ev.is_touch() && ev.pressed);
}

}  // namespace

double UIStyle::detect_scale(const std::string& os_name) {
  return (os_name == "Android" || os_name == "iOS") ? MOBILE_SCALE : DESKTOP_SCALE;
}

double UIStyle::auto_detect_scale() { return detect_scale(eng::os::os_name()); }

void UIStyle::apply_scale(double scale) {
  if (_scale_applied) return;
  _scale_applied = true;
  UI_SCALE = scale;
  if (scale == 1.0) return;
  for (const FontMetric& m : font_metrics()) *m.value = static_cast<int>(std::trunc(*m.value * scale));
  for (const SizeMetric& m : size_metrics()) *m.value = *m.value * scale;
}

void UIStyle::apply_theme_type_scale(double scale) {
  if (_theme_type_scale_applied) return;
  _theme_type_scale_applied = true;
  if (scale == 1.0) return;
  std::shared_ptr<eng::Theme> theme = shared_theme();
  if (!theme) return;
  for (const char* variation : _LABEL_TIER_VARIATIONS) {
    std::optional<int> size = theme->get_font_size("font_size", variation);
    if (!size) continue;
    unscaled_variation_sizes().emplace_back(variation, *size);
    theme->set_font_size("font_size", variation, static_cast<int>(std::trunc(*size * scale)));
  }
}

void UIStyle::apply_stylebox_texture_scale(double scale) {
  if (_stylebox_texture_scale_applied) return;
  _stylebox_texture_scale_applied = true;
  if (scale == 1.0) return;
  // The records live in the asset folder; a missing folder lists nothing.
  std::vector<std::string> files = eng::fs::asset_list_files(STYLEBOX_DIR);
  if (files.empty()) files = eng::fs::asset_list_files(std::string("assets/") + STYLEBOX_DIR);
  for (const std::string& file : files) {
    const std::string suffix = ".json";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::shared_ptr<eng::StyleBox> box = stylebox_record(file.substr(0, file.size() - suffix.size()));
    if (box && std::string(box->get_kind()) == "StyleBoxTexture") box->apply_scale(scale);
  }
}

void UIStyle::apply_all_scales(double scale) {
  apply_scale(scale);
  apply_theme_type_scale(scale);
  apply_stylebox_texture_scale(scale);
}

void UIStyle::reset_for_tests() {
  _scale_applied = _theme_type_scale_applied = _stylebox_texture_scale_applied = false;
  UI_SCALE = DESKTOP_SCALE;
  for (const FontMetric& m : font_metrics()) *m.value = m.base;
  for (const SizeMetric& m : size_metrics()) *m.value = m.base;
  if (std::shared_ptr<eng::Theme> theme = shared_theme())
    for (const auto& [variation, size] : unscaled_variation_sizes()) theme->set_font_size("font_size", variation, size);
  unscaled_variation_sizes().clear();
}

std::shared_ptr<eng::Theme> UIStyle::shared_theme() {
  // The one instance every loader of the record gets, so the scale reaches them all. A build
  // without the record has no shared theme, silently (the controls use the built-in look).
  if (eng::find_record_file(DEFAULT_THEME_PATH).empty()) return nullptr;
  return eng::load_theme(DEFAULT_THEME_PATH);
}

std::shared_ptr<eng::StyleBox> UIStyle::stylebox_record(const std::string& name) {
  return eng::load_style_box(std::string(STYLEBOX_DIR) + "/" + name);
}

// ---------------------------------------------------------------- safe area

double UIStyle::mobile_safe_area_top_inset(double reference_height) {
  if (!is_mobile()) return 0.0;
  const eng::Viewport& vp = eng::current_viewport();
  double screen_h = vp.get_screen_size().y;
  if (screen_h <= 0.0) return 0.0;
  return vp.get_safe_area().position.y / screen_h * reference_height;
}

double UIStyle::mobile_safe_area_bottom_inset(double reference_height) {
  if (!is_mobile()) return 0.0;
  const eng::Viewport& vp = eng::current_viewport();
  double screen_h = vp.get_screen_size().y;
  if (screen_h <= 0.0) return 0.0;
  eng::Rect2 safe = vp.get_safe_area();
  return (screen_h - (safe.position.y + safe.size.y)) / screen_h * reference_height;
}

double UIStyle::mobile_safe_area_center_x_ratio() {
  if (!is_mobile()) return 0.5;
  const eng::Viewport& vp = eng::current_viewport();
  double screen_w = vp.get_screen_size().x;
  if (screen_w <= 0.0) return 0.5;
  eng::Rect2 safe = vp.get_safe_area();
  return (safe.position.x + safe.size.x * 0.5) / screen_w;
}

// ---------------------------------------------------------------- phone helpers

void UIStyle::fit_menu_cards(const std::vector<eng::Control*>& cards, eng::Control* row, double floor_scale) {
  if (!is_mobile() || !row || cards.empty() || !row->is_inside_tree()) return;
  const double n = static_cast<double>(cards.size());
  const bool box = dynamic_cast<eng::BoxContainer*>(row) != nullptr;
  const double spacing = row->get_theme_constant(box ? "separation" : "h_separation");
  const double available = eng::current_viewport().get_visible_rect().size.x - MENU_ROW_SIDE_ROOM;
  const double per_cell = (available - spacing * (n - 1.0)) / n;
  if (per_cell <= 0.0) return;
  for (eng::Control* card : cards) {
    if (!card) continue;
    eng::Vec2 min = card->get_custom_minimum_size();
    if (min.x <= per_cell) continue;
    card->set_custom_minimum_size({std::max(per_cell, min.x * floor_scale), min.y});
  }
}

std::unique_ptr<eng::Node> UIStyle::instantiate_platform_screen(const std::string& desktop_path,
                                                               const std::string& mobile_path) {
  const std::string& path = (is_mobile() && !mobile_path.empty()) ? mobile_path : desktop_path;
  return eng::ScreenRegistry::instantiate(path);
}

std::unique_ptr<eng::CanvasLayer> UIStyle::wrap_in_overlay(eng::Control* content, double width, double height) {
  if (!is_mobile() || !content) return nullptr;
  eng::Node* parent = content->get_parent();
  if (!parent) {
    // Without a parent the caller owns the control; it must hand it over by value.
    eng::log_warning("UIStyle: wrap_in_overlay got a control without a parent; use the owning form");
    return nullptr;
  }
  std::unique_ptr<eng::Node> owned = parent->remove_child(content);
  return wrap_in_overlay(std::unique_ptr<eng::Control>(static_cast<eng::Control*>(owned.release())), width, height);
}

std::unique_ptr<eng::CanvasLayer> UIStyle::wrap_in_overlay(std::unique_ptr<eng::Control> content, double width,
                                                          double height) {
  if (!is_mobile() || !content) return nullptr;
  auto layer = std::make_unique<eng::CanvasLayer>("MobileOverlay");
  layer->layer = OVERLAY_LAYER;
  layer->hide();

  auto* scrim = layer->add_new<eng::ColorRect>("Scrim");
  scrim->color = eng::Color(0.0f, 0.0f, 0.0f, 0.6f);
  scrim->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  scrim->mouse_filter = eng::MouseFilter::STOP;
  eng::Handle<eng::CanvasLayer> handle(layer.get());
  scrim->gui_input.connect(
      [handle](const eng::InputEvent& ev) {
        if (!pressed_pointer(ev)) return;
        if (eng::CanvasLayer* l = handle.get()) l->hide();
      },
      scrim);

  auto* box = layer->add_new<eng::Control>("Popup");
  box->mouse_filter = eng::MouseFilter::STOP;
  const double cx = mobile_safe_area_center_x_ratio();
  const double half_w = width * UI_SCALE * 0.5, half_h = height * UI_SCALE * 0.5;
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
