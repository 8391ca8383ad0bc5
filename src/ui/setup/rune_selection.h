// The skills step of the set-up: category tabs, the library of skills (runes) of the chosen
// category and the skill details. Desktop (RuneSelection): a click shows a skill, a double click
// or the equip button asks to equip it. Phones (RuneSelectionMobile): a tap asks to equip it at
// once, a long press opens the details in a drawer once the finger lifts. The step only reports
// `chip_pressed` and shows why the set-up refused one (`flash_conflict`).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/chip.h"
#include "data/meta_progress.h"
#include "engine/ui/container.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/signal.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/step_parts.h"
#include "ui/widgets/chip_widgets.h"

class RuneLibraryGrid : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/runeSelection/RuneLibraryGrid";
  RuneLibraryGrid();

  // The skills the grid can show, in library order: available ones and campaign unlocks.
  static std::vector<ChipRef> library_for(const MetaProgress* meta);
  void reload_library();
  void show_category(int cat);
  std::vector<ChipLibraryCard*> get_cards() const;
  bool is_chip_locked(const ChipRef& c) const;

  eng::Signal<const ChipRef&, bool> chip_selected;  // chip, by the player
  eng::Signal<const ChipRef&> chip_activated;
  eng::Signal<const ChipRef&> chip_long_pressed;

  std::shared_ptr<MetaProgress> _meta;
  std::vector<ChipRef> _all_chips;
  eng::Handle<ChipLibraryCard> _selected_card;
  eng::Handle<eng::ScrollContainer> _scroll_ref;

  eng::HFlowContainer* card_grid() const { return _grid.get(); }
  void _ready() override;
  const char* get_class() const override { return "RuneLibraryGrid"; }

 private:
  void _select_card(ChipLibraryCard* card, bool by_player);
  eng::Handle<eng::HFlowContainer> _grid;
  std::vector<eng::Handle<ChipLibraryCard>> _cards;
  std::shared_ptr<void> _touch_scroll;
};

class RuneSelection : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/runeSelection/RuneSelection";
  RuneSelection();

  // The player asks to equip this library skill (never a locked one).
  eng::Signal<const ChipRef&> chip_pressed;

  // Re-reads the library and rebuilds the tabs, keeping the selected category where it can.
  void refresh_chips();
  // Shows why an equip was refused, in the detail panel's hint line.
  virtual void flash_conflict(const std::string& reason);
  // Categories with an owned or campaign-unlockable skill, in the fixed order, with captions.
  static std::vector<std::pair<int, std::string>> _eligible_categories(const MetaProgress* meta);
  virtual void close_drawer() {}
  virtual bool is_drawer_open() const { return false; }

  std::shared_ptr<MetaProgress> _meta;
  eng::Handle<RuneFilterPanel> _filter;
  eng::Handle<RuneLibraryGrid> _grid;
  eng::Handle<RuneDetailPanel> _detail;

  RuneFilterPanel* filter() const { return _filter.get(); }
  RuneLibraryGrid* grid() const { return _grid.get(); }
  RuneDetailPanel* detail() const { return _detail.get(); }

  void _ready() override;
  const char* get_class() const override { return "RuneSelection"; }

 protected:
  explicit RuneSelection(bool phone);
  virtual void _on_chip_selected(const ChipRef& chip, bool by_player);
  virtual void _on_chip_activated(const ChipRef& chip);
  virtual void _on_chip_long_pressed(const ChipRef&) {}
  virtual void _on_detail_equip(const ChipRef& chip);

 private:
  bool _started = false;
};

class RuneSelectionMobile : public RuneSelection {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/runeSelection/RuneSelectionMobile";
  static constexpr double DRAWER_WIDTH = 520.0;
  static constexpr double DRAWER_HEIGHT = 640.0;
  RuneSelectionMobile();

  DetailDrawer _detail_overlay;
  void flash_conflict(const std::string& reason) override;
  void close_drawer() override { _detail_overlay.close(); }
  bool is_drawer_open() const override { return _detail_overlay.is_open(); }
  const char* get_class() const override { return "RuneSelectionMobile"; }

 protected:
  void _on_chip_selected(const ChipRef& chip, bool by_player) override;
  void _on_chip_activated(const ChipRef&) override {}
  void _on_chip_long_pressed(const ChipRef& chip) override;
  void _on_detail_equip(const ChipRef& chip) override;
};
