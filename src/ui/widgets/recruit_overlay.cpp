/*
 * Builds a hidden two-page picker once and refills it for each opening. present and present_new
 * store the mode and write the header lines, then _open rebuilds the faction tabs, which in turn
 * fill the card list of one faction. For a new hero a picked card ends the dialog at once. For a
 * swap the pick waits in _pending_kind while the confirmation page compares it with the current
 * unit. Each outcome hides the overlay first and emits its signal afterwards, and the child
 * widgets are reached through handles tested for null.
 */
#include "ui/widgets/recruit_overlay.h"

#include "combat/unit.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "run/game_manager.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/ui_sound.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using S = UIStyle;

// Wrapping is off by default, so just the long lines (cost line, note) ask for it. The label
// ignores the mouse, so a press on the text is not taken by the label itself.
eng::Label* centred_label(eng::Control* parent, const char* name, const std::string& text, int size, eng::Color color,
                          bool wrap = false) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->add_theme_font_size_override("font_size", size);
  l->add_theme_color_override("font_color", color);
  l->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  if (wrap) l->set_autowrap_mode(eng::AutowrapMode::WORD);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

// A page centred on the screen, reaching `half` design pixels to each side of the centre (these
// extents are not scaled), on the details panel with its own margins.
eng::PanelContainer* centred_page(eng::Control* parent, const char* name, eng::Vec2 half) {
  // The four offsets are measured from the screen centre, so half {720, 340} gives a page 1440
  // wide and 680 high. Growing in both directions keeps the page centred if its content needs more
  // room than that.
  auto* page = parent->add_new<eng::PanelContainer>(name);
  page->set_anchors_preset(eng::LayoutPreset::CENTER);
  page->set_offset(eng::SIDE_LEFT, -half.x);
  page->set_offset(eng::SIDE_RIGHT, half.x);
  page->set_offset(eng::SIDE_TOP, -half.y);
  page->set_offset(eng::SIDE_BOTTOM, half.y);
  page->set_h_grow_direction(eng::GrowDirection::BOTH);
  page->set_v_grow_direction(eng::GrowDirection::BOTH);
  // The margins are written to a duplicate, because changing the box that panel_details returns
  // could alter other panels drawn with it.
  eng::StyleBoxRef box = S::panel_details()->duplicate();
  box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = S::px(24.0);
  box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = S::px(18.0);
  page->add_theme_stylebox_override("panel", box);
  page->mouse_filter = eng::MouseFilter::STOP;
  return page;
}

eng::Button* action_button(eng::Control* parent, const char* name, const std::string& text) {
  auto* b = parent->add_new<eng::Button>(name, text);
  b->add_theme_font_size_override("font_size", S::current().FONT_SHOP_SKIP_BTN);
  S::apply_header_font(b);
  b->set_custom_minimum_size(S::current().SIZE_SHOP_SKIP_BTN);
  return b;
}

}  // namespace

// ensure_meta supplies the saved record here; the other constructor takes a given record, so the
// picker can be run against any progress state.
RecruitOverlay::RecruitOverlay() : RecruitOverlay(SaveSystem::ensure_meta()) {}

// The pages are built once, here. Later openings change just their texts, tabs, cards and
// comparison columns, and the overlay stays hidden until _open shows it.
RecruitOverlay::RecruitOverlay(MetaProgressRef meta) : eng::Control("RecruitOverlay"), _meta(std::move(meta)) {
  _build();
  hide();
}

void RecruitOverlay::_build() {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // The root lets the mouse through and the backdrop, its first child, does the blocking. The
  // pages are added after the backdrop so that they lie above it and receive their own clicks.
  mouse_filter = eng::MouseFilter::IGNORE;
  auto* backdrop = add_new<eng::ColorRect>("Backdrop", eng::Color(0.03f, 0.04f, 0.07f, 0.85f));
  backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  backdrop->mouse_filter = eng::MouseFilter::STOP;  // nothing below can be clicked

  const bool phone = S::is_mobile();
  // ---- browse page
  auto* browse = centred_page(this, "BrowsePage", {720, phone ? 430.0 : 340.0});
  _browse_page = browse;
  auto* col = browse->add_new<eng::VBoxContainer>("Column");
  col->add_theme_constant_override("separation", static_cast<int>(S::px(10.0)));
  auto* title = centred_label(col, "Title", "", S::current().FONT_SHOP_TITLE, ACCENT);
  S::apply_header_font(title);
  _title = title;
  _cost_line = centred_label(col, "CostLine", "", S::current().FONT_SHOP_HINT, S::TEXT_DIM, true);
  auto* tabs = col->add_new<eng::HBoxContainer>("FactionTabs");
  tabs->set_alignment(eng::BoxAlignment::CENTER);
  tabs->add_theme_constant_override("separation", static_cast<int>(S::px(6.0)));
  _tabs = tabs;
  auto* scroll = col->add_new<eng::ScrollContainer>("ContentScroll");
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  // On a phone the scroll bar stays visible, as a sign that the list goes on; elsewhere it appears
  // when it is needed.
  scroll->set_vertical_scroll_mode(phone ? eng::ScrollMode::SHOW_ALWAYS : eng::ScrollMode::AUTO);
  // Listening to the scroll container's own input lets _on_content_scroll_gui_input note the list
  // position before a release and restore it after.
  scroll->gui_input.connect([this](const eng::InputEvent& ev) { _on_content_scroll_gui_input(ev); }, this,
                            "_on_content_scroll_gui_input");
  _content_scroll = scroll;
  auto* flow = scroll->add_new<eng::HFlowContainer>("ContentFlow");
  flow->add_theme_constant_override("h_separation", 12);
  flow->add_theme_constant_override("v_separation", 12);
  flow->set_alignment(eng::BoxAlignment::CENTER);
  flow->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  _content_flow = flow;
  auto* cancel_row = col->add_new<eng::HBoxContainer>("CancelRow");
  cancel_row->set_alignment(eng::BoxAlignment::CENTER);
  auto* cancel = action_button(cancel_row, "CancelBtn", "  Cancel  ");
  cancel->pressed.connect([this] { _on_cancel(); }, this, "_on_cancel");

  // ---- confirmation page
  auto* confirm = centred_page(this, "ConfirmPage", {520, phone ? 360.0 : 300.0});
  _confirm_page = confirm;
  auto* ccol = confirm->add_new<eng::VBoxContainer>("Column");
  ccol->add_theme_constant_override("separation", static_cast<int>(S::px(12.0)));
  auto* ctitle = centred_label(ccol, "Title", "CONFIRM SWAP", S::current().FONT_SHOP_TITLE, ACCENT);
  S::apply_header_font(ctitle);
  centred_label(ccol, "Note", "Player skills carry over; signature skills come from the new unit; HP resets to full.",
                S::current().FONT_SHOP_HINT, S::TEXT_DIM, true);
  auto* cmp_center = ccol->add_new<eng::CenterContainer>("ComparisonCenter");
  cmp_center->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  auto* cmp = cmp_center->add_new<eng::HBoxContainer>("Comparison");
  cmp->add_theme_constant_override("separation", 24);
  // The row stays empty until _fill_comparison adds the two columns and the arrow between them.
  _comparison = cmp;
  auto* buttons = ccol->add_new<eng::HBoxContainer>("Buttons");
  buttons->set_alignment(eng::BoxAlignment::CENTER);
  buttons->add_theme_constant_override("separation", static_cast<int>(S::px(16.0)));
  action_button(buttons, "ConfirmBtn", "  Confirm Swap  ")
      ->pressed.connect([this] { _on_confirm(); }, this, "_on_confirm");
  action_button(buttons, "BackBtn", "  Back  ")->pressed.connect([this] { _on_back(); }, this, "_on_back");
  confirm->hide();
}

// Opens the picker in swap mode. slot_idx counts from zero and is shown from one, so slot 0 reads
// "Slot 1"; recruited later reports the zero-based value. A null current_unit is accepted: the
// title shows "?" and the comparison has no current column. cost and gold go into the text and
// decide nothing.
void RecruitOverlay::present(int slot_idx, Unit* current_unit, int cost, int gold, GameManager* manager) {
  _slot_idx = slot_idx;
  _is_new_slot = false;
  _current_unit = current_unit;
  _manager = manager;
  const std::string name = current_unit ? current_unit->display_name : std::string("?");
  if (eng::Label* t = _title.get()) t->set_text(eng::strprintf("RECRUIT  ·  Slot %d (%s)", slot_idx + 1, name.c_str()));
  if (eng::Label* c = _cost_line.get())
    c->set_text(eng::strprintf("Cost: %dg  ·  You have %dg.  Player skills carry over; signature skills come from "
                               "the new unit; HP resets to full.",
                               cost, gold));
  _open(cost, gold);
}

// Opens the picker in new-hero mode. The index becomes -1 and both handles are reset, so nothing
// of an earlier swap is carried along. The pick is reported through added, which has no slot
// index.
void RecruitOverlay::present_new(int cost, int gold) {
  _slot_idx = -1;
  _is_new_slot = true;
  _current_unit.reset();
  _manager.reset();
  if (eng::Label* t = _title.get()) t->set_text("ADD UNIT  ·  New Hero");
  if (eng::Label* c = _cost_line.get())
    c->set_text(eng::strprintf("Cost: %dg  ·  You have %dg.  Joins your squad at full HP with no skills equipped yet.",
                               cost, gold));
  _open(cost, gold);
}

// Clears the earlier choice before anything is shown. _show_browse is needed on each opening
// because confirming hides the overlay as a whole and leaves the confirmation page as the one
// switched on.
void RecruitOverlay::_open(int, int) {
  _pending_kind.clear();
  _rebuild_tabs();
  _show_browse();
  show();
}

std::vector<std::string> RecruitOverlay::eligible_kinds(const std::string& faction) const {
  std::vector<std::string> out;
  // A kind must pass all four tests: a definition exists, the player may field it, the faction
  // matches exactly, and the meta record makes it available. The order of the catalogue is kept,
  // and an unknown faction gives an empty list.
  for (const UnitDefRef& def : UnitCatalog::all())
    if (def && def->player_eligible && def->faction == faction && UnitCatalog::is_available_def(def, _meta))
      out.push_back(def->id);
  return out;
}

// Runs on each opening because availability may have changed with the meta record. Tabs follow
// faction_order, and a faction with no eligible kind gets none. The tab chosen last time is
// selected again if it still exists, otherwise the first one.
void RecruitOverlay::_rebuild_tabs() {
  eng::Control* tabs = _tabs.get();
  if (!tabs) return;
  for (eng::Node* c : tabs->get_children()) retire_node(c);
  _faction_buttons.clear();
  // A fresh group keeps the retired tabs from sharing toggle state with the new ones.
  _tab_group = std::make_shared<eng::ButtonGroup>();
  std::string first;
  for (const std::string& faction : UnitCatalog::faction_order()) {
    if (eligible_kinds(faction).empty()) continue;
    if (first.empty()) first = faction;
    auto* tab = tabs->add_new<eng::Button>("Tab" + faction, faction);
    tab->set_toggle_mode(true);
    tab->set_button_group(_tab_group);
    tab->add_theme_font_size_override("font_size", S::font_px(18));
    S::apply_header_font(tab);
    tab->add_theme_color_override("font_color", S::TEXT_DIM);
    tab->add_theme_color_override("font_hover_color", S::TEXT_PRIMARY);
    tab->add_theme_color_override("font_pressed_color", ACCENT);
    tab->add_theme_color_override("font_hover_pressed_color", ACCENT);
    tab->add_theme_stylebox_override("normal", S::tab_inactive(false));
    tab->add_theme_stylebox_override("hover", S::tab_inactive(true));
    tab->add_theme_stylebox_override("pressed", S::tab_active());
    tab->add_theme_stylebox_override("hover_pressed", S::tab_active());
    // The faction is captured by value, since the loop's reference would not outlive this
    // function. The click sound belongs here and not in _select_faction, which also runs silently
    // when the overlay opens.
    tab->pressed.connect(
        [this, faction] {
          play_ui_sound(SfxLibrary::SFX_UI_CLICK);
          _select_faction(faction);
        },
        this, "_on_tab_pressed");
    _faction_buttons[faction] = tab;
  }
  if (_faction_buttons.count(_selected_faction)) {
    _select_faction(_selected_faction);
  } else if (!first.empty()) {
    _select_faction(first);
  } else if (eng::Control* flow = _content_flow.get()) {
    // No faction has a kind to offer: an empty list, never the cards of the last opening.
    for (eng::Node* c : flow->get_children()) retire_node(c);
  }
}

// Marks one tab as pressed and replaces the card list with that faction's kinds. The buttons are
// set without a signal, so this does not run the tab handler again.
void RecruitOverlay::_select_faction(const std::string& faction) {
  _selected_faction = faction;
  for (auto& [name, handle] : _faction_buttons)
    if (eng::Button* b = handle.get()) b->set_pressed_no_signal(name == faction);
  if (eng::ScrollContainer* s = _content_scroll.get()) s->set_scroll_vertical(0);
  // The remembered offset must be reset with the list. If 240 were left over from the previous
  // faction, the next release could throw the new list down to 240.
  _last_scroll_v = 0;
  eng::Control* flow = _content_flow.get();
  if (!flow) return;
  for (eng::Node* c : flow->get_children()) retire_node(c);
  for (const std::string& id : eligible_kinds(faction)) {
    auto card = RosterCard::create(id);
    card->set_custom_minimum_size(S::current().SIZE_ROSTER_CARD);
    // A card emits picked on a tap, after playing its own click, so _on_card_picked plays no
    // sound. The card's double-tap and long-press signals are not connected here.
    card->picked.connect([this](const std::string& def_id) { _on_card_picked(def_id); }, this, "_on_card_picked");
    flow->add_child(std::move(card));
  }
}

// Each event other than a left-button or touch release records the current offset; a release puts
// the recorded one back. With 180 recorded and a release that moves the list to 210, the list
// returns to 180.
void RecruitOverlay::_on_content_scroll_gui_input(const eng::InputEvent& ev) {
  eng::ScrollContainer* scroll = _content_scroll.get();
  if (!scroll) return;
  const bool release = (ev.is_mouse_button() && ev.button_index == eng::MOUSE_BUTTON_LEFT && !ev.pressed) ||
                       (ev.is_touch() && !ev.pressed);
  if (!release) {
    _last_scroll_v = scroll->get_scroll_vertical();
    return;
  }
  // A tap on a card must leave the list where it was, whatever the release did to it.
  const int keep = _last_scroll_v;
  // The restore is deferred so that it runs after the release has been handled; done at once, it
  // could be overwritten. The call holds a handle because the container may be gone by then.
  get_tree()->call_deferred_on(scroll, [h = eng::Handle<eng::ScrollContainer>(scroll), keep] {
    if (eng::ScrollContainer* s = h.get()) s->set_scroll_vertical(keep);
  });
}

void RecruitOverlay::_on_card_picked(const std::string& def_id) {
  // A new hero replaces nobody, so there is nothing to compare and the confirmation page is
  // skipped.
  if (_is_new_slot) {
    hide();
    added.emit(def_id);
    return;
  }
  _pending_kind = def_id;
  _show_confirm();
}

bool RecruitOverlay::is_confirm_page_shown() const {
  eng::Control* c = _confirm_page.get();
  return c && c->is_visible();
}

void RecruitOverlay::_show_browse() {
  if (eng::Control* c = _confirm_page.get()) c->hide();
  if (eng::Control* b = _browse_page.get()) b->show();
}

void RecruitOverlay::_show_confirm() {
  // The comparison is rebuilt from _pending_kind and the live unit before the page appears, so the
  // previous pick's columns are not shown.
  _fill_comparison();
  if (eng::Control* b = _browse_page.get()) b->hide();
  if (eng::Control* c = _confirm_page.get()) c->show();
}

// Lays out current unit, arrow and new kind from left to right. The order of the calls is the
// order on screen, because each one appends to the same row.
void RecruitOverlay::_fill_comparison() {
  eng::Control* cmp = _comparison.get();
  if (!cmp) return;
  for (eng::Node* c : cmp->get_children()) retire_node(c);
  auto column = [&](const char* name, const char* tag, const UnitDefRef& def, const StatDict& stats) {
    auto* col = cmp->add_new<eng::VBoxContainer>(name);
    col->add_theme_constant_override("separation", static_cast<int>(S::px(6.0)));
    col->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    if (!def) return;  // a kind the catalogue lacks leaves its column empty
    centred_label(col, "Tag", tag, S::font_px(13), S::TEXT_DIM);
    auto portrait = RosterCard::_make_portrait(def, /*plain_frame=*/true);
    portrait->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    col->add_child(std::move(portrait));
    auto* n = centred_label(col, "Name", def->display_name, S::font_px(18), S::TEXT_PRIMARY);
    S::apply_header_font(n);
    auto* stats_box = col->add_new<eng::CenterContainer>("Stats");
    RosterCard::_add_stat_list(stats_box, stats, S::current().FONT_UNIT_STATS, /*show_labels=*/true);
  };
  if (Unit* unit = _current_unit.get()) {
    // The numbers come from the unit itself and not from its definition, so changes made during
    // the run are included; the catalogue supplies just portrait and name. The keys must match
    // those that _add_stat_list looks up, or a row shows 0.
    StatDict live = {{"max_hp", unit->max_hp},
                     {"attack_damage", unit->attack_damage},
                     {"speed", unit->speed},
                     {"attack_range", unit->attack_range}};
    column("CurrentColumn", "CURRENT", UnitCatalog::get_by_id(unit->def_id), live);
  }
  auto* arrow = cmp->add_new<eng::Label>("Arrow", "→");
  S::apply_header_font(arrow, S::current().FONT_SHOP_TITLE);
  arrow->add_theme_color_override("font_color", S::TEXT_DIM);
  arrow->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  UnitDefRef def = UnitCatalog::get_by_id(_pending_kind);
  StatDict stats;
  RecruitPreview preview;
  if (GameManager* gm = _manager.get()) preview = gm->preview_recruit_stats(_pending_kind);
  // A preview from the manager has priority, as it stands for this run. If it is empty, the plain
  // catalogue stats of the kind are used.
  if (!preview.empty()) {
    stats = {{"max_hp", preview.max_hp},
             {"attack_damage", preview.attack_damage},
             {"speed", preview.speed},
             {"attack_range", preview.attack_range}};
  } else {
    stats = RosterCard::stat_dict_for_def(def);
  }
  column("NewColumn", "NEW", def, stats);
}

// The kind is copied and the overlay hidden before the signal goes out. A listener may therefore
// call present again at once: the new opening clears _pending_kind without touching the copy, and
// no later hide closes it.
void RecruitOverlay::_on_confirm() {
  const std::string kind = _pending_kind;
  hide();
  play_ui_sound(SfxLibrary::SFX_UI_CONFIRM);
  recruited.emit(_slot_idx, kind);
}

// _pending_kind keeps its value here; the next picked card overwrites it, and the next opening
// clears it.
void RecruitOverlay::_on_back() {
  play_ui_sound(SfxLibrary::SFX_UI_CLICK);
  _show_browse();
  // The list comes back where it was left.
  if (eng::ScrollContainer* s = _content_scroll.get()) s->set_scroll_vertical(_last_scroll_v);
}

void RecruitOverlay::_on_cancel() {
  hide();
  cancelled.emit();
}
