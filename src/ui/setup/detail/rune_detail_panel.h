// One skill (rune) in full: icon, name and category, its trade-off hint, its description and the
// skills it pairs with, with an equip button; the hint line also shows, in a warning colour, why
// the set-up refused to equip a skill. The twin of the unit detail panel (same skeleton, drawer
// mode and hidden-button mode). Keeps the shown chip record until the next show_rune.
#pragma once
#include <memory>
#include <string>

#include "data/chip.h"
#include "engine/ui/texture_rect.h"
#include "ui/setup/detail/detail_panel_base.h"

class RuneDetailPanel : public DetailPanelBase {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/runeSelection/RuneDetailPanel";
  static constexpr const char* HINT_TEXT = "Select a skill from the library to see details.";
  static constexpr eng::Color _HINT_COLOR_DEFAULT{0.82f, 0.66f, 0.32f, 1.0f};
  static constexpr eng::Color _HINT_COLOR_CONFLICT{0.92f, 0.35f, 0.3f, 1.0f};
  static constexpr eng::Vec2 ICON_SIZE{84, 84};

  RuneDetailPanel();
  static std::unique_ptr<RuneDetailPanel> create();

  // Shows the skill (none: the hint state); a locked skill's equip button is disabled.
  void show_rune(const ChipRef& chip, bool locked = false);
  // The refusal replaces the hint line in the conflict colour; ignored for an empty reason or
  // while no skill is shown.
  void show_conflict(const std::string& reason);

  eng::Signal<const ChipRef&> equip_pressed;

  const ChipRef& current() const { return _current; }
  eng::TextureRect* icon() const { return _icon.get(); }
  eng::Label* hint_line() const { return _body_hint.get(); }
  eng::Label* body_label() const { return _body.get(); }
  eng::Label* pairs_body() const { return _pairs_body.get(); }
  eng::Control* pairs_container() const { return _pairs.get(); }
  eng::Label* name_label() const { return _name.get(); }
  eng::Label* category_label() const { return _category.get(); }
  const char* get_class() const override { return "RuneDetailPanel"; }

  ChipRef _current;

 protected:
  void _apply_natural_sizing() override;
  void _on_action_pressed() override;
  void _show_hint_state() override;
  bool _drawer_widens_margins() const override { return false; }

 private:
  eng::Handle<eng::Label> _hint;
  eng::Handle<eng::HBoxContainer> _top_row;
  eng::Handle<eng::TextureRect> _icon;
  eng::Handle<eng::Label> _name, _category, _body_hint, _body, _pairs_header, _pairs_body;
  eng::Handle<eng::HSeparator> _body_sep, _pairs_sep;
  eng::Handle<eng::VBoxContainer> _pairs;
};
