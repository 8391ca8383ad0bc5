/*
 * Lays the text out on demand and draws it. The size, the counts, the vertical origin and the
 * drawing all go through get_layout(), which compares a snapshot of the layout inputs with the
 * previous one and rebuilds only on a difference, so the public fields can be changed at any time
 * without a notification. Colours, outline, box height and visible_characters are not in the
 * snapshot, since they matter only in origin(), get_rect() or _draw(). A new field that affects
 * the layout must be added to both the Key and the options.
 */
#include "engine/label.h"

#include <algorithm>
#include <cctype>

#include "engine/canvas.h"

namespace eng {
namespace {
std::string to_upper(const std::string& s) {
  std::string out = s;
  // Bytes from 0x80 up are parts of multi-byte UTF-8 characters and pass unchanged, so "né"
  // becomes "Né".
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

const FontRef& Label2D::get_font() const {
  // The result is a reference, so even "no font" needs an object that outlives the call.
  static const FontRef none;
  if (font) return font;
  static const FontRef def = Font::get_default();
  return def ? def : none;
}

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
  // laid_out_ forces the first layout even if the label's inputs happen to equal a default Key.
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

int Label2D::get_total_character_count() const {
  int n = 0;
  for (const TextLine& l : get_layout().lines) n += static_cast<int>(utf8_decode(l.text).size());
  return n;
}

Vec2 Label2D::origin() const {
  const TextLayout& l = get_layout();
  double y = 0.0;
  // A box of height 100 around 40 of text gives y = 30 for CENTER and 60 for BOTTOM; text taller
  // than the box stays at 0 and runs out below.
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
  // Cut a copy, because the cached layout must keep the full text for later frames and for the
  // counts.
  TextLayout cut = l;
  int left = visible_characters;
  for (TextLine& line : cut.lines) {
    // Counted in code points, not bytes, so no character is split. With 5 visible and lines "abc"
    // and "defg", the first uses 3 and the second is cut to "de"; later lines become empty.
    std::vector<uint32_t> cps = utf8_decode(line.text);
    if (static_cast<int>(cps.size()) > left) line.text = utf8_encode(cps, 0, static_cast<size_t>(std::max(0, left)));
    left = std::max(0, left - static_cast<int>(cps.size()));
  }
  canvas.draw_text(cut, origin(), font_color, outline_size, outline_color);
}

}  // namespace eng
