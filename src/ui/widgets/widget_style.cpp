/*
 * Builds the style boxes, the header font and the pairing footer that the widgets draw with, from
 * the palette and scale declared in the header. Boxes start in flat(), which sets fill, borders
 * and corner radius, and the callers then add margins and shadow where they want them. The header
 * font and the portrait frame are resolved on first use and shared from then on, while the other
 * boxes are made anew on each call.
 */
#include "ui/widgets/widget_style.h"

#include "engine/container.h"
#include "engine/fs.h"
#include "engine/label.h"
#include "engine/text.h"

namespace {

// Border widths come in the order left, right, top, bottom, so 1, 1, 2, 1 means a thicker top
// edge. The concrete type is returned because callers still set margins and shadows on it.
std::shared_ptr<eng::StyleBoxFlat> flat(eng::Color fill, eng::Color border, double l, double r, double t,
                                        double b, double radius) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = fill;
  box->border_color = border;
  box->border_width[eng::SIDE_LEFT] = l;
  box->border_width[eng::SIDE_RIGHT] = r;
  box->border_width[eng::SIDE_TOP] = t;
  box->border_width[eng::SIDE_BOTTOM] = b;
  box->set_corner_radius_all(radius);
  return box;
}

}  // namespace

eng::FontRef WidgetStyle::header_font() {
  // Runs once: a candidate that exists but fails to load falls through to the next one, and the
  // bold default ends the search. The result stays for the whole run, even if a font file turns up
  // later.
  static eng::FontRef font = [] {
    for (const char* p : {"assets/fonts/cinzel/Cinzel.ttf", "assets/fonts/cinzel/Cinzel-Bold.ttf"})
      if (eng::fs::asset_exists(p))
        if (auto f = eng::Font::load(p)) return f;
    return eng::Font::get_default_bold();
  }();
  return font;
}

void WidgetStyle::apply_header_font(eng::Control* ctrl, int size) {
  if (!ctrl) return;
  if (auto f = header_font()) ctrl->add_theme_font_override("font", f);
  // The default size of -1 leaves the control's font size as it is.
  if (size > 0) ctrl->add_theme_font_size_override("font_size", size);
}

eng::StyleBoxRef WidgetStyle::portrait_inset() {
  // The fill has alpha 0, so the border alone marks the inset; with_alpha replaces GOLD's alpha
  // with 0.55 and does not multiply it.
  auto box = flat(PORTRAIT_BG, with_alpha(GOLD, 0.55f), 1, 1, 2, 1, 6);
  return box;
}

eng::StyleBoxRef WidgetStyle::portrait_frame_sprite() {
  // All callers get the same box, so it must not be altered for one widget alone.
  static eng::StyleBoxRef box = [] {
    if (auto loaded = eng::load_style_box("themes/styleboxes/portrait_frame_sprite")) return loaded;
    auto f = flat(PANEL_BG_INSET, GOLD_DIM, 2, 2, 2, 2, 8);
    f->set_content_margin_all(4);
    return eng::StyleBoxRef(f);
  }();
  return box;
}

eng::StyleBoxRef WidgetStyle::chip_slot(bool selected, bool locked) {
  std::shared_ptr<eng::StyleBoxFlat> box;
  // Locked is tested first, so a slot that is both locked and selected looks locked.
  if (locked) {
    box = flat(darkened(PANEL_BG_INSET, 0.25f), with_alpha(GOLD_DIM, 0.45f), 2, 2, 2, 2, 6);
  } else if (selected) {
    box = flat(SLOT_BG, GOLD_BRIGHT, 3, 3, 3, 3, 6);
    box->shadow_color = with_alpha(GOLD_BRIGHT, 0.2f);
    box->shadow_size = 4;
  } else {
    box = flat(PANEL_BG_INSET, GOLD_DIM, 2, 2, 2, 2, 6);
  }
  box->set_content_margin_all(4);
  return box;
}

eng::StyleBoxRef WidgetStyle::chip_icon(bool enabled, bool hovered) {
  eng::Color fill = enabled ? PANEL_BG : darkened(PANEL_BG, 0.18f);
  eng::Color border = with_alpha(GOLD_DIM, enabled ? 0.9f : 0.75f);
  if (enabled && hovered) {
    fill = lightened(PANEL_BG, 0.05f);
    border = GOLD_BRIGHT;
  }
  auto box = flat(fill, border, 2, 2, 1, 2, 8);
  box->set_content_margin_all(8);
  if (enabled) {
    box->shadow_color = SHADOW;
    box->shadow_size = 3;
  }
  return box;
}

eng::StyleBoxRef WidgetStyle::panel_details() {
  auto box = flat(PANEL_BG_INSET, GOLD_DIM, 2, 2, 1, 2, 8);
  box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = 14;
  box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = 10;
  box->shadow_color = SHADOW;
  box->shadow_size = 3;
  return box;
}

std::unique_ptr<eng::Control> WidgetStyle::build_chip_pairs_footer(const std::string& pairs_text, bool centered) {
  if (pairs_text.empty()) return nullptr;
  auto box = std::make_unique<eng::VBoxContainer>("PairsFooter");
  box->add_theme_constant_override("separation", 3);
  box->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  box->mouse_filter = eng::MouseFilter::IGNORE;
  auto* rule = box->add_new<eng::HSeparator>("Rule");
  rule->mouse_filter = eng::MouseFilter::IGNORE;
  auto align = centered ? eng::HorizontalAlignment::CENTER : eng::HorizontalAlignment::LEFT;
  auto* caption = box->add_new<eng::Label>("Caption", "PAIRS WITH");
  apply_header_font(caption, fs(11));
  caption->add_theme_color_override("font_color", GOLD_DIM);
  caption->set_horizontal_alignment(align);
  caption->mouse_filter = eng::MouseFilter::IGNORE;
  auto* names = box->add_new<eng::Label>("Pairs", pairs_text);
  names->add_theme_font_size_override("font_size", fs(14));
  names->add_theme_color_override("font_color", TEXT_DIM);
  names->set_autowrap_mode(eng::AutowrapMode::WORD);
  names->set_horizontal_alignment(align);
  names->mouse_filter = eng::MouseFilter::IGNORE;
  return box;
}
