// MetaScreensPreview: the talent screen, the infinite-run set-up and the story screen, each by
// itself over a prepared copy of the user folder, so they can be looked at and screenshot
// headless.
//
//   riftsquad --headless --fixed-fps=60 --scene=MetaScreensPreview
//       -- --screen=story --story=prologue --sample=veteran --ui-scale=1.4 --shot=out.png
//
// --screen: talents, ascension or story. --sample: fresh (a new player) or veteran (tiers
// cleared, talents owned, essence to spend). --story: a story key (default prologue); the entry
// is shown fully revealed unless --reveal is given, which lets it play on the wall clock.
// --shot writes the frame downscaled to 960 px wide and quits. The user folder given is left as
// found: the screens work on a scratch copy that is removed afterwards.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/node.h"

class IRSetupPanel;
class StoryScreen;
class TalentPanel;
namespace eng {
class Control;
class SceneTree;
}  // namespace eng

namespace meta_preview {
// "fresh" or "veteran", written into the current user folder's meta record; false for another.
bool prepare(const std::string& sample);
// The canvas of a scale: 1920 x 1080 on desktop, the phone canvas above 1.0.
eng::Vec2 canvas_for_scale(double ui_scale);
}  // namespace meta_preview

struct MetaScreensPreviewOptions {
  std::string screen = "story";
  std::string sample = "veteran";
  std::string story = "prologue";
  bool reveal = false;
  double ui_scale = 1.0;
  std::string shot;
};

class MetaScreensPreview : public eng::Node {
 public:
  static constexpr const char* TAG = "[MetaScreensPreview]";
  static constexpr int REFERENCE_WIDTH = 960;
  // Frames after the screen is opened before the shot: loads, the font fitting and the layout.
  static constexpr int SHOT_FRAMES = 40;

  explicit MetaScreensPreview(MetaScreensPreviewOptions options = {});
  ~MetaScreensPreview() override;
  static bool options_from_args(const std::vector<std::string>& args, MetaScreensPreviewOptions& out);
  static std::string usage();
  // Builds the screen named (talents, ascension, story) under `parent`, refreshed from the
  // current meta record; the story screen presents `story_key`. nullptr for an unknown name.
  static eng::Control* open_screen(eng::Node* parent, const std::string& screen, const std::string& story_key);
  // The frame as references keep it: rendered at the viewport's size, downscaled to 960 wide.
  static bool save_reference_shot(eng::SceneTree& tree, const std::string& path);

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "MetaScreensPreview"; }

 private:
  bool _enter_scratch_folder();
  void _leave_scratch_folder();
  void _finish(bool ok);

  MetaScreensPreviewOptions _options;
  eng::Control* _screen = nullptr;
  std::string _real_user_dir;
  std::string _scratch_dir;
  int _frames = 0;
  bool _done = false;
};

void register_meta_screens_preview();
