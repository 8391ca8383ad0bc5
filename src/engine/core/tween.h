// Tweens: scripted animations of values over time, built as a list of steps. Each step holds one
// or more tweeners (property, method, interval, callback) that run in parallel; the steps run one
// after another. A tween runs on game time (the scaled delta: it stops while the time scale is 0)
// or, with set_ignore_time_scale or when its node runs on wall-clock time (Node::set_time_mode),
// on wall-clock time (screens that animate while time is stopped). A tween created for a node dies with the node and waits while the node is out of the
// tree. Tweens are stepped by the scene tree after the nodes' own processing, every frame (or
// every physics tick with set_process_mode(PHYSICS)).
//
//   auto tw = eng::create_tween(this);
//   tw->set_parallel(true);
//   tw->tween_property(this, &position, position + Vec2{0, -42}, 0.75);
//   tw->tween_property(label, &label->modulate, Color(1, 1, 1, 0), 0.75).set_delay(0.2625);
//   tw->chain().tween_callback([this] { queue_free(); });
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

class Node;
class SceneTree;
class Tween;

enum class TransitionType { LINEAR, SINE, QUINT, QUART, QUAD, EXPO, ELASTIC, CUBIC, CIRC, BOUNCE, BACK, SPRING };
enum class EaseType { IN, OUT, IN_OUT, OUT_IN };
enum class TweenProcessMode { IDLE, PHYSICS };

// Eased progress for t in [0, 1] (may leave [0, 1] for ELASTIC, BACK and SPRING).
double ease_value(TransitionType trans, EaseType ease, double t);

using TweenValue = std::variant<double, Vec2, Color>;
TweenValue tween_lerp(const TweenValue& a, const TweenValue& b, double t);
TweenValue tween_add(const TweenValue& a, const TweenValue& b);

class Tweener {
 public:
  virtual ~Tweener() = default;
  // Called when its step begins (again on every loop).
  virtual void start() { elapsed_ = 0.0; finished_ = false; }
  // Advances by `delta`; returns true while still running. `delta` is left holding the time not
  // used (after finishing), so the next step can go on within the same frame.
  virtual bool step(double& delta) = 0;

 protected:
  friend class Tween;
  Tween* tween_ = nullptr;
  double elapsed_ = 0.0;
  bool finished_ = false;
};

class PropertyTweener : public Tweener {
 public:
  using Getter = std::function<TweenValue()>;
  using Setter = std::function<void(const TweenValue&)>;
  PropertyTweener(Getter get, Setter set, TweenValue to, double duration, ObjectId guard);

  PropertyTweener& from(TweenValue v);     // start here instead of the value at start
  PropertyTweener& as_relative();          // `to` is added to the start value
  PropertyTweener& set_trans(TransitionType t);
  PropertyTweener& set_ease(EaseType e);
  PropertyTweener& set_delay(double seconds);

  void start() override;
  bool step(double& delta) override;

 private:
  Getter get_;
  Setter set_;
  TweenValue to_, start_, final_;
  std::optional<TweenValue> from_;
  bool relative_ = false;
  double duration_;
  double delay_ = 0.0;
  std::optional<TransitionType> trans_;
  std::optional<EaseType> ease_;
  ObjectId guard_;  // 0 = none; when set and gone the tweener ends without writing
  bool value_started_ = false;
};

class MethodTweener : public Tweener {
 public:
  MethodTweener(std::function<void(const TweenValue&)> fn, TweenValue from, TweenValue to, double duration);
  bool step(double& delta) override;

 private:
  std::function<void(const TweenValue&)> fn_;
  TweenValue from_, to_;
  double duration_;
};

class IntervalTweener : public Tweener {
 public:
  explicit IntervalTweener(double duration) : duration_(duration) {}
  bool step(double& delta) override;

 private:
  double duration_;
};

class CallbackTweener : public Tweener {
 public:
  explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}
  bool step(double& delta) override;

 private:
  std::function<void()> fn_;
};

namespace detail {
template <class T>
concept TweenType = std::same_as<T, double> || std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Color>;
// floats (a colour's alpha) are tweened as doubles.
template <class T>
using Stored = std::conditional_t<std::is_same_v<T, float>, double, T>;
}  // namespace detail

class Tween : public Object {
 public:
  Tween();
  ~Tween() override;

  // Pointer to a value that lives at least as long as the tween's node.
  template <detail::TweenType T>
  PropertyTweener& tween_property(T* target, std::type_identity_t<T> to, double duration) {
    return tween_property(nullptr, target, to, duration);
  }
  // Pointer guarded by an owner: once the owner is gone the tweener ends without writing.
  template <detail::TweenType T>
  PropertyTweener& tween_property(const Object* owner, T* target, std::type_identity_t<T> to, double duration) {
    using S = detail::Stored<T>;
    return add_property(
        [target] { return TweenValue(static_cast<S>(*target)); },
        [target](const TweenValue& v) { *target = static_cast<T>(std::get<S>(v)); }, TweenValue(static_cast<S>(to)),
        duration, owner ? owner->get_instance_id() : 0);
  }
  // Getter and setter: the start value is read when the tweener starts.
  template <class G, class S, detail::TweenType T>
    requires std::invocable<G> && std::invocable<S, T>
  PropertyTweener& tween_property(G getter, S setter, T to, double duration) {
    using St = detail::Stored<T>;
    return add_property([getter] { return TweenValue(static_cast<St>(getter())); },
                        [setter](const TweenValue& v) { setter(static_cast<T>(std::get<St>(v))); },
                        TweenValue(static_cast<St>(to)), duration, 0);
  }
  // Calls `fn` with values from `from` to `to`.
  template <class F, detail::TweenType T>
    requires std::invocable<F, T>
  MethodTweener& tween_method(F fn, T from, std::type_identity_t<T> to, double duration) {
    using St = detail::Stored<T>;
    auto t = std::make_shared<MethodTweener>([fn](const TweenValue& v) { fn(static_cast<T>(std::get<St>(v))); },
                                             TweenValue(static_cast<St>(from)), TweenValue(static_cast<St>(to)), duration);
    append(t);
    return *t;
  }
  IntervalTweener& tween_interval(double seconds);
  CallbackTweener& tween_callback(std::function<void()> fn);

  // Step structure: with parallel on, every new tweener joins the last step.
  Tween& set_parallel(bool parallel = true);
  Tween& parallel();  // the next tweener joins the last step
  Tween& chain();     // the next tweener starts a new step
  Tween& set_loops(int loops = 0);  // 0 = forever
  Tween& set_trans(TransitionType t);  // default for tweeners that set none
  Tween& set_process_mode(TweenProcessMode mode);
  Tween& set_ignore_time_scale(bool ignore = true);
  Tween& bind_node(const Node* node);

  void kill();
  bool is_running() const { return running_ && !dead_; }
  // False once finished or killed, and as soon as the node it is bound to is gone.
  bool is_valid() const { return !dead_ && (!bound_ || is_instance_valid(bound_id_)); }
  int get_loops_left() const;
  TransitionType get_trans() const { return trans_; }
  EaseType get_ease() const { return ease_; }
  TweenProcessMode get_process_mode() const { return process_mode_; }
  // Wall-clock time when asked to ignore the time scale or when its node runs on wall-clock time.
  bool runs_on_wall_clock() const;

  // Advances by `delta` seconds; false once the tween is finished or dead. The scene tree calls
  // it; tests may drive a tween that was never registered this way.
  bool custom_step(double delta);
  // Engine use: whether the tree should step it now (bound node gone -> killed).
  bool should_step();

  Signal<> finished;
  Signal<int> loop_finished;  // loops done so far
  Signal<int> step_finished;  // index of the finished step

 private:
  PropertyTweener& add_property(PropertyTweener::Getter get, PropertyTweener::Setter set, TweenValue to,
                                double duration, ObjectId guard);
  void append(std::shared_ptr<Tweener> t);
  void start_step();

  std::vector<std::vector<std::shared_ptr<Tweener>>> steps_;
  size_t current_ = 0;
  int loops_ = 1;
  int loops_done_ = 0;
  bool parallel_ = false;
  bool next_parallel_ = false;
  bool next_chain_ = false;
  bool running_ = true;
  bool started_ = false;
  bool dead_ = false;
  bool bound_ = false;
  ObjectId bound_id_ = 0;
  TransitionType trans_ = TransitionType::LINEAR;
  EaseType ease_ = EaseType::IN_OUT;
  TweenProcessMode process_mode_ = TweenProcessMode::IDLE;
  bool ignore_time_scale_ = false;
};
using TweenRef = std::shared_ptr<Tween>;

// A tween bound to `node`, run by the node's tree (or the current tree for a node not yet in
// one). Without any tree the tween is returned dead, with a warning.
TweenRef create_tween(const Node* node);
// An unbound tween on a tree (the current tree when null).
TweenRef create_tween(SceneTree* tree = nullptr);
// Number of live tweens a tree runs (tests, tools).
int tween_count(SceneTree* tree = nullptr);
// Steps a tree's tweens of one process mode (the tree's tween stages call it).
void step_tweens(SceneTree* tree, TweenProcessMode mode, double game_delta, double wall_delta);

}  // namespace eng
