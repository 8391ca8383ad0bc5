/*
 * Stores named animations as lists of timed frames, and draws nodes that show a still texture or
 * one frame of such a list. An animated sprite turns its animation name into an index once, then
 * reads frame count, speed, looping, duration and texture by that index until the set or its
 * layout version changes. Each tick enters through _process, which either steps the animation at
 * once or only counts the tick as banked. Playback calls such as play, set_frame and get_frame
 * settle that bank first, so they work on the frame the elapsed time has reached. Stepping emits
 * signals midway, so handlers may change the sprite while it runs.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace eng {

// ---- SpriteFrames ----------------------------------------------------------------------------

namespace {
// Shared by every set, so a version never repeats even for a set built at a freed one's address.
uint64_t next_layout_version() {
  // Raised before it is returned, so the first version is 1 and a sprite's initial resolved
  // version of 0 matches no set.
  static uint64_t next = 0;
  return ++next;
}
// Accessors that return a reference need something lasting to point at when the animation is
// missing, hence the static.
const std::string& empty_name() {
  static const std::string empty;
  return empty;
}
const TextureRef& null_texture() {
  static const TextureRef none;
  return none;
}
}  // namespace

SpriteFrames::SpriteFrames() : version_(next_layout_version()) {}

void SpriteFrames::layout_changed() { version_ = next_layout_version(); }

int SpriteFrames::find_animation(const std::string& name) const {
  for (size_t i = 0; i < anims_.size(); ++i)
    if (anims_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SpriteFrames::name_at(int anim) const {
  const Anim* a = at(anim);
  return a ? a->name : empty_name();
}
int SpriteFrames::frame_count_at(int anim) const {
  const Anim* a = at(anim);
  return a ? static_cast<int>(a->frames.size()) : 0;
}
double SpriteFrames::speed_at(int anim) const {
  const Anim* a = at(anim);
  return a ? a->fps : 0.0;
}
bool SpriteFrames::loop_at(int anim) const {
  const Anim* a = at(anim);
  return a && a->loop;
}
double SpriteFrames::frame_duration_at(int anim, int index) const {
  const Anim* a = at(anim);
  // A missing frame reads as one unit long, so a frame number left over from a longer animation
  // still runs out when stepping forward and is then brought back into range.
  if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return 1.0;
  return a->frames[static_cast<size_t>(index)].duration;
}
const TextureRef& SpriteFrames::frame_texture_at(int anim, int index) const {
  const Anim* a = at(anim);
  if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return null_texture();
  return a->frames[static_cast<size_t>(index)].texture;
}

SpriteFrames::Anim* SpriteFrames::find(const std::string& name) {
  for (Anim& a : anims_)
    if (a.name == name) return &a;
  return nullptr;
}
const SpriteFrames::Anim* SpriteFrames::find(const std::string& name) const {
  for (const Anim& a : anims_)
    if (a.name == name) return &a;
  return nullptr;
}

void SpriteFrames::add_animation(const std::string& name, double fps, bool loop) {
  if (Anim* a = find(name)) {
    // Frames and index are kept when the name exists, so indices already looked up stay right and
    // the version need not change.
    a->fps = fps;
    a->loop = loop;
    return;
  }
  anims_.push_back({name, fps, loop, {}});
  layout_changed();
}

bool SpriteFrames::has_animation(const std::string& name) const { return find(name) != nullptr; }

void SpriteFrames::remove_animation(const std::string& name) {
  anims_.erase(std::remove_if(anims_.begin(), anims_.end(), [&](const Anim& a) { return a.name == name; }),
               anims_.end());
  // Erasing shifts every later animation down by one, so indices that sprites hold may now name a
  // different one. When nothing matched, the new version costs only a fresh lookup.
  layout_changed();
}

void SpriteFrames::rename_animation(const std::string& from, const std::string& to) {
  // Refusing a name already in use keeps names unique, which the lookups by name rely on since
  // they stop at the first match.
  if (from == to || find(to)) return;
  if (Anim* a = find(from)) {
    a->name = to;
    layout_changed();
  }
}

std::vector<std::string> SpriteFrames::get_animation_names() const {
  std::vector<std::string> out;
  out.reserve(anims_.size());
  for (const Anim& a : anims_) out.push_back(a.name);
  return out;
}

double SpriteFrames::get_animation_speed(const std::string& name) const {
  const Anim* a = find(name);
  return a ? a->fps : 0.0;
}
bool SpriteFrames::get_animation_loop(const std::string& name) const {
  const Anim* a = find(name);
  return a && a->loop;
}

void SpriteFrames::add_frame(const std::string& name, TextureRef texture, double duration, int at) {
  Anim* a = find(name);
  if (!a) {
    add_animation(name);
    // Looked up again because add_animation returns nothing and its push_back may move the whole
    // list.
    a = find(name);
  }
  Frame f{std::move(texture), duration};
  // With three frames, at = 1 puts the new one second, while at = 3 or 7 appends. Animation
  // indices do not move, so the layout version stays.
  if (at < 0 || at >= static_cast<int>(a->frames.size())) a->frames.push_back(std::move(f));
  else a->frames.insert(a->frames.begin() + at, std::move(f));
}

int SpriteFrames::get_frame_count(const std::string& name) const {
  const Anim* a = find(name);
  return a ? static_cast<int>(a->frames.size()) : 0;
}

TextureRef SpriteFrames::get_frame_texture(const std::string& name, int index) const {
  const Anim* a = find(name);
  if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return nullptr;
  return a->frames[static_cast<size_t>(index)].texture;
}

double SpriteFrames::get_animation_length(const std::string& name) const {
  const Anim* a = find(name);
  // Durations are in frame units: 1, 1 and 2 at 10 fps add up to 4 units, or 0.4 seconds. A
  // negative or zero fps counts as unplayable here.
  if (!a || a->fps <= 0.0 || a->frames.empty()) return 0.0;
  double sum = 0.0;
  for (const Frame& f : a->frames) sum += f.duration;
  return sum / a->fps;
}

// ---- Sprite2D --------------------------------------------------------------------------------

Vec2 Sprite2D::get_size() const {
  if (!texture) return {};
  return region_enabled ? region_rect.size : texture->get_size();
}

Rect2 Sprite2D::get_rect() const {
  Vec2 size = get_size();
  // A centred 64x32 texture with offset (10, 0) covers the local rectangle starting at (-22, -16).
  Vec2 pos = offset - (centered ? size * 0.5 : Vec2());
  return {pos, size};
}

void Sprite2D::_draw(Canvas& canvas) {
  if (!texture) return;
  TextureDrawOptions o;
  o.flip_h = flip_h;
  o.flip_v = flip_v;
  o.tile = texture_repeat;
  o.filter = texture_filter;
  canvas.draw_texture_rect_ex(texture.get(), get_rect(), region_enabled ? region_rect : Rect2(), Color::white(), o);
}

uint64_t Sprite2D::draw_revision() const {
  uint64_t h = hash_mix(Node2D::draw_revision(), texture_draw_key(texture.get()));
  // The region is hashed only while enabled, so editing an unused rectangle does not look like a
  // change to the drawing.
  h = hash_mix(hash_mix(h, offset), region_enabled ? region_rect : Rect2());
  // One bit per switch, then the filter above them: centred and flipped vertically gives 1 + 4 =
  // 5. Another switch would need the filter shifted further, or two different states could share a
  // value.
  const uint64_t flags = (centered ? 1u : 0u) | (flip_h ? 2u : 0u) | (flip_v ? 4u : 0u) |
                         (region_enabled ? 8u : 0u) | (texture_repeat ? 16u : 0u) |
                         (static_cast<uint64_t>(texture_filter) << 5);
  return hash_mix(h, flags);
}

// ---- AnimatedSprite2D ------------------------------------------------------------------------

int AnimatedSprite2D::get_animation_index() const {
  const SpriteFrames* set = sprite_frames.get();
  if (!set) return -1;
  // The pointer alone would not do: the same set can be edited in place, and a new set can land on
  // a freed one's address. The version catches both. An index of -1 is remembered too.
  if (set != resolved_set_ || set->layout_version() != resolved_version_) {
    resolved_set_ = set;
    resolved_version_ = set->layout_version();
    resolved_index_ = set->find_animation(animation_);
  }
  return resolved_index_;
}

void AnimatedSprite2D::set_animation(const std::string& name) {
  // Ticks already banked belong to the old animation and must run before it is replaced.
  settle();
  ++changes_;
  if (name == animation_) return;
  animation_ = name;
  // Forgetting the set forces a new lookup, since neither the set nor its version changed with the
  // name.
  resolved_set_ = nullptr;
  frame_ = 0;
  progress_ = 0.0;
  // The signals go out once name, frame and progress are all reset, so handlers read the new
  // state. frame_changed is sent even if the frame was already 0.
  animation_changed.emit();
  frame_changed.emit();
}

void AnimatedSprite2D::play(const std::string& name, double custom_speed) {
  settle();
  ++changes_;
  std::string n = name.empty() ? animation_ : name;
  if (!sprite_frames || !sprite_frames->has_animation(n)) return;
  // Set only after settling, so that banked ticks ran at the old speed, and only once the
  // animation is known to exist.
  custom_speed_ = custom_speed;
  if (n != animation_) {
    set_animation(n);
  } else if (!playing_) {
    int last = sprite_frames->frame_count_at(get_animation_index()) - 1;
    bool backwards = get_playing_speed() < 0.0 || custom_speed < 0.0;
    // A one-shot that has run out starts over.
    if (!backwards && frame_ >= last && progress_ >= 1.0) {
      frame_ = 0;
      progress_ = 0.0;
      frame_changed.emit();
    } else if (backwards && frame_ == 0 && progress_ <= 0.0) {
      // Played backwards, a stopped sprite at the very start has nothing left to show, so it
      // begins at the end of its last frame.
      frame_ = std::max(0, last);
      progress_ = 1.0;
      frame_changed.emit();
    }
  }
  playing_ = true;
}

void AnimatedSprite2D::pause() {
  settle();
  ++changes_;
  playing_ = false;
}

void AnimatedSprite2D::set_frame(int frame) {
  settle();
  ++changes_;
  int count = sprite_frames ? sprite_frames->frame_count_at(get_animation_index()) : 0;
  // The inner max keeps the upper bound at 0 or more for an empty or missing animation, as
  // std::clamp needs ordered bounds. With four frames, 9 becomes 3 and -2 becomes 0.
  int f = std::clamp(frame, 0, std::max(0, count - 1));
  progress_ = 0.0;
  if (f != frame_) {
    frame_ = f;
    frame_changed.emit();
  }
}

double AnimatedSprite2D::get_playing_speed() const {
  settle();
  return playing_ ? speed_scale * custom_speed_ : 0.0;
}

TextureRef AnimatedSprite2D::get_current_texture() const {
  settle();
  return sprite_frames ? sprite_frames->frame_texture_at(get_animation_index(), frame_) : nullptr;
}

bool AnimatedSprite2D::unheard() const {
  // Banked steps emit late or, after a restart, not at all, so banking is allowed only with no
  // handler on any of these signals.
  return animation_finished.connection_count() == 0 && animation_looped.connection_count() == 0 &&
         animation_changed.connection_count() == 0 && frame_changed.connection_count() == 0;
}

void AnimatedSprite2D::run_banked() {
  const int steps = banked_steps_;
  // Cleared before stepping, so that a handler reading the sprite during a step does not settle
  // the same bank again.
  banked_steps_ = 0;
  // The same steps one by one, so the frame lands exactly where stepping each tick puts it.
  for (int i = 0; i < steps && playing_; ++i) step(banked_delta_);
}

void AnimatedSprite2D::_process(double delta) {
  if (bank_steps && playing_ && sprite_frames && delta > 0.0 && unheard()) {
    // The bank holds a count and a single length. After three ticks of 1/60, a tick of 1/30 first
    // runs those three and then opens a new bank of one.
    if (banked_steps_ > 0 && delta != banked_delta_) run_banked();
    banked_delta_ = delta;
    ++banked_steps_;
    return;
  }
  advance(delta);
}

bool AnimatedSprite2D::is_playing() const {
  // A looping animation only stops when told to, so its banked steps need not run to answer.
  if (banked_steps_ > 0 && playing_ && sprite_frames &&
      sprite_frames->loop_at(get_animation_index()))
    return true;
  settle();
  return playing_;
}

void AnimatedSprite2D::restart(const std::string& name) {
  if (banked_steps_ > 0 && unheard() && sprite_frames && sprite_frames->has_animation(name))
    banked_steps_ = 0;
  set_animation(name);
  // Needed when the name is already current: set_animation returns early then and leaves the frame
  // where it was.
  set_frame(0);
  play(name);
}

void AnimatedSprite2D::advance(double delta) {
  settle();
  step(delta);
}

void AnimatedSprite2D::step(double delta) {
  ++changes_;
  if (!playing_ || !sprite_frames || delta <= 0.0) return;
  double remaining = delta;
  // Each pass either ends inside the current frame or moves one frame on; the guard keeps a
  // huge delta on a zero-duration frame from spinning forever.
  for (int guard = 0; guard < 100000 && playing_; ++guard) {
    if (!sprite_frames) return;  // a signal handler may have taken the set away
    const SpriteFrames& set = *sprite_frames;
    const int anim = get_animation_index();
    const int count = set.frame_count_at(anim);
    if (count == 0) return;
    double dur = set.frame_duration_at(anim, frame_);
    // The rate is in frames per second, sign included for direction: 10 fps with a duration of 2
    // gives 5.
    double rate = set.speed_at(anim) * speed_scale * custom_speed_ / (dur > 0 ? dur : 1.0);
    if (rate == 0.0 || !std::isfinite(rate)) return;
    const bool fwd = rate > 0.0;
    rate = std::abs(rate);
    // Seconds until this frame ends: at rate 5 and progress 0.25, forward play needs 0.75 / 5 =
    // 0.15.
    double need = (fwd ? 1.0 - progress_ : progress_) / rate;
    // The small tolerance lets a step that falls short only by rounding complete the frame; the
    // max below then stops the remainder going negative.
    if (remaining + 1e-9 < need) {
      progress_ += (fwd ? 1.0 : -1.0) * remaining * rate;
      return;
    }
    remaining = std::max(0.0, remaining - need);
    const int last = count - 1;
    const bool loop = set.loop_at(anim);
    if (fwd) {
      // Also catches a frame number past the end, after a switch to a shorter list.
      if (frame_ >= last) {
        if (!loop) {
          frame_ = last;
          progress_ = 1.0;
          // Stopped before the signal, so a handler can call play again; returning at once leaves
          // that new state alone.
          playing_ = false;
          animation_finished.emit();
          return;
        }
        frame_ = 0;
        animation_looped.emit();
      } else {
        ++frame_;
      }
      progress_ = 0.0;
    } else {
      if (frame_ <= 0) {
        if (!loop) {
          frame_ = 0;
          progress_ = 0.0;
          playing_ = false;
          animation_finished.emit();
          return;
        }
        frame_ = last;
        animation_looped.emit();
      } else {
        --frame_;
      }
      // Progress runs down to 0 in reverse, so the frame being entered starts at its end.
      progress_ = 1.0;
    }
    frame_changed.emit();
    if (remaining <= 0.0) return;
  }
}

uint64_t AnimatedSprite2D::draw_revision() const {
  const Texture* tex = sprite_frames ? sprite_frames->frame_texture_at(get_animation_index(), frame_).get() : nullptr;
  uint64_t h = hash_mix(hash_mix(Node2D::draw_revision(), texture_draw_key(tex)), offset);
  // Three switches here, so the filter starts at bit 3.
  const uint64_t flags = (centered ? 1u : 0u) | (flip_h ? 2u : 0u) | (flip_v ? 4u : 0u) |
                         (static_cast<uint64_t>(texture_filter) << 3);
  return hash_mix(h, flags);
}

void AnimatedSprite2D::_draw(Canvas& canvas) {
  settle();
  if (!sprite_frames) return;
  const TextureRef& tex = sprite_frames->frame_texture_at(get_animation_index(), frame_);
  if (!tex) return;
  Vec2 size = tex->get_size();
  Vec2 pos = offset - (centered ? size * 0.5 : Vec2());
  TextureDrawOptions o;
  o.flip_h = flip_h;
  o.flip_v = flip_v;
  o.filter = texture_filter;
  canvas.draw_texture_rect_ex(tex.get(), Rect2(pos, size), Rect2(), Color::white(), o);
}

}  // namespace eng
