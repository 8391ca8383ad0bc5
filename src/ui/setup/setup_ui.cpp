// The set-up screen's frame: building and wiring its parts, the two steps, the card looks the
// tutorial limits give, the selection and the recorded loadout. The rules that change the squad
// live in setup_rules.cpp, the hints in setup_hints.cpp.
#include "ui/setup/setup_ui.h"

#include <algorithm>

#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/screens.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "run/tutorial_config.h"
#include "ui/setup/rune_selection.h"
#include "ui/setup/setup_bars.h"
#include "ui/setup/setup_screens.h"
#include "ui/setup/squad_selection.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/unit_card.h"

// The order matters: _build fills the part handles, _wire_scene_signals reads them and collects
// the cards, and _goto_step then sets up both. Entering the step earlier would find no cards to
// adjust.
SetupUI::SetupUI() : eng::Control("SetupUI") {
  _meta = SaveSystem::ensure_meta();
  _build();
  _wire_scene_signals();
  _goto_step(Step::SQUAD);
}

SetupUI::~SetupUI() = default;

void SetupUI::_build() {
  // Registration has to come before the instantiate calls below, which look the parts up by path.
  register_setup_screens();
  if (auto theme = UIStyle::shared_theme()) set_theme(theme);
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // Nothing behind the set-up can be clicked.
  mouse_filter = eng::MouseFilter::STOP;
  auto* bg = add_new<eng::ColorRect>("Background");
  bg->color = UIStyle::BG_DEEP;
  bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  bg->mouse_filter = eng::MouseFilter::IGNORE;

  auto* margin = add_new<eng::MarginContainer>("Margin");
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margin->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  margin->set_margins(UIStyle::px(28), UIStyle::px(12), UIStyle::px(28), UIStyle::px(12));
  margin->mouse_filter = eng::MouseFilter::IGNORE;
  auto* column = margin->add_new<eng::VBoxContainer>("Column");
  column->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  column->mouse_filter = eng::MouseFilter::IGNORE;

  _strip = column->add_child(eng::ScreenRegistry::instantiate_as<SquadStrip>(SquadStrip::SCENE_PATH));
  auto* area = column->add_new<eng::Control>("StepArea");
  area->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  area->mouse_filter = eng::MouseFilter::IGNORE;
  _step_area = area;
  // Takes ownership of a built step screen, stretches it over the step area and returns a plain
  // pointer to it, or null when nothing usable was made.
  auto take_step = [area](std::unique_ptr<eng::Node> made) -> eng::Control* {
    auto* c = dynamic_cast<eng::Control*>(made.get());
    if (!c) return nullptr;
    // Released only after the cast succeeded. If it fails, the unique_ptr still owns the node and
    // destroys it on return.
    made.release();
    c = area->add_child(std::unique_ptr<eng::Control>(c));
    c->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    return c;
  };
  // A screen of another type leaves this handle null, and the code that uses the handle tests for
  // that.
  _squad_step = dynamic_cast<SquadSelection*>(
      take_step(UIStyle::instantiate_platform_screen(SquadSelection::SCENE_PATH, SquadSelectionMobile::SCENE_PATH)));
  _rune_step = dynamic_cast<RuneSelection*>(
      take_step(UIStyle::instantiate_platform_screen(RuneSelection::SCENE_PATH, RuneSelectionMobile::SCENE_PATH)));
  _action_bar = column->add_child(eng::ScreenRegistry::instantiate_as<ActionBar>(ActionBar::SCENE_PATH));
}

// Connects the parts to the rules. The order in which the strip lists its cards becomes the slot
// index used by the selection, the record and the tutorial limits.
void SetupUI::_wire_scene_signals() {
  if (SquadStrip* strip = _strip.get()) {
    for (UnitCard* c : strip->get_cards()) {
      _cards.emplace_back(c);
      c->selected.connect([this](UnitCard* card) { _on_card_selected(card); }, this, "_on_card_selected");
      c->slot_clicked.connect([this](UnitCard* card, int s) { _on_slot_clicked(card, s); }, this, "_on_slot_clicked");
      c->slot_cleared.connect([this](UnitCard* card, int s) { _on_slot_cleared(card, s); }, this, "_on_slot_cleared");
      c->unit_cleared.connect([this](UnitCard* card) { _on_unit_cleared(card); }, this, "_on_unit_cleared");
    }
  }
  if (SquadSelection* s = _squad_step.get())
    s->add_to_squad.connect([this](const std::string& id) { _on_roster_picked(id); }, this, "_on_roster_picked");
  if (RuneSelection* r = _rune_step.get())
    r->chip_pressed.connect([this](const ChipRef& c) { _on_library_chip_pressed(c); }, this,
                            "_on_library_chip_pressed");
  if (ActionBar* bar = _action_bar.get()) {
    // Leaving for the main menu is passed on to the owner as a signal; the other buttons are
    // handled by this class.
    bar->main_menu_pressed.connect([this] { main_menu_requested.emit(); }, this, "_on_main_menu_pressed");
    bar->random_squad_pressed.connect([this] { _on_random_squad(); }, this, "_on_random_squad");
    bar->back_pressed.connect([this] { _on_back_pressed(); }, this, "_on_back_pressed");
    bar->randomise_chips_pressed.connect([this] { _on_randomise_chips(); }, this, "_on_randomise_chips");
    bar->next_pressed.connect([this] { _on_next_pressed(); }, this, "_on_next_pressed");
    bar->start_pressed.connect([this] { _on_start_pressed(); }, this, "_on_start_pressed");
  }
  visibility_changed.connect([this] { _on_visibility_changed(); }, this, "_on_visibility_changed");
}

void SetupUI::_ready() {
  // Entering the tree shown counts as becoming visible.
  if (is_visible_in_tree()) _start_step_hint();
}

// ---------------------------------------------------------------- derived values

UnitCard* SetupUI::card(int index) const {
  // Gives null for an index outside the cards as well as for an empty handle, so one test covers
  // both.
  return index >= 0 && index < static_cast<int>(_cards.size()) ? _cards[index].get() : nullptr;
}

int SetupUI::_index_of(const UnitCard* c) const {
  for (int i = 0; i < static_cast<int>(_cards.size()); ++i)
    if (_cards[i].get() == c) return i;
  // Callers rely on -1 failing their range checks, which makes signals from an unknown card do
  // nothing.
  return -1;
}

// At least 1 even before any limits are set, so n - 1 is a valid upper bound in the clamps that
// use it.
int SetupUI::active_count() const { return std::min(SQUAD_SIZE, std::max(1, _tut_active_slots)); }

// A cap of zero or less means no tutorial limit, and one above MAX_PLAYER_CHIPS is cut to it.
int SetupUI::effective_cap() const { return _tut_rune_cap > 0 ? std::min(_tut_rune_cap, MAX_PLAYER_CHIPS) : MAX_PLAYER_CHIPS; }

// Slots fixed by an earlier wave are closed in the squad step but open in the skills step: with 2
// fixed and 3 active, the squad step opens slot 2 alone and the skills step opens 0 to 2.
bool SetupUI::is_open_slot(int index) const {
  if (index < 0 || index >= active_count()) return false;
  return _step == Step::CHIPS || index >= _tut_prev_slots;
}

bool SetupUI::every_active_slot_has_unit() const {
  for (int i = 0; i < active_count(); ++i) {
    UnitCard* c = card(i);
    if (!c || c->def_id.empty()) return false;
  }
  return true;
}

bool SetupUI::every_active_slot_has_skill() const {
  for (int i = 0; i < active_count(); ++i) {
    UnitCard* c = card(i);
    if (!c || c->get_chips().empty()) return false;
  }
  return true;
}

// The unit's built-in skills, passed to the conflict checks beside the equipped ones. An empty
// card or an unknown id gives an empty list.
std::vector<ChipRef> SetupUI::_signature_of(const UnitCard* c) {
  if (!c) return {};
  UnitDefRef def = UnitCatalog::get_by_id(c->def_id);
  return def ? def->signature_chips : std::vector<ChipRef>{};
}

bool SetupUI::_one_slot_cap_one() const { return active_count() == 1 && _tut_rune_cap == 1; }

// ---------------------------------------------------------------- steps

void SetupUI::_goto_step(Step step) {
  _step = step;
  // An empty record is skipped, since laying it down would clear every card.
  if (step == Step::CHIPS && !_cached_loadout.empty()) _lay_record_onto_cards(active_count());
  if (SquadSelection* s = _squad_step.get()) s->set_visible(step == Step::SQUAD);
  if (RuneSelection* r = _rune_step.get()) r->set_visible(step == Step::CHIPS);
  if (SquadStrip* strip = _strip.get()) strip->set_chip_step_mode(step == Step::CHIPS);
  for (const auto& h : _cards) {
    UnitCard* c = h.get();
    if (!c) continue;
    c->set_show_chip_slots(step == Step::CHIPS);
    // -1 stands for no cap here, whereas the stored limit uses zero or less.
    c->set_visible_slot_cap(_tut_rune_cap > 0 ? _tut_rune_cap : -1);
  }
  _apply_card_states();
  if (ActionBar* bar = _action_bar.get()) {
    const bool squad = step == Step::SQUAD;
    bar->main_menu_btn->set_visible(squad);
    bar->random_squad_btn->set_visible(squad);
    bar->next_btn->set_visible(squad);
    bar->back_btn->set_visible(!squad);
    bar->randomise_chips_btn->set_visible(!squad);
    bar->start_btn->set_visible(!squad);
    bar->refresh_mobile_fit();
  }
  if (HeaderBar* header = _header_bar.get())
    header->set_step(step == Step::SQUAD ? 0 : 1, step == Step::SQUAD ? "Pick your heroes." : "Give each hero its skills.");
  // The allowed range differs by step. With 3 active slots, 2 of them fixed, a selection of 0 in
  // the skills step moves to 2 on the way back to the squad step.
  _select_slot(_selected_idx);
  _refresh_next_button_state();
  _refresh_start_button_state();
  if (is_visible_in_tree()) _start_step_hint();
}

// Dims and locks slots beyond the active count in both steps, and slots fixed by an earlier wave
// in the squad step only, so it has to run again on each step change.
void SetupUI::_apply_card_states() {
  const int n = active_count();
  for (int i = 0; i < static_cast<int>(_cards.size()); ++i) {
    UnitCard* c = _cards[i].get();
    if (!c) continue;
    double alpha = 1.0;
    bool locked = false;
    if (i >= n) {
      alpha = CLOSED_CARD_ALPHA;
      locked = true;
    } else if (i < _tut_prev_slots && _step == Step::SQUAD) {
      alpha = FIXED_CARD_ALPHA;
      locked = true;
    }
    c->modulate.a = static_cast<float>(alpha);
    c->set_interaction_locked(locked);
  }
}

void SetupUI::_on_next_pressed() {
  if (_step != Step::SQUAD) return;
  // The condition is tested again on the press itself, so the step cannot change with an empty
  // slot even if the button state is out of date.
  if (!every_active_slot_has_unit()) {
    _refresh_next_button_state();
    return;
  }
  _goto_step(Step::CHIPS);
}

// Closes at most one drawer per call, and only on a step that is visible. The result tells the
// caller whether there was anything to close.
bool SetupUI::close_open_drawer() {
  SquadSelection* squad = _squad_step.get();
  RuneSelection* runes = _rune_step.get();
  if (squad && squad->is_visible_in_tree() && squad->is_drawer_open()) {
    squad->close_drawer();
    return true;
  }
  if (runes && runes->is_visible_in_tree() && runes->is_drawer_open()) {
    runes->close_drawer();
    return true;
  }
  return false;
}

// Activates the button that leads back from the current step, so it takes the same route as a
// press on that button. Returns false when the set-up is hidden or has no action bar.
bool SetupUI::press_back() {
  ActionBar* bar = _action_bar.get();
  if (!bar || !is_visible_in_tree()) return false;
  eng::Button* way_back = _step == Step::CHIPS ? bar->back_btn : bar->main_menu_btn;
  return way_back && way_back->activate();
}

void SetupUI::_on_back_pressed() {
  if (_step != Step::CHIPS) return;
  _goto_step(Step::SQUAD);
}

// Sends the recorded loadout to the owner once every active slot has a unit and at least one
// skill.
void SetupUI::_on_start_pressed() {
  if (_step != Step::CHIPS) return;
  if (!every_active_slot_has_unit() || !every_active_slot_has_skill()) {
    _refresh_start_button_state();
    return;
  }
  const int n = active_count();
  Loadout out = canonical_loadout(n);
  // The record and the cards agree after every change; should a slot ever disagree, the card
  // the player sees is what goes into battle.
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    UnitCard* c = card(i);
    // The card cannot be null here, as every_active_slot_has_unit has already refused that. An
    // entry with the right unit but no skills is rebuilt from the card as well.
    if (out[i].def_id == c->def_id && !out[i].chips.empty()) continue;
    LoadoutEntry e(c->def_id);
    for (const ChipRef& chip : c->get_chips()) e.chips.push_back(chip->duplicate());
    out[i] = e;
  }
  start_requested.emit(out);
}

// ---------------------------------------------------------------- selection and buttons

void SetupUI::_select_slot(int index) {
  const int n = active_count();
  // The bound is held to n - 1 because all active slots may be fixed. With 3 active and 3 fixed it
  // becomes 2; a bound of 3 would lie above the upper one, which std::clamp does not allow.
  const int lo = _step == Step::CHIPS ? 0 : std::min(_tut_prev_slots, n - 1);
  _selected_idx = std::clamp(index, lo, n - 1);
  // Any change of selection drops the targeted skill position, so a caller that wants one sets it
  // afterwards.
  _selected_chip_slot = -1;
  for (const auto& h : _cards)
    if (UnitCard* c = h.get()) c->set_slot_selected(-1);
  if (SquadStrip* strip = _strip.get()) strip->select_slot(_selected_idx, n);
  else
    for (int i = 0; i < static_cast<int>(_cards.size()); ++i)
      if (UnitCard* c = _cards[i].get()) c->set_selected(i == _selected_idx);
}

// Enables or disables a button and starts its pulse only on the change from disabled to enabled,
// so repeated refreshes do not apply it again. was_enabled refers to the caller's flag for that
// button and is updated last, after it has been compared.
void SetupUI::_refresh_button(eng::Control* button, bool enabled, bool& was_enabled) {
  auto* b = dynamic_cast<eng::BaseButton*>(button);
  if (!b) return;
  b->set_disabled(!enabled);
  if (!enabled) UIStyle::remove_golden_pulse(b);
  else if (!was_enabled) UIStyle::apply_golden_pulse(b);
  was_enabled = enabled;
}

void SetupUI::_refresh_next_button_state() {
  if (ActionBar* bar = _action_bar.get()) _refresh_button(bar->next_btn, every_active_slot_has_unit(), _next_enabled);
}

void SetupUI::_refresh_start_button_state() {
  if (ActionBar* bar = _action_bar.get())
    _refresh_button(bar->start_btn, every_active_slot_has_unit() && every_active_slot_has_skill(), _start_enabled);
}

// Selects the first empty slot that may be filled in the current step, or the fallback, which
// _select_slot still clamps to the allowed range.
void SetupUI::_select_first_empty_open_slot(int fallback) {
  for (int i = 0; i < active_count(); ++i) {
    UnitCard* c = card(i);
    if (is_open_slot(i) && c && c->def_id.empty()) {
      _select_slot(i);
      return;
    }
  }
  _select_slot(fallback);
}

// ---------------------------------------------------------------- owner operations

void SetupUI::refresh_available_pickers() {
  if (SquadSelection* s = _squad_step.get()) s->refresh_roster();
  if (RuneSelection* r = _rune_step.get()) r->refresh_chips();
}

// Empties the record and the cards and returns to the squad step. The tutorial limits stay in
// force, so the request for slot 0 is moved past any fixed slots.
void SetupUI::reset_squad() {
  refresh_available_pickers();
  _cached_loadout.clear();
  for (const auto& h : _cards)
    if (UnitCard* c = h.get()) c->clear_unit_and_chips();
  _selected_idx = 0;
  _goto_step(Step::SQUAD);
  _select_slot(0);
}

// Applies the limits of a wave, empties cards beyond the active slots and returns to the squad
// step. In the case of one slot with one skill it also places the starter unit, if slot 0 is empty
// and the catalog knows that unit.
void SetupUI::set_tutorial_constraints(int active_slots, int rune_cap, int prev_filled_slots) {
  _tut_active_slots = std::clamp(active_slots, 1, SQUAD_SIZE);
  _tut_rune_cap = rune_cap;
  // Bounded by the active count set just above, so there can be no more fixed slots than active
  // ones.
  _tut_prev_slots = std::clamp(prev_filled_slots, 0, _tut_active_slots);
  for (int i = _tut_active_slots; i < static_cast<int>(_cards.size()); ++i)
    if (UnitCard* c = card(i); c && !c->def_id.empty()) c->clear_unit_and_chips();
  _goto_step(Step::SQUAD);  // also gives every card the look of its kind
  UnitCard* first = card(0);
  if (_one_slot_cap_one() && first && first->def_id.empty() && UnitCatalog::get_by_id(STARTER_CHIP_UNIT)) {
    first->set_unit_keep_chips(STARTER_CHIP_UNIT);
    _add_starter_chip(first);
    // The slot has to be recorded before the change is emitted, as the signal carries the record.
    _record_slot(0);
    _emit_changed();
    _refresh_next_button_state();
    _refresh_start_button_state();
  }
  _select_first_empty_open_slot(_selected_idx);
  _refresh_next_button_state();
  _refresh_start_button_state();
}

// Takes duplicates of the caller's entries as the new record, then shows them on the cards. The
// cards are filled after the step change, so the buttons it refreshed have to be refreshed again
// at the end.
void SetupUI::apply_loadout(const Loadout& loadout) {
  _cached_loadout.clear();
  for (const LoadoutEntry& e : loadout) _cached_loadout.push_back(e.duplicate());
  _goto_step(Step::SQUAD);
  _lay_record_onto_cards(SQUAD_SIZE);
  _select_first_empty_open_slot(0);
  _refresh_next_button_state();
  _refresh_start_button_state();
}

// Cards past count or past the end of the record are cleared. With a count of 3 and a record of 2
// entries, cards 0 and 1 take their state and the rest become empty.
void SetupUI::_lay_record_onto_cards(int count) {
  for (int i = 0; i < static_cast<int>(_cards.size()); ++i) {
    UnitCard* c = card(i);
    if (!c) continue;
    if (i < count && i < static_cast<int>(_cached_loadout.size())) c->apply_state(_cached_loadout[i].def_id, _cached_loadout[i].chips);
    else c->clear_unit_and_chips();
  }
}

// ---------------------------------------------------------------- the recorded loadout

Loadout SetupUI::current_loadout(int limit) const {
  int count = active_count();
  if (limit >= 0) count = std::min(SQUAD_SIZE, limit);
  Loadout out;
  for (int i = 0; i < count; ++i) {
    UnitCard* c = card(i);
    out.emplace_back(c ? c->def_id : std::string(), c ? c->get_chips() : std::vector<ChipRef>{});
  }
  return out;
}

Loadout SetupUI::canonical_loadout(int limit) const {
  Loadout out;
  const size_t count = limit < 0 ? _cached_loadout.size() : std::min(_cached_loadout.size(), static_cast<size_t>(limit));
  for (size_t i = 0; i < count; ++i) {
    LoadoutEntry e = _cached_loadout[i].duplicate();
    // Handed on as the run expects: no empty positions and never more than a unit can carry.
    e.chips.erase(std::remove(e.chips.begin(), e.chips.end(), nullptr), e.chips.end());
    if (e.chips.size() > static_cast<size_t>(MAX_PLAYER_CHIPS)) e.chips.resize(MAX_PLAYER_CHIPS);
    out.push_back(std::move(e));
  }
  return out;
}

// Copies one card into the record, first padding it with blank entries. Recording slot 2 into an
// empty record makes three entries, of which 0 and 1 are blank.
void SetupUI::_record_slot(int index) {
  UnitCard* c = card(index);
  if (!c) return;
  while (static_cast<int>(_cached_loadout.size()) <= index) _cached_loadout.emplace_back();
  _cached_loadout[index] = LoadoutEntry(c->def_id, c->get_chips());
}

// Rebuilds the record from the cards, which also drops entries beyond the active slots.
void SetupUI::_record_active_slots() {
  _cached_loadout.clear();
  for (const LoadoutEntry& e : current_loadout()) _cached_loadout.push_back(e.duplicate());
}

void SetupUI::_emit_changed() { loadout_changed.emit(canonical_loadout(active_count())); }

// ---------------------------------------------------------------- owners' helpers

SetupUI::Limits SetupUI::limits_for_wave(int wave, const MetaProgress* meta, const RunConfig* config) {
  return {TutorialConfig::squad_slots(wave, meta, config), TutorialConfig::rune_cap(wave, meta, config)};
}

// A start wave below 2 is treated as the first tutorial wave; a start wave of 5 gives 5.
int SetupUI::setup_wave_for(const RunConfig& config) {
  return config.start_wave >= 2 ? static_cast<int>(config.start_wave) : TutorialConfig::FIRST_TUTORIAL_WAVE;
}

void SetupUI::prepare_new_run(const RunConfig& config, const MetaProgress* meta) {
  // The reset comes before the limits because set_tutorial_constraints may place the starter unit,
  // which a later reset would wipe.
  reset_squad();
  _suppress_nudges = config.preset == Preset::INFINITE_RUN;
  const Limits l = limits_for_wave(setup_wave_for(config), meta, &config);
  set_tutorial_constraints(l.slots, l.rune_cap);
}

void SetupUI::prepare_tutorial_reentry(int next_wave, const RunConfig& config, const MetaProgress* meta,
                                       const Loadout& last) {
  // The slots the previous wave allowed become the fixed ones. If that wave had 2 and the next has
  // 3, slots 0 and 1 are fixed and slot 2 is open.
  const int before = limits_for_wave(next_wave - 1, meta, &config).slots;
  const Limits l = limits_for_wave(next_wave, meta, &config);
  set_tutorial_constraints(l.slots, l.rune_cap, before);
  refresh_available_pickers();
  // Comes after the limits, since choosing the first empty open slot depends on them. The loadout
  // also replaces whatever set_tutorial_constraints put on the cards.
  apply_loadout(last);
}

void SetupUI::prepare_for_chaos() {
  // Set before the reset, which goes through _goto_step and may start the step hint there.
  _suppress_nudges = true;
  reset_squad();
}

// When already shown there is no change of visibility to react to, so the hint is started
// directly.
void SetupUI::present() {
  if (is_visible()) _start_step_hint();
  else show();
}
