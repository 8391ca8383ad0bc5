// A timer node: counts wait_time down and emits timeout, once (one_shot) or every period. Counts
// game time (scaled; it stops while the time scale is 0) unless ignore_time_scale or the node
// runs on wall-clock time (Node::set_time_mode), then wall-clock time. Processes on the frame update or on the physics tick.
#pragma once
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class Timer : public Node {
 public:
  enum class ProcessCallback { PHYSICS, IDLE };

  using Node::Node;

  double wait_time = 1.0;
  bool one_shot = false;
  bool autostart = false;  // starts when the node is ready
  ProcessCallback process_callback = ProcessCallback::IDLE;
  bool ignore_time_scale = false;
  bool paused = false;  // keeps the time left

  // Starts (or restarts) with `time_sec` when > 0, else wait_time.
  void start(double time_sec = -1.0);
  void stop();
  bool is_stopped() const { return stopped_; }
  // Counts `game_delta` (or `wall_delta` when ignoring the time scale) down; emits when due.
  void advance(double game_delta, double wall_delta);

  void _ready() override;
  void _process(double delta) override;
  void _physics_process(double delta) override;
  const char* get_class() const override { return "Timer"; }

  Signal<> timeout;

 private:
  double time_left_ = 0.0;
  bool stopped_ = true;
  double last_wall_ = -1.0;
};

}  // namespace eng
