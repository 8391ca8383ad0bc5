// Style boxes: how a panel, a button state or a slot is painted behind its content, and how far
// the content sits in from its edges (content margins; -1 takes the box's own default: the
// border widths of a flat box, the texture margins of a nine-slice box).
//
// StyleBoxFlat: a rectangle with a fill, a border of per-side widths (drawn inside the rectangle,
// or outside it with border_outside), rounded corners, a soft drop shadow with an offset and a
// glow (a soft halo of its own colour around the box).
// StyleBoxTexture: a nine-slice image: the corners stay, the edges and the middle stretch or
// repeat as tiles (TILE_FIT adjusts the tile size so a whole number fits), tinted.
//
// Record files (JSON through the record code) describe both; see load_style_box.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/control.h"
#include "engine/core/math.h"
#include "engine/core/record.h"
#include "engine/render/texture.h"

namespace eng {

class Canvas;

enum Corner : int { CORNER_TOP_LEFT = 0, CORNER_TOP_RIGHT = 1, CORNER_BOTTOM_RIGHT = 2, CORNER_BOTTOM_LEFT = 3 };

class StyleBox : public std::enable_shared_from_this<StyleBox> {
 public:
  virtual ~StyleBox() = default;

  // Content margins by Side (left, top, right, bottom); < 0 = the box's default.
  double content_margin[4] = {-1, -1, -1, -1};
  void set_content_margin_all(double m);
  double get_margin(Side side) const;
  Vec2 get_minimum_size() const;   // margins left+right, top+bottom
  Vec2 get_offset() const;         // left, top margin
  Rect2 content_rect(const Rect2& rect) const;

  virtual void draw(Canvas& canvas, const Rect2& rect) const = 0;
  virtual std::shared_ptr<StyleBox> duplicate() const = 0;
  virtual const char* get_kind() const = 0;
  // Multiplies the margins (content margins, texture margins) by `factor`, once per box: a
  // second call does nothing and returns false.
  bool apply_scale(double factor);
  bool is_scale_applied() const { return scale_applied_; }
  // Tells the controls that use this box that it changed after they were laid out.
  void emit_changed();

 protected:
  virtual double default_margin(Side) const { return 0.0; }
  virtual void scale_own_margins(double) {}
  bool scale_applied_ = false;
};
using StyleBoxRef = std::shared_ptr<StyleBox>;

// Draws nothing; only margins.
class StyleBoxEmpty : public StyleBox {
 public:
  void draw(Canvas&, const Rect2&) const override {}
  StyleBoxRef duplicate() const override { return std::make_shared<StyleBoxEmpty>(*this); }
  const char* get_kind() const override { return "StyleBoxEmpty"; }
};

class StyleBoxFlat : public StyleBox {
 public:
  Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
  bool draw_center = true;
  Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
  double border_width[4] = {0, 0, 0, 0};    // by Side
  double corner_radius[4] = {0, 0, 0, 0};   // by Corner
  int corner_detail = 8;                    // segments per rounded corner
  Color shadow_color{0, 0, 0, 0.6f};
  double shadow_size = 0;
  Vec2 shadow_offset;
  Color glow_color{1, 1, 1, 0};
  double glow_size = 0;
  bool border_outside = false;   // the border is drawn outside the rectangle
  double expand_margin[4] = {0, 0, 0, 0};  // the drawn box reaches this far past the rectangle

  void set_border_width_all(double w);
  void set_corner_radius_all(double r);

  void draw(Canvas& canvas, const Rect2& rect) const override;
  StyleBoxRef duplicate() const override { return std::make_shared<StyleBoxFlat>(*this); }
  const char* get_kind() const override { return "StyleBoxFlat"; }

 protected:
  double default_margin(Side side) const override { return border_outside ? 0.0 : border_width[side]; }
};

enum class AxisStretch { STRETCH, TILE, TILE_FIT };

class StyleBoxTexture : public StyleBox {
 public:
  TextureRef texture;
  Rect2 region_rect;                          // part of the texture used; empty = all of it
  double texture_margin[4] = {0, 0, 0, 0};    // by Side: the fixed border of the image
  AxisStretch axis_stretch_horizontal = AxisStretch::STRETCH;
  AxisStretch axis_stretch_vertical = AxisStretch::STRETCH;
  Color modulate_color = Color::white();
  bool draw_center = true;
  double expand_margin[4] = {0, 0, 0, 0};

  void set_texture_margin_all(double m);

  void draw(Canvas& canvas, const Rect2& rect) const override;
  StyleBoxRef duplicate() const override { return std::make_shared<StyleBoxTexture>(*this); }
  const char* get_kind() const override { return "StyleBoxTexture"; }

 protected:
  double default_margin(Side side) const override { return texture_margin[side]; }
  void scale_own_margins(double factor) override;

 private:
  double source_scale_ = 1.0;  // drawn margins / image margins, after a scale
};

// Record form:
//   {"type": "StyleBoxFlat", "bg_color": [r, g, b, a] or "#rrggbbaa", "border_color": ...,
//    "border_width": n or [left, top, right, bottom], "corner_radius": n or [tl, tr, br, bl],
//    "content_margin": n or [l, t, r, b], "expand_margin": ..., "corner_detail": n,
//    "draw_center": bool, "shadow_color": ..., "shadow_size": n, "shadow_offset": [x, y],
//    "glow_color": ..., "glow_size": n, "border_outside": bool}
//   {"type": "StyleBoxTexture", "texture": "assets/ui/panel.png", "region": [x, y, w, h],
//    "texture_margin": n or [l, t, r, b], "content_margin": ..., "expand_margin": ...,
//    "axis_stretch_horizontal": "stretch" | "tile" | "tile_fit", "axis_stretch_vertical": ...,
//    "modulate_color": ..., "draw_center": bool}
//   {"type": "StyleBoxEmpty", "content_margin": ...}
// Unknown keys are ignored; a bad value keeps the default and logs a warning. A number past
// what the renderer can draw is held to the nearest it can, with a warning: lengths (widths,
// radii, margins, offsets, sizes, regions) to +-MAX_RECORD_LENGTH (never below 0 where a
// negative length means nothing), corner_detail to 1..MAX_CORNER_DETAIL, colour channels to
// 0..MAX_COLOR_CHANNEL and alpha to 0..1.
StyleBoxRef style_box_from_json(const Json& j, const std::string& where = "style box");
Json style_box_to_json(const StyleBox& box);
// `path` is an asset path with or without ".json" ("themes/styleboxes/portrait_frame"); looked
// up under the asset root, then under "assets/". Loaded boxes are shared per path, so a scale
// applied once reaches every user. nullptr and a warning when missing or malformed.
StyleBoxRef load_style_box(const std::string& path);

// Longer than any side of the screens the game draws on, and small enough that sizes, tile
// counts and whole-pixel casts made from it stay in range.
constexpr double MAX_RECORD_LENGTH = 4096.0;
constexpr int MAX_CORNER_DETAIL = 32;
// The renderer shows a channel up to 2: full, then the rest again in an additive pass.
constexpr double MAX_COLOR_CHANNEL = 2.0;

// `v` held to lo..hi; outside it (or not finite) warns, naming `key` and `where`.
double hold_record_number(double v, double lo, double hi, const std::string& key, const std::string& where);

// Colour values of records: [r, g, b], [r, g, b, a] (0-1) or "#rrggbb" / "#rrggbbaa". Channels
// past what the renderer shows are held to it; `held` (when given) is set then.
std::optional<Color> color_from_json(const Json& j, bool* held = nullptr);
Json color_to_json(Color c);
// Finds a record file: as given, with ".json", and under "assets/"; "" when none exists.
std::string find_record_file(const std::string& path);

}  // namespace eng
