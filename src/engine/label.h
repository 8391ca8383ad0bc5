// A text label node: its local origin is the top-left corner of its box. With a box width the
// text aligns, wraps and shortens inside it; without one the box fits the text. The layout is
// rebuilt only when something it depends on changes.
#pragma once
#include <string>

#include "engine/node2d.h"
#include "engine/text.h"

namespace eng {

class Label2D : public Node2D {
 public:
  using Node2D::Node2D;

  std::string text;
  FontRef font;  // null: the default font
  int font_size = 16;
  Color font_color = Color::white();
  int outline_size = 0;  // stroke width in pixels, half of it outside the glyphs
  Color outline_color = Color::black();
  HorizontalAlignment horizontal_alignment = HorizontalAlignment::LEFT;
  VerticalAlignment vertical_alignment = VerticalAlignment::TOP;
  Vec2 size;              // box; a zero width fits the text, a zero height fits the lines
  bool autowrap = false;  // needs a box width
  bool ellipsis = false;  // shorten what does not fit with "…"
  int max_lines_visible = 0;  // 0 = all
  double line_spacing = 0.0;
  bool uppercase = false;
  // Characters drawn (typewriter effect); < 0 draws all. The layout stays that of the full text.
  int visible_characters = -1;

  const FontRef& get_font() const;
  const TextLayout& get_layout() const;
  // Width of the box (or of the text) x height of the laid-out lines.
  Vec2 get_content_size() const { return get_layout().size; }
  double get_content_height() const { return get_layout().size.y; }
  int get_line_count() const { return static_cast<int>(get_layout().lines.size()); }
  int get_total_character_count() const;
  // The rectangle drawn, in local coordinates.
  Rect2 get_rect() const;

  void _draw(Canvas& canvas) override;
  const char* get_class() const override { return "Label2D"; }

 private:
  struct Key {
    std::string text;
    uint64_t font_id = 0;
    int font_size = 0;
    double width = 0.0;
    bool wrap = false, ellipsis = false, uppercase = false;
    int max_lines = 0;
    double line_spacing = 0.0;
    HorizontalAlignment align = HorizontalAlignment::LEFT;
    bool operator==(const Key&) const = default;
  };
  Key current_key() const;
  Vec2 origin() const;
  mutable Key key_;
  mutable TextLayout layout_;
  mutable bool laid_out_ = false;
};

}  // namespace eng
