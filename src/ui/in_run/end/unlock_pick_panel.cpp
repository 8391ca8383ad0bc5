/*
 * Presents campaign unlocks one card at a time, units first and then skills, and reports the
 * resulting ids through picks_confirmed. present and present_reveal both go through _start, which
 * sorts the offers by type, resets the selection and enters the units screen, or skills if there
 * are no units. From then on _screen and _index decide which offer is on view; the button handlers
 * change that state or the selection and redraw through _refresh_detail and _refresh_chrome. In
 * reveal mode nothing is picked: the player pages through and all sorted offers are reported.
 */
#include "ui/in_run/end/unlock_pick_panel.h"

#include <algorithm>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "data/chip_library.h"
#include "engine/ui/container.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/end/end_parts.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/in_run/overlay_parts.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/detail/unit_detail_panel.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/ui_sound.h"

using eng::HorizontalAlignment;

namespace {
constexpr eng::Color BACKDROP{0.02f, 0.02f, 0.05f, 0.86f};
constexpr const char* ARROW_PICTURE = "assets/ui/dark_fantasy_assets/Popup/PNG/Quest_Popup/right button.png";

// Returns the first library entry with this unlock id, skipping null entries, or null when none
// has it.
ChipRef library_chip_for_unlock(const std::string& unlock_id) {
  for (const ChipRef& c : ChipLibrary::all())
    if (c && c->unlock_id == unlock_id) return c;
  return nullptr;
}
}  // namespace

UnlockPickPanel::UnlockPickPanel() : eng::Control("UnlockPickPanel") {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // The root takes the pointer so that clicks don't reach what lies behind the panel, while its
  // backdrop and containers ignore it.
  mouse_filter = eng::MouseFilter::STOP;
  if (auto theme = UIStyle::shared_theme()) set_theme(theme);
  hide();
  _build();
}

std::unique_ptr<UnlockPickPanel> UnlockPickPanel::create() {
  register_end_screens();
  std::unique_ptr<UnlockPickPanel> p = eng::ScreenRegistry::instantiate_as<UnlockPickPanel>(SCENE_PATH);
  return p ? std::move(p) : std::make_unique<UnlockPickPanel>();
}

void UnlockPickPanel::_build() {
  auto* back = add_new<eng::ColorRect>("Backdrop", BACKDROP);
  back->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  back->mouse_filter = eng::MouseFilter::IGNORE;
  auto* center = add_new<eng::CenterContainer>("Center");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* frame = center->add_new<eng::PanelContainer>("Frame");
  frame->add_theme_stylebox_override("panel", UIStyle::panel_banner());
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = frame->add_new<eng::VBoxContainer>("Column");
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  col->mouse_filter = eng::MouseFilter::IGNORE;

  auto centred = [](eng::Label* l) {
    l->set_horizontal_alignment(HorizontalAlignment::CENTER);
    return l;
  };
  _title = centred(end_parts::label(col, "Title", "NEW UNLOCKS", UIStyle::font_px(44), UIStyle::GOLD_BRIGHT, true));
  _subtitle = centred(end_parts::label(col, "Subtitle", "", UIStyle::font_px(30), UIStyle::TEXT_PRIMARY, false));
  _picks = centred(end_parts::label(col, "PicksLabel", "", UIStyle::font_px(20), UIStyle::GOLD, true));

  auto* row = col->add_new<eng::HBoxContainer>("DetailRow");
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));
  row->set_alignment(eng::BoxAlignment::CENTER);
  row->mouse_filter = eng::MouseFilter::IGNORE;
  auto arrow = [&](const char* name, bool previous) {
    auto* b = row->add_new<eng::TextureButton>(name);
    b->set_texture_normal(PartyUnitCard::load_picture(ARROW_PICTURE));
    b->ignore_texture_size = true;
    b->flip_h = previous;
    b->darken_while_held = true;
    // The button wants the share to take away, not the share that remains: a brightness of 0.8
    // would give a darkening of 0.2.
    b->held_darkening = static_cast<float>(1.0 - HELD_BRIGHTNESS);
    b->set_custom_minimum_size(UIStyle::px(ARROW_SIZE));
    b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    return b;
  };
  _prev = arrow("PrevBtn", true);
  auto* host = row->add_new<eng::HBoxContainer>("DetailHost");
  host->set_custom_minimum_size(UIStyle::px(DETAIL_SIZE));
  host->mouse_filter = eng::MouseFilter::IGNORE;
  _next = arrow("NextBtn", false);
  row->move_child(_next.get(), 2);

  _inner_box = UIStyle::stylebox_record(INNER_CARD_BOX);
  // _inner_box has to be set from here on: the gold box copies its margins and _style_detail hands
  // it to both cards.
  if (!_inner_box) _inner_box = UIStyle::panel_details();
  auto gold = std::make_shared<eng::StyleBoxFlat>();
  gold->bg_color = UIStyle::PANEL_BG_RAISED;
  gold->border_color = UIStyle::GOLD_BRIGHT;
  gold->set_border_width_all(3);
  gold->set_corner_radius_all(12);
  // Equal content margins keep the card's content from jumping when the frame switches between
  // plain and gold.
  for (int side = 0; side < 4; ++side)
    gold->content_margin[side] = _inner_box->get_margin(static_cast<eng::Side>(side));
  _selected_box = gold;

  std::unique_ptr<UnitDetailPanel> unit = UnitDetailPanel::create();
  unit->set_name("UnitDetail");
  std::unique_ptr<RuneDetailPanel> chip = RuneDetailPanel::create();
  chip->set_name("ChipDetail");
  if (eng::Control* icon = chip->icon()) icon->set_custom_minimum_size(UIStyle::px(eng::Vec2{150, 150}));
  // The large card shows everything at once, in the panels' generous sizes.
  unit->natural_size_mode = true;
  chip->natural_size_mode = true;
  unit->hide_action_button();
  chip->hide_action_button();
  _style_detail(unit.get());
  _style_detail(chip.get());
  // All setup through the local pointers is done before this, since the moves leave them empty;
  // from here on the cards are reached through the handles.
  _unit_detail = host->add_child(std::move(unit));
  _chip_detail = host->add_child(std::move(chip));

  _pager = centred(end_parts::label(col, "PagerLabel", "", UIStyle::font_px(20), UIStyle::TEXT_DIM, true));

  auto* buttons = col->add_new<eng::HBoxContainer>("Buttons");
  buttons->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));
  buttons->set_alignment(eng::BoxAlignment::CENTER);
  buttons->mouse_filter = eng::MouseFilter::IGNORE;
  _select = overlay::add_button(buttons, "SelectBtn", "  SELECT  ", UIStyle::font_px(22), 240, 60);
  _confirm = overlay::add_button(buttons, "ConfirmBtn", "  Confirm  ", UIStyle::font_px(22), 240, 60);
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(_confirm.get(), SfxLibrary::SFX_UI_CONFIRM);
    audio->attach_button_sfx(_select.get(), SfxLibrary::SFX_UI_CLICK);
  }
  _select->pressed.connect([this] { _on_select_pressed(); }, this, "_on_select_pressed");
  _confirm->pressed.connect([this] { _on_confirm_pressed(); }, this, "_on_confirm_pressed");
  _prev->pressed.connect([this] { _page(-1); }, this, "_on_prev_pressed");
  _next->pressed.connect([this] { _page(1); }, this, "_on_next_pressed");
}

void UnlockPickPanel::_style_detail(DetailPanelBase* panel) {
  panel->add_theme_stylebox_override("panel", _inner_box);
  // Drops the panel's own minimum width but keeps its height; with the expand flags the card then
  // fills the host.
  panel->set_custom_minimum_size({0, panel->get_custom_minimum_size().y});
  panel->set_stretch_ratio(1.0);
  panel->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  panel->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  if (eng::Label* header = panel->section_header()) header->hide();
  if (eng::MarginContainer* outer = panel->outer_margin()) {
    const double m = UIStyle::px(28);
    outer->set_margins(m, m, m, m);
  }
}

UnitDetailPanel* UnlockPickPanel::unit_detail() const { return static_cast<UnitDetailPanel*>(_unit_detail.get()); }
RuneDetailPanel* UnlockPickPanel::chip_detail() const { return static_cast<RuneDetailPanel*>(_chip_detail.get()); }

// ---------------------------------------------------------------- presenting

void UnlockPickPanel::present(const std::vector<CampaignUnlockOffer>& offers, int unit_picks, int chip_picks) {
  _start(offers, unit_picks, chip_picks, false);
}

void UnlockPickPanel::present_reveal(const std::vector<CampaignUnlockOffer>& offers) { _start(offers, 0, 0, true); }

void UnlockPickPanel::_start(const std::vector<CampaignUnlockOffer>& offers, int unit_picks, int chip_picks,
                             bool reveal) {
  _reveal = reveal;
  _selected_units.clear();
  _selected_chips.clear();
  _unit_offers.clear();
  _chip_offers.clear();
  for (const CampaignUnlockOffer& o : offers) {
    if (o.type == CampaignUnlockLibrary::OFFER_UNIT)
      _unit_offers.push_back(o.unlock_id);
    else if (o.type == CampaignUnlockLibrary::OFFER_CHIP)
      _chip_offers.push_back(o.unlock_id);
  }
  // Picks are limited to what is on offer, else Confirm could never be enabled: 2 unit picks with
  // a single unit become 1. Negative counts become 0. Offers of a third type were dropped above
  // and don't count.
  _unit_picks = std::clamp(unit_picks, 0, static_cast<int>(_unit_offers.size()));
  _chip_picks = std::clamp(chip_picks, 0, static_cast<int>(_chip_offers.size()));
  _title->set_text("NEW UNLOCKS");
  // Flag and pulse are reset together. _refresh_chrome starts the pulse when Confirm goes from
  // disabled to enabled, so a flag left true from last time would keep it from starting.
  _confirm_was_enabled = false;
  UIStyle::remove_golden_pulse(_confirm.get());
  // With no offers at all the skills screen says that none are available, and Confirm emits an
  // empty list.
  _enter(_unit_offers.empty() ? Screen::SKILLS : Screen::UNITS);
  show();
}

void UnlockPickPanel::_enter(Screen screen) {
  _screen = screen;
  // Only the position starts over; what was picked on the units screen stays for the final list.
  _index = 0;
  _refresh_detail();
  _refresh_chrome();
}

const std::vector<std::string>& UnlockPickPanel::_offers_here() const {
  return _screen == Screen::UNITS ? _unit_offers : _chip_offers;
}
std::vector<std::string>& UnlockPickPanel::_selection_here() {
  return _screen == Screen::UNITS ? _selected_units : _selected_chips;
}
int UnlockPickPanel::_picks_here() const { return _screen == Screen::UNITS ? _unit_picks : _chip_picks; }
const char* UnlockPickPanel::_noun_here() const { return _screen == Screen::UNITS ? "units" : "skills"; }
// Units lead on to skills only if there are any. No handler leads back, so the unit picks are
// final once this step is taken.
bool UnlockPickPanel::_has_next_screen() const { return _screen == Screen::UNITS && !_chip_offers.empty(); }

std::string UnlockPickPanel::shown_offer() const {
  const auto& offers = _offers_here();
  if (_index < 0 || _index >= static_cast<int>(offers.size())) return {};
  return offers[_index];
}

void UnlockPickPanel::_refresh_detail() {
  UnitDetailPanel* unit = unit_detail();
  RuneDetailPanel* chip = chip_detail();
  const std::string offer = shown_offer();
  if (offer.empty()) {
    unit->hide();
    chip->hide();
    return;
  }
  if (_screen == Screen::UNITS) {
    chip->hide();
    unit->show_unit(offer, nullptr);
    unit->show();
  } else {
    unit->hide();
    chip->show_rune(library_chip_for_unlock(offer));
    chip->show();
  }
}

void UnlockPickPanel::_refresh_chrome() {
  const auto& offers = _offers_here();
  const int count = static_cast<int>(offers.size());
  const int picks = _picks_here();
  const std::vector<std::string>& chosen = _screen == Screen::UNITS ? _selected_units : _selected_chips;
  const int selected = static_cast<int>(chosen.size());
  const std::string offer = shown_offer();
  const bool shown_selected = !offer.empty() && std::find(chosen.begin(), chosen.end(), offer) != chosen.end();

  _subtitle->set_text(_reveal ? eng::strprintf("Chapter complete. New %s unlocked!", _noun_here())
                              : eng::strprintf("Pick %d %s to unlock permanently", picks, _noun_here()));
  if (_reveal || picks <= 0) {
    _picks->hide();
  } else {
    _picks->set_text(eng::strprintf("%d / %d selected", selected, picks));
    _picks->show();
  }
  // _index counts from 0, the pager from 1: index 0 of three offers reads 1 / 3.
  _pager->set_text(count == 0 ? eng::strprintf("No %s available", _noun_here())
                              : eng::strprintf("%d / %d", _index + 1, count));
  // Arrows vanish with fewer than two offers, matching the early return in _page.
  _prev->set_visible(count > 1);
  _next->set_visible(count > 1);

  eng::Button* select = _select.get();
  if (_reveal || count == 0) {
    select->hide();
  } else {
    select->show();
    if (shown_selected) {
      select->set_text("  ✓ SELECTED  ");
      // A chosen offer keeps its button enabled so that it can be given back.
      select->set_disabled(false);
    } else {
      select->set_text("  SELECT  ");
      // Once the picks are used up no other offer can be added: with 1 pick and A chosen, paging
      // to B shows a disabled SELECT until A is released.
      select->set_disabled(selected >= picks);
    }
  }

  // The gold frame marks a chosen offer (pick mode only).
  _framed = !_reveal && shown_selected;
  eng::StyleBoxRef box = _framed ? _selected_box : _inner_box;
  if (_screen == Screen::UNITS)
    _unit_detail->add_theme_stylebox_override("panel", box);
  else
    _chip_detail->add_theme_stylebox_override("panel", box);
  // The other card goes back to the plain box so a later screen never starts framed.
  (_screen == Screen::UNITS ? _chip_detail : _unit_detail)->add_theme_stylebox_override("panel", _inner_box);

  eng::Button* confirm = _confirm.get();
  const bool next = _has_next_screen();
  confirm->set_text(next ? "  Next →  " : (_reveal ? "  Continue  " : "  Confirm  "));
  // Counts this screen's picks alone, so the units must be complete before Next opens. With 0
  // picks it is enabled from the start.
  const bool enabled = _reveal || selected >= picks;
  confirm->set_disabled(!enabled);
  // This method runs on each page turn and selection, so the pulse is started only on the change
  // from disabled to enabled, not afresh each time.
  if (enabled && !_confirm_was_enabled) UIStyle::apply_golden_pulse(confirm);
  if (!enabled) UIStyle::remove_golden_pulse(confirm);
  _confirm_was_enabled = enabled;
}

// ---------------------------------------------------------------- actions

void UnlockPickPanel::_on_select_pressed() {
  if (_reveal) return;
  const std::string offer = shown_offer();
  if (offer.empty()) return;
  std::vector<std::string>& chosen = _selection_here();
  auto it = std::find(chosen.begin(), chosen.end(), offer);
  // A second press takes the offer out again. When the picks are used up a further offer is
  // ignored, which holds the list to the limit that _on_confirm_pressed counts on.
  if (it != chosen.end())
    chosen.erase(it);
  else if (static_cast<int>(chosen.size()) < _picks_here())
    chosen.push_back(offer);
  _refresh_chrome();
}

void UnlockPickPanel::_on_confirm_pressed() {
  if (_has_next_screen()) {
    // Repeats the button's own condition, so a press that arrives anyway can't skip the units.
    if (!_reveal && static_cast<int>(_selected_units.size()) < _unit_picks) return;
    _enter(Screen::SKILLS);
    return;
  }
  std::vector<std::string> ids;
  if (_reveal) {
    ids = _unit_offers;
    ids.insert(ids.end(), _chip_offers.begin(), _chip_offers.end());
  } else {
    // The sum is enough: neither list can exceed its limit, so 2 + 1 picks are reached only with
    // both lists full.
    if (static_cast<int>(_selected_units.size() + _selected_chips.size()) < _unit_picks + _chip_picks) return;
    ids = _selected_units;
    ids.insert(ids.end(), _selected_chips.begin(), _selected_chips.end());
  }
  // Hiding comes before the signal, so a listener may present the next offers at once without this
  // hide undoing it.
  hide();
  UIStyle::remove_golden_pulse(_confirm.get());
  picks_confirmed.emit(ids);
}

void UnlockPickPanel::_page(int delta) {
  const int count = static_cast<int>(_offers_here().size());
  if (count <= 1) return;
  // In C++ the remainder keeps the sign, so count is added before the second %. Back from 0 with
  // three offers: -1 % 3 is -1, plus 3 is 2, the last one. Forward from 2: 3 % 3 is 0, plus 3 is
  // 3, and 3 % 3 gives 0, the first.
  _index = ((_index + delta) % count + count) % count;
  play_ui_sound(SfxLibrary::SFX_UI_CLICK);
  _refresh_detail();
  _refresh_chrome();
}
