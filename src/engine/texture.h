// Textures loaded from asset files (PNG through SDL_image). Game code sees only sizes and
// handles; the renderer owns the GPU / software copies.
#pragma once
#include <memory>
#include <string>

namespace eng {

class Texture {
 public:
  virtual ~Texture() = default;
  int width = 0;
  int height = 0;
  std::string path;
};
using TextureRef = std::shared_ptr<Texture>;

}  // namespace eng
