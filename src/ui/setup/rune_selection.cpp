/*
 * Runs the skill step of the set-up: a category filter feeds a grid of cards, and the grid feeds
 * the detail panel. A category change rebuilds the cards and selects the first one; selections and
 * presses travel through the grid's signals to handlers of the step, which send chip_pressed for
 * an unlocked skill. The desktop step merely shows what is selected, whereas the phone step equips
 * on a tap and keeps the details in a drawer.
 */
#include "ui/setup/rune_selection.h"

#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/save_system.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/setup_screens.h"
#include "ui/style/scroll_fixes.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/chip_widgets.h"
#include "ui/widgets/widget_scenes.h"

namespace {

// A locked skill still shows, with a locked badge on its card, when it is a campaign unlock; other
// locked skills are left out.
bool shown_in_library(const ChipRef& chip, const MetaProgress* meta) {
  if (!chip) return false;
  if (ChipLibrary::is_available_chip(chip, meta)) return true;
  return !chip->unlock_id.empty() && CampaignUnlockLibrary::is_campaign_unlock(chip->unlock_id);
}

}  // namespace

// ---------------------------------------------------------------- library grid

RuneLibraryGrid::RuneLibraryGrid() : eng::PanelContainer("RuneLibraryGrid") {
  auto panel = std::make_shared<eng::StyleBoxFlat>();
  panel->bg_color = UIStyle::PANEL_BG_INSET;
  panel->set_corner_radius_all(8);
  panel->set_content_margin_all(UIStyle::px(10));
  add_theme_stylebox_override("panel", panel);
  auto* scroll = add_new<eng::ScrollContainer>("Scroll");
  scroll->set_vertical_scroll_mode(UIStyle::is_mobile() ? eng::ScrollMode::SHOW_ALWAYS : eng::ScrollMode::AUTO);
  _scroll_ref = scroll;
  auto* grid = scroll->add_new<eng::HFlowContainer>("CardGrid");
  grid->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(12)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(12)));
  grid->mouse_filter = eng::MouseFilter::PASS;
  _grid = grid;
}

// An earlier refresh_chips may have loaded the library already, and the touch helper is not
// applied again once it is set.
void RuneLibraryGrid::_ready() {
  if (!_meta) reload_library();
  if (!_touch_scroll) _touch_scroll = ManualTouchScroll::apply(_scroll_ref.get());
}

// Serves the cards and the step's category list alike, so with the same progress record a category
// is offered only when it has a card to show.
std::vector<ChipRef> RuneLibraryGrid::library_for(const MetaProgress* meta) {
  std::vector<ChipRef> out;
  for (const ChipRef& c : ChipLibrary::all())
    if (shown_in_library(c, meta)) out.push_back(c);
  return out;
}

void RuneLibraryGrid::reload_library() {
  _meta = SaveSystem::ensure_meta();
  _all_chips = library_for(_meta.get());
}

bool RuneLibraryGrid::is_chip_locked(const ChipRef& c) const { return c && !ChipLibrary::is_available_chip(c, _meta); }

std::vector<ChipLibraryCard*> RuneLibraryGrid::get_cards() const {
  std::vector<ChipLibraryCard*> out;
  for (const auto& h : _cards)
    if (ChipLibraryCard* c = h.get()) out.push_back(c);
  return out;
}

// Drops the old cards and the selection before building, so a new card is not compared with one on
// its way out. A category without chips leaves an empty grid and emits no selection.
void RuneLibraryGrid::show_category(int cat) {
  eng::HFlowContainer* grid = _grid.get();
  if (!grid) return;
  if (eng::ScrollContainer* s = _scroll_ref.get()) s->set_scroll_vertical(0);
  for (const auto& h : _cards) retire_node(h.get());
  _cards.clear();
  _selected_card.reset();
  for (const ChipRef& chip : _all_chips) {
    if (static_cast<int>(chip->category) != cat) continue;
    ChipLibraryCard* card = grid->add_child(ChipLibraryCard::create(chip));
    card->set_name("Card_" + std::to_string(static_cast<int>(chip->behavior)));
    card->set_compact(true);
    if (is_chip_locked(chip)) card->set_locked_badge(true);
    // Every tap is the player's, the selected card's too: a phone equips on each of them.
    card->pressed.connect([this, card](const ChipRef&) { _select_card(card, true); }, card, "_on_card_pressed");
    card->activated.connect(
        [this, card](const ChipRef& c) {
          // The first press of a double click already selected the card; saying so again
          // would let a phone's double tap equip the skill twice.
          _select_card(card, _selected_card.get() != card);
          if (!is_chip_locked(c)) chip_activated.emit(c);
        },
        card, "_on_card_activated");
    card->long_pressed.connect([this](const ChipRef& c) { chip_long_pressed.emit(c); }, card,
                               "_on_card_long_pressed");
    _cards.emplace_back(card);
  }
  // by_player is false here, so the desktop step fills its panel while the phone step does not
  // equip the first skill on a mere change of category.
  for (const auto& h : _cards)
    if (ChipLibraryCard* c = h.get(); c && c->chip) {
      _select_card(c, false);
      break;
    }
}

// Choosing the selected card again emits for the player but not for the code, which lets a second
// phone tap equip the same skill once more. A new selection is stored before the signal, so a
// listener already sees the new card as selected.
void RuneLibraryGrid::_select_card(ChipLibraryCard* card, bool by_player) {
  if (!card) return;
  if (_selected_card.get() == card) {
    if (by_player) chip_selected.emit(card->chip, true);
    return;
  }
  if (ChipLibraryCard* prev = _selected_card.get()) prev->set_selected(false);
  card->set_selected(true);
  _selected_card = card;
  chip_selected.emit(card->chip, by_player);
}

// ---------------------------------------------------------------- step (desktop)

RuneSelection::RuneSelection() : RuneSelection(false) {}

RuneSelection::RuneSelection(bool phone) : eng::Control(phone ? "RuneSelectionMobile" : "RuneSelection") {
  register_setup_screens();
  mouse_filter = eng::MouseFilter::IGNORE;
  auto* row = add_new<eng::HBoxContainer>("Row");
  row->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  auto* filter = row->add_child(instantiate_widget<RuneFilterPanel>(RuneFilterPanel::SCENE_PATH));
  filter->set_name("RuneFilterPanel");
  filter->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _filter = filter;
  auto* grid = row->add_child(instantiate_widget<RuneLibraryGrid>(RuneLibraryGrid::SCENE_PATH));
  grid->set_name("RuneLibraryGrid");
  grid->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  grid->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _grid = grid;
  auto* detail = row->add_child(RuneDetailPanel::create());
  detail->set_name("RuneDetailPanel");
  detail->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  detail->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  detail->set_stretch_ratio(0.6);
  _detail = detail;

  filter->category_selected.connect(
      [this](int cat) {
        if (RuneLibraryGrid* g = _grid.get()) g->show_category(cat);
      },
      this, "_on_category_selected");
  // The lambdas call the handlers through this, so a phone step built by this constructor gets its
  // own overrides when a signal arrives later. The connections exist before _ready fills the
  // filter, so a selection made there is not missed.
  grid->chip_selected.connect([this](const ChipRef& c, bool by_player) { _on_chip_selected(c, by_player); }, this,
                              "_on_chip_selected");
  grid->chip_activated.connect([this](const ChipRef& c) { _on_chip_activated(c); }, this, "_on_chip_activated");
  grid->chip_long_pressed.connect([this](const ChipRef& c) { _on_chip_long_pressed(c); }, this,
                                  "_on_chip_long_pressed");
  detail->equip_pressed.connect([this](const ChipRef& c) { _on_detail_equip(c); }, this, "_on_detail_equip");
  visibility_changed.connect(
      [this] {
        if (!is_visible()) close_drawer();
      },
      this, "_on_visibility_changed");
}

void RuneSelection::_ready() {
  if (_started) return;
  _started = true;
  _meta = SaveSystem::ensure_meta();
  if (RuneFilterPanel* f = _filter.get()) f->populate(_eligible_categories(_meta.get()));
}

// Keeps the fixed order below and lists a category when it has a chip: two MOVEMENT skills and one
// TRIGGER skill give MOVEMENT, TRIGGER. The break stops the second MOVEMENT skill from adding a
// duplicate.
std::vector<std::pair<int, std::string>> RuneSelection::_eligible_categories(const MetaProgress* meta) {
  std::vector<std::pair<int, std::string>> out;
  const std::vector<ChipRef> library = RuneLibraryGrid::library_for(meta);
  for (Category c : {Category::TARGETING, Category::MOVEMENT, Category::EMERGENCY, Category::TRIGGER}) {
    for (const ChipRef& chip : library)
      if (chip->category == c) {
        out.emplace_back(static_cast<int>(c), Chip::category_label(c));
        break;
      }
  }
  return out;
}

// The grid reloads before the filter is filled, so cards built in answer to the filter use the new
// records. The category is read before populate, which may change it: with 2 before and 0 after, 2
// is selected again if cats still holds it, and otherwise 0 stays.
void RuneSelection::refresh_chips() {
  RuneLibraryGrid* grid = _grid.get();
  RuneFilterPanel* filter = _filter.get();
  if (!grid || !filter) return;
  grid->reload_library();
  _meta = grid->_meta;
  const auto cats = _eligible_categories(_meta.get());
  const int previous = filter->current_cat();
  filter->populate(cats);
  if (previous >= 0 && previous != filter->current_cat())
    for (const auto& [cat, caption] : cats)
      if (cat == previous) filter->select_category(previous);
}

void RuneSelection::flash_conflict(const std::string& reason) {
  if (RuneDetailPanel* d = _detail.get()) d->show_conflict(reason);
}

void RuneSelection::_on_chip_selected(const ChipRef& chip, bool) {
  RuneDetailPanel* d = _detail.get();
  RuneLibraryGrid* g = _grid.get();
  if (d && g) d->show_rune(chip, chip ? g->is_chip_locked(chip) : false);
}

void RuneSelection::_on_chip_activated(const ChipRef& chip) {
  RuneLibraryGrid* g = _grid.get();
  if (chip && g && !g->is_chip_locked(chip)) chip_pressed.emit(chip);
}

// The lock is checked again here, so chip_pressed does not depend on the state of the button,
// which was set when the skill was shown.
void RuneSelection::_on_detail_equip(const ChipRef& chip) {
  RuneLibraryGrid* g = _grid.get();
  if (chip && g && !g->is_chip_locked(chip)) chip_pressed.emit(chip);
}

// ---------------------------------------------------------------- step (phones)

RuneSelectionMobile::RuneSelectionMobile() : RuneSelection(true) {
  // The base constructor has already put the panel in the row; here it is switched to drawer mode
  // and handed to the overlay.
  if (RuneDetailPanel* d = _detail.get()) {
    d->set_drawer_mode(true);
    d->drawer_close_requested.connect([this] { _detail_overlay.close(); }, this, "_on_drawer_close_requested");
    _detail_overlay.build(this, d, DRAWER_WIDTH, DRAWER_HEIGHT);
  }
}

// Automatic selections stop here, or a change of category would equip its first unlocked skill.
// The details are filled before chip_pressed goes out, because a refusal during that signal writes
// into the panel: show_conflict needs a current skill, and a later show_rune would wipe the
// refusal.
void RuneSelectionMobile::_on_chip_selected(const ChipRef& chip, bool by_player) {
  if (!by_player || !chip) return;
  RuneSelection::_on_chip_selected(chip, by_player);
  RuneLibraryGrid* g = _grid.get();
  if (g && !g->is_chip_locked(chip)) chip_pressed.emit(chip);
}

// Calls the base handler by name, since the phone's own version would equip the skill on a press
// meant for reading.
void RuneSelectionMobile::_on_chip_long_pressed(const ChipRef& chip) {
  RuneSelection::_on_chip_selected(chip, true);
  _detail_overlay.open_after_release();
}

void RuneSelectionMobile::_on_detail_equip(const ChipRef& chip) {
  _detail_overlay.close();
  RuneSelection::_on_detail_equip(chip);
}

// The text is written first, so the drawer opens with the reason already in it.
void RuneSelectionMobile::flash_conflict(const std::string& reason) {
  RuneSelection::flash_conflict(reason);
  _detail_overlay.open();
}
