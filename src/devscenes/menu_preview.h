// MenuPreview: a developer scene that hosts the main menu the way the main scene will, prints
// every request the menu makes, and can press buttons and take a screenshot by itself.
//
//   riftsquad --headless --fixed-fps=60 --scene=MenuPreview --user-dir=DIR
//       -- --prepare=saves --press=CampaignCard,ContinueBtn,dbl:Slot1 --ui-scale=1.4 --shot=out.png
//
// It works on a private copy of the user folder's files (or on a prepared sample with
// --prepare), so the folder it is given is left exactly as found: slots, meta file and settings.
// --press names controls (buttons, sliders) of the page shown at that moment and clicks their
// centres ("dbl:" double-clicks); --shot writes the frame downscaled to 960 px wide. Headless it
// quits when done (exit 1 when a press found nothing to press); in a window it stays open until
// Escape.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"

class MainMenuPanel;
struct MetaProgress;
namespace eng {
class SceneTree;
}

// Prepared user folders for the menu's previews and tests, written into the current user folder.
namespace menu_samples {
// "fresh", "saves", "full", "unlocked", "rich".
const std::vector<std::string>& names();
// False (and nothing written) for a name that is not a sample.
bool prepare(const std::string& name);
// A run slot of `mode` at a wave with gold, saved `age_seconds` before now.
void write_slot(const std::string& mode, int index, int64_t wave, int64_t gold, int64_t age_seconds);
// A well-filled record: every value set, three best squads (the chaos one of eight units) and
// most unlocks and achievements earned.
MetaProgress rich_record();
}  // namespace menu_samples

struct MenuPreviewOptions {
  std::string prepare;             // empty: a copy of the given user folder
  std::vector<std::string> press;  // button names, "dbl:NAME" for a double click
  double ui_scale = 1.0;
  double canvas_width = 0.0;       // 0: the scale's own canvas
  std::string shot;                // PNG path, empty for none
};

class MenuPreview : public eng::Node {
 public:
  static constexpr const char* TAG = "[MenuPreview]";
  static constexpr int REFERENCE_WIDTH = 960;
  static constexpr int SETTLE_FRAMES = 3;  // between presses, for the new page's layout

  explicit MenuPreview(MenuPreviewOptions options = {});
  ~MenuPreview() override;
  // Options from the user arguments; false (after a warning) on a bad one.
  static bool options_from_args(const std::vector<std::string>& args, MenuPreviewOptions& out);
  static std::string usage();
  // The canvas of a scale: 1920 x 1080 on desktop, the phone canvas above 1.0.
  static eng::Vec2 canvas_for_scale(double ui_scale);
  // The frame as references keep it: rendered at the viewport's size, downscaled to 960 wide.
  static bool save_reference_shot(eng::SceneTree& tree, const std::string& path);

  MainMenuPanel* menu() const { return _menu; }

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "MenuPreview"; }

 private:
  bool _enter_scratch_folder();
  void _leave_scratch_folder();
  void _connect_signals();
  bool _press(const std::string& what);
  void _finish();

  MenuPreviewOptions _options;
  MainMenuPanel* _menu = nullptr;
  std::string _real_user_dir;
  std::string _scratch_dir;
  size_t _next_press = 0;
  int _wait = SETTLE_FRAMES;
  bool _failed = false;
  bool _done = false;
};

void register_menu_preview_scene();
