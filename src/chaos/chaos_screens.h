// Chaos mode's own screens besides the reused ones: the card of a choice pause. The rest of the
// screen layer (the HUD as top bar, the choice and end panels, the pause screen and the set-up
// screen) is built by the director itself (ChaosDirector::_build_ui, chaos_screens.cpp).
//
// Screen tree under the director:
//   ChaosUI (canvas layer)
//     Root (full screen, lets the pointer through)
//       HUD                       the battle HUD: "CHAOS MODE" in its party row, run clock,
//                                 speed and zoom; wave, gold and overtime boxes hidden
//       ChoicePanel               backdrop / Column / Title "Choose one", Cards (the card row)
//       EndPanel                  backdrop / Column / EndLabel, BestLabel, Stats, BackToMenu
//       PausePanel
//     ChaosSetup                  the squad set-up screen, above everything else
#pragma once
#include <string>

#include "chaos/chaos_director.h"
#include "engine/ui/container.h"
#include "engine/core/signal.h"

namespace eng {
class Label;
class TextureRect;
}  // namespace eng

class ChaosChoiceCard : public eng::PanelContainer {
 public:
  // Height of a card's picture before the UI scale; its width follows the picture.
  static constexpr double ICON_HEIGHT = 132.0;
  static constexpr int TITLE_FONT = 24;
  static constexpr int BODY_FONT = 18;

  // A card at `index` of the row; `icon` is an asset path (empty: no picture).
  ChaosChoiceCard(int index, const std::string& title, const std::string& description, const std::string& icon);

  // A left press on the card (a tap counts once: its mouse copy is the press).
  eng::Signal<int> picked;

  // The picture a card shows for an offer that brings none (heal and the boosts); empty for
  // the other kinds.
  static std::string emblem_for(ChoiceCategory category);

  int index() const { return _index; }
  // The first label of the card's column.
  eng::Label* title_label() const;
  eng::Label* description_label() const;
  eng::TextureRect* icon_rect() const;

  void _gui_input(const eng::InputEvent& event) override;
  void _on_mouse_entered() override;
  void _on_mouse_exited() override;
  const char* get_class() const override { return "ChaosChoiceCard"; }

 private:
  int _index;
};
