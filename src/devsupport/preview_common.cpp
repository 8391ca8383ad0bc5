/*
 * Reads the options the previews have in common, saves frames and texts, and runs the life of a
 * preview scene. Values go through option_value and, for numbers, read_real; the option readers
 * write to the caller's variables only after a value has passed its checks. A PreviewScene answers
 * --help first, otherwise sets up its keys and hint and hands over to start(). It ends through
 * finish(), which Escape, the headless timer and the derived scene can all reach, so the _finished
 * flag decides which call sets the exit code.
 */
#include "devsupport/preview_common.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/core/input.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"

namespace preview {

// The prefix carries its own "=", which keeps similar names apart: "--shots=x" does not match
// "--shot=". An argument that is just the prefix gives an empty string, not nullopt, so the caller
// still has to judge an empty value.
std::optional<std::string> option_value(const std::string& arg, const char* prefix) {
  const std::string p(prefix);
  if (arg.size() < p.size() || arg.compare(0, p.size(), p) != 0) return std::nullopt;
  return arg.substr(p.size());
}

// The parse must end at the terminator, so "1.5x" fails, and isfinite refuses the "inf" and "nan"
// that strtod accepts. `out` can be overwritten even when the result is false, which is why the
// callers here read into a local first.
bool read_real(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

ViewOption read_view_option(const std::string& arg, double& ui_scale, std::string& shot_path,
                            std::string& texts_path, double& seconds, std::string& error) {
  if (auto v = option_value(arg, "--ui-scale=")) {
    double s = 0;
    if (!read_real(*v, s) || s < 1.0 || s > 2.0) {
      error = "--ui-scale wants a number from 1.0 to 2.0, got '" + *v + "'";
      return ViewOption::BAD;
    }
    ui_scale = s;
    return ViewOption::READ;
  }
  if (auto v = option_value(arg, "--shot=")) {
    // Five characters are the least that leave a name before the extension: ".png" alone is
    // refused. The size test must come first, since size() - 4 would wrap around on a shorter
    // string.
    if (v->size() < 5 || v->substr(v->size() - 4) != ".png") {
      error = "--shot wants a .png path, got '" + *v + "'";
      return ViewOption::BAD;
    }
    shot_path = *v;
    return ViewOption::READ;
  }
  if (auto v = option_value(arg, "--texts=")) {
    if (v->size() < 5 || v->substr(v->size() - 4) != ".txt") {
      error = "--texts wants a .txt path, got '" + *v + "'";
      return ViewOption::BAD;
    }
    texts_path = *v;
    return ViewOption::READ;
  }
  if (auto v = option_value(arg, "--seconds=")) {
    double s = 0;
    if (!read_real(*v, s) || s < 0) {
      error = "--seconds wants a number of seconds, got '" + *v + "'";
      return ViewOption::BAD;
    }
    seconds = s;
    return ViewOption::READ;
  }
  return ViewOption::NOT_MINE;
}

// Ask this once all arguments are read, as --texts may come before --shot on the command line.
bool texts_go_with_shot(const std::string& shot_path, const std::string& texts_path, std::string& error) {
  if (texts_path.empty() || !shot_path.empty()) return true;
  error = "--texts are written with the shot: give --shot too";
  return false;
}

bool save_texts(eng::SceneTree& tree, const std::string& path) {
  if (eng::fs::write_file_atomic(path, eng::dump_texts(tree.get_root()))) return true;
  eng::log_warning("cannot write the screen's texts to %s", path.c_str());
  return false;
}

bool asks_help(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--help") != args.end();
}

void answer_help(const std::string& usage, eng::SceneTree& tree) {
  eng::print_line("%s", usage.c_str());
  tree.quit(0);
}

ViewOption read_canvas_width(const std::string& arg, double& width, std::string& error) {
  auto v = option_value(arg, "--canvas-width=");
  if (!v) return ViewOption::NOT_MINE;
  // Rounded so that a limit such as 1440 compares as a whole number and is itself accepted,
  // whatever the product's last digits are.
  const double lo = std::round(eng::Viewport::DESIGN_HEIGHT * eng::Viewport::MIN_ASPECT);
  const double hi = std::round(eng::Viewport::DESIGN_HEIGHT * eng::Viewport::MAX_ASPECT);
  double w = 0;
  if (!read_real(*v, w) || w != std::floor(w) || w < lo || w > hi) {
    error = eng::strprintf("--canvas-width wants a whole number from %.0f to %.0f, got '%s'", lo, hi, v->c_str());
    return ViewOption::BAD;
  }
  width = w;
  return ViewOption::READ;
}

double canvas_width_or(double width, double scale_width) { return width > 0.0 ? width : scale_width; }

// Only requests the quit and then returns, so the caller has to leave its own setup afterwards.
void refuse_options(const char* tag, const std::string& error, eng::SceneTree& tree) {
  eng::print_line("%s %s", tag, error.c_str());
  eng::print_line("=== RESULT: %s ===", "BAD OPTIONS");
  tree.quit(1);
}

// The last --shots= wins when several are given. An empty result means there is nowhere to write,
// and callers must check for it before joining a file name.
std::string shot_folder(const std::vector<std::string>& args) {
  std::string dir = "user://screenshots";
  for (const std::string& a : args)
    if (auto v = option_value(a, "--shots=")) dir = *v;
  const std::string path = eng::fs::globalize(dir);
  if (!eng::fs::make_dirs(path)) {
    eng::log_warning("cannot create the screenshot folder %s", path.c_str());
    return "";
  }
  return path;
}

std::optional<eng::Image> capture_frame(eng::SceneTree& tree) {
  std::optional<eng::Image> full = eng::render_tree_to_image(tree);
  if (!full) return std::nullopt;
  // The smaller factor wins: a frame 2520 wide gets 960 / 2520, about 0.38, and comes out 960
  // wide, while one of 1280 gets 0.5 and comes out 640 wide.
  const double factor = std::min(0.5, MAX_SHOT_WIDTH / full->width);
  return eng::downscale_image(*full, factor);
}

bool save_shot(eng::SceneTree& tree, const std::string& path) {
  std::optional<eng::Image> img = capture_frame(tree);
  return img && eng::save_png(*img, path);
}

PreviewScene::PreviewScene(const std::string& name, std::string usage, bool interactive)
    : eng::Control(name), _usage(std::move(usage)), _interactive(interactive) {}

// Order matters here. Help returns before start(), so a derived scene builds nothing for it. The
// hint exists before start(), so start() may already call set_hint, and it is moved to the last
// child afterwards because later children draw on top.
void PreviewScene::_ready() {
  const std::vector<std::string>& args = eng::os::user_args();
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    eng::print_line("%s", _usage.c_str());
    finish(0);
    return;
  }
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  if (_interactive) {
    get_tree()->get_gui().add_input_hook(
        [this](const eng::InputEvent& ev) {
          // Releases, repeats and keys after the finish are passed on. Any other key press returns
          // true, even when on_key does nothing with it.
          if (!ev.is_key() || !ev.pressed || ev.echo || _finished) return false;
          if (ev.keycode == eng::KEY_ESCAPE) finish(0);
          else on_key(ev.keycode);
          return true;
        },
        this);
  }
  if (_interactive) {
    auto* hint = add_new<eng::Label>("Hint");
    hint->set_position({16, 8});
    hint->add_theme_font_size_override("font_size", 14);
    // Keeps the label from taking mouse input meant for the screen under it.
    hint->mouse_filter = eng::MouseFilter::IGNORE;
    _hint = hint;
  }
  start();
  // Drawn over the screen under test.
  if (eng::Label* l = _hint.get()) move_child(l, get_child_count() - 1);
}

void PreviewScene::set_hint(const std::string& text) {
  if (eng::Label* l = _hint.get()) l->set_text(text);
}

// Null for a preview that is not interactive, and before _ready has made the label.
eng::Label* PreviewScene::hint_label() const { return _hint.get(); }

// The derived scene has to call this, or the headless timer never starts. Repeated calls keep the
// first time, so calling it on each frame does not push the quit back.
void PreviewScene::presented() {
  if (_first_present < 0 && get_tree()) _first_present = get_tree()->get_wall_time();
}

// With a first presentation at 2.0 s, the first call at 2.5 s or later quits. A preview that is
// not interactive gets no timer and must call finish itself. A derived scene that overrides
// _process has to call this one too.
void PreviewScene::_process(double) {
  if (_finished || !_interactive || _first_present < 0) return;
  if (eng::os::has_feature("headless") && get_tree()->get_wall_time() - _first_present >= HEADLESS_QUIT_SECONDS)
    finish(0);
}

// The first code stands: a finish(0) after a finish(1) changes nothing.
void PreviewScene::finish(int code) {
  if (_finished) return;
  _finished = true;
  if (eng::SceneTree* tree = get_tree()) tree->quit(code);
}

}  // namespace preview
