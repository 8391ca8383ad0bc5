// Fonts and text layout over SDL_ttf. A font is a chain of faces: each character is drawn with the
// first face that has it, so a header face falls back to a broader one for symbols (★ ✓ ✕ ⬆ ⚠ ▶
// → ∞ ×). Layout handles line breaks, word wrap, ellipsis and alignment; rendered lines are kept
// in a cache keyed by their content, in white, and tinted when drawn, so fades cost nothing.
// The default face is DejaVu Sans, read from the asset folder ("assets/fonts/") and else from
// the system's copy.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

// The sizes a face is drawn at; a size outside is drawn at the nearest of them.
constexpr int MIN_FONT_SIZE = 1;
constexpr int MAX_FONT_SIZE = 512;

enum class HorizontalAlignment { LEFT, CENTER, RIGHT };
enum class VerticalAlignment { TOP, CENTER, BOTTOM };

class Font;
using FontRef = std::shared_ptr<const Font>;

struct TextLayoutOptions {
  double width = 0.0;      // box width; 0 = no limit (no wrap, no ellipsis)
  bool wrap = false;       // break lines at spaces (and inside words that alone are too wide)
  bool ellipsis = false;   // shorten a line that does not fit with "…"
  int max_lines = 0;       // 0 = no limit; with ellipsis the last kept line ends in "…"
  HorizontalAlignment align = HorizontalAlignment::LEFT;
  double line_spacing = 0.0;  // extra pixels between lines
};

struct TextImage;

struct TextLine {
  std::string text;
  double x = 0.0;  // left edge inside the layout box (alignment applied)
  double y = 0.0;  // top edge
  double width = 0.0;
  // The line's rendered picture, kept with the layout by the renderer once drawn, for the text,
  // size and outline it was made for (a copied layout with shortened text makes its own).
  mutable std::shared_ptr<const TextImage> image;
  mutable std::string image_text;
  mutable int image_size = -1;
  mutable int image_outline = -1;
};

struct TextLayout {
  FontRef font;
  int font_size = 0;
  std::vector<TextLine> lines;
  double line_height = 0.0;
  double ascent = 0.0;
  Vec2 size;               // box width (the given width, else the widest line) x total height
  bool truncated = false;  // lines were dropped or shortened
};

// White text of one line, ready to be tinted: the fill and (when asked) the outline, placed
// relative to the line's top-left corner.
struct TextImage {
  TextureRef fill;
  TextureRef outline;
  Vec2 fill_offset;
  Vec2 outline_offset;
};

class Font : public std::enable_shared_from_this<Font> {
 public:
  // Use load / get_default; public for make_shared.
  explicit Font(std::vector<std::string> faces);
  ~Font();

  // A font file (asset path or absolute) followed by the default fallbacks. nullptr and a
  // warning when the file is missing or unreadable (the warning once per file and run, so a
  // face that is not installed costs one line). Loaded fonts are shared per path.
  static FontRef load(const std::string& path);
  // A chain of several files, tried in this order, then the default fallbacks. Missing files
  // are left out of the chain (each warned about once); nullptr when none of them loads.
  static FontRef load_chain(const std::vector<std::string>& paths);
  // DejaVu Sans (never null; without any font file it measures and draws nothing).
  static FontRef get_default();
  static FontRef get_default_bold();
  // Where a default face lives: the asset folder's copy, else the system's, else "".
  static std::string find_font_file(const std::string& file_name);

  const std::vector<std::string>& get_faces() const { return faces_; }
  bool is_usable() const { return !faces_.empty(); }
  bool has_glyph(uint32_t codepoint) const;
  // Index of the face that draws this character (0 when none has it: the primary's box).
  int face_for(uint32_t codepoint) const;

  double get_height(int size) const;  // ascent + descent of the primary face
  double get_ascent(int size) const;
  double get_descent(int size) const;
  // Size of the text without wrapping (explicit line breaks still break).
  Vec2 get_string_size(const std::string& text, int size) const;
  double get_line_width(const std::string& line, int size) const;

  TextLayout layout(const std::string& text, int size, const TextLayoutOptions& options = {}) const;
  double get_wrapped_height(const std::string& text, int size, double width, double line_spacing = 0.0) const;
  int get_wrapped_line_count(const std::string& text, int size, double width) const;

  // One line rendered in white; `outline_size` is the stroke width (half outside the glyphs).
  std::shared_ptr<const TextImage> render_line(const std::string& line, int size, int outline_size = 0) const;

  uint64_t id() const { return id_; }

 private:
  std::vector<std::string> faces_;
  uint64_t id_;
};

// Splits UTF-8 into code points (malformed bytes become U+FFFD).
std::vector<uint32_t> utf8_decode(const std::string& s);
std::string utf8_encode(const std::vector<uint32_t>& cps, size_t from = 0, size_t count = std::string::npos);

}  // namespace eng
