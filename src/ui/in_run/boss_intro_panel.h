// The campaign boss's introduction when its wave starts: a panel near the bottom over a dimmed
// battle with the boss's portrait, a title and a text typed out at 50 characters a second on
// the wall clock (so it runs while the holder keeps the time scale at 0), and Continue. A press
// anywhere but Continue while typing shows the whole text at once. The panel plays no sound and
// leaves the time scale to its holder; it hides itself before it signals.
#pragma once
#include <memory>
#include <string>

#include "data/story_library.h"
#include "data/unit_def.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
}  // namespace eng

class BossIntroPanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/BossIntroPanel";
  static constexpr eng::Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 0.55f};
  static constexpr eng::Vec2 PANEL_MIN_SIZE{960, 320};
  static constexpr eng::Vec2 PORTRAIT_SIZE{180, 240};
  static constexpr double TYPEWRITER_CHARS_PER_SEC = 50.0;

  BossIntroPanel();
  static std::unique_ptr<BossIntroPanel> create();

  // Shows the panel for a boss. `boss_def` and `entry` may be null (title "BOSS", no text);
  // `portrait_path_override` names a picture that replaces the definition's portrait.
  void present(const UnitDefRef& boss_def, const StoryEntry* entry,
               const std::string& portrait_path_override = "");
  eng::Signal<> continue_requested;

  // Share of the body shown after `elapsed` wall-clock seconds: elapsed x 50 / characters,
  // held to 0..1; 1 for an empty body.
  static double typed_share(double elapsed_seconds, int characters);
  // Characters shown at that share.
  static int typed_characters(double elapsed_seconds, int characters);

  bool is_typing_done() const { return _typing_done; }
  const std::string& title_text() const;
  const std::string& body_text() const;
  int visible_body_characters() const;
  bool portrait_shown() const;
  eng::Button* continue_button() const { return _continue.get(); }

  void _process(double delta) override;
  void _gui_input(const eng::InputEvent& event) override;
  const char* get_class() const override { return "BossIntroPanel"; }

 private:
  void _build();
  void _set_portrait(const UnitDefRef& def, const std::string& override_path);
  void _finish_typing();
  double _wall_now() const;

  double _typing_started = 0.0;  // wall-clock seconds
  int _body_chars = 0;
  bool _typing_done = true;
  eng::Handle<eng::Control> _portrait_holder;
  eng::Handle<eng::Label> _title;
  eng::Handle<eng::Label> _body;
  eng::Handle<eng::Button> _continue;
};
