// The style sheet's look half: colour operations, the two faces, the style-box builders, the
// golden pulse and the chip pairing footer.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/ui/style_box.h"
#include "engine/render/texture.h"
#include "engine/core/tween.h"
#include "ui/style/ui_style.h"

namespace {

using eng::Color;
using eng::StyleBoxFlat;
using eng::StyleBoxTexture;

// Border widths and content margins both run left, top, right, bottom here, while textured takes
// left, right, top, bottom; check the order when moving numbers between the two. The values go
// into the box as given, without the interface scale.
std::shared_ptr<StyleBoxFlat> flat(Color fill, Color border, double l, double t, double r, double b, double radius,
                                   double cl, double ct, double cr, double cb) {
  auto box = std::make_shared<StyleBoxFlat>();
  box->bg_color = fill;
  box->border_color = border;
  box->border_width[eng::SIDE_LEFT] = l;
  box->border_width[eng::SIDE_TOP] = t;
  box->border_width[eng::SIDE_RIGHT] = r;
  box->border_width[eng::SIDE_BOTTOM] = b;
  box->set_corner_radius_all(radius);
  box->content_margin[eng::SIDE_LEFT] = cl;
  box->content_margin[eng::SIDE_TOP] = ct;
  box->content_margin[eng::SIDE_RIGHT] = cr;
  box->content_margin[eng::SIDE_BOTTOM] = cb;
  box->corner_detail = 6;
  return box;
}

void shadow(StyleBoxFlat& box, Color c, double size, eng::Vec2 offset = {}) {
  box.shadow_color = c;
  box.shadow_size = size;
  box.shadow_offset = offset;
}

// A nine-slice box from one of the panel images; widths are left, right, top, bottom as the
// builders' table gives them.
std::shared_ptr<eng::StyleBox> textured(const std::string& image, double tl, double tr, double tt, double tb, double cl,
                                        double cr, double ct, double cb) {
  auto box = std::make_shared<StyleBoxTexture>();
  box->texture = eng::load_texture(std::string(UIStyle::TEXTURE_DIR) + image + ".png");
  box->texture_margin[eng::SIDE_LEFT] = tl;
  box->texture_margin[eng::SIDE_RIGHT] = tr;
  box->texture_margin[eng::SIDE_TOP] = tt;
  box->texture_margin[eng::SIDE_BOTTOM] = tb;
  box->content_margin[eng::SIDE_LEFT] = cl;
  box->content_margin[eng::SIDE_RIGHT] = cr;
  box->content_margin[eng::SIDE_TOP] = ct;
  box->content_margin[eng::SIDE_BOTTOM] = cb;
  box->axis_stretch_horizontal = eng::AxisStretch::TILE_FIT;
  box->axis_stretch_vertical = eng::AxisStretch::TILE_FIT;
  return box;
}

}  // namespace

// ---------------------------------------------------------------- colours

Color UIStyle::lighten(Color c, double t) {
  // The channel is computed in double and narrowed once at the end. PANEL_BG's red of 0.095
  // lightened by 0.06 becomes 0.095 + 0.905 x 0.06 = 0.1493.
  auto f = [t](float v) { return static_cast<float>(v + (1.0 - v) * t); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

Color UIStyle::darken(Color c, double t) {
  auto f = [t](float v) { return static_cast<float>(v * (1.0 - t)); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

Color UIStyle::blend(Color a, Color b, double t) { return a.lerp(b, static_cast<float>(t)); }

// The alpha is replaced, not multiplied: GOLD_DIM carries 0.85, and with_alpha(GOLD_DIM, 0.45)
// gives 0.45.
Color UIStyle::with_alpha(Color c, double a) { return {c.r, c.g, c.b, static_cast<float>(a)}; }

// ---------------------------------------------------------------- fonts

eng::FontRef UIStyle::load_font_record(const std::string& path) {
  // Only fonts that loaded are kept, keyed by the path as passed in. A failed path is tried, and a
  // missing record warned about, again on the next call.
  static std::map<std::string, eng::FontRef> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::string file = eng::find_record_file(path);
  std::optional<eng::Json> j = file.empty() ? std::nullopt : eng::read_json_file(file);
  // The tests run left to right, so "files" is looked up only once there is a record and it is an
  // object.
  if (!j || !j->is_object() || !(*j)["files"].is_array()) {
    eng::log_warning("UIStyle: no font record '%s'", path.c_str());
    return nullptr;
  }
  std::vector<std::string> files;
  // Entries that are not strings are skipped without a warning; the rest keep the record's order
  // in the chain.
  for (const eng::Json& f : (*j)["files"])
    if (f.is_string()) files.push_back(f.get<std::string>());
  eng::FontRef font = eng::Font::load_chain(files);
  if (font) loaded[path] = font;
  return font;
}

eng::FontRef UIStyle::header_font() {
  // The loaded face carries the per-character fallbacks (the symbol face, then Symbola).
  static eng::FontRef font = [] {
    // This runs on the first call only. If the file fails to load, the default font is what gets
    // stored, so the file is not tried again while the program runs.
    eng::FontRef f = eng::Font::load(std::string(HEADER_FONT_PATH) + ".ttf");
    return f ? f : eng::Font::get_default();
  }();
  return font;
}

eng::FontRef UIStyle::subtitle_font() {
  static eng::FontRef font = [] {
    // Whichever face is chosen here stays for good, so unlike load_font_record itself, this path
    // does not retry a record that failed.
    eng::FontRef f = load_font_record(SUBTITLE_FONT_PATH);
    return f ? f : eng::Font::get_default();
  }();
  return font;
}

void UIStyle::apply_header_font(eng::Control* ctrl, int size) {
  if (!ctrl) return;
  ctrl->add_theme_font_override("font", header_font());
  if (size > 0) ctrl->add_theme_font_size_override("font_size", size);
}

void UIStyle::apply_subtitle_font(eng::Control* ctrl, int size) {
  if (!ctrl) return;
  ctrl->add_theme_font_override("font", subtitle_font());
  if (size > 0) ctrl->add_theme_font_size_override("font_size", size);
}

// ---------------------------------------------------------------- style boxes

std::shared_ptr<eng::StyleBox> UIStyle::card_unit(bool selected, bool hovered) {
  // With the textured theme on, every card gets the same panel image, and selected and hovered
  // make no difference.
  if (USE_TEXTURED_THEME) return textured("Inner_Panel", 40, 40, 40, 40, 18, 18, 16, 16);
  std::shared_ptr<StyleBoxFlat> box;
  if (selected) {
    box = flat(PANEL_BG_RAISED, GOLD_BRIGHT, 2, 1, 2, 3, 10, 14, 12, 14, 12);
    shadow(*box, with_alpha(GOLD_BRIGHT, 0.25), 8);
  } else if (hovered) {
    box = flat(lighten(PANEL_BG, 0.06), GOLD_BRIGHT, 2, 2, 2, 2, 10, 14, 12, 14, 12);
    shadow(*box, SHADOW, 6, {0, 2});
  } else {
    box = flat(PANEL_BG, GOLD_DIM, 2, 1, 2, 3, 10, 14, 12, 14, 12);
    shadow(*box, SHADOW, 4);
  }
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::portrait_inset() {
  // PORTRAIT_BG has alpha 0, so the fill is fully transparent and the gold border does the
  // framing, 2 wide at the top and 1 on the other sides.
  return flat(PORTRAIT_BG, with_alpha(GOLD, 0.55), 1, 2, 1, 1, 6, -1, -1, -1, -1);
}

// The other builders return a new box the caller may adjust. This one is shared, so a change to it
// would reach everything that uses the record.
std::shared_ptr<eng::StyleBox> UIStyle::portrait_frame_sprite() { return stylebox_record("portrait_frame_sprite"); }

std::shared_ptr<StyleBoxFlat> UIStyle::chip_slot(bool selected, bool locked) {
  std::shared_ptr<StyleBoxFlat> box;
  // Locked is tested first, so a slot that is both locked and selected looks locked. The three
  // states share corner radius 6 and content margins of 4; only colours, border width and shadow
  // tell them apart.
  if (locked) {
    box = flat(darken(PANEL_BG_INSET, 0.25), with_alpha(GOLD_DIM, 0.45), 2, 2, 2, 2, 6, 4, 4, 4, 4);
  } else if (selected) {
    box = flat(SLOT_BG, GOLD_BRIGHT, 3, 3, 3, 3, 6, 4, 4, 4, 4);
    shadow(*box, with_alpha(GOLD_BRIGHT, 0.2), 4);
  } else {
    box = flat(PANEL_BG_INSET, GOLD_DIM, 2, 2, 2, 2, 6, 4, 4, 4, 4);
  }
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::chip_icon(bool enabled, bool hovered) {
  // A disabled icon is filled with 0.82 of the panel colour, so red goes from 0.095 to about
  // 0.078. It also has a fainter border and no shadow call.
  Color fill = enabled ? PANEL_BG : darken(PANEL_BG, 0.18);
  Color border = with_alpha(GOLD_DIM, enabled ? 0.9 : 0.75);
  // Hovering counts only for an enabled icon; a disabled one keeps its dark look under the
  // pointer.
  if (enabled && hovered) {
    fill = lighten(PANEL_BG, 0.05);
    border = GOLD_BRIGHT;
  }
  auto box = flat(fill, border, 2, 1, 2, 2, 8, 8, 8, 8, 8);
  if (enabled) shadow(*box, SHADOW, 3);
  return box;
}

std::shared_ptr<eng::StyleBox> UIStyle::panel_details() {
  if (USE_TEXTURED_THEME) {
    auto box = textured("Tooltip_Box", 40, 40, 30, 30, 20, 20, 18, 18);
    // The cast relies on textured building a StyleBoxTexture even though it returns the base type.
    // If textured ever makes another kind of box, this line must change with it.
    static_cast<StyleBoxTexture&>(*box).modulate_color = Color(0.96f, 0.93f, 0.88f);
    return box;
  }
  auto box = flat(PANEL_BG_INSET, GOLD_DIM, 2, 1, 2, 2, 8, 14, 10, 14, 10);
  shadow(*box, SHADOW, 3);
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::tab_active() {
  auto box = flat(PANEL_BG_RAISED, GOLD_BRIGHT, 2, 1, 2, 3, 8, 16, 8, 16, 8);
  box->shadow_size = 0;
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::tab_inactive(bool hovered) {
  Color fill = hovered ? lighten(PANEL_BG, 0.03) : PANEL_BG;
  // The alpha of 0.9 replaces each gold's own, 1 for GOLD and 0.85 for GOLD_DIM, so hovering
  // changes the hue but not the opacity. Content margins match tab_active's, 16 at the sides and 8
  // above and below.
  Color border = with_alpha(hovered ? GOLD : GOLD_DIM, 0.9);
  return flat(fill, border, 2, 1, 2, 2, 8, 16, 8, 16, 8);
}

std::shared_ptr<StyleBoxFlat> UIStyle::card_branch(Color accent) {
  // The border keeps 65% of the accent and takes 35% of GOLD: an accent red of 1.0 becomes 1.0 -
  // 0.18 x 0.35 = 0.937. The accent's own alpha has no effect, since with_alpha sets 0.95
  // afterwards.
  auto box = flat(PANEL_BG, with_alpha(blend(accent, GOLD, 0.35), 0.95), 2, 1, 2, 3, 10, 18, 16, 18, 16);
  shadow(*box, SHADOW_DEEP, 8, {0, 3});
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::panel_banner() {
  auto box = flat(PANEL_BG_RAISED, GOLD_BRIGHT, 3, 2, 3, 4, 12, 28, 18, 28, 18);
  shadow(*box, SHADOW_DEEP, 14, {0, 5});
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::panel_book_spread() {
  auto box = flat(BOOK_FRAME, GOLD_DIM, 3, 2, 3, 4, 14, 22, 22, 22, 22);
  shadow(*box, SHADOW_DEEP, 22, {0, 8});
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::panel_book_page() {
  auto box = flat(PARCHMENT_BG, PARCHMENT_INSET, 2, 1, 2, 3, 8, 22, 18, 22, 18);
  shadow(*box, Color(0, 0, 0, 0.3f), 4, {0, 2});
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::panel_book_page_image() {
  // panel_book_page makes a new box on each call, so clearing the margins here leaves text pages
  // with their 22 and 18.
  auto box = panel_book_page();
  box->set_content_margin_all(0);
  return box;
}

std::shared_ptr<StyleBoxFlat> UIStyle::panel_boss_intro() {
  auto box = flat(PANEL_BG, TEXT_WARN, 3, 2, 3, 4, 12, 24, 20, 24, 20);
  shadow(*box, SHADOW_DEEP, 20, {0, 8});
  return box;
}

// ---------------------------------------------------------------- golden pulse

bool UIStyle::has_golden_pulse(const eng::Control* btn) {
  if (!btn) return false;
  const eng::TweenRef* tw = eng::get_meta_as<eng::TweenRef>(btn, GOLDEN_PULSE_KEY);
  // The key alone proves nothing, because a finished or killed tween can still be stored under it.
  // Only a valid tween counts, so apply_golden_pulse can start again over a stale entry.
  return tw && *tw && (*tw)->is_valid();
}

void UIStyle::apply_golden_pulse(eng::Control* btn) {
  // A second tween would write to the same self_modulate, and its set_meta would replace the first
  // one's reference, leaving remove_golden_pulse unable to find and stop the first.
  if (!GOLDEN_PULSE_ENABLED || !btn || btn->is_queued_for_deletion() || has_golden_pulse(btn)) return;
  eng::TweenRef tw = eng::create_tween(btn);
  if (!tw || !tw->is_valid()) return;
  tw->set_loops(0);
  // The two steps of 0.7 s make a cycle of 1.4 s. The first starts from whatever tint the control
  // has, the second ends at white, so later cycles run between white and gold.
  tw->tween_property(btn, &btn->self_modulate, GOLDEN_PULSE_TINT, GOLDEN_PULSE_HALF_CYCLE)
      .set_trans(eng::TransitionType::SINE)
      .set_ease(eng::EaseType::IN_OUT);
  tw->tween_property(btn, &btn->self_modulate, Color::white(), GOLDEN_PULSE_HALF_CYCLE)
      .set_trans(eng::TransitionType::SINE)
      .set_ease(eng::EaseType::IN_OUT);
  // Storing the tween is what lets has_golden_pulse and remove_golden_pulse find it. It comes
  // after the validity check, so a failed creation leaves no key behind.
  btn->set_meta(GOLDEN_PULSE_KEY, tw);
}

void UIStyle::remove_golden_pulse(eng::Control* btn) {
  if (!btn || btn->is_queued_for_deletion()) return;
  if (const eng::TweenRef* tw = eng::get_meta_as<eng::TweenRef>(btn, GOLDEN_PULSE_KEY)) {
    // The tween is stopped before its key is removed, since tw may refer to the stored entry that
    // remove_meta drops.
    if (*tw) (*tw)->kill();
    btn->remove_meta(GOLDEN_PULSE_KEY);
  }
  // A killed tween leaves the tint wherever the pulse stood, so it is reset here. This also runs
  // when no pulse was found, and then clears any other self_modulate the control had.
  btn->self_modulate = Color::white();
}

// ---------------------------------------------------------------- chip pairing footer

std::unique_ptr<eng::Control> UIStyle::build_chip_pairs_footer(const std::string& pairs_text, bool centered) {
  if (pairs_text.empty()) return nullptr;
  auto box = std::make_unique<eng::VBoxContainer>("PairsFooter");
  box->add_theme_constant_override("separation", 3);
  box->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // The filter is set on the box and again on each child, so that no part of the footer takes the
  // mouse from the control it sits in.
  box->mouse_filter = eng::MouseFilter::IGNORE;
  auto* rule = box->add_new<eng::HSeparator>("Rule");
  rule->mouse_filter = eng::MouseFilter::IGNORE;
  const eng::HorizontalAlignment align = centered ? eng::HorizontalAlignment::CENTER : eng::HorizontalAlignment::LEFT;
  auto* caption = box->add_new<eng::Label>("Caption", "PAIRS WITH");
  // The size is fixed when the footer is built, from the style current at that moment: at scale
  // 1.4, 11 becomes 15.4 and is cut to 15, and the 14 below becomes 19. A footer built earlier
  // does not follow a later change of style.
  apply_header_font(caption, font_px(11));
  caption->add_theme_color_override("font_color", GOLD_DIM);
  caption->set_horizontal_alignment(align);
  caption->mouse_filter = eng::MouseFilter::IGNORE;
  auto* names = box->add_new<eng::Label>("Pairs", pairs_text);
  apply_subtitle_font(names, font_px(14));
  names->add_theme_color_override("font_color", TEXT_DIM);
  // The pairing text can be of any length, so it wraps at words instead of running past the
  // footer's width.
  names->set_autowrap_mode(eng::AutowrapMode::WORD);
  names->set_horizontal_alignment(align);
  names->mouse_filter = eng::MouseFilter::IGNORE;
  return box;
}
