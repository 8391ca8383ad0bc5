// RootMenu: the first page of the main menu. Two ways to play (campaign, infinite run), records,
// settings and quit; in the demo edition an invitation to the full game's store pages. The
// infinite-run card stays locked until the campaign is cleared or the early unlock is earned.
#pragma once
#include <string>

#include "engine/ui/container.h"
#include "engine/core/signal.h"

class MenuButton;
namespace eng {
class Label;
}

class RootMenu : public eng::VBoxContainer {
 public:
  static constexpr const char* IR_OPEN_SUBTITLE = "The Real Game\nAscension Ladder";
  static constexpr const char* IR_LOCKED_SUBTITLE = "Progress the Campaign\nto unlock";
  static constexpr const char* DEMO_PITCH = "Enjoying the demo? Get the full game:";

  RootMenu();

  // Re-reads the lock from the meta record (the host calls it every time it shows the page).
  void refresh_ir_lock();
  // Open when the campaign was cleared, the early unlock is set or the developer switch is on.
  static bool is_ir_open();

  eng::Signal<> campaign_pressed;
  eng::Signal<> infinite_run_pressed;
  eng::Signal<> records_pressed;
  eng::Signal<> settings_pressed;
  eng::Signal<> quit_pressed;

  void _ready() override;
  const char* get_class() const override { return "RootMenu"; }

 private:
  void _build_demo_pitch();

  MenuButton* _campaign_card = nullptr;
  MenuButton* _infinite_card = nullptr;
  MenuButton* _records_card = nullptr;
  MenuButton* _settings_card = nullptr;
  MenuButton* _quit_card = nullptr;
  eng::Label* _ir_subtitle = nullptr;
};
