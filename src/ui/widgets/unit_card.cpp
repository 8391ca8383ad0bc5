/*
 * Keeps the state of one squad slot (unit id, player skills, selection, lock) and draws it as a
 * tree of controls under "Body". The unit setters store the state first and call _rebuild only
 * when the card is in the tree; before that, _ready does the first build. _rebuild throws the
 * contents away and makes them anew from def_id and _player_chips, so those two fields outlive the
 * slot controls. Skill changes run both ways: set_chip_at writes the field and then the slot,
 * while a slot's own change is written back through chip_changed. Clicks leave as signals and
 * change nothing here.
 */
#include "ui/widgets/unit_card.h"

#include <algorithm>

#include "data/unit_catalog.h"
#include "engine/ui/label.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/chip_widgets.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using WS = UIStyle;

// The label ignores the mouse so that clicks on text reach the card. The parent owns it; the
// returned pointer is only for further set-up.
eng::Label* add_label(eng::Control* parent, const char* name, const std::string& text, int size, eng::Color color) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->add_theme_font_size_override("font_size", size);
  l->add_theme_color_override("font_color", color);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

// The largest size (down to 75% of `size`) at which no word of `text` is wider than `width`, so
// a long one-word name shrinks instead of breaking inside the word.
int fit_words(const eng::FontRef& font, const std::string& text, int size, double width) {
  if (!font || width <= 0) return size;
  double widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    widest = std::max(widest, font->get_line_width(text.substr(start, end - start), size));
    // Steps past the space; after the last word this exceeds text.size() and ends the loop, also
    // for an empty text.
    start = end + 1;
  }
  if (widest <= width) return size;
  return std::max(static_cast<int>(size * 0.75), static_cast<int>(size * width / widest));
}

}  // namespace

UnitCard::UnitCard() : eng::PanelContainer("UnitCard") {
  // The card's "scene": a flat panel and the body column the card fills.
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = WS::PANEL_BG;
  box->border_color = WS::GOLD_DIM;
  box->set_border_width_all(0);
  box->set_corner_radius_all(10);
  box->set_content_margin_all(10 * UIStyle::ui_scale());
  box->shadow_color = WS::SHADOW;
  box->shadow_size = 4;
  add_theme_stylebox_override("panel", box);
  mouse_filter = eng::MouseFilter::STOP;
  auto* body = add_new<eng::VBoxContainer>("Body");
  body->add_theme_constant_override("separation", static_cast<int>(6 * UIStyle::ui_scale()));
  body->mouse_filter = eng::MouseFilter::IGNORE;
  _normalize_chips();
}

// The id is set before the card enters the tree, so the first build in _ready already shows the
// unit.
std::unique_ptr<UnitCard> UnitCard::create(const std::string& id) {
  auto card = instantiate_widget<UnitCard>(SCENE_PATH);
  card->def_id = id;
  return card;
}

// Searches direct children only. The result is null when no control of that name exists, and
// _rebuild then does nothing.
eng::Control* UnitCard::_body() const { return dynamic_cast<eng::Control*>(find_child("Body", false)); }

// Pads with empty entries or cuts the surplus. _player_chips is public and can be resized from
// outside, so methods call this before indexing up to MAX_PLAYER_CHIPS.
void UnitCard::_normalize_chips() { _player_chips.resize(MAX_PLAYER_CHIPS); }

void UnitCard::_ready() {
  if (auto scene_box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(get_theme_stylebox("panel"))) {
    // _apply_border edits the style in place, so the card needs its own copy; a shared one would
    // change the border of other cards too.
    _style = std::static_pointer_cast<eng::StyleBoxFlat>(scene_box->duplicate());
  } else {
    _style = std::make_shared<eng::StyleBoxFlat>();
  }
  _style->border_outside = true;
  add_theme_stylebox_override("panel", _style);
  mouse_entered.connect([this] { _is_hovered = true; _apply_border(); }, this, "_on_mouse_entered");
  mouse_exited.connect([this] { _is_hovered = false; _apply_border(); }, this, "_on_mouse_exited");
  // The order matters: the style must exist before the border is applied, and the minimum size
  // must be set before _rebuild, which derives the room for the name from it.
  _apply_min_size();
  _apply_border();
  _rebuild();
}

void UnitCard::_apply_min_size() {
  // The owner of the layout sets the size in this case, and the card must not overwrite it.
  if (size_managed_externally) return;
  set_custom_minimum_size(show_chip_slots ? WS::current().SIZE_UNIT_CARD_FULL : WS::current().SIZE_UNIT_CARD);
}

void UnitCard::_apply_border() {
  // Before _ready there is no style yet. A selection made that early is kept in _is_selected and
  // drawn once _ready gets here.
  if (!_style) return;
  // Drawn outside the card, as wide as the border, so the contents never move.
  double width = 0;
  eng::Color color = WS::with_alpha(WS::GOLD_BRIGHT, 0.0f);
  // Selection wins over hover, so a selected card keeps its 3-wide solid border under the pointer.
  if (_is_selected) {
    width = 3;
    color = WS::GOLD_BRIGHT;
  } else if (_is_hovered) {
    width = 2;
    color = WS::with_alpha(WS::GOLD_BRIGHT, 0.6f);
  }
  _style->set_border_width_all(width);
  _style->border_color = color;
  // The style object stays the same and only its values change, so the change has to be announced.
  _style->emit_changed();
}

void UnitCard::set_unit_keep_chips(const std::string& id) {
  _normalize_chips();
  if (UnitDefRef def = UnitCatalog::get_by_id(id)) {
    // An empty reason means no conflict. Each skill is tested against the new unit's signature
    // skills, and a clashing one is dropped while the others keep their positions. With an unknown
    // id there is nothing to test and all stay.
    for (ChipRef& c : _player_chips)
      if (c && !Chip::conflict_reason({}, c, def->signature_chips).empty()) c = nullptr;
  }
  def_id = id;
  if (is_inside_tree()) _rebuild();
}

void UnitCard::set_unit_clear_chips(const std::string& id) {
  _player_chips.assign(MAX_PLAYER_CHIPS, nullptr);
  def_id = id;
  if (is_inside_tree()) _rebuild();
}

// Clears all positions first, so a shorter list leaves the rest empty: one skill given means slots
// 1 and 2 end up without any.
void UnitCard::apply_state(const std::string& id, const std::vector<ChipRef>& chips) {
  _player_chips.assign(MAX_PLAYER_CHIPS, nullptr);
  for (size_t i = 0; i < chips.size() && i < _player_chips.size(); ++i) _player_chips[i] = chips[i];
  def_id = id;
  if (is_inside_tree()) _rebuild();
}

// Empty positions are skipped, so an index in the result is not a slot number: a skill in slots 0
// and 2 gives a list of two. Use get_chip_at where the position counts.
std::vector<ChipRef> UnitCard::get_chips() const {
  std::vector<ChipRef> out;
  for (int i = 0; i < MAX_PLAYER_CHIPS && i < static_cast<int>(_player_chips.size()); ++i)
    if (_player_chips[i]) out.push_back(_player_chips[i]);
  return out;
}

ChipRef UnitCard::get_chip_at(int index) const {
  if (index < 0 || index >= MAX_PLAYER_CHIPS || index >= static_cast<int>(_player_chips.size())) return nullptr;
  return _player_chips[index];
}

void UnitCard::set_chip_at(int index, ChipRef chip) {
  if (index < 0 || index >= MAX_PLAYER_CHIPS) return;
  _normalize_chips();
  // Stored before the slot is touched, so the skill is kept even while the card is empty and has
  // no slot controls.
  _player_chips[index] = chip;
  if (index < static_cast<int>(slots.size()))
    if (ChipSlot* s = slots[index].get()) s->set_chip(chip);
}

void UnitCard::set_selected(bool v) {
  _is_selected = v;
  _apply_border();
}

void UnitCard::set_interaction_locked(bool locked) {
  _interaction_locked = locked;
  // The blocker is made on the first lock and then only shown or hidden. It is a child of the
  // card, not of the body, so a rebuild does not remove it.
  if (locked && !_blocker) {
    auto* blocker = add_new<eng::Control>("InteractionBlocker");
    blocker->mouse_filter = eng::MouseFilter::STOP;
    _blocker = blocker;
  }
  if (eng::Control* b = _blocker.get()) {
    b->set_visible(locked);
    // Moved to the end on each call so that it lies over children added since.
    move_child(b, get_child_count() - 1);
  }
}

// An index that matches no slot clears the selection everywhere.
void UnitCard::set_slot_selected(int index) {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i)
    if (ChipSlot* s = slots[i].get()) s->set_selected(i == index);
}

void UnitCard::set_show_chip_slots(bool v) {
  show_chip_slots = v;
  _apply_min_size();
  if (eng::Control* c = _caption.get()) c->set_visible(v);
  _apply_slot_visibility();
}

void UnitCard::set_visible_slot_cap(int n) {
  _visible_slot_cap = n;
  _apply_slot_visibility();
}

void UnitCard::_apply_slot_visibility() {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    ChipSlot* s = slots[i].get();
    if (!s) continue;
    s->set_visible(show_chip_slots);
    // The cap locks slots but does not hide them, and a negative cap locks none. With a cap of 2,
    // slots 0 and 1 stay open and slot 2 is locked.
    s->set_locked(show_chip_slots && _visible_slot_cap >= 0 && i >= _visible_slot_cap);
  }
}

void UnitCard::_rebuild() {
  _normalize_chips();
  eng::Control* body = _body();
  if (!body) return;
  for (eng::Node* c : body->get_children()) retire_node(c);
  // Forget the old controls at once, so that the setters do not act on retired ones. An empty card
  // leaves this list empty, and their loops then do nothing.
  slots.clear();
  _caption.reset();
  const double s = UIStyle::ui_scale();

  if (def_id.empty()) {
    auto* center = body->add_new<eng::CenterContainer>("Placeholder");
    center->set_v_size_flags(eng::SIZE_EXPAND_FILL);
    center->mouse_filter = eng::MouseFilter::IGNORE;
    auto* col = center->add_new<eng::VBoxContainer>("PlaceholderColumn");
    col->mouse_filter = eng::MouseFilter::IGNORE;
    auto* plus = add_label(col, "Plus", "+", WS::font_px(72), WS::GOLD_DIM);
    plus->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    auto* hint = add_label(col, "PickHint", "Pick a unit", WS::current().FONT_UNIT_SLOTS_LABEL, WS::TEXT_DIM);
    hint->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    rebuilt.emit();
    return;
  }
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  if (!def) return;

  auto* header = body->add_new<eng::HBoxContainer>("Header");
  header->add_theme_constant_override("separation", static_cast<int>(8 * s));
  header->mouse_filter = eng::MouseFilter::IGNORE;
  eng::Control* portrait = header->add_child(RosterCard::_make_portrait(def, /*plain_frame=*/true));
  auto* col = header->add_new<eng::VBoxContainer>("Info");
  col->add_theme_constant_override("separation", static_cast<int>(2 * s));
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  col->mouse_filter = eng::MouseFilter::IGNORE;
  auto* name = add_label(col, "UnitName", def->display_name, WS::current().FONT_UNIT_NAME, WS::TEXT_PRIMARY);
  WS::apply_header_font(name);
  name->set_autowrap_mode(eng::AutowrapMode::WORD);
  if (!size_managed_externally) {
    const double margins = _style ? _style->get_margin(eng::SIDE_LEFT) + _style->get_margin(eng::SIDE_RIGHT) : 0;
    // Width left for the name: the card minus its side margins, the portrait and the gap between
    // them. For example 300 - 20 - 96 - 8 = 176.
    const double room = get_custom_minimum_size().x - margins - portrait->get_combined_minimum_size().x - 8 * s;
    name->add_theme_font_size_override("font_size",
                                       fit_words(WS::header_font(), def->display_name, WS::current().FONT_UNIT_NAME, room));
  }
  // A tiny minimum lets the name wrap within its column and not widen the card.
  name->set_custom_minimum_size({1, 0});
  add_label(col, "RoleLabel", RosterCard::role_label(def->tags, def->is_healer), WS::current().FONT_UNIT_FACTION, WS::TEXT_DIM);
  RosterCard::_add_stat_list(col, RosterCard::stat_dict_for_def(def), WS::current().FONT_UNIT_STATS);

  // A blank keeps the line's height when the unit has no signature skill, so what follows does not
  // move up.
  std::string sig = " ";
  if (!def->signature_chips.empty() && def->signature_chips.front()) sig = "★ " + def->signature_chips.front()->chip_name;
  auto* sig_label = add_label(body, "SigLabel", sig, WS::current().FONT_UNIT_SIG, WS::GOLD_BRIGHT);
  sig_label->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  sig_label->set_custom_minimum_size({1, 0});

  // The skills sit at the foot of the tall card.
  auto* gap = body->add_new<eng::Control>("Gap");
  gap->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  gap->mouse_filter = eng::MouseFilter::IGNORE;

  auto* caption = add_label(body, "SlotsCaption", "Equip skills", WS::current().FONT_UNIT_SLOTS_LABEL, WS::TEXT_DIM);
  caption->set_visible(show_chip_slots);
  _caption = caption;

  auto* row = body->add_new<eng::HBoxContainer>("SlotRow");
  row->add_theme_constant_override("separation", static_cast<int>(6 * s));
  row->set_alignment(eng::BoxAlignment::CENTER);
  row->mouse_filter = eng::MouseFilter::IGNORE;
  for (int i = 0; i < MAX_PLAYER_CHIPS; ++i) {
    auto* slot = row->add_child(std::make_unique<ChipSlot>());
    slot->set_name("Slot" + std::to_string(i));
    slot->set_thumb(true);
    // The card is reported as selected before the slot is, so a listener already knows the card
    // when the slot index arrives. The index is captured by value because the loop variable is
    // gone by then.
    slot->clicked.connect(
        [this, i](ChipSlot*) {
          selected.emit(this);
          slot_clicked.emit(this, i);
        },
        this, "_on_slot_clicked");
    slot->clear_requested.connect([this, i](ChipSlot*) { slot_cleared.emit(this, i); }, this,
                                  "_on_slot_clear_requested");
    // Keeps the card's own record in step with changes made in the slot; without it the next
    // rebuild would bring the old skill back.
    slot->chip_changed.connect(
        [this, i](const ChipRef& c) {
          _normalize_chips();
          _player_chips[i] = c;
        },
        this, "_on_slot_chip_changed");
    // Puts the kept skill into the new slot, which is how skills survive a unit switch.
    if (_player_chips[i]) slot->set_chip(_player_chips[i]);
    slots.emplace_back(slot);
  }
  // New slots know nothing of the current visibility and cap, so both are applied before listeners
  // hear of the rebuild.
  _apply_slot_visibility();
  rebuilt.emit();
}

void UnitCard::_gui_input(const eng::InputEvent& ev) {
  // Only presses count; releases and movement are ignored. The lock is tested here too, for events
  // that reach the card itself.
  if (_interaction_locked || !ev.is_mouse_button() || !ev.pressed) return;
  if (ev.button_index == eng::MOUSE_BUTTON_LEFT) {
    selected.emit(this);
    accept_event();
  } else if (ev.button_index == eng::MOUSE_BUTTON_RIGHT && !def_id.empty()) {
    unit_cleared.emit(this);
    accept_event();
  }
}
