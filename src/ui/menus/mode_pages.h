// The pages between the root page and a run: the campaign page, the infinite-run hub, the
// standard infinite-run page and the full-squad-run page. They show state and announce presses;
// the main menu panel builds the run configurations and picks the save slots.
#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/container.h"
#include "engine/core/signal.h"

class MenuButton;
namespace eng {
class Label;
}

// What the three mode pages share: a heading, a best-result line, two cards (a start card and
// ContinueBtn), the StatusLabel under them and BackBtn.
class ModePresetPage : public eng::VBoxContainer {
 public:
  static constexpr const char* NO_SAVES_TEXT = "No saves found";

  // ContinueBtn is enabled exactly when `enabled`; the status line shows `label_text` then and
  // "No saves found" otherwise.
  void refresh_continue(bool enabled, const std::string& label_text);

  eng::Signal<> continue_pressed;
  eng::Signal<> back_pressed;

  void _ready() override;

 protected:
  ModePresetPage(const std::string& name, const std::string& title, const std::string& tagline,
                 const std::string& best_label_name, const std::string& start_name, const std::string& start_title,
                 const std::string& start_subtitle);
  // The start card's press.
  virtual void _on_start_pressed() = 0;

  eng::Label* _best_label = nullptr;
  MenuButton* _start_btn = nullptr;
  MenuButton* _continue_btn = nullptr;
  eng::Label* _status_label = nullptr;
  MenuButton* _back_btn = nullptr;
};

class CampaignPreset : public ModePresetPage {
 public:
  CampaignPreset();
  // Hidden at 0 s or less, else "Best Clear: %s" with the run clock.
  void refresh_best_time(double seconds);
  eng::Signal<> new_campaign_pressed;
  const char* get_class() const override { return "CampaignPreset"; }

 protected:
  void _on_start_pressed() override { new_campaign_pressed.emit(); }
};

class InfinitePreset : public ModePresetPage {
 public:
  InfinitePreset();
  // "Essence: %d".
  void refresh_essence(int64_t amount);
  eng::Signal<> begin_run_pressed;
  const char* get_class() const override { return "InfinitePreset"; }

 protected:
  void _on_start_pressed() override { begin_run_pressed.emit(); }
};

class SquadRunPreset : public ModePresetPage {
 public:
  SquadRunPreset();
  // Hidden at wave 0 or less, else "Best Wave: %d".
  void refresh_best_wave(int64_t wave);
  eng::Signal<> new_run_pressed;
  const char* get_class() const override { return "SquadRunPreset"; }

 protected:
  void _on_start_pressed() override { new_run_pressed.emit(); }
};

// The hub of the modes that open after the campaign. The boss gauntlet waits for its unlock.
class InfiniteRunHub : public eng::VBoxContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/MainMenu/screens/InfiniteRunHub";
  static constexpr const char* GAUNTLET_UNLOCK_ID = "boss_gauntlet_mode";
  static constexpr int GAUNTLET_DEV_TIER = 7;
  static constexpr const char* GAUNTLET_LOCKED_TOOLTIP = "Clear Ascension Tier 7 to unlock.";
  static constexpr const char* GAUNTLET_OPEN_SUBTITLE = "Ten boss waves,\nback to back";
  static constexpr const char* GAUNTLET_LOCKED_SUBTITLE = "Clear Ascension\nTier 7 to unlock";

  InfiniteRunHub();

  // Re-reads the gauntlet lock from the meta record.
  void refresh_lock();
  static bool is_gauntlet_open();
  // The chaos mode's card (a developer scene reports its state and wiring).
  MenuButton* chaos_card() const { return _chaos_card; }

  eng::Signal<> standard_pressed;
  eng::Signal<> squad_run_pressed;
  eng::Signal<> boss_gauntlet_pressed;
  eng::Signal<> talents_pressed;
  eng::Signal<> chaos_mode_pressed;
  eng::Signal<> back_pressed;

  void _ready() override;
  const char* get_class() const override { return "InfiniteRunHub"; }

 private:
  MenuButton* _standard_card = nullptr;
  MenuButton* _squad_run_card = nullptr;
  MenuButton* _gauntlet_card = nullptr;
  MenuButton* _talents_card = nullptr;
  MenuButton* _chaos_card = nullptr;
  MenuButton* _back_btn = nullptr;
};
