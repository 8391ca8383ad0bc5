// MainMenuPanel: the main menu. A router over eight pages, one shown at a time, that turns the
// player's choices into requests to the main scene: start a run (configuration and slot index),
// continue a saved run (the loaded record and its slot), open talents, the infinite-run set-up
// or chaos mode, or quit. It reads the save slots and the meta record; it writes nothing.
//
// Once the menu has asked the main scene for something, it ignores further presses until the
// main scene shows it again (or, when the menu stays up because the request was refused, for
// ANSWER_WAIT_SEC of wall-clock time): a double click on a slot card starts one run, not two.
//
//   auto menu = MainMenuPanel::create();
//   menu->start_run_requested.connect([](RunConfigRef cfg, int slot) { ... }, this);
//   ui_layer->add_child(std::move(menu));          // shows the root page
//   menu->hide(); ... menu->reset_to_root(); menu->show();
#pragma once
#include <memory>
#include <string>

#include "data/run_config.h"
#include "data/save_data.h"
#include "engine/ui/control.h"
#include "engine/core/signal.h"

class RootMenu;
class CampaignPreset;
class InfiniteRunHub;
class InfinitePreset;
class SquadRunPreset;
class RecordsScreen;
class SettingsPanel;
class SaveSlotPicker;
namespace eng {
class Label;
}

class MainMenuPanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/MainMenu/MainMenu";
  enum class Screen { ROOT, CAMPAIGN, INFINITE_HUB, INFINITE, SQUAD_RUN, RECORDS, SETTINGS, SAVE_SLOT_PICKER };
  static constexpr int SCREEN_COUNT = 8;
  // The page names, in Screen order.
  static constexpr const char* PAGE_NAMES[SCREEN_COUNT] = {"RootMenu",      "CampaignPreset", "InfiniteRunHub",
                                                           "InfinitePreset", "SquadRunPreset", "RecordsScreen",
                                                           "SettingsPanel", "SaveSlotPicker"};
  static constexpr const char* PICKER_MODE_LOAD = "load";
  static constexpr const char* PICKER_MODE_SAVE = "save";
  static constexpr const char* PICKER_MODE_CONTINUE_OR_NEW = "continue_or_new";
  static constexpr double ANSWER_WAIT_SEC = 1.5;
  // Room the pages leave at each side of the screen: 48 + 38 + 24.
  static constexpr double SIDE_MARGIN = 110.0;

  MainMenuPanel();
  // The menu from its scene path (built directly when the path is not registered).
  static std::unique_ptr<MainMenuPanel> create();

  eng::Signal<RunConfigRef, int> start_run_requested;
  eng::Signal<SaveDataRef, int> continue_requested;
  eng::Signal<> talents_requested;
  eng::Signal<> ir_setup_requested;
  eng::Signal<> quit_requested;
  eng::Signal<> chaos_mode_requested;

  // A new run as a page's new-run press makes it (the main scene's way back from the
  // infinite-run set-up): the first empty slot of the save mode, or the overwrite picker.
  void begin_run(const RunConfigRef& config, const std::string& slot_mode, Screen back_page);
  void reset_to_root();
  bool is_at_root() const { return _current == Screen::ROOT; }
  // The cancel key on a page: what the page's Back button does. False on the root page, which
  // has none (the key never quits).
  bool press_back();
  Screen get_current_screen() const { return _current; }
  // Shows a page as a page change does (refreshing it).
  void show_screen(Screen screen) { _show(screen); }
  // True between a request to the main scene and the menu being shown again.
  bool is_awaiting_answer() const { return _awaiting_answer; }

  // "ROOT", "CAMPAIGN", ... as the enumeration names them.
  static const char* screen_name(Screen screen);

  // "%d save%s · latest Wave %d".
  static std::string continue_text(int count, int64_t latest_wave);
  // What the root page says once when the meta file could not be read and was moved aside
  // (to `kept_as`, a file name in the save folder).
  static std::string meta_set_aside_text(const std::string& kept_as);
  // The notice on the root page; hidden unless a notice is showing.
  eng::Label* notice_label() const { return _notice; }

  eng::Control* get_page(Screen screen) const;
  RootMenu* _root_menu = nullptr;
  CampaignPreset* _campaign = nullptr;
  InfiniteRunHub* _infinite_hub = nullptr;
  InfinitePreset* _infinite = nullptr;
  SquadRunPreset* _squad_run = nullptr;
  RecordsScreen* _records = nullptr;
  SettingsPanel* _settings = nullptr;
  SaveSlotPicker* _picker = nullptr;
  eng::Label* _notice = nullptr;

  // State, as the router keeps it.
  std::string _picker_mode = PICKER_MODE_LOAD;
  std::string _picker_slot_mode;
  RunConfigRef _pending_config;
  Screen _picker_back = Screen::ROOT;

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "MainMenuPanel"; }

 private:
  void _wire();
  void _show(Screen screen);
  void _refresh_continue_buttons();
  void _refresh_page(Screen screen);
  // Shows a pending notice on the root page; any other page hides it for good.
  void _refresh_notice(Screen screen);
  void _on_new_run_pressed(const RunConfigRef& config, const std::string& slot_mode, Screen back_page);
  void _on_continue_pressed(const std::string& slot_mode, Screen back_page);
  void _on_boss_gauntlet_pressed();
  void _open_picker(const std::string& mode, const std::string& slot_mode, Screen back_page,
                    RunConfigRef config);
  void _on_picker_slot_picked(int index, bool exists);
  void _load_and_continue(int index);
  void _start_in_picked_slot(int index);
  void _on_picker_back();
  // Every page press goes through here; false while a request waits for its answer.
  bool _accepts_press() const { return !_awaiting_answer; }
  void _request_sent();
  void _on_visibility_changed();

  Screen _current = Screen::ROOT;
  bool _wired = false;
  bool _awaiting_answer = false;
  double _request_at = 0.0;
};

// Registers the menu's scene paths (once; later calls do nothing).
void register_menu_scenes();
