/*
 * Builds the unit card from code in two stages and offers portrait and stat helpers that other
 * widgets share. The constructor creates the styles and a tree of named, still empty children;
 * once the card is in the scene, _ready connects the hover handlers and _build looks the children
 * up by name to fill them from the catalogue. def_id and _locked must therefore be set before the
 * card is added. Input passes through the gesture object, which turns raw events into taps, double
 * taps and long presses.
 */
#include "ui/widgets/roster_card.h"

#include <algorithm>
#include <cmath>

#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/texture_rect.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/ui_sound.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using WS = UIStyle;

eng::Label* make_label(eng::Control* parent, const char* name, const std::string& text, int size,
                       eng::Color color) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->add_theme_font_size_override("font_size", size);
  l->add_theme_color_override("font_color", color);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

// Each call makes a new box, so the constructor can give the selected style a shadow without
// changing the other two.
std::shared_ptr<eng::StyleBoxFlat> card_box(eng::Color fill, eng::Color border, double width) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = fill;
  box->border_color = border;
  box->set_border_width_all(width);
  box->set_corner_radius_all(10);
  box->set_content_margin_all(12);
  return box;
}

// Cuts the fraction off instead of rounding: 12.9 becomes "12". NaN is answered first because
// clamping does not remove it and converting it to an integer is undefined. The clamp keeps
// infinities and huge values inside the range of long long.
std::string whole(double v) {
  if (std::isnan(v)) return "0";
  return std::to_string(static_cast<long long>(std::trunc(std::clamp(v, -1.0e15, 1.0e15))));
}

// The first entry is the visible name, which also selects the icon and forms node names such as
// "HealthIcon"; the second is the key in a StatDict. The row order is the display order.
const char* const STAT_ROWS[4][2] = {
    {"Health", "max_hp"}, {"Damage", "attack_damage"}, {"Speed", "speed"}, {"Range", "attack_range"}};

// Returns null when the stat has no icon path or the asset is absent, and callers must cope with
// that. An SVG is rasterised at side by side pixels, while other images keep their own size and
// are fitted by the TextureRect. The length test keeps size() - 4 from wrapping below zero.
eng::TextureRef stat_glyph(const std::string& row, int side) {
  std::string path = IconLibrary::texture_for_stat(row);
  if (path.empty() || !eng::fs::asset_exists(path)) return nullptr;
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) return eng::load_svg_texture(path, side, side);
  return eng::load_texture(path);
}

}  // namespace

// The gesture object reports a long press through the callback given here, so it does not pass
// through the switch in _gui_input. The child names set below are the ones _build searches for;
// renaming one here alone would leave that part of the card blank.
RosterCard::RosterCard()
    : eng::PanelContainer("RosterCard"),
      gesture_(this, [this] { _on_long_press(); }, [] { return UIStyle::is_mobile(); }) {
  // The card's "scene": its styles and the named children the card fills.
  style_normal = card_box(WS::PANEL_BG, WS::GOLD_DIM, 2);
  auto hov = card_box(WS::lighten(WS::PANEL_BG, 0.05f), WS::GOLD, 2);
  style_hovered = hov;
  auto sel = card_box(WS::PANEL_BG_RAISED, WS::GOLD_BRIGHT, 3);
  sel->shadow_color = WS::with_alpha(WS::GOLD_BRIGHT, 0.25f);
  sel->shadow_size = 8;
  style_selected = sel;
  set_custom_minimum_size(WS::current().SIZE_ROSTER_CARD);
  mouse_filter = eng::MouseFilter::STOP;

  const double s = UIStyle::ui_scale();
  auto* row = add_new<eng::HBoxContainer>("Layout");
  row->add_theme_constant_override("separation", static_cast<int>(12 * s));
  row->mouse_filter = eng::MouseFilter::IGNORE;

  auto* frame = row->add_new<eng::PanelContainer>("PortraitFrame");
  frame->set_custom_minimum_size({140 * s, 140 * s});
  frame->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  frame->add_theme_stylebox_override("panel", WS::portrait_inset());
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  auto* portrait = frame->add_new<eng::TextureRect>("Portrait");
  portrait->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  portrait->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  portrait->mouse_filter = eng::MouseFilter::IGNORE;

  auto* info = row->add_new<eng::VBoxContainer>("Info");
  info->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  info->add_theme_constant_override("separation", static_cast<int>(3 * s));
  info->mouse_filter = eng::MouseFilter::IGNORE;
  auto* name = make_label(info, "UnitName", "", WS::font_px(20), WS::TEXT_PRIMARY);
  WS::apply_header_font(name);
  name->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  make_label(info, "RoleLabel", "", WS::font_px(14), WS::TEXT_DIM);

  // Four columns hold two icon and value pairs, so the four stats fill two rows: Health and
  // Damage, then Speed and Range.
  auto* stats = info->add_new<eng::GridContainer>("Stats", 4);
  stats->add_theme_constant_override("h_separation", static_cast<int>(6 * s));
  stats->add_theme_constant_override("v_separation", static_cast<int>(2 * s));
  stats->mouse_filter = eng::MouseFilter::IGNORE;
  stats->hide();  // shown once a known unit fills it
  // These names run parallel to STAT_ROWS: index 0 is Health and HpLabel, index 3 is Range and
  // RngLabel. Reordering one list without the other would put values beside the wrong icons.
  const char* value_names[4] = {"HpLabel", "DmgLabel", "SpdLabel", "RngLabel"};
  // The icon is a quarter larger than the text: a font size of 15 gives 18.75, rounded to 19.
  const int glyph = static_cast<int>(std::lround(WS::font_px(15) * 1.25));
  for (int i = 0; i < 4; ++i) {
    auto* icon = stats->add_new<eng::TextureRect>(std::string(STAT_ROWS[i][0]) + "Icon");
    icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    icon->set_custom_minimum_size({static_cast<double>(glyph), static_cast<double>(glyph)});
    icon->self_modulate = WS::TEXT_DIM;
    icon->mouse_filter = eng::MouseFilter::IGNORE;
    icon->set_texture(stat_glyph(STAT_ROWS[i][0], glyph));
    auto* value = make_label(stats, value_names[i], "", WS::font_px(15), WS::TEXT_PRIMARY);
    // A minimum width keeps the second pair of columns from moving with the number of digits in
    // the first.
    value->set_custom_minimum_size({56 * s, 0});
  }

  auto* sig = info->add_new<eng::VBoxContainer>("SigContainer");
  sig->add_theme_constant_override("separation", 0);
  sig->mouse_filter = eng::MouseFilter::IGNORE;
  auto* lock = make_label(info, "LockLabel", "🔒 Locked", WS::font_px(15), WS::GOLD_DIM);
  lock->hide();
}

// Sets the id and the lock before the caller gets the card, because _build reads both when the
// card becomes ready. An id the catalogue lacks still gives a card, with its texts empty and its
// stats hidden.
std::unique_ptr<RosterCard> RosterCard::create(const std::string& id, bool locked) {
  auto card = instantiate_widget<RosterCard>(SCENE_PATH);
  card->def_id = id;
  card->_locked = locked;
  return card;
}

void RosterCard::set_selected(bool v) {
  _is_selected = v;
  _apply_style();
}

// Selection outranks hover, and hover outranks the normal look, so a selected card keeps its frame
// under the pointer. A missing style falls through to the next one; with none left the panel stays
// as it is.
void RosterCard::_apply_style() {
  eng::StyleBoxRef box;
  if (_is_selected && style_selected) box = style_selected;
  else if (_is_hovered && style_hovered) box = style_hovered;
  else if (style_normal) box = style_normal;
  if (box) add_theme_stylebox_override("panel", box);
}

void RosterCard::_ready() {
  // Applied before any input arrives, so that a selection made before the card entered the scene
  // shows at once.
  _apply_style();
  mouse_entered.connect(
      [this] {
        _is_hovered = true;
        _apply_style();
        hovered.emit(def_id);
      },
      this, "_on_mouse_entered");
  mouse_exited.connect(
      [this] {
        _is_hovered = false;
        _apply_style();
        unhovered.emit();
      },
      this, "_on_mouse_exited");
  _build();
}

void RosterCard::_build() {
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  // Without a definition the constructor's blank layout stays as it is, stats still hidden, so no
  // zeros pose as real values.
  if (!def) return;
  auto* portrait = dynamic_cast<eng::TextureRect*>(find_child("Portrait"));
  auto* frame = dynamic_cast<eng::Control*>(find_child("PortraitFrame"));
  if (portrait && !def->portrait_path.empty()) {
    // The sprite frame replaces the inset just when a texture really loads; with an empty path or
    // a failed load the card keeps the empty inset from the constructor.
    if (eng::TextureRef tex = eng::load_texture(def->portrait_path)) {
      portrait->set_texture(tex);
      // Nearest filtering keeps the hard pixel edges of small sprites when they are enlarged;
      // larger art is smoothed.
      portrait->texture_filter = _is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
      const double s = UIStyle::ui_scale();
      if (frame) {
        frame->add_theme_stylebox_override("panel", WS::portrait_frame_sprite());
        frame->set_custom_minimum_size({140 * s, 140 * s});
      }
      portrait->set_custom_minimum_size({148 * s, 148 * s});
      portrait->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
      portrait->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    }
  }
  // A label that cannot be found is skipped, so one absent child does not stop the rest from being
  // filled.
  auto set_text = [this](const char* name, const std::string& text) {
    if (auto* l = dynamic_cast<eng::Label*>(find_child(name))) l->set_text(text);
  };
  set_text("UnitName", def->display_name);
  set_text("RoleLabel", role_label(def->tags, def->is_healer));
  set_text("HpLabel", whole(def->max_hp));
  set_text("DmgLabel", whole(def->attack_damage));
  set_text("SpdLabel", whole(def->speed));
  set_text("RngLabel", whole(def->attack_range));
  if (auto* stats = dynamic_cast<eng::Control*>(find_child("Stats"))) stats->show();
  if (auto* sig = dynamic_cast<eng::Control*>(find_child("SigContainer"))) {
    // Old lines are retired first, so filling the card again would not list the signature skills
    // twice.
    for (eng::Node* c : sig->get_children()) retire_node(c);
    for (const ChipRef& chip : def->signature_chips) {
      if (!chip) continue;
      make_label(sig, "Sig", "★ " + chip->chip_name, static_cast<int>(sig_font_size * UIStyle::ui_scale()), sig_color);
    }
  }
  if (_locked) {
    if (auto* lock = dynamic_cast<eng::Control*>(find_child("LockLabel"))) lock->show();
    // The alpha fades the whole card, children included. It does not block input; _gui_input
    // decides what a locked card accepts.
    modulate.a = 0.45f;
  }
}

// A locked card still reports a tap, so it can be picked and looked at, but a double tap on it is
// dropped without sound or signal. Sounds play before the signal, as a listener may hide the
// widget that holds the card.
void RosterCard::_gui_input(const eng::InputEvent& event) {
  switch (gesture_.handle(event)) {
    case CardAction::DOUBLE:
      if (_locked) return;
      play_ui_sound(SfxLibrary::SFX_UI_CONFIRM);
      activated.emit(def_id);
      return;
    case CardAction::TAP:
      play_ui_sound(SfxLibrary::SFX_UI_CLICK);
      picked.emit(def_id);
      return;
    default:
      return;
  }
}

void RosterCard::_on_long_press() {
  play_ui_sound(SfxLibrary::SFX_UI_CLICK);
  long_pressed.emit(def_id);
}

// ---- shared unit helpers ----

StatDict RosterCard::stat_dict_for_def(const UnitDef& def) {
  return {{"max_hp", def.max_hp}, {"attack_damage", def.attack_damage}, {"speed", def.speed},
          {"attack_range", def.attack_range}};
}

// A null definition gives the same four keys with zeros, so callers can read the result without
// testing for a missing kind.
StatDict RosterCard::stat_dict_for_def(const UnitDefRef& def) {
  if (!def) return {{"max_hp", 0.0}, {"attack_damage", 0.0}, {"speed", 0.0}, {"attack_range", 0.0}};
  return stat_dict_for_def(*def);
}

std::string RosterCard::role_label(const std::vector<std::string>& tags, bool is_healer) {
  return unit_role_label(tags, is_healer);
}

// Both sides must lie within the limit, which counts as inside; a tall, narrow image with one side
// above it is treated as ordinary art. Sizes of zero or less are refused.
bool RosterCard::_is_pixel_art(int width, int height) {
  return width > 0 && height > 0 && width <= _PIXEL_ART_MAX && height <= _PIXEL_ART_MAX;
}

bool RosterCard::_is_pixel_art(const eng::TextureRef& texture) {
  return texture && _is_pixel_art(texture->width, texture->height);
}

// Expects a small sprite, so the filter is fixed to nearest. The background is added before the
// picture and so lies behind it, filling the transparent parts.
std::unique_ptr<eng::Control> RosterCard::_make_framed_sprite_portrait(const eng::TextureRef& texture) {
  const double s = UIStyle::ui_scale();
  auto frame = std::make_unique<eng::PanelContainer>("PortraitFrame");
  frame->add_theme_stylebox_override("panel", WS::portrait_frame_sprite());
  frame->set_custom_minimum_size(WS::current().SIZE_UNIT_PORTRAIT_SPRITE);
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  auto* bg = frame->add_new<eng::ColorRect>("PortraitBg", WS::PORTRAIT_BG);
  bg->mouse_filter = eng::MouseFilter::IGNORE;
  auto* pic = frame->add_new<eng::TextureRect>("Portrait", texture);
  pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  pic->texture_filter = eng::TextureFilter::NEAREST;
  pic->set_custom_minimum_size({148 * s, 148 * s});
  pic->mouse_filter = eng::MouseFilter::IGNORE;
  return frame;
}

// Returns a control in each case, and the caller owns it. Small sprites get the decorated frame
// unless plain_frame is set; then they share the inset and size of large art, which lets two
// portraits stand side by side evenly. A null definition, empty path or failed load gives an empty
// inset at the sprite size.
std::unique_ptr<eng::Control> RosterCard::_make_portrait(const UnitDefRef& def, bool plain_frame) {
  eng::TextureRef tex;
  if (def && !def->portrait_path.empty()) tex = eng::load_texture(def->portrait_path);
  if (tex) {
    const bool pixel = _is_pixel_art(tex);
    if (pixel && !plain_frame) return _make_framed_sprite_portrait(tex);
    auto inset = std::make_unique<eng::PanelContainer>("PortraitInset");
    inset->add_theme_stylebox_override("panel", WS::portrait_inset());
    inset->set_custom_minimum_size(WS::current().SIZE_UNIT_PORTRAIT_HD);
    inset->mouse_filter = eng::MouseFilter::IGNORE;
    auto* pic = inset->add_new<eng::TextureRect>("Portrait", tex);
    pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    pic->texture_filter = pixel ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
    pic->mouse_filter = eng::MouseFilter::IGNORE;
    return inset;
  }
  auto empty = std::make_unique<eng::PanelContainer>("PortraitInset");
  empty->add_theme_stylebox_override("panel", WS::portrait_inset());
  empty->set_custom_minimum_size(WS::current().SIZE_UNIT_PORTRAIT_SPRITE);
  empty->mouse_filter = eng::MouseFilter::IGNORE;
  return empty;
}

// Adds one grid row per entry of STAT_ROWS, so keys in stats that the table lacks are ignored and
// absent keys show 0. With labels a row has three cells (glyph, name, value), without them two.
void RosterCard::_add_stat_list(eng::Control* parent, const StatDict& stats, int font_size, bool show_labels) {
  if (!parent) return;
  auto* grid = parent->add_new<eng::GridContainer>("StatList", show_labels ? 3 : 2);
  grid->add_theme_constant_override("h_separation", 10);
  grid->add_theme_constant_override("v_separation", 2);
  grid->mouse_filter = eng::MouseFilter::IGNORE;
  const int side = static_cast<int>(std::lround(font_size * 1.25));
  for (const auto& row : STAT_ROWS) {
    const std::string name = row[0];
    auto it = stats.find(row[1]);
    const double value = it == stats.end() ? 0.0 : it->second;
    if (eng::TextureRef glyph = stat_glyph(name, side)) {
      auto* icon = grid->add_new<eng::TextureRect>(name + "Icon", glyph);
      icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
      icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
      icon->set_custom_minimum_size({static_cast<double>(side), static_cast<double>(side)});
      icon->self_modulate = WS::TEXT_DIM;
      icon->mouse_filter = eng::MouseFilter::IGNORE;
    } else {
      // The text stands in for a missing icon because the grid places children by count: one cell
      // fewer would shift every later cell to the left.
      make_label(grid, (name + "Glyph").c_str(), name, font_size, WS::TEXT_DIM);
    }
    if (show_labels) make_label(grid, (name + "Name").c_str(), name, font_size, WS::TEXT_DIM);
    // Values are rounded to the nearest whole number, halves away from zero, so 12.5 shows as 13.
    make_label(grid, (name + "Value").c_str(), std::to_string(std::lround(value)), font_size, WS::TEXT_PRIMARY);
  }
}
