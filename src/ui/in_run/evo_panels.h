// The two full-screen overlays of the campaign's squad evolution: the branch pick (once per run,
// at the second evolution) and the notice of every other evolution just applied, with its
// health and damage multipliers from the evolution ladder's default row. Both dim the battle,
// take all pointer input and hide themselves before they signal; neither touches the time
// scale (the holder stops and restores it). They run on the wall clock, so nothing about them
// waits on game time.
#pragma once
#include <memory>
#include <string>

#include "data/evolution_ladder.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

// Colours and texts both overlays share.
struct EvoTexts {
  static constexpr eng::Color ACCENT_TANK{0.45f, 0.75f, 1.0f, 1.0f};
  static constexpr eng::Color ACCENT_STRIKER{1.0f, 0.6f, 0.25f, 1.0f};
  static constexpr eng::Color BACKDROP{0.02f, 0.03f, 0.07f, 0.88f};

  // Light blue for tank, orange for striker, the neutral gold for anything else.
  static eng::Color accent_for_branch(const std::string& branch);
  // The default row's multipliers of a tier; 1.00 / 1.00 for a tier the row lacks.
  static EvolutionMult mult_for_tier(const std::string& tier_id);
  // "EVOLUTION I", "EVOLUTION III", "EVOLUTION IV", else "EVOLUTION".
  static std::string heading_for_tier(const std::string& tier_id);
  // "TANK BRANCH", "STRIKER BRANCH", else "AWAKENED".
  static std::string branch_line(const std::string& branch);
  // "HP  × 1.40   DMG × 1.25".
  static std::string mult_line(const std::string& tier_id);
  // The pick cards' two lines: "HP  × 1.55" and "DMG × 1.20".
  static std::string hp_line(double mult);
  static std::string dmg_line(double mult);
};

class EvoPickPanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/EvoPickPanel";
  EvoPickPanel();
  static std::unique_ptr<EvoPickPanel> create();

  void present();
  eng::Signal<const std::string&> branch_picked;  // "tank" or "striker"; hidden already

  // Presses a branch's button as the player would ("tank" or "striker").
  eng::Button* choose_button(const std::string& branch) const;
  const char* get_class() const override { return "EvoPickPanel"; }

 private:
  void _build();
  void _add_card(eng::Control* row, const std::string& branch, const std::string& heading,
                 const std::string& tier, const std::string& text);
  void _pick(const std::string& branch);
};

class EvoAppliedToast : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/EvoAppliedToast";
  EvoAppliedToast();
  static std::unique_ptr<EvoAppliedToast> create();

  // Announces a tier just applied, for the branch chosen in this run ("" before the choice).
  void present(const std::string& tier_id, const std::string& branch);
  eng::Signal<> dismissed;

  const std::string& heading_text() const;
  const std::string& branch_text() const;
  const std::string& mult_text() const;
  eng::Color branch_color() const;
  eng::Button* continue_button() const { return _continue.get(); }
  const char* get_class() const override { return "EvoAppliedToast"; }

 private:
  void _build();
  eng::Handle<eng::PanelContainer> _card;
  eng::Handle<eng::Label> _heading;
  eng::Handle<eng::Label> _branch;
  eng::Handle<eng::Label> _mult;
  eng::Handle<eng::Button> _continue;
};
