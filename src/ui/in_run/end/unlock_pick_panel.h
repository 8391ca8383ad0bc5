// The chapter's permanent unlocks, one offer at a time in the set-up's large detail cards. Pick
// mode (present): the player selects a number of units, then a number of skills; reveal mode
// (present_reveal): unlocks already granted are only paged through. The panel grants nothing:
// picks_confirmed reports the ids (units first, then skills) after the panel has hidden itself.
// It leaves the time scale alone.
//
// Named elements: Title, Subtitle, PicksLabel, ConfirmBtn, SelectBtn, PagerLabel, PrevBtn,
// NextBtn, UnitDetail (UnitDetailPanel), ChipDetail (RuneDetailPanel).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/campaign_unlock_library.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"

class DetailPanelBase;
class UnitDetailPanel;
class RuneDetailPanel;

class UnlockPickPanel : public eng::Control {
 public:
  enum class Screen { UNITS, SKILLS };

  static constexpr const char* SCENE_PATH = "scenes/ui/UnlockPickPanel";
  static constexpr const char* INNER_CARD_BOX = "unit_card_inner";
  static constexpr eng::Vec2 DETAIL_SIZE{860, 470};
  static constexpr eng::Vec2 ARROW_SIZE{72, 72};
  static constexpr double HELD_BRIGHTNESS = 0.65;

  UnlockPickPanel();
  static std::unique_ptr<UnlockPickPanel> create();

  // Pick mode: up to unit_picks units and chip_picks skills (each capped at its offers).
  void present(const std::vector<CampaignUnlockOffer>& offers, int unit_picks, int chip_picks);
  // Reveal mode: pages through the offers, picks nothing.
  void present_reveal(const std::vector<CampaignUnlockOffer>& offers);

  eng::Signal<const std::vector<std::string>&> picks_confirmed;

  // ---- player actions, as the buttons do them ----
  void _on_select_pressed();
  void _on_confirm_pressed();
  void _page(int delta);

  // ---- state ----
  Screen current_screen() const { return _screen; }
  bool is_reveal_mode() const { return _reveal; }
  int unit_picks() const { return _unit_picks; }
  int chip_picks() const { return _chip_picks; }
  int shown_index() const { return _index; }
  const std::vector<std::string>& selected_units() const { return _selected_units; }
  const std::vector<std::string>& selected_chips() const { return _selected_chips; }
  const std::vector<std::string>& unit_offers() const { return _unit_offers; }
  const std::vector<std::string>& chip_offers() const { return _chip_offers; }
  // The offer shown now ("" with none).
  std::string shown_offer() const;

  eng::Label* title_label() const { return _title.get(); }
  eng::Label* subtitle_label() const { return _subtitle.get(); }
  eng::Label* picks_label() const { return _picks.get(); }
  eng::Label* pager_label() const { return _pager.get(); }
  eng::Button* select_button() const { return _select.get(); }
  eng::Button* confirm_button() const { return _confirm.get(); }
  eng::BaseButton* prev_button() const { return _prev.get(); }
  eng::BaseButton* next_button() const { return _next.get(); }
  UnitDetailPanel* unit_detail() const;
  RuneDetailPanel* chip_detail() const;
  // The selection frame is on the shown detail card.
  bool shows_selection_frame() const { return _framed; }

  const char* get_class() const override { return "UnlockPickPanel"; }

 private:
  void _build();
  void _style_detail(DetailPanelBase* panel);
  void _start(const std::vector<CampaignUnlockOffer>& offers, int unit_picks, int chip_picks, bool reveal);
  void _enter(Screen screen);
  void _refresh_detail();
  void _refresh_chrome();
  bool _has_next_screen() const;
  const std::vector<std::string>& _offers_here() const;
  std::vector<std::string>& _selection_here();
  int _picks_here() const;
  const char* _noun_here() const;

  Screen _screen = Screen::UNITS;
  bool _reveal = false;
  int _unit_picks = 0;
  int _chip_picks = 0;
  std::vector<std::string> _selected_units;
  std::vector<std::string> _selected_chips;
  std::vector<std::string> _unit_offers;
  std::vector<std::string> _chip_offers;
  int _index = 0;
  bool _confirm_was_enabled = false;
  bool _framed = false;

  eng::StyleBoxRef _inner_box;
  eng::StyleBoxRef _selected_box;
  eng::Handle<eng::Label> _title, _subtitle, _picks, _pager;
  eng::Handle<eng::Button> _select, _confirm;
  eng::Handle<eng::TextureButton> _prev, _next;
  eng::Handle<eng::Control> _unit_detail, _chip_detail;
};
