/*
 * Lays out and draws text for a scene node and for a themed control. Both keep one finished layout
 * beside a key of the inputs it was made from; get_layout and get_text_layout build a fresh key
 * and lay out again only when it differs. Counting and drawing go through those two methods, so
 * they agree on the line breaks. Label2D has public fields and relies on the key alone to notice a
 * change, while Label's setters also drop the layout and, where the size may change, ask for a new
 * minimum size.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cctype>

#include "engine/render/canvas.h"
#include "engine/ui/style_box.h"
#include <cmath>

namespace eng {
namespace {
// Changes ASCII letters only. Bytes from 0x80 up belong to multi-byte UTF-8 characters and are
// left alone, so "é" stays as it is. The casts matter because std::toupper is undefined for
// negative values.
std::string to_upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Returns a reference, so the fallbacks are statics that outlive the call. The default font is
// fetched once, on the first call without a font of its own, and that result is kept.
const FontRef& Label2D::get_font() const {
  static const FontRef none;
  if (font) return font;
  static const FontRef def = Font::get_default();
  return def ? def : none;
}

// Must hold every input that get_layout hands to the font; one left out would leave an old layout
// on screen. Colours, outline, vertical alignment and visible_characters are absent because they
// apply only while drawing.
Label2D::Key Label2D::current_key() const {
  Key k;
  k.text = text;
  k.font_id = get_font() ? get_font()->id() : 0;
  k.font_size = font_size;
  k.width = size.x;
  k.wrap = autowrap;
  k.ellipsis = ellipsis;
  k.uppercase = uppercase;
  k.max_lines = max_lines_visible;
  k.line_spacing = line_spacing;
  k.align = horizontal_alignment;
  return k;
}

const TextLayout& Label2D::get_layout() const {
  Key k = current_key();
  // The flag covers the first call, when key_ holds mere defaults and could match by chance.
  if (laid_out_ && k == key_) return layout_;
  key_ = k;
  laid_out_ = true;
  const FontRef& f = get_font();
  if (!f) {
    layout_ = TextLayout{};
    return layout_;
  }
  TextLayoutOptions o;
  o.width = size.x;
  o.wrap = autowrap;
  o.ellipsis = ellipsis;
  o.max_lines = max_lines_visible;
  o.align = horizontal_alignment;
  o.line_spacing = line_spacing;
  layout_ = f->layout(uppercase ? to_upper(text) : text, font_size, o);
  return layout_;
}

// Counts code points in the laid-out lines, not bytes of the text. _draw uses up
// visible_characters in the same unit, so raising it to this total shows everything.
int Label2D::get_total_character_count() const {
  int n = 0;
  for (const TextLine& l : get_layout().lines) n += static_cast<int>(utf8_decode(l.text).size());
  return n;
}

// Only y is worked out, as horizontal alignment is left to the layout. With a box 100 high and
// text 40 high, CENTER gives 30 and BOTTOM 60; text taller than the box starts at the top.
Vec2 Label2D::origin() const {
  const TextLayout& l = get_layout();
  double y = 0.0;
  if (size.y > l.size.y) {
    if (vertical_alignment == VerticalAlignment::CENTER) y = (size.y - l.size.y) * 0.5;
    else if (vertical_alignment == VerticalAlignment::BOTTOM) y = size.y - l.size.y;
  }
  return {0.0, y};
}

Rect2 Label2D::get_rect() const {
  const TextLayout& l = get_layout();
  return {Vec2(), {std::max(size.x, l.size.x), std::max(size.y, l.size.y)}};
}

void Label2D::_draw(Canvas& canvas) {
  if (text.empty() || visible_characters == 0) return;
  const TextLayout& l = get_layout();
  if (visible_characters < 0) {
    canvas.draw_text(l, origin(), font_color, outline_size, outline_color);
    return;
  }
  // Cut a copy, since the cached layout must keep the full text. With 7 visible characters and
  // lines of 5 and 4, the first stays whole, the second keeps 2, and later lines become empty.
  TextLayout cut = l;
  int left = visible_characters;
  for (TextLine& line : cut.lines) {
    std::vector<uint32_t> cps = utf8_decode(line.text);
    if (static_cast<int>(cps.size()) > left) line.text = utf8_encode(cps, 0, static_cast<size_t>(std::max(0, left)));
    left = std::max(0, left - static_cast<int>(cps.size()));
  }
  canvas.draw_text(cut, origin(), font_color, outline_size, outline_color);
}

}  // namespace eng

// ---- the control ------------------------------------------------------------------------------

namespace eng {

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
  mouse_filter = MouseFilter::IGNORE;
}

void Label::changed() {
  laid_out_ = false;
  update_minimum_size();
}

void Label::set_text(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  changed();
}
void Label::set_autowrap_mode(AutowrapMode mode) {
  if (mode == autowrap_) return;
  autowrap_ = mode;
  changed();
}
void Label::set_text_overrun_behavior(OverrunBehavior b) {
  if (b == overrun_) return;
  overrun_ = b;
  changed();
}
void Label::set_horizontal_alignment(HorizontalAlignment a) {
  h_align_ = a;
  // No new minimum size is requested for a sideways shift of the lines.
  laid_out_ = false;
}
void Label::set_vertical_alignment(VerticalAlignment a) { v_align_ = a; }
void Label::set_max_lines_visible(int lines) {
  if (lines == max_lines_) return;
  max_lines_ = lines;
  changed();
}
// Read only while drawing, so a typewriter effect can change it each frame without a new layout.
void Label::set_visible_characters(int count) { visible_chars_ = count; }

void Label::_theme_changed() { laid_out_ = false; }

Label::Key Label::key_for(double width) const {
  Key k;
  k.text = text_;
  FontRef f = get_theme_font();
  k.font_id = f ? f->id() : 0;
  k.font_size = get_theme_font_size();
  k.wrap = autowrap_ != AutowrapMode::OFF;
  k.ellipsis = overrun_ == OverrunBehavior::TRIM_ELLIPSIS;
  // Width counts only when it affects the result: a left-aligned label without wrapping or
  // ellipsis keeps its layout while being resized.
  k.width = (k.wrap || k.ellipsis || h_align_ != HorizontalAlignment::LEFT) ? width : 0.0;
  k.max_lines = max_lines_;
  k.line_spacing = get_theme_constant("line_spacing");
  k.align = h_align_;
  return k;
}

const TextLayout& Label::get_text_layout() const {
  double w = get_size().x;
  if (StyleBoxRef sb = get_theme_stylebox("normal")) w -= sb->get_minimum_size().x;
  Key k = key_for(std::max(0.0, w));
  if (laid_out_ && k == key_) return layout_;
  key_ = k;
  laid_out_ = true;
  FontRef f = get_theme_font();
  if (!f) {
    layout_ = TextLayout{};
    return layout_;
  }
  TextLayoutOptions o;
  o.width = k.width;
  // Before the label has a width there is nothing to wrap against, so wrapping is switched off.
  o.wrap = k.wrap && k.width > 0;
  o.ellipsis = k.ellipsis;
  o.max_lines = k.max_lines;
  o.align = k.align;
  o.line_spacing = k.line_spacing;
  layout_ = f->layout(text_, k.font_size, o);
  return layout_;
}

int Label::get_total_character_count() const {
  int n = 0;
  for (const TextLine& l : get_text_layout().lines) n += static_cast<int>(utf8_decode(l.text).size());
  return n;
}
int Label::get_line_count() const { return static_cast<int>(get_text_layout().lines.size()); }
double Label::get_line_height() const { return get_text_layout().line_height; }

// Asks the font directly and leaves the cache alone. The width is that of the text itself: style
// box padding is not subtracted, and the line limit is not applied.
double Label::measure_wrapped_height(double width) const {
  FontRef f = get_theme_font();
  if (!f) return 0.0;
  return f->get_wrapped_height(text_, get_theme_font_size(), width, get_theme_constant("line_spacing"));
}

Vec2 Label::_get_minimum_size() const {
  FontRef f = get_theme_font();
  Vec2 pad;
  if (StyleBoxRef sb = get_theme_stylebox("normal")) pad = sb->get_minimum_size();
  if (!f) return pad;
  const int size = get_theme_font_size();
  const double spacing = get_theme_constant("line_spacing");
  if (autowrap_ != AutowrapMode::OFF) {
    // As tall as the text wrapped at the current width; no width of its own.
    double w = get_size().x - pad.x;
    // With no width yet, one line's height stands in; _size_changed asks again once a width
    // arrives.
    double h = w > 0 ? get_text_layout().size.y : f->get_height(size);
    return Vec2{0.0, h} + pad;
  }
  if (overrun_ == OverrunBehavior::TRIM_ELLIPSIS) {
    // Laid out without a width just to count lines. Three lines limited to 2, at height 20 and
    // spacing 4, need 2 * 20 + 1 * 4 = 44. The width stays 0 so that the label can shrink.
    TextLayout l = f->layout(text_, size);
    int lines = static_cast<int>(l.lines.size());
    if (max_lines_ > 0) lines = std::min(lines, max_lines_);
    return Vec2{0.0, lines * f->get_height(size) + std::max(0, lines - 1) * spacing} + pad;
  }
  TextLayoutOptions o;
  o.max_lines = max_lines_;
  o.line_spacing = spacing;
  return f->layout(text_, size, o).size + pad;
}

void Label::_size_changed() {
  // Wrapped text grows or shrinks with the width.
  if (autowrap_ != AutowrapMode::OFF && get_size().x != laid_width_) {
    laid_width_ = get_size().x;
    update_minimum_size();
  }
}

void Label::_draw(Canvas& canvas) {
  Rect2 box{Vec2(), get_size()};
  if (StyleBoxRef sb = get_theme_stylebox("normal")) {
    sb->draw(canvas, box);
    box = sb->content_rect(box);
  }
  // Checked after the style box, so an empty label still shows its background.
  if (text_.empty() || visible_chars_ == 0) return;
  const TextLayout& l = get_text_layout();
  Vec2 origin = box.position;
  // key_ is current only after the get_text_layout call above. A width of 0 there means the layout
  // had nothing to align within, so the shift is done here; otherwise it would be applied twice.
  if (h_align_ != HorizontalAlignment::LEFT && l.size.x < box.size.x && key_.width == 0) {
    origin.x += h_align_ == HorizontalAlignment::CENTER ? (box.size.x - l.size.x) * 0.5 : box.size.x - l.size.x;
  }
  if (box.size.y > l.size.y) {
    // Rounded down to keep the offset whole: 25 spare pixels give 12.
    if (v_align_ == VerticalAlignment::CENTER) origin.y += std::floor((box.size.y - l.size.y) * 0.5);
    else if (v_align_ == VerticalAlignment::BOTTOM) origin.y += box.size.y - l.size.y;
  }
  const Color color = get_theme_color("font_color");
  const int outline = get_theme_constant("outline_size");
  const Color outline_color = get_theme_color("font_outline_color");
  if (visible_chars_ < 0) {
    canvas.draw_text(l, origin, color, outline, outline_color);
    return;
  }
  TextLayout cut = l;
  int left = visible_chars_;
  for (TextLine& line : cut.lines) {
    std::vector<uint32_t> cps = utf8_decode(line.text);
    if (static_cast<int>(cps.size()) > left) line.text = utf8_encode(cps, 0, static_cast<size_t>(std::max(0, left)));
    left = std::max(0, left - static_cast<int>(cps.size()));
  }
  canvas.draw_text(cut, origin, color, outline, outline_color);
}

}  // namespace eng
