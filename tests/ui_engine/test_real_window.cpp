// A real window: under a virtual X server, a click made with real X events at a button's place in
// the letterboxed window reaches that button. Skipped (saying why) where Xvfb cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/app.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIFTSQUAD_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RIFTSQUAD_LEAK_CHECKED 1
#endif

namespace {

// An X server of our own on a free display, stopped when the test ends.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number when it is ready to take clients.
    // It may write the number and the newline apart: read up to the newline, or the server dies
    // on a closed pipe.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty() && c == '\n') display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

TEST(RealWindow, AnXClickInTheLetterboxedWindowReachesTheButton) {
#ifdef RIFTSQUAD_LEAK_CHECKED
  // The X, GL and D-Bus libraries keep threads and allocations past their unload that the leak
  // checker can neither name nor always stop; the plain build runs this test.
  GTEST_SKIP() << "a real window is not checked under the leak checker";
#endif
  if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/install-deps.sh)";
  VirtualDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb could not start";
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  auto backend = eng::make_window_backend();
  if (!backend->init()) GTEST_SKIP() << "no window on the virtual display " << x.display();

  eng::SceneTree tree;
  auto* layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  auto* b = layer->add_new<eng::Button>("Target", "Click me");
  b->set_position({200, 100});  // logical pixels; the 1600 x 900 window shows them at 5/6
  b->set_size({200, 100});
  int pressed = 0;
  b->pressed.connect([&] { ++pressed; });
  auto pump = [&] {
    backend->poll_events(tree);
    tree.process_frame(1.0 / 60.0);
    backend->render(tree);
  };
  for (int i = 0; i < 10; ++i) pump();
  EXPECT_EQ(tree.get_viewport().get_size(), eng::Vec2(1920, 1080));

  // The button's centre (300, 150) is at (250, 125) in the window.
  std::string cmd = "DISPLAY=" + x.display() +
                    " xdotool search --sync --name riftsquad mousemove --window %1 250 125 click 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pressed == 0 && std::chrono::steady_clock::now() < until) {
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(pressed, 1);

  // A square window: the canvas narrows to 4:3 (1440 x 1080) and letterboxes with bands of 125
  // window pixels above and below; the same logical point is found again.
  cmd = "DISPLAY=" + x.display() + " xdotool search --sync --name riftsquad windowsize --sync %1 1000 1000 >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto resized_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (tree.get_viewport().get_size() != eng::Vec2(1440, 1080) && std::chrono::steady_clock::now() < resized_by) pump();
  ASSERT_EQ(tree.get_viewport().get_size(), eng::Vec2(1440, 1080));
  cmd = "DISPLAY=" + x.display() +
        " xdotool search --sync --name riftsquad mousemove --window %1 208 229 click 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto second_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pressed == 1 && std::chrono::steady_clock::now() < second_by) {
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(pressed, 2);
  backend.reset();
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
