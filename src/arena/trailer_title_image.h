// The trailer's title picture: the squad the trailer fields standing on the first era's arena,
// an era boss behind them and the game's title above, rendered from the real arena and unit
// sheets into assets/trailer/ at 1920 x 1080. The asset build runs it once the unit sheets
// exist (it sits with the arena, below the developer scenes, for that reason). The trailer's
// music is generated next to it by the sound recipes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node2d.h"

namespace eng {
class OffscreenRenderer;
}

class TrailerTitleImage : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[TrailerTitleImage]";
  static constexpr const char* IMAGE_PATH = "assets/trailer/image.png";
  static constexpr const char* MUSIC_PATH = "assets/trailer/music.mp3";
  static constexpr int WIDTH = 1920;
  static constexpr int HEIGHT = 1080;
  static constexpr const char* THEME = "prehistoric";
  static constexpr const char* TITLE = "THE ONDRITH";
  static constexpr const char* BOSS = "prehistoric_golem";
  // The trailer's squad, front row left to right (the director fields the same five).
  static inline const std::vector<std::string> SQUAD = {"prehistoric_barbarian", "prehistoric_shaman",
                                                        "medieval_knight", "medieval_mage", "undead_archer"};

  TrailerTitleImage();
  ~TrailerTitleImage() override;
  void _ready() override;
  void _process(double delta) override;
  bool saved() const { return _saved; }

  // Renders the picture in a scene tree of its own over the current asset root; the number of
  // pictures not written (0 or 1).
  static int render_in_own_tree();

 private:
  void _build();
  std::unique_ptr<eng::OffscreenRenderer> _target;
  int _frame = 0;
  bool _saved = false;
  bool _done = false;
};
