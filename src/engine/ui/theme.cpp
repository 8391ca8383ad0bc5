/*
 * Stores theme values by type and name, supplies the built-in look, and converts themes to and
 * from JSON records. Every setter writes into the types_ table and moves one process-wide
 * generation number, which is how layout code learns of a change. The getters look at exactly one
 * type and report absence, leaving the walk along base types and other themes to the caller.
 * Loading feeds a record through the same setters, and fonts and style boxes that came from files
 * keep their paths, so that theme_to_json can write the references back.
 */
#include "engine/ui/theme.h"

#include <map>

#include "engine/platform/fs.h"
#include "engine/core/log.h"

namespace eng {
namespace {
// One counter serves all themes, so a change in one theme also moves the number seen by users of
// another.
uint64_t g_generation = 1;
}  // namespace

// Visible outside this file, unlike the counter itself, so other code can announce a change but
// cannot reset the number.
void bump_theme_generation() { ++g_generation; }
uint64_t Theme::generation() { return g_generation; }
void Theme::emit_changed() { bump_theme_generation(); }

void Theme::set_stylebox(const std::string& name, const std::string& type, StyleBoxRef box) {
  Items& items = types_[type];
  items.styleboxes[name] = std::move(box);
  // A box set directly no longer matches the record that an earlier box came from. If the old path
  // stayed, theme_to_json would write that path instead of this box.
  items.stylebox_paths.erase(name);
  emit_changed();
}
void Theme::set_stylebox_record(const std::string& name, const std::string& type, const std::string& path,
                                StyleBoxRef box) {
  // Must come before the path is stored, since set_stylebox erases the path kept under this name.
  set_stylebox(name, type, std::move(box));
  types_[type].stylebox_paths[name] = path;
}
void Theme::set_font(const std::string& name, const std::string& type, FontRef font) {
  types_[type].fonts[name] = std::move(font);
  emit_changed();
}
// Keeps the file list beside the loaded font because theme_to_json writes fonts from the lists,
// not from the font objects.
void Theme::set_font_files(const std::string& name, const std::string& type, const std::vector<std::string>& files) {
  types_[type].font_files[name] = files;
  set_font(name, type, Font::load_chain(files));
}
void Theme::set_font_size(const std::string& name, const std::string& type, int size) {
  types_[type].font_sizes[name] = size;
  emit_changed();
}
void Theme::set_color(const std::string& name, const std::string& type, Color color) {
  types_[type].colors[name] = color;
  emit_changed();
}
void Theme::set_constant(const std::string& name, const std::string& type, int value) {
  types_[type].constants[name] = value;
  emit_changed();
}

namespace {
// Returns a pointer into the map, or null when the name is absent, without inserting anything as
// operator[] would. The getters copy the value out at once, so no pointer outlives a later change
// to the map.
template <class M>
auto find_in(const M& m, const std::string& name) -> const typename M::mapped_type* {
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}
}  // namespace

// Null means that the type is unknown, the name is unknown, or a null box was stored; a caller
// cannot tell these apart.
StyleBoxRef Theme::get_stylebox(const std::string& name, const std::string& type) const {
  auto t = types_.find(type);
  if (t == types_.end()) return nullptr;
  auto* v = find_in(t->second.styleboxes, name);
  return v ? *v : nullptr;
}
FontRef Theme::get_font(const std::string& name, const std::string& type) const {
  auto t = types_.find(type);
  if (t == types_.end()) return nullptr;
  auto* v = find_in(t->second.fonts, name);
  return v ? *v : nullptr;
}
// An optional keeps a stored 0 distinct from a missing entry, which matters for constants too:
// "outline_size" 0 is a real value that ends the search.
std::optional<int> Theme::get_font_size(const std::string& name, const std::string& type) const {
  auto t = types_.find(type);
  if (t == types_.end()) return std::nullopt;
  auto* v = find_in(t->second.font_sizes, name);
  return v ? std::optional<int>(*v) : std::nullopt;
}
std::optional<Color> Theme::get_color(const std::string& name, const std::string& type) const {
  auto t = types_.find(type);
  if (t == types_.end()) return std::nullopt;
  auto* v = find_in(t->second.colors, name);
  return v ? std::optional<Color>(*v) : std::nullopt;
}
std::optional<int> Theme::get_constant(const std::string& name, const std::string& type) const {
  auto t = types_.find(type);
  if (t == types_.end()) return std::nullopt;
  auto* v = find_in(t->second.constants, name);
  return v ? std::optional<int>(*v) : std::nullopt;
}

void Theme::set_type_variation(const std::string& variation, const std::string& base_type) {
  // A type that is its own base would send a walk along the base types round in a circle.
  if (variation == base_type) return;
  types_[variation].base_type = base_type;
  emit_changed();
}
// Also gives an empty string for a type that has entries here but no base.
std::string Theme::get_type_variation_base(const std::string& type) const {
  auto t = types_.find(type);
  return t == types_.end() ? std::string() : t->second.base_type;
}

// ---- the built-in look ------------------------------------------------------------------------

namespace {

// Builds a box with the same border width and corner radius on all sides; margin_h goes to left
// and right, margin_v to top and bottom.
std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border, double bw, double radius, double margin_h, double margin_v) {
  auto b = std::make_shared<StyleBoxFlat>();
  b->bg_color = bg;
  b->border_color = border;
  b->set_border_width_all(bw);
  b->set_corner_radius_all(radius);
  b->content_margin[SIDE_LEFT] = b->content_margin[SIDE_RIGHT] = margin_h;
  b->content_margin[SIDE_TOP] = b->content_margin[SIDE_BOTTOM] = margin_v;
  return b;
}

// Fills a fresh theme through the public setters, so building it moves the generation number many
// times.
ThemeRef make_builtin() {
  auto t = std::make_shared<Theme>();
  t->default_font_size = 16;
  const Color text{0.92f, 0.92f, 0.92f, 1}, dim{0.6f, 0.6f, 0.6f, 1}, hover{1, 1, 1, 1};
  t->set_color("font_color", "Label", text);
  t->set_color("font_outline_color", "Label", Color::black());
  t->set_constant("outline_size", "Label", 0);
  t->set_constant("line_spacing", "Label", 0);

  // The four button states differ only in colours. Border 1, radius 4 and margins 10 and 6 are the
  // same in each, so a button keeps its size and its text stays put as the state changes; keep
  // them equal when editing one.
  t->set_stylebox("normal", "Button", flat({0.22f, 0.22f, 0.25f, 1}, {0.4f, 0.4f, 0.45f, 1}, 1, 4, 10, 6));
  t->set_stylebox("hover", "Button", flat({0.28f, 0.28f, 0.32f, 1}, {0.6f, 0.6f, 0.66f, 1}, 1, 4, 10, 6));
  t->set_stylebox("pressed", "Button", flat({0.16f, 0.16f, 0.18f, 1}, {0.7f, 0.7f, 0.76f, 1}, 1, 4, 10, 6));
  t->set_stylebox("disabled", "Button", flat({0.18f, 0.18f, 0.2f, 0.8f}, {0.3f, 0.3f, 0.32f, 1}, 1, 4, 10, 6));
  t->set_color("font_color", "Button", text);
  t->set_color("font_hover_color", "Button", hover);
  t->set_color("font_pressed_color", "Button", hover);
  t->set_color("font_hover_pressed_color", "Button", hover);
  t->set_color("font_disabled_color", "Button", dim);
  t->set_color("font_outline_color", "Button", Color::black());
  t->set_constant("outline_size", "Button", 0);
  t->set_constant("h_separation", "Button", 6);

  t->set_stylebox("panel", "Panel", flat({0.12f, 0.12f, 0.14f, 1}, {0, 0, 0, 0}, 0, 0, 0, 0));
  // Repeats the "Panel" box because no base type links the two here, and a getter looks at one
  // type only.
  t->set_stylebox("panel", "PanelContainer", flat({0.12f, 0.12f, 0.14f, 1}, {0, 0, 0, 0}, 0, 0, 0, 0));
  t->set_stylebox("panel", "TooltipPanel", flat({0.1f, 0.1f, 0.12f, 0.95f}, {0.5f, 0.5f, 0.55f, 1}, 1, 3, 8, 5));
  t->set_color("font_color", "TooltipLabel", text);
  t->set_font_size("font_size", "TooltipLabel", 15);

  // The box, grid and flow entries are repeated per type for the same reason: this theme registers
  // no type variations, so "VBoxContainer" would not find a value stored under "BoxContainer".
  t->set_constant("separation", "BoxContainer", 4);
  t->set_constant("separation", "VBoxContainer", 4);
  t->set_constant("separation", "HBoxContainer", 4);
  t->set_constant("h_separation", "GridContainer", 4);
  t->set_constant("v_separation", "GridContainer", 4);
  t->set_constant("h_separation", "FlowContainer", 4);
  t->set_constant("v_separation", "FlowContainer", 4);
  t->set_constant("h_separation", "HFlowContainer", 4);
  t->set_constant("v_separation", "HFlowContainer", 4);
  for (const char* m : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) t->set_constant(m, "MarginContainer", 0);

  t->set_stylebox("scroll", "VScrollBar", flat({0.1f, 0.1f, 0.12f, 0.6f}, {0, 0, 0, 0}, 0, 3, 0, 0));
  t->set_stylebox("grabber", "VScrollBar", flat({0.45f, 0.45f, 0.5f, 1}, {0, 0, 0, 0}, 0, 3, 0, 0));
  t->set_stylebox("grabber_highlight", "VScrollBar", flat({0.6f, 0.6f, 0.66f, 1}, {0, 0, 0, 0}, 0, 3, 0, 0));
  t->set_constant("scroll_bar_width", "VScrollBar", 10);

  // TabContainer sizes its tabs by the largest of these three boxes, so equal margins of 12 and 6
  // leave no state with spare room. The "panel" box below has margins of 8, which hold the page
  // off the border.
  t->set_stylebox("tab_selected", "TabContainer", flat({0.2f, 0.2f, 0.23f, 1}, {0.6f, 0.6f, 0.66f, 1}, 1, 4, 12, 6));
  t->set_stylebox("tab_unselected", "TabContainer", flat({0.14f, 0.14f, 0.16f, 1}, {0.3f, 0.3f, 0.33f, 1}, 1, 4, 12, 6));
  t->set_stylebox("tab_hovered", "TabContainer", flat({0.18f, 0.18f, 0.2f, 1}, {0.5f, 0.5f, 0.55f, 1}, 1, 4, 12, 6));
  t->set_stylebox("panel", "TabContainer", flat({0.12f, 0.12f, 0.14f, 1}, {0.3f, 0.3f, 0.33f, 1}, 1, 0, 8, 8));
  t->set_color("font_selected_color", "TabContainer", hover);
  t->set_color("font_unselected_color", "TabContainer", dim);
  t->set_color("font_hovered_color", "TabContainer", text);
  t->set_constant("tab_separation", "TabContainer", 2);

  t->set_stylebox("background", "ProgressBar", flat({0.1f, 0.1f, 0.12f, 1}, {0.3f, 0.3f, 0.33f, 1}, 1, 3, 0, 0));
  t->set_stylebox("fill", "ProgressBar", flat({0.35f, 0.6f, 0.35f, 1}, {0, 0, 0, 0}, 0, 3, 0, 0));
  t->set_color("font_color", "ProgressBar", text);

  t->set_stylebox("slider", "HSlider", flat({0.1f, 0.1f, 0.12f, 1}, {0.3f, 0.3f, 0.33f, 1}, 1, 3, 0, 3));
  t->set_stylebox("grabber_area", "HSlider", flat({0.35f, 0.45f, 0.6f, 1}, {0, 0, 0, 0}, 0, 3, 0, 3));
  t->set_stylebox("grabber", "HSlider", flat({0.85f, 0.85f, 0.9f, 1}, {0.3f, 0.3f, 0.33f, 1}, 1, 8, 8, 8));

  // One box object is shared by both separator types, so a change made to it shows in both. Only
  // the background is set; the other fields stay at the StyleBoxFlat defaults.
  auto sep = std::make_shared<StyleBoxFlat>();
  sep->bg_color = {0.4f, 0.4f, 0.45f, 1};
  t->set_stylebox("separator", "HSeparator", sep);
  t->set_stylebox("separator", "VSeparator", sep);
  t->set_constant("separation", "HSeparator", 4);
  t->set_constant("separation", "VSeparator", 4);
  t->set_constant("thickness", "HSeparator", 1);
  t->set_constant("thickness", "VSeparator", 1);
  return t;
}

}  // namespace

const ThemeRef& Theme::get_builtin() {
  // Built on the first call and kept for the rest of the program. Callers share the one object, so
  // a setter called through this reference changes the fallback look everywhere.
  static ThemeRef t = make_builtin();
  return t;
}

// ---- records ----------------------------------------------------------------------------------

namespace {

// Accepts one path or a list of paths. List entries that are not strings are skipped, so ["a.ttf",
// 5] yields one file. On false, `out` may still hold paths and should not be used.
bool font_files_from_json(const Json& v, std::vector<std::string>& out) {
  out.clear();
  if (v.is_string()) out.push_back(v.get<std::string>());
  else if (v.is_array())
    for (const Json& e : v)
      if (e.is_string()) out.push_back(e.get<std::string>());
  if (out.empty()) return false;
  // One path outside the assets rejects the whole list, not just that entry.
  for (const auto& f : out)
    if (!fs::is_safe_asset_path(f)) return false;
  return true;
}

}  // namespace

// Returns null only when the top level is not an object. A bad value deeper down is skipped and
// the rest of the theme still loads, so a non-null result does not mean the record was free of
// errors.
ThemeRef theme_from_json(const Json& j, const std::string& where) {
  if (!j.is_object()) {
    log_warning("Theme: %s is not an object", where.c_str());
    return nullptr;
  }
  auto t = std::make_shared<Theme>();
  if (j.contains("default_font")) {
    std::vector<std::string> files;
    if (font_files_from_json(j["default_font"], files)) {
      t->default_font_files = files;
      t->default_font = Font::load_chain(files);
    } else {
      log_warning("Theme: 'default_font' of %s wants asset paths", where.c_str());
    }
  }
  if (j.contains("default_font_size")) {
    // Zero or less says "no default", as when it is left out.
    const Json& v = j["default_font_size"];
    // The test above zero is made on the real number, so a fraction such as 0.5 counts as given.
    // The limits are applied before the cast because converting a real that is out of int's range
    // is undefined.
    if (!v.is_number()) log_warning("Theme: 'default_font_size' of %s wants a number", where.c_str());
    else if (v.get<double>() > 0)
      t->default_font_size = static_cast<int>(
          hold_record_number(v.get<double>(), MIN_FONT_SIZE, MAX_FONT_SIZE, "default_font_size", where));
  }
  if (j.contains("types") && j["types"].is_object()) {
    for (auto it = j["types"].begin(); it != j["types"].end(); ++it) {
      const std::string type = it.key();
      const Json& ty = it.value();
      if (!ty.is_object()) {
        log_warning("Theme: type '%s' of %s is not an object", type.c_str(), where.c_str());
        continue;
      }
      // Names the place for warnings, for example "'themes/default_theme' type 'Label'" when
      // called from load_theme.
      const std::string at = where + " type '" + type + "'";
      std::string base = json_string(ty, "base_type");
      // Only the setters create an entry in types_, so a type object with no base and no usable
      // values leaves no trace and is not written back.
      if (!base.empty()) t->set_type_variation(type, base);
      if (ty.contains("colors") && ty["colors"].is_object())
        for (auto c = ty["colors"].begin(); c != ty["colors"].end(); ++c) {
          bool held = false;
          // Two outcomes both warn, but a colour with channels past the limit is still stored in
          // its held form, while a value that is no colour is dropped.
          if (auto col = color_from_json(c.value(), &held)) {
            t->set_color(c.key(), type, *col);
            if (held)
              log_warning("Theme: colour '%s' of %s has channels past what can be drawn; held to 0-%g (alpha 0-1)",
                          c.key().c_str(), at.c_str(), MAX_COLOR_CHANNEL);
          } else {
            log_warning("Theme: colour '%s' of %s is not a colour", c.key().c_str(), at.c_str());
          }
        }
      // Both groups are name-to-number tables read alike; only the permitted range and the setter
      // differ.
      for (const char* group : {"font_sizes", "constants"}) {
        if (!ty.contains(group) || !ty[group].is_object()) continue;
        // Wrapped in std::string because comparing two char pointers with == would compare
        // addresses, not text.
        const bool sizes = std::string(group) == "font_sizes";
        for (auto c = ty[group].begin(); c != ty[group].end(); ++c) {
          if (!c.value().is_number()) {
            log_warning("Theme: '%s' of %s wants a number", c.key().c_str(), at.c_str());
            continue;
          }
          // Held as a real first: an int cannot take every number a record may hold.
          const double lo = sizes ? MIN_FONT_SIZE : -MAX_RECORD_LENGTH;
          const double hi = sizes ? MAX_FONT_SIZE : MAX_RECORD_LENGTH;
          const int v = static_cast<int>(hold_record_number(c.value().get<double>(), lo, hi, c.key(), at));
          if (sizes) t->set_font_size(c.key(), type, v);
          else t->set_constant(c.key(), type, v);
        }
      }
      if (ty.contains("fonts") && ty["fonts"].is_object())
        for (auto c = ty["fonts"].begin(); c != ty["fonts"].end(); ++c) {
          std::vector<std::string> files;
          // Goes through set_font_files rather than set_font, so the paths survive a save.
          if (font_files_from_json(c.value(), files)) t->set_font_files(c.key(), type, files);
          else log_warning("Theme: font '%s' of %s wants asset paths", c.key().c_str(), at.c_str());
        }
      if (ty.contains("styleboxes") && ty["styleboxes"].is_object())
        for (auto c = ty["styleboxes"].begin(); c != ty["styleboxes"].end(); ++c) {
          // A string names a style box record of its own; anything else is read as a box written
          // inline. The path is checked before the file is touched, and when no box comes back the
          // name stays absent, so lookups fall through to the next theme.
          if (c.value().is_string()) {
            std::string p = c.value().get<std::string>();
            if (!fs::is_safe_asset_path(p)) {
              log_warning("Theme: style box '%s' of %s is outside the assets", p.c_str(), at.c_str());
            } else if (StyleBoxRef b = load_style_box(p)) {
              t->set_stylebox_record(c.key(), type, p, b);
            }
          } else if (StyleBoxRef b = style_box_from_json(c.value(), "style box '" + c.key() + "' of " + at)) {
            // No path is kept here, so this box is written back in full inside the theme.
            t->set_stylebox(c.key(), type, b);
          }
        }
    }
  }
  return t;
}

// Writes only what is set, so a reloaded theme leaves the same gaps for fallback. The tables are
// std::map, which makes the order of names the same on each save.
Json theme_to_json(const Theme& theme) {
  Json j = Json::object();
  if (!theme.default_font_files.empty()) j["default_font"] = theme.default_font_files;
  // The default of -1 stands for "none" and is left out, matching how theme_from_json treats zero
  // or less.
  if (theme.default_font_size > 0) j["default_font_size"] = theme.default_font_size;
  Json types = Json::object();
  for (const auto& [type, items] : theme.types_) {
    Json ty = Json::object();
    if (!items.base_type.empty()) ty["base_type"] = items.base_type;
    if (!items.colors.empty()) {
      Json c = Json::object();
      for (const auto& [k, v] : items.colors) c[k] = color_to_json(v);
      ty["colors"] = c;
    }
    if (!items.font_sizes.empty()) ty["font_sizes"] = items.font_sizes;
    if (!items.constants.empty()) ty["constants"] = items.constants;
    if (!items.font_files.empty()) ty["fonts"] = items.font_files;
    if (!items.styleboxes.empty()) {
      Json s = Json::object();
      for (const auto& [k, v] : items.styleboxes) {
        // A kept path wins over the box's contents, so edits made to the box in place are not
        // written with the theme. A null box without a path is left out.
        if (auto p = items.stylebox_paths.find(k); p != items.stylebox_paths.end()) s[k] = p->second;
        else if (v) s[k] = style_box_to_json(*v);
      }
      ty["styleboxes"] = s;
    }
    types[type] = ty;
  }
  j["types"] = types;
  return j;
}

ThemeRef load_theme(const std::string& path) {
  // Holds strong references, so a loaded theme lives until the program ends and later edits to its
  // file are not picked up. The key is the path as given: two spellings of one record load two
  // separate themes.
  static std::map<std::string, ThemeRef> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::string file = find_record_file(path);
  if (file.empty()) {
    log_warning("Theme: no theme record '%s'", path.c_str());
    return nullptr;
  }
  auto j = read_json_file(file);
  if (!j) {
    log_warning("Theme: theme record '%s' is not valid JSON", path.c_str());
    return nullptr;
  }
  ThemeRef t = theme_from_json(*j, "'" + path + "'");
  // Failures are not remembered, so a missing or broken record is tried again, and warned about
  // again, on the next call.
  if (t) loaded[path] = t;
  return t;
}

// Returns whether the write succeeded. The cache in load_theme is untouched, so a theme already
// loaded from that file stays as it was.
bool save_theme(const Theme& theme, const std::string& file_path) {
  return write_json_file(file_path, theme_to_json(theme));
}

}  // namespace eng
