// The scene tree and its frame loop. The stages of a frame, in this order (process_frame):
//   input     the backend hands events to push_input before the frame (tests may push any time);
//             each event is routed at once (global hooks, controls, unhandled-input handlers)
//   physics   fixed 60 Hz ticks: step = 1/60 s times the time scale (at scale 0 ticks still run
//             with a zero step); physics-mode tweens step after each tick
//   process   every node's _process, in tree order
//   tweens    idle-mode tweens
//   timers    tree timers (create_timer)
//   layout    controls: minimum sizes bottom-up, then rectangles top-down, dirty subtrees only
//   deferred  call_deferred calls, in order
//   frees     nodes queued for freeing
//   draw      the backend draws (and lays out again first if a deferred call changed something)
// Each node runs on game time (deltas times the time scale) or wall-clock time (TimeMode,
// inherited): its _process, _physics_process, timers, tweens, sprites and particles follow it.
// Nodes added during a tick act from the next tick.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class PhysicsWorld;
class Camera2D;
class Gui;
class Viewport;
struct InputEvent;

constexpr int PHYSICS_TICKS_PER_SECOND = 60;
constexpr double PHYSICS_TICK = 1.0 / PHYSICS_TICKS_PER_SECOND;

// A one-shot timer owned by the tree (create_timer). Counts game time (scaled) unless
// `ignore_time_scale`, in which case it counts wall-clock time.
class SceneTreeTimer : public Object {
 public:
  double time_left = 0.0;
  bool process_in_physics = false;
  bool ignore_time_scale = false;
  Signal<> timeout;
};

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // The process-wide tree, when one is running (set by the app and by test fixtures).
  static SceneTree* current();
  static void set_current(SceneTree* tree);

  Node* get_root() const { return root_.get(); }

  double time_scale = 1.0;
  // Step of the tick being run (1/60 * time_scale), for move_and_slide and friends.
  double get_physics_step() const { return physics_step_; }
  uint64_t get_physics_frames() const { return physics_frames_; }
  // True while the nodes' _physics_process calls of a tick run (not its timers or signal).
  bool is_in_physics_tick() const { return in_physics_tick_; }
  uint64_t get_process_frames() const { return process_frames_; }
  // Seconds of wall-clock (or virtual) frame time since the tree started: for screens, fades
  // and anything that must move while time is stopped.
  double get_wall_time() const { return wall_time_; }
  // Game time: the sum of scaled frame deltas.
  double get_game_time() const { return game_time_; }

  // Runs one frame of `wall_delta` seconds.
  void process_frame(double wall_delta);
  // Wall-clock seconds of the frame being run (0 outside a frame's first stages).
  double get_frame_wall_delta() const { return frame_wall_delta_; }

  // The one entry point for input (backends and tests).
  void push_input(const InputEvent& event);
  Gui& get_gui() { return *gui_; }
  Viewport& get_viewport() { return *viewport_; }
  // Runs exactly one physics tick and the end-of-frame work (tests and headless drivers).
  void step_physics_only();

  std::vector<Node*> get_nodes_in_group(const std::string& group);
  int count_nodes_in_group(const std::string& group);

  void call_deferred(std::function<void()> fn);
  // Runs `fn` at the end of the frame only if `obj` still exists then.
  void call_deferred_on(const Object* obj, std::function<void()> fn);
  std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_in_physics = false,
                                               bool ignore_time_scale = false);

  // Ends the main loop at the end of the frame with this exit code.
  void quit(int code = 0);
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

  PhysicsWorld& physics() { return *physics_; }
  Camera2D* get_current_camera() const;
  void set_current_camera(Camera2D* cam);

  Signal<> process_frame_signal;   // emitted at the start of every frame
  Signal<> physics_frame_signal;   // emitted before every physics tick
  Signal<Node*> node_added;

  // Bookkeeping used by Node.
  void _node_entered(Node* n);
  void _node_exiting(Node* n);
  void _queue_delete(Node* n);
  void _queue_delete(std::unique_ptr<Node> detached);
  void _tree_changed() { ++tree_version_; }
  void _child_order_changed(Node* child);

 private:
  void physics_tick();
  void run_process(double delta);
  void update_timers(double game_delta, double wall_delta, bool physics);
  void flush_end_of_frame();
  void free_detached();
  void rebuild_order();
  template <class Fn>
  void walk_order(Fn&& visit);

  std::unique_ptr<Viewport> viewport_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Gui> gui_;
  double frame_wall_delta_ = 0.0;
  double physics_step_ = 0.0;
  double accumulator_ = 0.0;
  double wall_time_ = 0.0;
  double game_time_ = 0.0;
  uint64_t physics_frames_ = 0;
  uint64_t process_frames_ = 0;
  bool quit_requested_ = false;
  bool in_physics_tick_ = false;
  int exit_code_ = 0;
  ObjectId current_camera_ = 0;

  struct Deferred {
    ObjectId guard = 0;
    bool guarded = false;
    std::function<void()> fn;
  };
  std::vector<Deferred> deferred_;
  std::vector<ObjectId> delete_queue_;
  std::vector<std::unique_ptr<Node>> detached_queue_;  // handed over by detach_and_free
  std::vector<std::shared_ptr<SceneTreeTimer>> timers_;

  uint64_t tree_version_ = 1;
  uint64_t order_version_ = 0;
  struct OrderEntry {
    Node* node;
    ObjectId id;
    bool wall;  // runs on wall-clock time
  };
  std::vector<OrderEntry> order_;  // tree order snapshot
  // The copy a tick or a process pass walks, kept so its storage is reused frame after frame.
  std::vector<OrderEntry> walk_;
  int walk_depth_ = 0;
  std::unordered_map<std::string, std::vector<ObjectId>> group_cache_;
};

}  // namespace eng
