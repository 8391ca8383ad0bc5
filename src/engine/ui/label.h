// Text labels. Label2D is a plain 2D node (world text, damage numbers): its local origin is the
// top-left corner of its box; with a box width the text aligns, wraps and shortens inside it.
// Label is the control: its font, size and colours come from the theme ("font", "font_size",
// "font_color", "font_outline_color", "outline_size", "line_spacing", style box "normal") or
// per-control overrides; its minimum size is its text's (the wrapped height at its width when
// wrapping, one line's height when it shortens with an ellipsis). Both rebuild their layout only
// when something it depends on changes.
#pragma once
#include <string>

#include "engine/ui/control.h"
#include "engine/core/node2d.h"
#include "engine/render/text.h"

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
  // Height of the laid-out lines.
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

enum class AutowrapMode { OFF, WORD };
enum class OverrunBehavior { NO_TRIMMING, TRIM_ELLIPSIS };

class Label : public Control {
 public:
  explicit Label(std::string name = {}, std::string text = {});

  void set_text(const std::string& text);
  const std::string& get_text() const { return text_; }
  void set_autowrap_mode(AutowrapMode mode);
  AutowrapMode get_autowrap_mode() const { return autowrap_; }
  void set_text_overrun_behavior(OverrunBehavior b);
  OverrunBehavior get_text_overrun_behavior() const { return overrun_; }
  void set_horizontal_alignment(HorizontalAlignment a);
  HorizontalAlignment get_horizontal_alignment() const { return h_align_; }
  void set_vertical_alignment(VerticalAlignment a);
  void set_max_lines_visible(int lines);
  // Characters drawn (typewriter); < 0 draws all. The layout stays that of the whole text.
  void set_visible_characters(int count);
  int get_visible_characters() const { return visible_chars_; }
  int get_total_character_count() const;

  // Measurements of the text as laid out in the current width.
  int get_line_count() const;
  double get_line_height() const;
  // Height of the text wrapped at `width` with this label's font (no layout change).
  double measure_wrapped_height(double width) const;
  const TextLayout& get_text_layout() const;

  Vec2 _get_minimum_size() const override;
  void _size_changed() override;
  void _theme_changed() override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "Label"; }
  const char* get_class() const override { return "Label"; }

 private:
  struct Key {
    std::string text;
    uint64_t font_id = 0;
    int font_size = 0;
    double width = 0.0;
    bool wrap = false, ellipsis = false;
    int max_lines = 0;
    double line_spacing = 0.0;
    HorizontalAlignment align = HorizontalAlignment::LEFT;
    bool operator==(const Key&) const = default;
  };
  Key key_for(double width) const;
  void changed();

  std::string text_;
  AutowrapMode autowrap_ = AutowrapMode::OFF;
  OverrunBehavior overrun_ = OverrunBehavior::NO_TRIMMING;
  HorizontalAlignment h_align_ = HorizontalAlignment::LEFT;
  VerticalAlignment v_align_ = VerticalAlignment::TOP;
  int max_lines_ = 0;
  int visible_chars_ = -1;
  double laid_width_ = -1;
  mutable Key key_;
  mutable TextLayout layout_;
  mutable bool laid_out_ = false;
};

}  // namespace eng
