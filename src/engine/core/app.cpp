/*
 * Turns the command line into options, sets up the process and drives one scene tree until it
 * ends, returning the exit code. Parsing comes first and touches nothing outside its result;
 * folders, assets and the random seed are settled next, and only then are the backend, the audio
 * server and the scene created, since they may depend on those settings. Each pass of the main
 * loop polls events, advances the clock, processes the tree and then captures or renders it.
 * Developer scenes come from a process-wide table filled through SceneRegistry. Shutdown runs with
 * the tree already destroyed.
 */
#include "engine/core/app.h"

#include <algorithm>
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/render/capture.h"
#include "engine/platform/folder_lock.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"

namespace eng {

namespace {
// The whole string must be a number: for "60fps" from_chars stops after the 60, p is not at the
// end and the result is false. Values too large for the type fail through ec. A leading minus is
// accepted, a plus or a space is not.
bool parse_int(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// With an unsigned target from_chars rejects a minus sign, so "-1" fails instead of wrapping to a
// huge seed.
bool parse_u64(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// Accepts what strtod does, such as "1e3", but only if nothing follows the number. The isfinite
// test turns away "inf", "nan" and values that overflow.
bool parse_real(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Maps a scene name to its description and factory. Being a local static, the table is built on
// first use, so SceneRegistry::add works even when called from a static initialiser in another
// source file.
std::map<std::string, std::pair<std::string, SceneFactory>>& scenes() {
  static std::map<std::string, std::pair<std::string, SceneFactory>> m;
  return m;
}
}  // namespace

std::string usage_text() {
  return "Usage: riftsquad [options] [-- user arguments]\n"
         "  --headless               no window and no audio device\n"
         "  --scene=NAME             start a developer scene instead of the main scene\n"
         "  --list-scenes            list the developer scenes and exit\n"
         "  --user-dir=DIR           per-user data folder (saves, settings)\n"
         "  --asset-dir=DIR          folder holding the game's assets/ folder\n"
         "  --fixed-fps=N            virtual clock: each frame advances exactly 1/N s\n"
         "  --quit-after=SECONDS     quit after this many seconds of frame time\n"
         "  --seed=N                 seed the process-wide random generator\n"
         "  --screenshot=FILE        save the rendered frame as a PNG\n"
         "  --screenshot-after=SEC   when to take the screenshot (frame clock)\n"
         "  --capture-frames=DIR     save every frame as a numbered PNG in DIR\n"
         "  --capture-video=FILE     encode every frame into an MP4 with ffmpeg (frames beside\n"
         "                           FILE when ffmpeg is missing); both use the --fixed-fps rate\n"
         "  --draw-stats             print what drawing the window costs, once a second\n"
         "  --version                print the game's version and exit\n"
         "  --help                   show this text\n";
}

// Returns nullopt with error set at the first bad argument. When an option is repeated, the last
// value wins.
std::optional<AppOptions> parse_options(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  bool user = false;
  for (const std::string& a : args) {
    // After a lone -- the arguments are passed on untouched, even those that look like options of
    // the engine.
    if (user) {
      o.user_args.push_back(a);
      continue;
    }
    if (a == "--") {
      user = true;
      continue;
    }
    // Only the first = splits, so a value may contain more of them: --user-dir=a=b gives the value
    // "a=b". Without one, find returns npos and the key is the whole argument.
    auto eq = a.find('=');
    std::string key = a.substr(0, eq);
    std::string val = eq == std::string::npos ? std::string() : a.substr(eq + 1);
    bool has_val = eq != std::string::npos;
    // Rejects both a missing value and an empty one, so --scene and --scene= give the same
    // message.
    auto need = [&](const char* what) {
      if (!has_val || val.empty()) {
        error = key + " needs a value (" + what + ")";
        return false;
      }
      return true;
    };
    // A switch given a value, such as --headless=1, matches none of these branches and ends as an
    // unknown option.
    if (key == "--headless" && !has_val) o.headless = true;
    else if (key == "--list-scenes" && !has_val) o.list_scenes = true;
    else if ((key == "--help" || key == "-h") && !has_val) o.help = true;
    else if (key == "--version" && !has_val) o.version = true;
    else if (key == "--draw-stats" && !has_val) o.draw_stats = true;
    else if (key == "--scene") {
      if (!need("a scene name")) return std::nullopt;
      o.scene = val;
    } else if (key == "--user-dir") {
      if (!need("a folder")) return std::nullopt;
      o.user_dir = val;
    } else if (key == "--asset-dir") {
      if (!need("a folder")) return std::nullopt;
      o.asset_root = val;
    } else if (key == "--fixed-fps") {
      long long n = 0;
      if (!need("frames per second") ) return std::nullopt;
      // The lower bound keeps 1.0 / fixed_fps in run_app defined, and the upper one makes the cast
      // to int exact.
      if (!parse_int(val, n) || n < 1 || n > 10000) {
        error = "--fixed-fps wants a whole number from 1 to 10000, got '" + val + "'";
        return std::nullopt;
      }
      o.fixed_fps = static_cast<int>(n);
    } else if (key == "--quit-after") {
      double s = 0;
      if (!need("seconds")) return std::nullopt;
      // Zero is valid: run_app then stops after its first frame.
      if (!parse_real(val, s) || s < 0) {
        error = "--quit-after wants a number of seconds >= 0, got '" + val + "'";
        return std::nullopt;
      }
      o.quit_after = s;
    } else if (key == "--seed") {
      uint64_t s = 0;
      if (!need("a whole number")) return std::nullopt;
      if (!parse_u64(val, s)) {
        error = "--seed wants a whole number from 0 to 18446744073709551615, got '" + val + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (key == "--screenshot") {
      if (!need("a PNG file")) return std::nullopt;
      o.screenshot = val;
    } else if (key == "--screenshot-after") {
      double s = 0;
      if (!need("seconds")) return std::nullopt;
      if (!parse_real(val, s) || s < 0) {
        error = "--screenshot-after wants a number of seconds >= 0, got '" + val + "'";
        return std::nullopt;
      }
      o.screenshot_after = s;
    } else if (key == "--capture-frames") {
      if (!need("a folder")) return std::nullopt;
      o.capture_frames = val;
    } else if (key == "--capture-video") {
      if (!need("a video file")) return std::nullopt;
      o.capture_video = val;
    } else {
      error = "unknown option '" + a + "' (game arguments go after a lone --)";
      return std::nullopt;
    }
  }
  return o;
}

// A second scene under the same name replaces the first.
void SceneRegistry::add(const std::string& name, const std::string& description, SceneFactory f) {
  scenes()[name] = {description, std::move(f)};
}
// The pointer leads into the table itself; map entries do not move when others are added.
const SceneFactory* SceneRegistry::find(const std::string& name) {
  auto it = scenes().find(name);
  return it == scenes().end() ? nullptr : &it->second.second;
}
// Names come out in alphabetical order, because the map is sorted by key.
std::vector<std::pair<std::string, std::string>> SceneRegistry::list() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [k, v] : scenes()) out.push_back({k, v.first});
  return out;
}

namespace {
// Sums the window's draw statistics and prints their means once a second of wall time.
class DrawStatsPrinter {
 public:
  // Means are taken over drawn frames only: with 60 frames, 30 of them presented, and 3000 calls
  // in all, the line shows 100 calls a frame. The texture size is the latest value, not a mean.
  void add(const DrawStats& s) {
    ++frames_;
    if (s.presented) {
      ++drawn_;
      calls_ += s.geometry_calls;
      triangles_ += s.triangles;
      screens_ += s.fill_screens();
    }
    texture_mb_ = s.texture_mb();
    const double now = SDL_GetTicks64() / 1000.0;
    // A negative start_ marks that no frame has been seen yet.
    if (start_ < 0) start_ = now;
    if (now - start_ < 1.0) return;
    // Avoids dividing by zero when no frame of the interval was presented.
    const double n = drawn_ > 0 ? static_cast<double>(drawn_) : 1.0;
    print_line("[Draw] %d frames, %d drawn: %.0f geometry calls, %.0f triangles, %.2f screens filled a frame; "
               "textures %.1f MB",
               frames_, drawn_, calls_ / n, static_cast<double>(triangles_) / n, screens_ / n, texture_mb_);
    *this = DrawStatsPrinter();
    // The assignment above also reset start_ to -1; setting it to now makes the next interval
    // begin here instead of at the next frame.
    start_ = now;
  }

 private:
  int frames_ = 0, drawn_ = 0;
  double calls_ = 0, screens_ = 0, texture_mb_ = 0, start_ = -1;
  int64_t triangles_ = 0;
};

std::string default_user_dir() {
  // SDL allocates the path, so it has to go back through SDL_free, which also accepts the null of
  // a failed call.
  char* p = SDL_GetPrefPath("riftsquad", "riftsquad");
  std::string out = p ? p : "./user";
  SDL_free(p);
  return out;
}

}  // namespace

std::string default_asset_root(const char* argv0) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  // On Linux this link names the running program however it was started. Where it cannot be read,
  // argv0 is made absolute instead.
  stdfs::path exe = stdfs::canonical("/proc/self/exe", ec);
  if (ec) exe = stdfs::absolute(argv0, ec);
  stdfs::path dir = exe.parent_path();
  // The build folder keeps assets/ beside the program; an install puts the program in bin/ and
  // the assets in share/riftsquad/ beside it.
  for (stdfs::path cand : {dir, dir / "../share/riftsquad", dir / "..", dir / "share/riftsquad"}) {
    // The first match wins. For a program in /opt/game/bin the second candidate is
    // /opt/game/share/riftsquad. An error while looking, such as a missing folder, counts as no
    // match.
    if (stdfs::is_directory(cand / "assets", ec)) return stdfs::weakly_canonical(cand, ec).string();
  }
  // With no match the program's own folder is returned, which lets check_asset_root name it in its
  // message.
  return dir.string();
}
bool check_asset_root(const std::string& asset_root, const std::string& marker, std::string& error) {
  // A game that gives no marker file skips the check.
  if (marker.empty()) return true;
  const std::string wanted = (std::filesystem::path(asset_root) / marker).string();
  std::error_code ec;
  if (std::filesystem::is_regular_file(wanted, ec)) return true;
  error = "no game assets in '" + asset_root + "' (looked for " + wanted +
          "; --asset-dir names the folder that holds assets/)";
  return false;
}

// Returns 2 for bad options, an unknown scene or missing assets, 3 when a picture or recording
// failed though the scene ended with 0, and otherwise the scene's own code or the folder-in-use
// code.
int run_app(int argc, char** argv, SceneFactory main_scene, const AppInfo& info) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string err;
  auto opts = parse_options(args, err);
  if (!opts) {
    std::fprintf(stderr, "riftsquad: %s\n\n%s", err.c_str(), usage_text().c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (opts->version) {
    std::printf("riftsquad %s\n", info.version.c_str());
    return 0;
  }
  if (opts->list_scenes) {
    size_t width = 0;
    // The first pass finds the longest name, so that the second can line up the descriptions.
    for (const auto& entry : SceneRegistry::list()) width = std::max(width, entry.first.size());
    for (const auto& [name, desc] : SceneRegistry::list())
      std::printf("%-*s  %s\n", static_cast<int>(width), name.c_str(), desc.c_str());
    return 0;
  }

  os::set_user_args(opts->user_args);
  os::set_headless(opts->headless);
  fs::set_user_dir(opts->user_dir.empty() ? default_user_dir() : opts->user_dir);
  const std::string asset_root = opts->asset_root.empty() ? default_asset_root(argv[0]) : opts->asset_root;
  // Developer scenes may be pointed at a folder they fill (the theme and picture tools).
  if (opts->scene.empty() && !check_asset_root(asset_root, info.asset_marker, err)) {
    std::fprintf(stderr, "riftsquad: %s\n", err.c_str());
    return 2;
  }
  fs::set_asset_root(asset_root);
  // A player asked for where things are finds it in the first line, and in the log file (opened
  // once the folder's lock is taken, so a refused second copy never empties the running one's).
  // A request for the usage starts nothing and writes nothing.
  const bool asks_usage =
      std::find(opts->user_args.begin(), opts->user_args.end(), "--help") != opts->user_args.end();
  if (asks_usage)
    disable_log_file();
  else
    print_line("[Main] saves and settings in %s", fs::user_dir().c_str());
  // Tests whether a seed was given, not its value, so --seed=0 counts as well.
  if (opts->seed) {
    global_rng().seed(*opts->seed);
    make_entropy_repeatable(*opts->seed);
  }

  SceneFactory factory = main_scene;
  if (!opts->scene.empty()) {
    const SceneFactory* f = SceneRegistry::find(opts->scene);
    if (!f) {
      std::fprintf(stderr, "riftsquad: unknown scene '%s' (see --list-scenes)\n", opts->scene.c_str());
      return 2;
    }
    factory = *f;
  }
  // A developer scene is its user folder's one writer from its first step, as the game is; the
  // main scene takes its own lock, since a developer session of it plays in a folder of its own.
  std::string locked_dir;
  if (!opts->scene.empty()) {
    // Leaves before a window or audio device is opened, so a refused copy has nothing to tear
    // down.
    if (!fs::claim_folder(fs::user_dir())) return fs::FOLDER_IN_USE_EXIT_CODE;
    locked_dir = fs::user_dir();
  }

  std::unique_ptr<Backend> backend = opts->headless ? make_headless_backend() : make_window_backend();
  if (!backend->init()) {
    log_warning("App: could not open a window; running headless");
    // Must come before AudioServer::init below, which reads this flag, so that a failed window
    // also makes the audio headless.
    os::set_headless(true);
    backend = make_headless_backend();
    backend->init();
  }
  AudioServer::init(os::is_headless());
  backend->set_frame_pacing(opts->fixed_fps == 0);
  backend->set_draw_stats(opts->draw_stats);
  DrawStatsPrinter draw_stats;

  // A recording needs a steady frame rate: capture runs on the virtual clock.
  const bool capturing = !opts->capture_frames.empty() || !opts->capture_video.empty();
  if (capturing && opts->fixed_fps == 0) {
    opts->fixed_fps = 60;
    print_line("[Capture] No --fixed-fps given: recording at 60 frames per second");
  }

  // Declared outside the block because the result must outlive the tree. The block ends the tree
  // and the capture before the audio server and the backend are shut down.
  int code = 0;
  {
    FrameCapture capture({opts->capture_frames, opts->capture_video, opts->fixed_fps});
    SceneTree tree;
    // Set before the factory runs, so that code building the scene can already reach the current
    // tree.
    SceneTree::set_current(&tree);
    std::unique_ptr<Node> scene = factory ? factory() : nullptr;
    if (scene) tree.get_root()->add_child(std::move(scene));

    using clock = std::chrono::steady_clock;
    // Taken after the scene is built, so its loading time does not count towards the first frame.
    auto last = clock::now();
    double frame_clock = 0.0;
    bool shot_done = opts->screenshot.empty();
    bool shot_failed = false;
    auto take_shot = [&] {
      // Cleared so that an older error is not reported as the cause. The value is copied below
      // before logging can change it.
      errno = 0;
      if (!backend->save_screenshot(tree, opts->screenshot)) {
        const int why = errno;
        log_warning("App: could not write the screenshot %s (%s)", opts->screenshot.c_str(),
                    why ? std::strerror(why) : "the frame could not be drawn or encoded");
        shot_failed = true;
      }
      // Set after a failure too, otherwise the loop would try again on each later frame.
      shot_done = true;
    };
    // Zero means real time. This is worked out after the capture default above, so a recording
    // without --fixed-fps steps by 1/60 s.
    const double fixed_dt = opts->fixed_fps > 0 ? 1.0 / opts->fixed_fps : 0.0;
    while (!tree.quit_requested()) {
      if (!backend->poll_events(tree)) break;
      double dt;
      if (fixed_dt > 0) {
        dt = fixed_dt;
      } else {
        auto now = clock::now();
        dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall of 2 s advances the scene by 0.25 s only. Because last has already moved on, the
        // remainder is dropped and not caught up later.
        dt = std::min(dt, 0.25);
      }
      frame_clock += dt;
      // Set before process_frame, so the nodes see the time of the frame they are processing.
      os::set_clock_seconds(frame_clock);
      tree.process_frame(dt);
      if (capturing) capture.capture(tree);
      // The small margin absorbs rounding in the summed steps: ten steps of 0.1 add up to slightly
      // less than 1.0, and a shot due at 1 s would otherwise come one frame late.
      bool want_shot = !shot_done && frame_clock + 1e-9 >= opts->screenshot_after;
      if (!opts->headless || want_shot) backend->render(tree);
      if (opts->draw_stats && !os::is_headless()) draw_stats.add(backend->draw_stats());
      if (want_shot) take_shot();
      // Tested after the screenshot, so equal times for --screenshot-after and --quit-after still
      // give the picture.
      if (opts->quit_after >= 0 && frame_clock + 1e-9 >= opts->quit_after) break;
      if (fixed_dt == 0 && opts->headless) std::this_thread::yield();
    }
    // A scene that ends before the screenshot's time still leaves its last frame.
    if (!shot_done) {
      print_line("[App] The scene ended at %.2f s, before --screenshot-after=%.2f; the screenshot shows its "
                 "last frame",
                 frame_clock, opts->screenshot_after);
      take_shot();
    }
    // Read after the last chance for a screenshot and while the tree still exists.
    code = tree.exit_code();
    // finish() stands before the code test so that it runs for each recording, whatever the scene
    // returned. Its failure never hides a non-zero code from the scene.
    if (capturing && !capture.finish() && code == 0) code = 3;
    if (shot_failed && code == 0) code = 3;
    // Cleared while the tree is still alive, so the global pointer is not left aimed at a
    // destroyed object.
    SceneTree::set_current(nullptr);
  }
  AudioServer::shutdown();
  backend.reset();
  // The folder is given up only after the scene, audio and backend are gone. locked_dir is empty
  // for the main scene, whose lock is not taken here.
  if (!locked_dir.empty()) fs::unlock_folder(locked_dir);
  close_log_file();
  return code;
}

}  // namespace eng
