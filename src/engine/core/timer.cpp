#include "engine/core/timer.h"

#include <algorithm>

#include "engine/core/scene_tree.h"

namespace eng {

void Timer::_ready() {
  if (autostart) start();
}

void Timer::start(double time_sec) {
  time_left_ = time_sec > 0.0 ? time_sec : wait_time;
  stopped_ = false;
  SceneTree* t = get_tree();
  last_wall_ = t ? t->get_wall_time() : -1.0;
}

void Timer::stop() {
  stopped_ = true;
  time_left_ = 0.0;
}

void Timer::advance(double game_delta, double wall_delta) {
  if (stopped_ || paused) return;
  time_left_ -= ignore_time_scale ? wall_delta : game_delta;
  // Summed frame deltas fall a hair short (30 x 1/60 < 0.5): that close counts as due.
  if (time_left_ > 1e-9) return;
  if (one_shot) {
    stop();
  } else {
    // Keeps the period's phase; at most one timeout a frame even for a tiny wait_time.
    time_left_ = std::max(0.0, time_left_ + wait_time);
  }
  timeout.emit();
}

void Timer::_process(double delta) {
  SceneTree* t = get_tree();
  double wall = t ? t->get_wall_time() : 0.0;
  // Wall-clock delta of this frame: the tree has already added it when nodes process.
  double wall_delta = last_wall_ >= 0.0 ? wall - last_wall_ : 0.0;
  last_wall_ = wall;
  if (process_callback == ProcessCallback::IDLE) advance(delta, wall_delta);
}

void Timer::_physics_process(double delta) {
  if (process_callback == ProcessCallback::PHYSICS) advance(delta, PHYSICS_TICK);
}

}  // namespace eng
