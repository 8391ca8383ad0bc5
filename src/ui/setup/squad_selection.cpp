/*
 * Turns the choice of an era into a roster of cards, and the choice of a card into a request to
 * place its unit. Control runs through signals: the filter reports an era, the step hands it to
 * the grid with _meta, and the grid rebuilds its cards and reports the first one as selected. That
 * last report comes from no player, so unit_selected carries a flag that tells the two apart. The
 * phone step keeps this wiring and overrides the handlers. _meta must be set before the filter is
 * populated, because populating already starts the chain.
 */
#include "ui/setup/squad_selection.h"

#include "data/campaign_unlock_library.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "ui/setup/detail/unit_detail_panel.h"
#include "ui/setup/setup_screens.h"
#include "ui/style/scroll_fixes.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/widget_scenes.h"

// ---------------------------------------------------------------- roster grid

UnitRosterGrid::UnitRosterGrid() : eng::PanelContainer("UnitRosterGrid") {
  auto panel = std::make_shared<eng::StyleBoxFlat>();
  panel->bg_color = UIStyle::PANEL_BG_INSET;
  panel->set_corner_radius_all(8);
  panel->set_content_margin_all(UIStyle::px(10));
  add_theme_stylebox_override("panel", panel);
  auto* scroll = add_new<eng::ScrollContainer>("Scroll");
  scroll->set_vertical_scroll_mode(UIStyle::is_mobile() ? eng::ScrollMode::SHOW_ALWAYS : eng::ScrollMode::AUTO);
  _scroll_ref = scroll;
  auto* grid = scroll->add_new<eng::HFlowContainer>("Grid");
  grid->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(12)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(12)));
  grid->mouse_filter = eng::MouseFilter::PASS;
  _grid = grid;
}

void UnitRosterGrid::_ready() {
  // The guard keeps a second _ready from attaching touch scrolling twice.
  if (!_touch_scroll) _touch_scroll = ManualTouchScroll::apply(_scroll_ref.get());
}

// A unit the player may not use yet is listed only if a campaign unlocks it, and then as locked;
// with any other unmet unlock it is left out. So of three eligible units, one available, one
// awaiting its campaign and one awaiting something else, the result holds two entries, the second
// locked.
std::vector<UnitRosterGrid::Entry> UnitRosterGrid::shown_units(const std::string& faction, const MetaProgress* meta) {
  std::vector<Entry> out;
  for (const UnitDefRef& def : UnitCatalog::all()) {
    if (!def || !def->player_eligible || def->faction != faction) continue;
    const bool available = UnitCatalog::is_available_def(def, meta);
    const bool campaign = !def->unlock_id.empty() && CampaignUnlockLibrary::is_campaign_unlock(def->unlock_id);
    if (!available && !campaign) continue;
    out.push_back({def->id, !UnitCatalog::is_available_id(def->id, meta)});
  }
  return out;
}

std::vector<RosterCard*> UnitRosterGrid::get_cards() const {
  std::vector<RosterCard*> out;
  for (const auto& h : _cards)
    if (RosterCard* c = h.get()) out.push_back(c);
  return out;
}

void UnitRosterGrid::_mark_selected(RosterCard* card) {
  for (RosterCard* c : get_cards()) c->set_selected(c == card);
}

// Era and meta are stored even when the grid is not in the tree, but no cards are made then, nor
// does _ready make them later; a further call has to.
void UnitRosterGrid::set_era(const std::string& faction, std::shared_ptr<MetaProgress> meta) {
  _current_era = faction;
  _meta = std::move(meta);
  eng::HFlowContainer* grid = _grid.get();
  if (!is_inside_tree() || !grid) return;
  if (eng::ScrollContainer* s = _scroll_ref.get()) s->set_scroll_vertical(0);
  for (const auto& h : _cards) retire_node(h.get());
  _cards.clear();
  for (const Entry& e : shown_units(faction, _meta.get())) {
    std::unique_ptr<RosterCard> made = RosterCard::create(e.id, e.locked);
    made->set_h_size_flags(eng::SIZE_FILL);
    made->set_v_size_flags(eng::SIZE_FILL);
    made->set_custom_minimum_size(UIStyle::current().SIZE_ROSTER_CARD);
    RosterCard* card = grid->add_child(std::move(made));
    card->set_name("Card_" + e.id);
    const std::string id = e.id;
    card->picked.connect(
        [this, card](const std::string& picked_id) {
          _mark_selected(card);
          unit_selected.emit(picked_id, true);
        },
        card, "_on_card_picked");
    card->activated.connect(
        [this, card](const std::string& activated_id) {
          _mark_selected(card);
          unit_activated.emit(activated_id);
        },
        card, "_on_card_activated");
    card->long_pressed.connect([this](const std::string& held_id) { unit_long_pressed.emit(held_id); }, card,
                               "_on_card_long_pressed");
    _cards.emplace_back(card);
  }
  // The first card is selected with the flag false. The desktop step still shows its details,
  // while the phone step ignores it; with true there, merely changing the era would put a unit
  // into the squad. An era without cards reports nothing.
  if (!_cards.empty()) {
    RosterCard* first = _cards.front().get();
    _mark_selected(first);
    unit_selected.emit(first->def_id, false);
  }
}

// ---------------------------------------------------------------- step (desktop)

SquadSelection::SquadSelection() : SquadSelection(false) {}

// Builds the same row for both variants. The lambdas call virtual handlers when a signal arrives,
// not during construction, so the phone overrides take effect although they are connected here.
SquadSelection::SquadSelection(bool phone) : eng::Control(phone ? "SquadSelectionMobile" : "SquadSelection") {
  register_setup_screens();
  mouse_filter = eng::MouseFilter::IGNORE;
  auto* row = add_new<eng::HBoxContainer>("Row");
  row->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  _row_box = row;
  auto* filter = row->add_child(instantiate_widget<EraFilterPanel>(EraFilterPanel::SCENE_PATH));
  filter->set_name("EraFilterPanel");
  filter->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _era_filter = filter;
  auto* grid = row->add_child(instantiate_widget<UnitRosterGrid>(UnitRosterGrid::SCENE_PATH));
  grid->set_name("UnitRosterGrid");
  grid->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  grid->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _roster_grid = grid;
  auto* detail = row->add_child(UnitDetailPanel::create());
  detail->set_name("UnitDetailPanel");
  detail->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  detail->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  detail->set_stretch_ratio(0.6);
  _detail_panel = detail;

  filter->era_selected.connect([this](const std::string& f) { _on_era_selected(f); }, this, "_on_era_selected");
  grid->unit_selected.connect([this](const std::string& id, bool user) { _on_unit_selected(id, user); }, this,
                              "_on_unit_selected");
  grid->unit_activated.connect([this](const std::string& id) { _on_unit_activated(id); }, this,
                               "_on_unit_activated");
  grid->unit_long_pressed.connect([this](const std::string& id) { _on_unit_long_pressed(id); }, this,
                                  "_on_unit_long_pressed");
  detail->add_to_squad_pressed.connect([this](const std::string& id) { _on_detail_add(id); }, this,
                                       "_on_detail_add");
  // Hiding the step also cancels a drawer that is still waiting for the finger to lift, so it
  // cannot pop up over another step.
  visibility_changed.connect(
      [this] {
        if (!is_visible()) close_drawer();
      },
      this, "_on_visibility_changed");
}

// Runs once: populating again would throw the player back to the first era. _meta comes first
// because populate selects a tab at once, and that builds the roster from _meta.
void SquadSelection::_ready() {
  if (_started) return;
  _started = true;
  _meta = SaveSystem::ensure_meta();
  if (EraFilterPanel* f = _era_filter.get()) f->populate(_eligible_factions(_meta.get()));
}

std::vector<std::string> SquadSelection::_eligible_factions(const MetaProgress* meta) {
  std::vector<std::string> out;
  for (const std::string& f : UnitCatalog::faction_order())
    if (!UnitRosterGrid::shown_units(f, meta).empty()) out.push_back(f);
  return out;
}

void SquadSelection::refresh_roster() {
  EraFilterPanel* filter = _era_filter.get();
  if (!filter) return;
  if (!_meta) _meta = SaveSystem::ensure_meta();
  const std::vector<std::string> eras = _eligible_factions(_meta.get());
  // Taken as a copy, since current_era returns a reference to the key that populate is about to
  // change.
  const std::string previous = filter->current_era();
  filter->populate(eras);
  // With eras A, B, C and B selected before, populate has just moved to A, so B is selected again
  // and the roster is built a second time. If B is no longer listed, the first era stays.
  if (!previous.empty() && previous != filter->current_era())
    for (const std::string& e : eras)
      if (e == previous) filter->select_era(previous);
}

void SquadSelection::_on_era_selected(const std::string& faction) {
  if (UnitRosterGrid* g = _roster_grid.get()) g->set_era(faction, _meta);
}

void SquadSelection::_on_unit_selected(const std::string& id, bool) {
  if (UnitDetailPanel* d = _detail_panel.get()) d->show_unit(id, _meta);
}

// The roster also holds locked cards, so availability is checked here before the request goes out.
void SquadSelection::_on_unit_activated(const std::string& id) {
  if (UnitCatalog::is_available_id(id, _meta)) add_to_squad.emit(id);
}

void SquadSelection::_on_detail_add(const std::string& id) {
  if (!id.empty() && UnitCatalog::is_available_id(id, _meta)) add_to_squad.emit(id);
}

// ---------------------------------------------------------------- step (phones)

SquadSelectionMobile::SquadSelectionMobile() : SquadSelection(true) {
  if (UnitDetailPanel* d = _detail_panel.get()) {
    d->set_drawer_mode(true);
    d->drawer_close_requested.connect([this] { _detail_overlay.close(); }, this, "_on_drawer_close_requested");
    _detail_overlay.build(this, d, DRAWER_WIDTH, DRAWER_HEIGHT);
  }
}

// A tap both selects and places, but only for an available unit; a locked one gets no reaction
// here, and its details remain reachable by a long press.
void SquadSelectionMobile::_on_unit_selected(const std::string& id, bool user_initiated) {
  if (user_initiated && UnitCatalog::is_available_id(id, _meta)) add_to_squad.emit(id);
}

// The panel is filled while the finger is still down, so it already shows this unit when the
// drawer opens.
void SquadSelectionMobile::_on_unit_long_pressed(const std::string& id) {
  if (UnitDetailPanel* d = _detail_panel.get()) d->show_unit(id, _meta);
  _detail_overlay.open_after_release();
}

// Closes the drawer before the request is emitted, so listeners run with it already gone. It
// closes even when the base method then turns the unit down.
void SquadSelectionMobile::_on_detail_add(const std::string& id) {
  _detail_overlay.close();
  SquadSelection::_on_detail_add(id);
}
