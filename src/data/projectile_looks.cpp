/*
 * Builds shared animations from folders of PNG files and remembers them by folder path. The two
 * public loaders differ in animation name, looping and cache; on a miss both go through _build,
 * which lists the files, picks a layout from the first one and adds the frames in order. Callers
 * receive the cached object itself, so a change made to it shows up for everyone who loads that
 * folder later.
 */
#include "data/projectile_looks.h"

#include <algorithm>
#include <map>

#include "engine/platform/fs.h"
#include "engine/render/texture.h"

namespace {

using Cache = std::map<std::string, eng::SpriteFramesRef>;

// Flight and impact sets need separate maps because the key is only the folder: with one map, a
// folder loaded first as a flight would come back without the "explode" animation.
Cache& flight_cache() {
  static Cache c;
  return c;
}

Cache& impact_cache() {
  static Cache c;
  return c;
}

bool ends_with_png(const std::string& name) {
  // The length test keeps size() - 4 from wrapping around on short names and also refuses a file
  // called just ".png". Case matters, so "a.PNG" is left out.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

}  // namespace

std::vector<std::string> ProjectileLoader::_list_frame_pngs(const std::string& dir) {
  std::vector<std::string> out;
  if (dir.empty()) return out;
  const std::string base = (dir.back() == '/') ? dir : dir + "/";
  // list_files leaves folders out, so a folder named "x.png" is never taken for a frame.
  for (const std::string& name : eng::fs::list_files(eng::fs::globalize(dir)))
    if (ends_with_png(name)) out.push_back(base + name);
  // Sorting is by text, so "10.png" comes before "2.png"; numbered frames need leading zeros to
  // play in order.
  std::sort(out.begin(), out.end());
  return out;
}

void ProjectileLoader::_append_strip_frames(const eng::SpriteFramesRef& frames,
                                            const std::string& path) {
  _append_strip_frames_anim(frames, path, FLY_ANIM);
}

void ProjectileLoader::_append_strip_frames_anim(const eng::SpriteFramesRef& frames,
                                                 const std::string& path, const std::string& anim) {
  if (!frames) return;
  eng::TextureRef tex = eng::load_texture(path);
  if (!tex || tex->height <= 0) return;
  const int side = tex->height;
  // Integer division drops an incomplete last square: a 650 by 128 strip gives 5 frames and the
  // last 10 pixels are ignored.
  const int count = tex->width / side;
  for (const eng::TextureRef& f : eng::cut_square_row(tex, side, 0, count)) frames->add_frame(anim, f);
}

eng::SpriteFramesRef ProjectileLoader::_build(const std::string& dir, const std::string& anim,
                                              bool loop) {
  std::vector<std::string> files = _list_frame_pngs(dir);
  if (files.empty()) return nullptr;
  auto frames = std::make_shared<eng::SpriteFrames>();
  frames->add_animation(anim, FPS, loop);

  // The first file decides the layout for all of them.
  bool strips = false;
  if (eng::TextureRef first = eng::load_texture(files.front()); first && first->height > 0)
    strips = static_cast<double>(first->width) / first->height >= STRIP_ASPECT_THRESHOLD;

  for (const std::string& path : files) {
    if (strips) {
      _append_strip_frames_anim(frames, path, anim);
    } else if (eng::TextureRef tex = eng::load_texture(path)) {
      frames->add_frame(anim, tex);
    }
  }
  // Files that were listed but failed to load leave an empty animation. Returning null keeps it
  // out of the caches, so a later call tries the folder again.
  if (frames->get_frame_count(anim) == 0) return nullptr;
  return frames;
}

eng::SpriteFramesRef ProjectileLoader::load_for(const std::string& dir) {
  if (dir.empty()) return nullptr;
  Cache& c = flight_cache();
  if (auto it = c.find(dir); it != c.end()) return it->second;
  eng::SpriteFramesRef built = _build(dir, FLY_ANIM, true);
  if (built) c[dir] = built;
  return built;
}

eng::SpriteFramesRef ProjectileLoader::load_impact_for(const std::string& dir) {
  if (dir.empty()) return nullptr;
  Cache& c = impact_cache();
  if (auto it = c.find(dir); it != c.end()) return it->second;
  eng::SpriteFramesRef built = _build(dir, EXPLODE_ANIM, false);
  if (built) c[dir] = built;
  return built;
}
