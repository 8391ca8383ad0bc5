// The card of one squad slot in the squad and rune set-up: the unit in the slot (portrait, name,
// role, stats, first signature skill) over three skill slots. The card keeps the slot's player
// skills itself, so a unit switch can keep or clear them, and reports every click upward; the
// set-up screen decides what a click means. Built under SCENE_PATH with a vertical box "Body".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/ui/container.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"

class ChipSlot;

class UnitCard : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/common/UnitCard";

  UnitCard();
  // A card from the scene builder with the given unit (empty for an empty slot).
  static std::unique_ptr<UnitCard> create(const std::string& id = {});

  std::string def_id;
  // The three skill slots of the current contents, in order (none for an empty card).
  std::vector<eng::Handle<ChipSlot>> slots;
  // Exactly MAX_PLAYER_CHIPS entries, each a chip or none.
  std::vector<ChipRef> _player_chips;
  bool show_chip_slots = true;
  int _visible_slot_cap = -1;
  bool size_managed_externally = false;
  bool _is_selected = false;
  bool _is_hovered = false;

  // Places a unit and keeps the player skills that do not clash with its signature skills.
  void set_unit_keep_chips(const std::string& id);
  void set_unit_clear_chips(const std::string& id);
  void clear_unit_and_chips() { set_unit_clear_chips({}); }
  // Places a unit and the given skills by position (the first three), without checks.
  void apply_state(const std::string& id, const std::vector<ChipRef>& chips);
  std::vector<ChipRef> get_chips() const;
  ChipRef get_chip_at(int index) const;
  void set_chip_at(int index, ChipRef chip);
  void clear_chip_at(int index) { set_chip_at(index, nullptr); }
  void set_selected(bool v);
  void set_interaction_locked(bool locked);
  // Marks that slot selected and the others not; -1 clears all.
  void set_slot_selected(int index);
  void set_show_chip_slots(bool v);
  void set_visible_slot_cap(int n);

  eng::Signal<UnitCard*> selected;
  eng::Signal<UnitCard*, int> slot_clicked;
  eng::Signal<UnitCard*, int> slot_cleared;
  eng::Signal<UnitCard*> unit_cleared;
  eng::Signal<> rebuilt;

  void _ready() override;
  void _gui_input(const eng::InputEvent& event) override;
  const char* get_class() const override { return "UnitCard"; }

 private:
  void _normalize_chips();
  void _rebuild();
  void _apply_slot_visibility();
  void _apply_border();
  void _apply_min_size();
  eng::Control* _body() const;

  std::shared_ptr<eng::StyleBoxFlat> _style;
  eng::Handle<eng::Control> _caption;
  eng::Handle<eng::Control> _blocker;
  bool _interaction_locked = false;
};
