// Sprites: a plain textured node (Sprite2D) and a frame-animated one (AnimatedSprite2D) playing
// named animations out of a SpriteFrames set. A frame set is shared read-only by every sprite
// of a kind (the loaders cache them for the whole process). Animations advance on the node's
// clock: game time (the scaled frame delta, frozen while the time scale is 0) unless the node or
// an ancestor runs on wall-clock time (Node::set_time_mode).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/render/texture.h"

namespace eng {

// Named animations, each with its frames, frames per second and loop flag. Starts empty.
// Sprites find their animation by name once and then use its index; `layout_version` changes
// whenever an index could come to mean another animation (added, removed, renamed).
class SpriteFrames {
 public:
  SpriteFrames();
  struct Frame {
    TextureRef texture;
    double duration = 1.0;  // relative: shown for duration / fps seconds
  };

  void add_animation(const std::string& name, double fps = 5.0, bool loop = true);
  bool has_animation(const std::string& name) const;
  void remove_animation(const std::string& name);
  void rename_animation(const std::string& from, const std::string& to);
  // In the order they were added.
  std::vector<std::string> get_animation_names() const;
  int get_animation_count() const { return static_cast<int>(anims_.size()); }

  double get_animation_speed(const std::string& name) const;  // 0 for a missing animation
  bool get_animation_loop(const std::string& name) const;

  // Appends (at < 0) or inserts a frame; adds the animation when it is missing.
  void add_frame(const std::string& name, TextureRef texture, double duration = 1.0, int at = -1);
  int get_frame_count(const std::string& name) const;  // 0 for a missing animation
  TextureRef get_frame_texture(const std::string& name, int index) const;
  // Seconds one play takes at speed 1 (sum of durations / fps); 0 when it cannot play.
  double get_animation_length(const std::string& name) const;

  // Index of the animation in adding order, or -1.
  int find_animation(const std::string& name) const;
  // Unique to this set and its current animation list (never repeats, across sets too).
  uint64_t layout_version() const { return version_; }
  // The same reads by index; an index out of range reads as a missing animation.
  const std::string& name_at(int anim) const;
  int frame_count_at(int anim) const;
  double speed_at(int anim) const;
  bool loop_at(int anim) const;
  double frame_duration_at(int anim, int index) const;
  const TextureRef& frame_texture_at(int anim, int index) const;

 private:
  struct Anim {
    std::string name;
    double fps = 5.0;
    bool loop = true;
    std::vector<Frame> frames;
  };
  Anim* find(const std::string& name);
  const Anim* find(const std::string& name) const;
  const Anim* at(int anim) const {
    return anim >= 0 && anim < static_cast<int>(anims_.size()) ? &anims_[static_cast<size_t>(anim)] : nullptr;
  }
  void layout_changed();
  std::vector<Anim> anims_;
  uint64_t version_ = 0;
};
using SpriteFramesRef = std::shared_ptr<SpriteFrames>;

class Sprite2D : public Node2D {
 public:
  using Node2D::Node2D;

  TextureRef texture;
  bool centered = true;
  Vec2 offset;
  bool flip_h = false;
  bool flip_v = false;
  // Show only this rectangle of the texture; with a repeating texture (texture_repeat here or
  // on the texture) it may reach past the edges and the texture tiles.
  bool region_enabled = false;
  Rect2 region_rect;
  bool texture_repeat = false;
  TextureFilter texture_filter = TextureFilter::INHERIT;

  Vec2 get_size() const;  // drawn size before scale
  Rect2 get_rect() const;  // local rectangle covered
  void _draw(Canvas& canvas) override;
  uint64_t draw_revision() const override;
  const char* get_class() const override { return "Sprite2D"; }
};

class AnimatedSprite2D : public Node2D {
 public:
  using Node2D::Node2D;

  SpriteFramesRef sprite_frames;
  bool centered = true;
  Vec2 offset;
  bool flip_h = false;
  bool flip_v = false;
  double speed_scale = 1.0;  // multiplies every animation's frame rate
  TextureFilter texture_filter = TextureFilter::INHERIT;
  // Lets a sprite no handler listens to bank its steps and run them only when it is next read
  // or drawn: a battle that is never drawn skips stepping its figures. Set it only on a sprite
  // whose speed and frame set stay as built.
  bool bank_steps = false;

  // Plays `name` (the current animation when empty). A different animation starts from its
  // first frame; the one already playing goes on; a finished one-shot starts again.
  void play(const std::string& name = {}, double custom_speed = 1.0);
  void pause();  // keeps the frame
  bool is_playing() const;
  // set_animation(name), set_frame(0) and play(name) in one: banked steps cannot change where
  // this ends, so they are dropped unrun when nobody listens.
  void restart(const std::string& name);

  const std::string& get_animation() const { return animation_; }
  // Selects an animation without playing it (frame 0).
  void set_animation(const std::string& name);
  // Index of the current animation in the frame set, or -1 when the set lacks it.
  int get_animation_index() const;
  int get_frame() const {
    settle();
    return frame_;
  }
  void set_frame(int frame);  // clamped; restarts the frame's time
  double get_frame_progress() const {
    settle();
    return progress_;
  }
  double get_playing_speed() const;
  TextureRef get_current_texture() const;
  // Counts the calls that may have changed the animation, its frame or whether it plays: while
  // it stands still, a looping animation that was playing still is.
  uint64_t change_count() const { return changes_; }

  // Advances by `delta` seconds (called by _process with the node's clock; tests may call it).
  void advance(double delta);

  void _process(double delta) override;
  void _draw(Canvas& canvas) override;
  uint64_t draw_revision() const override;
  const char* get_class() const override { return "AnimatedSprite2D"; }

  Signal<> animation_finished;  // a non-looping animation reached its end
  Signal<> animation_looped;
  Signal<> animation_changed;
  Signal<> frame_changed;

 private:
  std::string animation_;
  // The current animation's index, looked up again only when the set or its list changed.
  mutable const SpriteFrames* resolved_set_ = nullptr;
  mutable uint64_t resolved_version_ = 0;
  mutable int resolved_index_ = -1;
  int frame_ = 0;
  double progress_ = 0.0;  // 0..1 within the current frame
  bool playing_ = false;
  double custom_speed_ = 1.0;
  // Steps of one length taken by _process but not yet run (bank_steps).
  double banked_delta_ = 0.0;
  int banked_steps_ = 0;
  uint64_t changes_ = 0;
  bool unheard() const;
  void settle() const {
    if (banked_steps_ > 0) const_cast<AnimatedSprite2D*>(this)->run_banked();
  }
  void run_banked();
  void step(double delta);
};

}  // namespace eng
