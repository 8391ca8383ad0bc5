/*
 * Builds three container widgets in code and keeps their state in step with the set-up screen.
 * Constructors create the child nodes and forward child signals as the bar's own; fits and
 * highlighting are applied afterwards, from _ready or when a caller asks. The strip and the action
 * bar shrink on phones by measuring minimum widths against the viewport, the strip by scaling
 * cards through a deferred fit and the action bar by lowering a font size at once. The header
 * finds its nodes again by name whenever the step changes.
 */
#include "ui/setup/setup_bars.h"

#include <algorithm>
#include <optional>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/theme.h"
#include "engine/render/viewport.h"
#include "ui/style/tiered.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/unit_card.h"

// ---------------------------------------------------------------- squad strip

SquadStrip::SquadStrip() : eng::PanelContainer("SquadStrip") {
  card_size = UIStyle::px(eng::Vec2{260, 220});
  card_size_full = UIStyle::px(eng::Vec2{260, 300});
  add_theme_stylebox_override("panel", std::make_shared<eng::StyleBoxEmpty>());
  mouse_filter = eng::MouseFilter::IGNORE;
  auto* row = add_new<eng::HBoxContainer>("CardRow");
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  row->mouse_filter = eng::MouseFilter::IGNORE;
  _row = row;
  for (int i = 0; i < SQUAD_SIZE; ++i) {
    auto* center = row->add_new<eng::CenterContainer>("Cell" + std::to_string(i));
    center->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    center->set_v_size_flags(eng::SIZE_EXPAND_FILL);
    center->mouse_filter = eng::MouseFilter::IGNORE;
    // The card hangs under a plain control rather than directly in the centring container. That
    // lets refresh_fit scale the card and give this wrapper the scaled footprint, which is what
    // the row then lays out.
    auto* sizer = center->add_new<eng::Control>("Sizer" + std::to_string(i));
    sizer->mouse_filter = eng::MouseFilter::IGNORE;
    std::unique_ptr<UnitCard> made = UnitCard::create();
    made->size_managed_externally = true;
    made->set_custom_minimum_size(card_size);
    // Ownership moves into the tree here; the strip keeps only handles, so later code checks them
    // for null before use.
    UnitCard* card = sizer->add_child(std::move(made));
    card->set_name("Slot" + std::to_string(i));
    card->selected.connect([this](UnitCard* c) { card_selected.emit(c); }, this, "_on_card_selected");
    card->slot_cleared.connect([this](UnitCard* c, int s) { slot_cleared.emit(c, s); }, this, "_on_slot_cleared");
    card->unit_cleared.connect([this](UnitCard* c) { unit_cleared.emit(c); }, this, "_on_unit_cleared");
    // A rebuilt card may have a new minimum size, so the scale and the wrappers have to be worked
    // out again.
    card->rebuilt.connect([this] { _queue_fit(); }, this, "_queue_fit");
    // Cards and sizers are appended together, so one index means the same slot in both lists.
    // refresh_fit relies on this.
    _cards.emplace_back(card);
    _sizers.emplace_back(sizer);
  }
}

void SquadStrip::_ready() { _queue_fit(); }

// Keeps one entry per slot, null where a handle no longer resolves, so positions still match slot
// numbers. Callers must skip nulls.
std::vector<UnitCard*> SquadStrip::get_cards() const {
  std::vector<UnitCard*> out;
  for (const auto& h : _cards) out.push_back(h.get());
  return out;
}

eng::Control* SquadStrip::sizer(int index) const {
  return index >= 0 && index < static_cast<int>(_sizers.size()) ? _sizers[index].get() : nullptr;
}

// Changes only the cards' minimum size. The wrappers keep their old footprint until the queued fit
// runs.
void SquadStrip::set_chip_step_mode(bool full) {
  for (UnitCard* c : get_cards())
    if (c) c->set_custom_minimum_size(full ? card_size_full : card_size);
  _queue_fit();
}

void SquadStrip::_queue_fit() {
  // Five cards rebuilt in one frame set the flag once and lead to a single fit.
  if (_fit_pending) return;
  eng::SceneTree* tree = get_tree();
  if (!tree) {
    refresh_fit();  // out of the tree: nothing else will run it
    return;
  }
  _fit_pending = true;
  tree->call_deferred_on(this, [this] { refresh_fit(); });
}

void SquadStrip::refresh_fit() {
  // Cleared before the work and ahead of the early returns, so a request made during or after this
  // run can queue a new one.
  _fit_pending = false;
  if (_cards.empty() || _sizers.size() != _cards.size()) return;
  double widest = 0;
  // The widest card decides one scale for the whole strip, so the cards shrink alike.
  for (UnitCard* c : get_cards())
    if (c) widest = std::max(widest, c->get_combined_minimum_size().x);
  if (widest <= 0) return;
  ++_fit_count;
  double scale = 1.0;
  if (UIStyle::is_mobile()) {
    const double available = eng::current_viewport().get_visible_rect().size.x - _FIT_SIDE_ROOM;
    const double spacing = _row ? _row->get_theme_constant("separation") : 0;
    // Five cells have four gaps between them. With a 1280 wide viewport, separation 12 and a
    // widest card of 260: 1280 - 164 = 1116, less 48 is 1068, so a cell is 213.6 and the scale
    // about 0.82. At 1000 wide the ratio would be about 0.61 and the floor lifts it to 0.75.
    const double cell = (available - 4 * spacing) / SQUAD_SIZE;
    if (cell > 0 && cell < widest) scale = std::clamp(cell / widest, _CARD_FLOOR_SCALE, 1.0);
  }
  _scale = scale;
  for (size_t i = 0; i < _cards.size(); ++i) {
    UnitCard* c = _cards[i].get();
    eng::Control* s = _sizers[i].get();
    if (!c || !s) continue;
    c->pivot_offset = {0, 0};
    c->scale = {scale, scale};
    // Scaling a card leaves its own minimum size unchanged, so the wrapper is told the reduced
    // one: a 260 x 300 card at 0.75 takes 195 x 225 in the row.
    s->set_custom_minimum_size(c->get_combined_minimum_size() * scale);
  }
}

void SquadStrip::select_slot(int index, int active_slots) {
  // Limits the selection to the active slots, treating a count below 1 as 1. With three active
  // slots, index 4 selects slot 2; with none, slot 0.
  const int hi = std::clamp(active_slots, 1, SQUAD_SIZE) - 1;
  _selected_idx = std::clamp(index, 0, hi);
  for (int i = 0; i < static_cast<int>(_cards.size()); ++i)
    if (UnitCard* c = _cards[i].get()) c->set_selected(i == _selected_idx);
}

// ---------------------------------------------------------------- action bar

ActionBar::ActionBar() : eng::PanelContainer("ActionBar") {
  add_theme_stylebox_override("panel", std::make_shared<eng::StyleBoxEmpty>());
  mouse_filter = eng::MouseFilter::IGNORE;
  auto* row = add_new<eng::HBoxContainer>("Row");
  row->add_theme_constant_override("separation", FALLBACK_SEPARATION);
  row->mouse_filter = eng::MouseFilter::IGNORE;
  auto button = [row](const char* name, const char* caption) {
    auto* b = row->add_new<TieredButton>(name, caption, TieredButton::Tier::SUBTITLE);
    // Zero minimum width leaves the width to the caption and font, which is why lowering the font
    // in refresh_mobile_fit narrows the row.
    b->set_custom_minimum_size({0, UIStyle::px(60)});
    return b;
  };
  // Leaving on the left, the step's helper and the way on at the right.
  main_menu_btn = button("MainMenuBtn", "  MAIN MENU  ");
  back_btn = button("BackBtn", "  BACK  ");
  auto* gap = row->add_new<eng::Control>("Gap");
  gap->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  gap->mouse_filter = eng::MouseFilter::IGNORE;
  random_squad_btn = button("RandomSquadBtn", "  RANDOM SQUAD  ");
  randomise_chips_btn = button("RandomiseChipsBtn", "  RANDOM SKILLS  ");
  next_btn = button("NextBtn", "  CONTINUE  ");
  start_btn = button("StartBtn", "  START BATTLE  ");
  main_menu_btn->pressed.connect([this] { main_menu_pressed.emit(); }, this, "_on_main_menu_pressed");
  random_squad_btn->pressed.connect([this] { random_squad_pressed.emit(); }, this, "_on_random_squad_pressed");
  back_btn->pressed.connect([this] { back_pressed.emit(); }, this, "_on_back_pressed");
  randomise_chips_btn->pressed.connect([this] { randomise_chips_pressed.emit(); }, this,
                                       "_on_randomise_chips_pressed");
  next_btn->pressed.connect([this] { next_pressed.emit(); }, this, "_on_next_pressed");
  start_btn->pressed.connect([this] { start_pressed.emit(); }, this, "_on_start_pressed");
}

std::array<eng::Button*, 6> ActionBar::buttons() const {
  return {main_menu_btn, random_squad_btn, back_btn, randomise_chips_btn, next_btn, start_btn};
}

void ActionBar::_ready() {
  // Guards against a repeated _ready attaching the button sounds twice.
  if (_started) return;
  _started = true;
  if (AudioDirector* audio = AudioDirector::instance()) {
    for (eng::Button* b : {main_menu_btn, random_squad_btn, back_btn, randomise_chips_btn}) audio->attach_button_sfx(b);
    for (eng::Button* b : {next_btn, start_btn}) audio->attach_button_sfx(b, SfxLibrary::SFX_UI_CONFIRM);
  }
  refresh_mobile_fit();
}

// Depends on which buttons are visible, so it has to run again after that set changes.
void ActionBar::refresh_mobile_fit() {
  if (!UIStyle::is_mobile()) return;
  std::vector<eng::Button*> shown;
  for (eng::Button* b : buttons())
    if (b && b->is_visible()) shown.push_back(b);
  if (shown.empty()) return;
  // Drops the sizes left by an earlier fit. Otherwise the row would be measured with the old small
  // font and could not grow back when fewer buttons show.
  for (eng::Button* b : shown) b->remove_theme_font_size_override("font_size");
  double spacing = FALLBACK_SEPARATION;
  if (auto* box = dynamic_cast<eng::HBoxContainer*>(main_menu_btn->get_parent()))
    spacing = box->get_theme_constant("separation");
  // Only gaps between shown buttons count: four buttons at separation 12 lose 36, so a 1280 wide
  // viewport leaves 1280 - 88 - 36 = 1156.
  const double available = eng::current_viewport().get_visible_rect().size.x - _FIT_SIDE_ROOM -
                           spacing * (static_cast<double>(shown.size()) - 1);
  int size = DEFAULT_FONT_SIZE;
  if (std::shared_ptr<eng::Theme> theme = UIStyle::shared_theme())
    if (std::optional<int> themed = theme->get_font_size("font_size", "SubtitleButton")) size = *themed;
  auto needed = [&shown] {
    double w = 0;
    for (eng::Button* b : shown) w += b->get_combined_minimum_size().x;
    return w;
  };
  // Widths are measured again after each one-point drop. The loop ends at the floor even if the
  // row is still wider than the space.
  while (size > _FONT_FLOOR && needed() > available) {
    --size;
    for (eng::Button* b : shown) b->add_theme_font_size_override("font_size", size);
  }
}

// ---------------------------------------------------------------- header

HeaderBar::HeaderBar() : eng::PanelContainer("HeaderBar") {
  auto panel = std::make_shared<eng::StyleBoxFlat>();
  panel->bg_color = UIStyle::PANEL_BG;
  panel->set_corner_radius_all(8);
  panel->set_content_margin_all(UIStyle::px(10));
  add_theme_stylebox_override("panel", panel);
  auto* col = add_new<eng::VBoxContainer>("Column");
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(6)));
  auto* subtitle = col->add_new<TieredLabel>("Subtitle", "", TieredLabel::Tier::CAPTION);
  subtitle->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  subtitle->add_theme_color_override("font_color", UIStyle::GOLD);
  auto* badges = col->add_new<eng::HBoxContainer>("StepBadges");
  badges->set_alignment(eng::BoxAlignment::CENTER);
  badges->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(28)));
  const char* names[] = {"Squad", "Skills", "Battle"};
  for (int i = 0; i < _STEP_COUNT; ++i) {
    auto* badge = badges->add_new<eng::HBoxContainer>("Badge_" + std::to_string(i));
    badge->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(8)));
    auto* circle = badge->add_new<eng::PanelContainer>("Circle");
    auto ring = std::make_shared<eng::StyleBoxFlat>();
    ring->bg_color = UIStyle::PANEL_BG_INSET;
    ring->border_color = UIStyle::GOLD_DIM;
    ring->set_border_width_all(2);
    ring->set_corner_radius_all(static_cast<int>(UIStyle::px(16)));
    circle->add_theme_stylebox_override("panel", ring);
    circle->set_custom_minimum_size(UIStyle::px(eng::Vec2{32, 32}));
    auto* num = circle->add_new<eng::Label>("Num", std::to_string(i + 1));
    num->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    num->set_vertical_alignment(eng::VerticalAlignment::CENTER);
    num->add_theme_font_size_override("font_size", UIStyle::font_px(16));
    auto* name = badge->add_new<eng::Label>("StepName", names[i]);
    name->set_vertical_alignment(eng::VerticalAlignment::CENTER);
    name->add_theme_font_size_override("font_size", UIStyle::font_px(16));
  }
}

// Fills in the subtitle and badge colours the constructor left unset, using the stored step so
// that a set_step made earlier is kept.
void HeaderBar::_ready() { set_step(_current_step); }

std::string HeaderBar::subtitle_for(int step) {
  const int idx = std::clamp(step, 0, _STEP_COUNT - 1);
  return "STEP " + std::to_string(step + 1) + " OF " + std::to_string(_STEP_COUNT) + " · " + _STEP_LABELS[idx];
}

// Repaints all badges from the step alone, so moving back restores numbers and colours. At step 1
// the first badge shows a gold tick, the second a bright 2 and the third a dim 3. Nodes are looked
// up by the names given in the constructor, and one that isn't found is skipped silently, so the
// names must change together.
void HeaderBar::set_step(int step, const std::string&) {
  _current_step = step;
  if (auto* sub = dynamic_cast<eng::Label*>(find_child("Subtitle"))) sub->set_text(subtitle_for(step));
  for (int i = 0; i < _STEP_COUNT; ++i) {
    eng::Node* badge = find_child("Badge_" + std::to_string(i));
    if (!badge) continue;
    auto* num = dynamic_cast<eng::Label*>(badge->get_node("Circle/Num"));
    auto* name = dynamic_cast<eng::Label*>(badge->find_child("StepName"));
    eng::Color num_color = UIStyle::TEXT_DIM, name_color = UIStyle::TEXT_DIM;
    std::string text = std::to_string(i + 1);
    if (i < step) {
      text = "✓";
      num_color = UIStyle::GOLD;
      name_color = UIStyle::GOLD_DIM;
    } else if (i == step) {
      num_color = name_color = UIStyle::GOLD_BRIGHT;
    }
    if (num) {
      num->set_text(text);
      num->add_theme_color_override("font_color", num_color);
    }
    if (name) name->add_theme_color_override("font_color", name_color);
  }
}
