// Projectile looks: turns a folder of projectile art into a frame set with one animation, the
// looping flight ("fly") or the one-time impact or effect burst ("explode"), cached for the
// life of the process so every projectile of a kind shares it. A folder holds either one image
// per frame or horizontal strips of square frames; its ".png" files are read in path order.
// Class of constants and class operations only; a folder that yields nothing is not cached.
#pragma once
#include <string>
#include <vector>

#include "engine/render/sprite.h"

class ProjectileLoader {
 public:
  static constexpr double FPS = 20.0;
  // An image at least this many times as wide as high is a strip of square frames.
  static constexpr double STRIP_ASPECT_THRESHOLD = 4.0;
  static inline const std::string FLY_ANIM = "fly";
  static inline const std::string EXPLODE_ANIM = "explode";

  // The flight frame set of a folder ("fly", looping), or null.
  static eng::SpriteFramesRef load_for(const std::string& dir);
  // The impact frame set of a folder ("explode", one play), or null.
  static eng::SpriteFramesRef load_impact_for(const std::string& dir);

  // Sorted full paths of the folder's ".png" files (sub-folders and other files left out);
  // empty when the folder cannot be opened.
  static std::vector<std::string> _list_frame_pngs(const std::string& dir);
  // Cuts one strip into square frames of its height and appends them to `anim` ("fly" by
  // default); a file that does not load, or has no height, adds nothing.
  static void _append_strip_frames(const eng::SpriteFramesRef& frames, const std::string& path);
  static void _append_strip_frames_anim(const eng::SpriteFramesRef& frames, const std::string& path,
                                        const std::string& anim);

 private:
  static eng::SpriteFramesRef _build(const std::string& dir, const std::string& anim, bool loop);
};
