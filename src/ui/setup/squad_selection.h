// The squad step of the set-up: era tabs, the roster of the chosen era and the unit details.
// Desktop (SquadSelection): a click shows a unit beside the roster, a double click or the add
// button asks to place it. Phones (SquadSelectionMobile): a tap asks to place it at once, a long
// press opens the details in a drawer once the finger lifts. Either way the step only reports
// `add_to_squad`; the squad belongs to the set-up screen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/meta_progress.h"
#include "engine/ui/container.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/signal.h"
#include "ui/setup/detail/unit_detail_panel.h"
#include "ui/setup/step_parts.h"
#include "ui/widgets/roster_card.h"

class UnitRosterGrid : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/UnitRosterGrid";
  UnitRosterGrid();

  // Stores both and rebuilds the grid (nothing before the grid is in the tree).
  void set_era(const std::string& faction, std::shared_ptr<MetaProgress> meta);
  std::vector<RosterCard*> get_cards() const;
  // The units shown in an era, in catalogue order, with their locked flags.
  struct Entry {
    std::string id;
    bool locked = false;
  };
  static std::vector<Entry> shown_units(const std::string& faction, const MetaProgress* meta);

  eng::Signal<const std::string&, bool> unit_selected;  // id, by the player
  eng::Signal<const std::string&> unit_activated;
  eng::Signal<const std::string&> unit_long_pressed;

  std::string _current_era;
  std::shared_ptr<MetaProgress> _meta;
  eng::Handle<eng::ScrollContainer> _scroll_ref;

  eng::HFlowContainer* grid() const { return _grid.get(); }
  void _ready() override;
  const char* get_class() const override { return "UnitRosterGrid"; }

 private:
  void _mark_selected(RosterCard* card);
  eng::Handle<eng::HFlowContainer> _grid;
  std::vector<eng::Handle<RosterCard>> _cards;
  std::shared_ptr<void> _touch_scroll;
};

class SquadSelection : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/SquadSelection";
  SquadSelection();

  // The player asks to place a unit (only ever an available one).
  eng::Signal<const std::string&> add_to_squad;

  // Rebuilds the era tabs from the eligible eras and keeps the selected era where it can.
  void refresh_roster();
  // Shows that era's roster; developer scenes call it after setting _meta.
  void _on_era_selected(const std::string& faction);
  // Eras that show at least one unit, in faction order.
  static std::vector<std::string> _eligible_factions(const MetaProgress* meta);
  // Closes the phone drawer (nothing on desktops).
  virtual void close_drawer() {}
  virtual bool is_drawer_open() const { return false; }

  std::shared_ptr<MetaProgress> _meta;
  eng::Handle<EraFilterPanel> _era_filter;
  eng::Handle<UnitRosterGrid> _roster_grid;
  eng::Handle<UnitDetailPanel> _detail_panel;

  EraFilterPanel* era_filter() const { return _era_filter.get(); }
  UnitRosterGrid* roster_grid() const { return _roster_grid.get(); }
  UnitDetailPanel* detail_panel() const { return _detail_panel.get(); }

  void _ready() override;
  const char* get_class() const override { return "SquadSelection"; }

 protected:
  explicit SquadSelection(bool phone);
  virtual void _on_unit_selected(const std::string& id, bool user_initiated);
  virtual void _on_unit_activated(const std::string& id);
  virtual void _on_unit_long_pressed(const std::string&) {}
  virtual void _on_detail_add(const std::string& id);
  eng::HBoxContainer* _row() const { return _row_box.get(); }

 private:
  eng::Handle<eng::HBoxContainer> _row_box;
  bool _started = false;
};

class SquadSelectionMobile : public SquadSelection {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/SquadSelectionMobile";
  static constexpr double DRAWER_WIDTH = 520.0;
  static constexpr double DRAWER_HEIGHT = 600.0;
  SquadSelectionMobile();

  DetailDrawer _detail_overlay;
  void close_drawer() override { _detail_overlay.close(); }
  bool is_drawer_open() const override { return _detail_overlay.is_open(); }
  const char* get_class() const override { return "SquadSelectionMobile"; }

 protected:
  void _on_unit_selected(const std::string& id, bool user_initiated) override;
  void _on_unit_activated(const std::string&) override {}
  void _on_unit_long_pressed(const std::string& id) override;
  void _on_detail_add(const std::string& id) override;
};
