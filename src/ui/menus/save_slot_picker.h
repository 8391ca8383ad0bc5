// SaveSlotPicker: the page that shows the five run slots of a save mode as cards, to resume a
// run ("load"), to choose which full slot a new run replaces ("save", shown as overwrite), or,
// for the boss gauntlet, to resume or start fresh ("continue_or_new"). It only reports which
// card was pressed; the main menu panel turns that into a start or a continue.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/container.h"
#include "engine/core/signal.h"

class MenuButton;
struct SlotSummary;
namespace eng {
class Label;
}

class SaveSlotPicker : public eng::VBoxContainer {
 public:
  static constexpr const char* PICKER_MODE_LOAD = "load";
  static constexpr const char* PICKER_MODE_SAVE = "save";
  static constexpr const char* PICKER_MODE_CONTINUE_OR_NEW = "continue_or_new";
  static constexpr int64_t PICKER_RECENT_MIN = 60;
  static constexpr int64_t PICKER_RECENT_HOUR = 3600;
  static constexpr int64_t PICKER_RECENT_DAY = 86400;

  SaveSlotPicker();

  // Rebuilds the page for a picker mode and a save mode from the slots on disk.
  void populate(const std::string& mode, const std::string& slot_mode);
  const std::string& get_mode() const { return _mode; }

  // "CAMPAIGN", "INFINITE RUN", ... ("CAMPAIGN" for a mode the table lacks).
  static std::string title_word(const std::string& slot_mode);
  // "older save", "just now", "%dm ago", "%dh ago", "%dd ago".
  static std::string age_text(int64_t saved_at_unix, int64_t now_unix);
  // "Wave %d  ·  %d gold\n<age>" for an occupied slot, "Empty" for an empty one.
  static std::string detail_text(const SlotSummary& slot, int64_t now_unix);

  eng::Signal<int, bool> slot_picked;  // index, whether the slot held a run when shown
  eng::Signal<> back_pressed;

  void _ready() override;
  const char* get_class() const override { return "SaveSlotPicker"; }

 private:
  void _add_slot_card(const SlotSummary& slot, int64_t now);

  std::string _mode;
  eng::Label* _title = nullptr;
  eng::Label* _subtitle = nullptr;
  eng::HBoxContainer* _rows = nullptr;
  MenuButton* _back_btn = nullptr;
};
