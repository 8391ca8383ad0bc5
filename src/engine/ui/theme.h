// Themes: a table from (type, name) to a style box, font, font size, colour or constant.
// Types are control theme types ("Button", "Label", "PanelContainer", ...) or named variations
// ("TitleLabel") that name a base type; a lookup of a variation falls back along its base types.
// Controls look values up in order: their own override, the nearest ancestor's theme (their own
// first), the tree's default theme (Gui::set_default_theme), then the built-in theme.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"
#include "engine/ui/style_box.h"
#include "engine/render/text.h"

namespace eng {

class Theme {
 public:
  void set_stylebox(const std::string& name, const std::string& type, StyleBoxRef box);
  // A style box loaded from its own record: the theme keeps the record's path, so writing the
  // theme back names the record instead of copying the box in.
  void set_stylebox_record(const std::string& name, const std::string& type, const std::string& path,
                           StyleBoxRef box);
  void set_font(const std::string& name, const std::string& type, FontRef font);
  void set_font_size(const std::string& name, const std::string& type, int size);
  void set_color(const std::string& name, const std::string& type, Color color);
  void set_constant(const std::string& name, const std::string& type, int value);

  // Direct lookups in this theme (no base types); null / nullopt when absent.
  StyleBoxRef get_stylebox(const std::string& name, const std::string& type) const;
  FontRef get_font(const std::string& name, const std::string& type) const;
  std::optional<int> get_font_size(const std::string& name, const std::string& type) const;
  std::optional<Color> get_color(const std::string& name, const std::string& type) const;
  std::optional<int> get_constant(const std::string& name, const std::string& type) const;

  void set_type_variation(const std::string& variation, const std::string& base_type);
  // The base type of a variation ("" when `type` is not a variation here).
  std::string get_type_variation_base(const std::string& type) const;

  // Fallbacks for every type.
  FontRef default_font;
  std::vector<std::string> default_font_files;
  int default_font_size = -1;

  // A font given by its files (kept so the theme can be written back as a record).
  void set_font_files(const std::string& name, const std::string& type, const std::vector<std::string>& files);
  // Tells controls that the theme changed (setters do this themselves).
  void emit_changed();

  // The neutral look every control falls back to.
  static const std::shared_ptr<Theme>& get_builtin();
  // Bumped by every change of any theme or style box; the layout refreshes when it moves.
  static uint64_t generation();

 private:
  friend Json theme_to_json(const Theme& theme);
  struct Items {
    std::map<std::string, StyleBoxRef> styleboxes;
    std::map<std::string, std::string> stylebox_paths;  // boxes that came from a record of their own
    std::map<std::string, FontRef> fonts;
    std::map<std::string, std::vector<std::string>> font_files;
    std::map<std::string, int> font_sizes;
    std::map<std::string, Color> colors;
    std::map<std::string, int> constants;
    std::string base_type;
  };
  std::map<std::string, Items> types_;
};
using ThemeRef = std::shared_ptr<Theme>;

// Record form:
//   {"default_font": "assets/fonts/x.ttf" or ["a.ttf", "b.ttf"], "default_font_size": 18,
//    "types": {
//      "Label": {"colors": {"font_color": [r, g, b, a]}, "font_sizes": {"font_size": 18},
//                "fonts": {"font": "assets/fonts/x.ttf"}, "constants": {"outline_size": 0},
//                "styleboxes": {"normal": {style box record} or "themes/styleboxes/name"}},
//      "TitleLabel": {"base_type": "Label", "font_sizes": {"font_size": 28}}}}
// A font is a file path or a list of paths tried in order (per-glyph fallback).
ThemeRef theme_from_json(const Json& j, const std::string& where = "theme");
Json theme_to_json(const Theme& theme);
// `path` as for load_style_box ("themes/default_theme"). Shared per path.
ThemeRef load_theme(const std::string& path);
bool save_theme(const Theme& theme, const std::string& file_path);

}  // namespace eng
