// The program shell: engine options (parsed before a lone "--"), the scene registry, the
// backend (SDL window or headless) and the main loop.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/draw_stats.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace eng {

struct AppOptions {
  bool headless = false;
  std::string scene;            // developer scene name; empty = main scene
  bool list_scenes = false;
  bool help = false;
  bool version = false;
  std::string user_dir;         // empty = SDL's per-user preference folder
  std::string asset_root;       // empty = next to the executable, then the build's asset folder
  int fixed_fps = 0;            // 0 = real clock
  double quit_after = -1.0;     // seconds on the frame clock; < 0 = never
  std::optional<uint64_t> seed;
  std::string screenshot;       // PNG path
  double screenshot_after = 0.0;
  std::string capture_frames;   // folder for a numbered PNG of every frame
  std::string capture_video;    // MP4 encoded by ffmpeg when it is installed
  bool draw_stats = false;       // print what drawing costs, once a second
  std::vector<std::string> user_args;
};

// Parses argv. On a bad option or value returns nullopt and fills `error` with a clear message.
std::optional<AppOptions> parse_options(const std::vector<std::string>& args, std::string& error);
std::string usage_text();

using SceneFactory = std::function<std::unique_ptr<Node>()>;

class SceneRegistry {
 public:
  static void add(const std::string& name, const std::string& description, SceneFactory factory);
  static const SceneFactory* find(const std::string& name);
  static std::vector<std::pair<std::string, std::string>> list();  // sorted by name
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool init() = 0;
  // False when the user closed the window.
  virtual bool poll_events(SceneTree& tree) = 0;
  virtual void render(SceneTree& tree) = 0;
  virtual bool save_screenshot(SceneTree& tree, const std::string& path) = 0;
  // On the real clock a window skips frames that show nothing new and never outruns the display.
  virtual void set_frame_pacing(bool /*on*/) {}
  // Counting what each frame costs to draw (off by default: it costs a little itself).
  virtual void set_draw_stats(bool /*on*/) {}
  virtual DrawStats draw_stats() const { return {}; }
};

// The window opens at `width` x `height` pixels; SDL_RENDER_DRIVER picks its renderer.
std::unique_ptr<Backend> make_window_backend(int width = 1600, int height = 900);
std::unique_ptr<Backend> make_headless_backend();

// What the program tells about itself: the version line --version prints, and one file every
// asset folder holds (relative to the asset root), looked for before the main scene starts so
// that a wrong folder is one clear error instead of a game without its art.
struct AppInfo {
  std::string version;
  std::string asset_marker;
};

// False when `asset_root` does not hold `marker`, with `error` naming the folder and the file.
bool check_asset_root(const std::string& asset_root, const std::string& marker, std::string& error);
// The folder holding assets/ for the program at `argv0`: beside it in a build folder (or one
// above, for programs in a subfolder of it), share/riftsquad/ beside bin/ when installed.
std::string default_asset_root(const char* argv0);

// Runs the whole program; returns the exit code. `main_scene` builds the game's main scene, which
// takes the lock of the folder it plays in itself (fs::claim_folder); a developer scene runs with
// the user folder locked, and quits with FOLDER_IN_USE_EXIT_CODE when another process holds it.
// Exit codes: 2 for a bad command line or asset folder, 3 when a screenshot or recording that
// was asked for could not be written, otherwise the scene's own.
int run_app(int argc, char** argv, SceneFactory main_scene, const AppInfo& info = {});

}  // namespace eng
