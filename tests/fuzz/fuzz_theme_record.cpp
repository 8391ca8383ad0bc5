// The theme and style-box loaders on any text: they never crash, every number they keep is one
// the renderer can draw, every box draws a bounded amount at any size and after the UI scale,
// and a theme they accept saves as text that loads back to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/render/canvas.h"
#include "engine/platform/fs.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "fuzz_common.h"

namespace {

// Counts what a box draws and fails on a point that is not finite.
class CheckingCanvas : public eng::Canvas {
 public:
  // Sums the points of every draw call on this canvas. check_box makes a new canvas for each draw,
  // so the total is that of one box at one size.
  size_t points = 0;
  // Two opposite corners are enough: the other two are made of the same x and y values.
  void draw_rect(const eng::Rect2& r, eng::Color, bool, double) override { check({r.position, r.end()}); }
  // A circle or an arc counts as one point, its centre, whatever its radius or segment count.
  void draw_circle(eng::Vec2 c, double, eng::Color, bool, double, int) override { check({c}); }
  void draw_arc(eng::Vec2 c, double, double, double, int, eng::Color, double) override { check({c}); }
  void draw_line(eng::Vec2 a, eng::Vec2 b, eng::Color, double) override { check({a, b}); }
  void draw_polyline(const std::vector<eng::Vec2>& p, eng::Color, double) override { check(p); }
  void draw_polygon(const std::vector<eng::Vec2>& p, eng::Color) override { check(p); }
  void draw_polygon_colors(const std::vector<eng::Vec2>& p, const std::vector<eng::Color>&) override { check(p); }
  void draw_triangles(const std::vector<eng::Vec2>& p, const std::vector<eng::Color>&) override { check(p); }
  // Each textured rectangle adds four points, two for the target and two for the source, which is
  // the factor 4 in MOST_POINTS.
  void draw_texture_rect(const eng::Texture*, const eng::Rect2& d, const eng::Rect2& s, eng::Color, bool) override {
    check({d.position, d.end(), s.position, s.end()});
  }
  void draw_string(const std::string&, eng::Vec2 p, int, eng::Color, int, eng::Color) override { check({p}); }

 private:
  void check(const std::vector<eng::Vec2>& pts) {
    points += pts.size();
    for (eng::Vec2 p : pts)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) fuzz::mismatch("a box drew a point that is not finite", "");
  }
};

// More than a box of at most 4096 tiles per cell and 32 segments per corner can draw.
constexpr size_t MOST_POINTS = 9 * 4096 * 4 + 64 * 1024;

// Both bounds are allowed. The test is a negated "inside" check because NaN fails every
// comparison: it is reported here, while "v < lo || v > hi" would let it through.
void in_range(double v, double lo, double hi, const char* what) {
  if (!(v >= lo && v <= hi)) fuzz::mismatch(what, std::to_string(v));
}

// Checks the stored numbers first, then draws the box. A box that is neither flat nor a texture
// box gets the margin check and the draws only.
void check_box(const eng::StyleBox& box) {
  for (double m : box.content_margin) in_range(m, -eng::MAX_RECORD_LENGTH, eng::MAX_RECORD_LENGTH, "content margin");
  if (auto* f = dynamic_cast<const eng::StyleBoxFlat*>(&box)) {
    in_range(f->corner_detail, 1, eng::MAX_CORNER_DETAIL, "corner detail");
    for (int k = 0; k < 4; ++k) {
      in_range(f->border_width[k], 0, eng::MAX_RECORD_LENGTH, "border width");
      in_range(f->corner_radius[k], 0, eng::MAX_RECORD_LENGTH, "corner radius");
      in_range(f->expand_margin[k], -eng::MAX_RECORD_LENGTH, eng::MAX_RECORD_LENGTH, "expand margin");
    }
    in_range(f->shadow_size, 0, eng::MAX_RECORD_LENGTH, "shadow size");
    in_range(f->glow_size, 0, eng::MAX_RECORD_LENGTH, "glow size");
    // Alpha has its own upper bound of 1, separate from the limit of the three colour channels.
    for (eng::Color c : {f->bg_color, f->border_color, f->shadow_color, f->glow_color}) {
      for (float ch : {c.r, c.g, c.b}) in_range(ch, 0, eng::MAX_COLOR_CHANNEL, "colour channel");
      in_range(c.a, 0, 1, "alpha");
    }
  }
  if (auto* t = dynamic_cast<const eng::StyleBoxTexture*>(&box)) {
    for (int k = 0; k < 4; ++k) {
      in_range(t->texture_margin[k], 0, eng::MAX_RECORD_LENGTH, "texture margin");
      in_range(t->expand_margin[k], -eng::MAX_RECORD_LENGTH, eng::MAX_RECORD_LENGTH, "expand margin");
    }
  }
  // At a control's size, at none, and after the UI scale.
  eng::StyleBoxRef scaled = box.duplicate();
  // The scale goes onto a duplicate, so the box itself is still drawn unscaled below. The scaled
  // copy is judged by what it draws; its fields are not put through the range checks again.
  scaled->apply_scale(1.4);
  // The cast gives both list entries the same pointer type, which the braced list needs to
  // compile.
  for (const eng::StyleBox* b : {&box, static_cast<const eng::StyleBox*>(scaled.get())}) {
    // Two boxes at three sizes make six draws, one of them into a rectangle without any area.
    for (const eng::Rect2& r : {eng::Rect2(10, 20, 300, 80), eng::Rect2(0, 0, 0, 0), eng::Rect2(-5, -5, 1920, 1080)}) {
      CheckingCanvas canvas;
      b->draw(canvas, r);
      if (canvas.points > MOST_POINTS) fuzz::mismatch("a box drew too much", std::to_string(canvas.points));
      (void)b->content_rect(r);
    }
  }
}

// Walks the theme through its JSON form, which supplies the type and item names. A default font
// size of -1 is accepted although it lies outside the size range.
void check_theme(const eng::Theme& theme) {
  if (theme.default_font_size != -1) in_range(theme.default_font_size, eng::MIN_FONT_SIZE, eng::MAX_FONT_SIZE, "default font size");
  const eng::Json j = eng::theme_to_json(theme);
  for (const auto& [type, items] : j["types"].items()) {
    if (items.contains("font_sizes"))
      for (const auto& [name, size] : items["font_sizes"].items())
        in_range(size.get<double>(), eng::MIN_FONT_SIZE, eng::MAX_FONT_SIZE, "font size");
    if (items.contains("constants"))
      for (const auto& [name, v] : items["constants"].items())
        in_range(v.get<double>(), -eng::MAX_RECORD_LENGTH, eng::MAX_RECORD_LENGTH, "constant");
    if (items.contains("styleboxes"))
      for (const auto& [name, v] : items["styleboxes"].items())
        if (eng::StyleBoxRef box = theme.get_stylebox(name, type)) check_box(*box);
  }
}

}  // namespace

// Runs once per input in the same process. Text that does not parse or that the theme loader
// refuses is a normal end; only a broken promise goes to mismatch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet_once();
  // An empty asset folder: fonts, textures and named boxes a record points at are not there.
  static const bool rooted = [] {
    const auto dir = std::filesystem::temp_directory_path() / "riftsquad-fuzz-theme-assets";
    std::filesystem::create_directories(dir);
    eng::fs::set_asset_root(dir.string());
    return true;
  }();
  (void)rooted;
  // The length is passed on because the input has no terminating zero and may hold zero bytes
  // inside.
  auto json = eng::parse_json(std::string(reinterpret_cast<const char*>(data), size));
  if (!json) return 0;
  // The same value is tried as a single box and then as a theme, so each input reaches both
  // loaders. Being refused as a box does not end the run.
  if (eng::StyleBoxRef box = eng::style_box_from_json(*json)) check_box(*box);
  eng::ThemeRef theme = eng::theme_from_json(*json);
  if (!theme) return 0;
  check_theme(*theme);
  // The first save is the yardstick, not the input, whose layout may differ from what the writer
  // produces. Loading and saving once more must give exactly this text.
  const std::string text = fuzz::saved_text(eng::theme_to_json(*theme));
  auto reread = eng::parse_json(text);
  // The next step dereferences the parsed value, so mismatch must not return here; the same holds
  // for the reloaded theme below.
  if (!reread) fuzz::mismatch("saved theme does not parse", text);
  eng::ThemeRef back = eng::theme_from_json(*reread);
  if (!back) fuzz::mismatch("saved theme is refused", text);
  if (fuzz::saved_text(eng::theme_to_json(*back)) != text) fuzz::mismatch("saved theme text not stable", text);
  return 0;
}
