// The frame the one-screen previews and checks share: --help answered with the usage alone,
// Escape (not a repeat) quits with 0, other key presses go to on_key, a hint label at the top
// left, and without a display an interactive preview quits 0.5 s after its first presentation.
// Screenshots go into --shots=DIR (default "screenshots" in the user folder).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/os.h"
#include "engine/render/image.h"
#include "engine/ui/control.h"

namespace eng {
class Label;
class SceneTree;
}  // namespace eng

namespace preview {

// The options the screen previews read alike. A preview's parser hands each argument here first:
// NOT_MINE for any other option, READ when the value was taken, BAD (with `error` filled) for a
// value out of bounds: --ui-scale from 1.0 to 2.0, --shot a .png path, --texts a .txt path (the
// screen's visible texts, written when the shot is taken), --seconds 0 or more.
enum class ViewOption { NOT_MINE, READ, BAD };
ViewOption read_view_option(const std::string& arg, double& ui_scale, std::string& shot_path,
                            std::string& texts_path, double& seconds, std::string& error);
// --texts is written with the shot, so it wants --shot too; false (with `error` filled) without.
bool texts_go_with_shot(const std::string& shot_path, const std::string& texts_path, std::string& error);
// The visible texts of the whole tree (eng::dump_texts) written to `path`; false (with a
// warning) when they could not be.
bool save_texts(eng::SceneTree& tree, const std::string& path);
// Whether the user arguments ask for the usage; a preview that does prints it (answer_help) and
// quits 0 before it reads or writes anything.
bool asks_help(const std::vector<std::string>& args);
void answer_help(const std::string& usage, eng::SceneTree& tree);
// --canvas-width=N: the canvas width to show instead of the scale's own, a whole number of
// pixels within what the viewport allows (1440 to 2520 at the height 1080). 0 until given.
ViewOption read_canvas_width(const std::string& arg, double& width, std::string& error);
// The canvas a preview shows: `width` when one was given, else the scale's own width.
double canvas_width_or(double width, double scale_width);
// A finite decimal number and nothing after it.
bool read_real(const std::string& s, double& out);
// The value of "PREFIXvalue", or nullopt when `arg` does not start with the prefix.
std::optional<std::string> option_value(const std::string& arg, const char* prefix);

// A scene's options, read by its `parse` from the user arguments into `opt`; false (with `error`
// filled) for a bad one, which the scene refuses once it is in the tree.
template <class Options>
bool read_user_options(std::optional<Options> (*parse)(const std::vector<std::string>&, std::string&), Options& opt,
                       std::string& error) {
  std::optional<Options> o = parse(eng::os::user_args(), error);
  if (o) opt = *o;
  return o.has_value();
}
// Prints the tagged `error` and the BAD OPTIONS result, and quits with 1.
void refuse_options(const char* tag, const std::string& error, eng::SceneTree& tree);

// The screenshot folder the user arguments name, created with its parents; "" when it cannot be.
std::string shot_folder(const std::vector<std::string>& args);
// The frame rendered and downscaled to at most MAX_SHOT_WIDTH pixels wide (and at most half
// size); nullopt when it could not be rendered.
constexpr double MAX_SHOT_WIDTH = 960.0;
std::optional<eng::Image> capture_frame(eng::SceneTree& tree);
// That frame saved as PNG; false when it could not be.
bool save_shot(eng::SceneTree& tree, const std::string& path);

class PreviewScene : public eng::Control {
 public:
  static constexpr double HEADLESS_QUIT_SECONDS = 0.5;

  PreviewScene(const std::string& name, std::string usage, bool interactive);
  void _ready() override;
  void _process(double delta) override;

 protected:
  virtual void start() = 0;
  virtual void on_key(int /*keycode*/) {}
  // Marks the first presentation (the headless timer counts from it).
  void presented();
  void set_hint(const std::string& text);
  eng::Label* hint_label() const;
  void finish(int code);
  bool finished() const { return _finished; }

 private:
  std::string _usage;
  bool _interactive;
  bool _finished = false;
  double _first_present = -1.0;
  eng::Handle<eng::Label> _hint;
};

}  // namespace preview
