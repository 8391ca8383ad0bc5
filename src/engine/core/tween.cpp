// Tween stepping, easing curves and the per-tree runner. The runner lives on the tree's root (as a
// value stored on the node); the tree steps it in its tween stages (after the nodes' _process,
// and after each physics tick for physics-mode tweens) with that frame's game and wall deltas.
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace eng {
namespace {
// Frame deltas are summed in floating point (60 x 1/60 is not exactly 1): a tweener this close
// to its end counts as done, so it finishes on the frame where it is due.
constexpr double DUE_EPSILON = 1e-9;
}  // namespace

// ---- easing ----------------------------------------------------------------------------------

namespace {

// Four parabolas of the same steepness, joined where they reach 1. The added constants are the low
// points of the later ones: 0.75, 0.9375 and 0.984375.
double bounce_out(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

// The sine swing fades out with s, so the curve starts at 0 and ends at 1 but passes 1 on the way:
// t = 0.5 gives about 1.05.
double spring_out(double t) {
  double s = 1.0 - t;
  return (std::sin(t * PI * (0.2 + 2.5 * t * t * t)) * std::pow(s, 2.2) + t) * (1.0 + 1.2 * s);
}

double elastic_out(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The quarter-period shift s makes the sine -1 at t = 0, so the curve starts at 0. At t = 1 the
  // formula would still be about 0.0005 too high, hence the early return.
  const double p = 0.3, s = p / 4;
  return std::pow(2.0, -10 * t) * std::sin((t - s) * TAU / p) + 1;
}

// The "in" curve of each transition; out and in-out are derived from it.
double ease_in(TransitionType tr, double t) {
  switch (tr) {
    case TransitionType::LINEAR: return t;
    case TransitionType::SINE: return 1 - std::cos(t * PI / 2);
    case TransitionType::QUINT: return t * t * t * t * t;
    case TransitionType::QUART: return t * t * t * t;
    case TransitionType::QUAD: return t * t;
    // Without the subtraction the curve would start at 2^-10, about 0.001, and show a small jump.
    // The price is 0.999 at t = 1, where ease_value returns an exact 1 instead.
    case TransitionType::EXPO: return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1)) - 0.001;
    case TransitionType::ELASTIC: return 1 - elastic_out(1 - t);
    case TransitionType::CUBIC: return t * t * t;
    case TransitionType::CIRC: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case TransitionType::BOUNCE: return 1 - bounce_out(1 - t);
    case TransitionType::BACK: {
      const double s = 1.70158;
      // Negative until t is about 0.63, so the value first backs away from the target: t = 0.5
      // gives about -0.088.
      return t * t * ((s + 1) * t - s);
    }
    case TransitionType::SPRING: return 1 - spring_out(1 - t);
  }
  return t;
}

double ease_out(TransitionType tr, double t) {
  switch (tr) {
    case TransitionType::EXPO: return t >= 1 ? 1 : 1.001 * (1 - std::pow(2.0, -10 * t));
    case TransitionType::ELASTIC: return elastic_out(t);
    case TransitionType::BOUNCE: return bounce_out(t);
    case TransitionType::SPRING: return spring_out(t);
    // The in curve turned half a circle: QUAD at t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    default: return 1 - ease_in(tr, 1 - t);
  }
}

}  // namespace

// Both ends are exact whatever the curve, and t outside 0 to 1 is clamped. The mixed modes squeeze
// two half-size curves together: QUAD with IN_OUT gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
double ease_value(TransitionType tr, EaseType e, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case EaseType::IN: return ease_in(tr, t);
    case EaseType::OUT: return ease_out(tr, t);
    case EaseType::IN_OUT:
      return t < 0.5 ? ease_in(tr, 2 * t) * 0.5 : ease_out(tr, 2 * t - 1) * 0.5 + 0.5;
    case EaseType::OUT_IN:
      return t < 0.5 ? ease_out(tr, 2 * t) * 0.5 : ease_in(tr, 2 * t - 1) * 0.5 + 0.5;
  }
  return t;
}

TweenValue tween_lerp(const TweenValue& a, const TweenValue& b, double t) {
  // Values of different types can't be blended, so the result is the end value at once, whatever t
  // is.
  if (a.index() != b.index()) return b;
  if (auto* d = std::get_if<double>(&a)) return *d + (std::get<double>(b) - *d) * t;
  if (auto* v = std::get_if<Vec2>(&a)) return v->lerp(std::get<Vec2>(b), t);
  return std::get<Color>(a).lerp(std::get<Color>(b), static_cast<float>(t));
}

TweenValue tween_add(const TweenValue& a, const TweenValue& b) {
  // On a type mismatch the offset itself is returned, so a relative tween then treats it as an
  // absolute target.
  if (a.index() != b.index()) return b;
  if (auto* d = std::get_if<double>(&a)) return *d + std::get<double>(b);
  if (auto* v = std::get_if<Vec2>(&a)) return *v + std::get<Vec2>(b);
  const Color& x = std::get<Color>(a);
  const Color& y = std::get<Color>(b);
  return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}

// ---- tweeners --------------------------------------------------------------------------------

PropertyTweener::PropertyTweener(Getter get, Setter set, TweenValue to, double duration, ObjectId guard)
    : get_(std::move(get)), set_(std::move(set)), to_(to), start_(to), final_(to), duration_(duration),
      guard_(guard) {}

PropertyTweener& PropertyTweener::from(TweenValue v) {
  from_ = v;
  return *this;
}
PropertyTweener& PropertyTweener::as_relative() {
  relative_ = true;
  return *this;
}
PropertyTweener& PropertyTweener::set_trans(TransitionType t) {
  trans_ = t;
  return *this;
}
PropertyTweener& PropertyTweener::set_ease(EaseType e) {
  ease_ = e;
  return *this;
}
PropertyTweener& PropertyTweener::set_delay(double seconds) {
  delay_ = seconds;
  return *this;
}

// Called each time the step begins, so also on every loop. Clearing value_started_ makes step read
// the start value again: a relative +10 without a from value goes 0 to 10, then 10 to 20.
void PropertyTweener::start() {
  Tweener::start();
  value_started_ = false;
  start_ = final_ = to_;
}

// The contract shared by the tweeners: true means still busy, with delta used up and set to 0;
// false means finished, with delta holding the unused time. With 0.5 s of duration, 0.48 s elapsed
// and a delta of 0.05, about 0.03 s is left for the next step.
bool PropertyTweener::step(double& delta) {
  if (finished_) return false;
  // When the guarded object is gone, the tweener ends without calling the getter or setter and
  // leaves delta whole. A guard of 0 means there is nothing to check.
  if (guard_ && !is_instance_valid(guard_)) {
    finished_ = true;
    return false;
  }
  elapsed_ += delta;
  if (elapsed_ < delay_ - DUE_EPSILON) {
    delta = 0;
    return true;
  }
  if (!value_started_) {
    value_started_ = true;
    // The start value is read when the delay has passed, so chained tweens pick up where the
    // previous one left the value.
    start_ = from_ ? *from_ : get_();
    final_ = relative_ ? tween_add(start_, to_) : to_;
  }
  double t = elapsed_ - delay_;
  if (t < duration_ - DUE_EPSILON) {
    // The tweener's own curve wins over the tween's, which is looked up at each step, so a change
    // to the tween takes effect midway.
    TransitionType tr = trans_.value_or(tween_ ? tween_->get_trans() : TransitionType::LINEAR);
    EaseType e = ease_.value_or(tween_ ? tween_->get_ease() : EaseType::IN_OUT);
    set_(tween_lerp(start_, final_, ease_value(tr, e, t / duration_)));
    delta = 0;
    return true;
  }
  // Sets the target itself, not a blend, so no rounding is left at the end. A duration of 0 comes
  // straight here.
  set_(final_);
  // The outer clamp matters when the tweener ends within DUE_EPSILON before its time and the
  // difference is slightly negative.
  delta = std::max(0.0, t - std::max(0.0, duration_));
  finished_ = true;
  return false;
}

MethodTweener::MethodTweener(std::function<void(const TweenValue&)> fn, TweenValue from, TweenValue to,
                             double duration)
    : fn_(std::move(fn)), from_(from), to_(to), duration_(duration) {}

// Works like PropertyTweener::step, but with no delay or guard, and with the curve taken from the
// tween alone.
bool MethodTweener::step(double& delta) {
  if (finished_) return false;
  elapsed_ += delta;
  const double t = elapsed_;
  if (t < duration_ - DUE_EPSILON) {
    TransitionType tr = tween_ ? tween_->get_trans() : TransitionType::LINEAR;
    EaseType e = tween_ ? tween_->get_ease() : EaseType::IN_OUT;
    fn_(tween_lerp(from_, to_, ease_value(tr, e, t / duration_)));
    delta = 0;
    return true;
  }
  fn_(to_);
  delta = std::max(0.0, t - std::max(0.0, duration_));
  finished_ = true;
  return false;
}

bool IntervalTweener::step(double& delta) {
  if (finished_) return false;
  elapsed_ += delta;
  if (elapsed_ < duration_ - DUE_EPSILON) {
    delta = 0;
    return true;
  }
  delta = std::max(0.0, elapsed_ - std::max(0.0, duration_));
  finished_ = true;
  return false;
}

// Runs at once and leaves the whole `delta` to the next step.
bool CallbackTweener::step(double& delta) {
  if (finished_) return false;
  // Set before the call, so stepping this tweener again from inside fn_ doesn't run it twice.
  finished_ = true;
  delta = std::max(0.0, delta);
  if (fn_) fn_();
  return false;
}

// ---- Tween -----------------------------------------------------------------------------------

Tween::Tween() = default;
Tween::~Tween() = default;

PropertyTweener& Tween::add_property(PropertyTweener::Getter get, PropertyTweener::Setter set, TweenValue to,
                                     double duration, ObjectId guard) {
  auto t = std::make_shared<PropertyTweener>(std::move(get), std::move(set), to, duration, guard);
  append(t);
  return *t;
}

void Tween::append(std::shared_ptr<Tweener> t) {
  t->tween_ = this;
  // parallel() and chain() affect just the next tweener and cancel each other; set_parallel lasts.
  // With set_parallel(true), adding A, B, chain(), C, D gives the steps {A, B} and {C, D}.
  bool join = (parallel_ || next_parallel_) && !next_chain_ && !steps_.empty();
  if (!join) steps_.emplace_back();
  steps_.back().push_back(t);
  // A tweener added to the running step starts with it.
  if (started_ && steps_.size() - 1 == current_) t->start();
  next_parallel_ = false;
  next_chain_ = false;
}

IntervalTweener& Tween::tween_interval(double seconds) {
  auto t = std::make_shared<IntervalTweener>(seconds);
  append(t);
  return *t;
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
  auto t = std::make_shared<CallbackTweener>(std::move(fn));
  append(t);
  return *t;
}

Tween& Tween::set_parallel(bool parallel) {
  parallel_ = parallel;
  return *this;
}
Tween& Tween::parallel() {
  next_parallel_ = true;
  next_chain_ = false;
  return *this;
}
Tween& Tween::chain() {
  next_chain_ = true;
  next_parallel_ = false;
  return *this;
}
Tween& Tween::set_loops(int loops) {
  // 0 means endless, and negative counts become 0.
  loops_ = std::max(0, loops);
  return *this;
}
Tween& Tween::set_trans(TransitionType t) {
  trans_ = t;
  return *this;
}
Tween& Tween::set_process_mode(TweenProcessMode mode) {
  process_mode_ = mode;
  return *this;
}
Tween& Tween::set_ignore_time_scale(bool ignore) {
  ignore_time_scale_ = ignore;
  return *this;
}
Tween& Tween::bind_node(const Node* node) {
  // Kept apart from the id, so a tween whose node has been freed is still known as bound and gets
  // killed, not run on as an unbound one.
  bound_ = node != nullptr;
  bound_id_ = node ? node->get_instance_id() : 0;
  return *this;
}

void Tween::kill() {
  dead_ = true;
  running_ = false;
}

int Tween::get_loops_left() const {
  if (loops_ <= 0) return -1;
  return std::max(0, loops_ - loops_done_);
}

void Tween::start_step() {
  if (current_ >= steps_.size()) return;
  auto step = steps_[current_];
  for (auto& t : step) t->start();
}

// The runner's check before custom_step. A freed bound node kills the tween, while one outside the
// tree merely holds it up. Calling custom_step directly skips this check.
bool Tween::should_step() {
  if (dead_) return false;
  if (bound_) {
    auto* n = static_cast<Node*>(instance_from_id(bound_id_));
    if (!n) {
      kill();
      return false;
    }
    if (!n->is_inside_tree()) return false;  // waits until the node is back
  }
  return running_;
}

// Returns false once the tween is dead and true while it can still go on, paused included. Time
// left over by one step flows into the next: with two 0.1 s intervals and a delta of 0.15, the
// first leaves 0.05 and the second uses it.
bool Tween::custom_step(double delta) {
  if (dead_) return false;
  if (!running_) return true;
  if (!started_) {
    if (steps_.empty()) {
      kill();  // nothing to run
      return false;
    }
    started_ = true;
    current_ = 0;
    loops_done_ = 0;
    start_step();
  }
  double rem = delta;
  double rem_at_loop_start = rem;
  // A delta of 0 runs nothing, not even a callback, so tweens on game time stand still at time
  // scale 0. A step that ends with no time to spare likewise leaves the next one to the following
  // call.
  while (rem > 0 && running_ && !dead_) {
    double step_delta = rem;
    bool active = false;
    auto step = steps_[current_];  // handlers may append while we walk it
    for (auto& t : step) {
      double tmp = rem;
      active = t->step(tmp) || active;
      // The slowest tweener decides what is left: durations 0.1 and 0.2 with a delta of 0.25 leave
      // 0.15 and 0.05, and 0.05 is carried on. Tweeners that finished earlier return delta whole
      // and so don't count.
      step_delta = std::min(tmp, step_delta);
      if (dead_) return false;
    }
    rem = step_delta;
    if (active) break;
    size_t done = current_;
    // Moved on before the signal, so a handler that appends a new step after the last one extends
    // the sequence.
    ++current_;
    step_finished.emit(static_cast<int>(done));
    if (dead_) return false;
    if (current_ < steps_.size()) {
      start_step();
      continue;
    }
    ++loops_done_;
    if (loops_ > 0 && loops_done_ >= loops_) {
      // Marked dead before the signal, so a handler of finished that steps this tween again gets
      // false at once.
      running_ = false;
      dead_ = true;
      finished.emit();
      return false;
    }
    loop_finished.emit(loops_done_);
    if (dead_) return false;
    current_ = 0;
    start_step();
    // A whole loop that used no time, such as one made of callbacks alone, would keep this while
    // loop spinning forever. Counted loops need no such stop, since loops_done_ ends them.
    if (loops_ <= 0 && rem >= rem_at_loop_start) {
      log_warning("Tween: endless loop of zero-length steps stopped");
      kill();
      return false;
    }
    rem_at_loop_start = rem;
  }
  return !dead_;
}

// ---- the runner ------------------------------------------------------------------------------

namespace {

constexpr const char* RUNNER_KEY = "__tween_runner";

class TweenRunner {
 public:
  void add(TweenRef t) { tweens_.push_back(std::move(t)); }
  int count() const {
    int n = 0;
    for (const auto& t : tweens_) n += t->is_valid() ? 1 : 0;
    return n;
  }
  void run(TweenProcessMode mode, double game_delta, double wall_delta) {
    if (tweens_.empty()) return;
    // Tweens created while we step wait for the next round; finished ones are dropped after.
    std::vector<TweenRef> snapshot = tweens_;
    for (auto& t : snapshot) {
      if (t->get_process_mode() != mode) continue;
      if (!t->should_step()) continue;
      t->custom_step(t->runs_on_wall_clock() ? wall_delta : game_delta);
    }
    // Works on the live list, not the snapshot, so tweens added by handlers stay in. Killed ones
    // of either process mode go too.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const TweenRef& t) { return !t->is_valid(); }),
                  tweens_.end());
  }

 private:
  std::vector<TweenRef> tweens_;
};

// Finds the tree's runner in the root's metadata, so it is tied to that node. Stepping and
// counting pass create as false and get null when no tween has been made yet.
TweenRunner* runner_for(SceneTree* tree, bool create) {
  if (!tree) return nullptr;
  Node* root = tree->get_root();
  if (auto* p = get_meta_as<std::shared_ptr<TweenRunner>>(root, RUNNER_KEY)) return p->get();
  if (!create) return nullptr;
  auto r = std::make_shared<TweenRunner>();
  root->set_meta(RUNNER_KEY, r);
  return r.get();
}

}  // namespace

TweenRef create_tween(const Node* node) {
  auto t = std::make_shared<Tween>();
  t->bind_node(node);
  // A node outside a tree puts its tween on the current tree's runner, where should_step holds it
  // until the node enters a tree. The result is never null: with no tree at all, the caller gets a
  // killed tween.
  SceneTree* tree = node && node->get_tree() ? node->get_tree() : SceneTree::current();
  TweenRunner* r = runner_for(tree, true);
  if (!r) {
    log_warning("Tween: no scene tree to run on");
    t->kill();
    return t;
  }
  r->add(t);
  return t;
}

TweenRef create_tween(SceneTree* tree) {
  auto t = std::make_shared<Tween>();
  TweenRunner* r = runner_for(tree ? tree : SceneTree::current(), true);
  if (!r) {
    log_warning("Tween: no scene tree to run on");
    t->kill();
    return t;
  }
  r->add(t);
  return t;
}

void step_tweens(SceneTree* tree, TweenProcessMode mode, double game_delta, double wall_delta) {
  if (TweenRunner* r = runner_for(tree, false)) r->run(mode, game_delta, wall_delta);
}

// ignore_time_scale_ wins over the node's own clock. It is asked on each run, so a change of the
// node's time mode applies from the next step.
bool Tween::runs_on_wall_clock() const {
  if (ignore_time_scale_) return true;
  if (!bound_) return false;
  const Node* n = static_cast<const Node*>(instance_from_id(bound_id_));
  return n && n->uses_wall_clock();
}

int tween_count(SceneTree* tree) {
  // A null tree means the current one; tweens that are dead but not yet dropped from the list are
  // not counted.
  TweenRunner* r = runner_for(tree ? tree : SceneTree::current(), false);
  return r ? r->count() : 0;
}

}  // namespace eng
