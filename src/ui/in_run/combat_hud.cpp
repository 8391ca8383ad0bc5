/*
 * Builds the battle HUD's control tree once in the constructor, then lets the holder push values
 * into it. Each setter finds its label by node name at the moment of the call and does nothing
 * when it is missing, so the names given in _build are the contract between building and updating.
 * Cards and speed buttons are reached through stored handles instead. Wave and rank-up messages
 * share one label and one tween, so a new message replaces the one on screen. The speed step flows
 * from UserPrefs or a button press into _speed_idx, then to the highlight and to speed_changed.
 */
#include "ui/in_run/combat_hud.h"

#include <cmath>
#include <cstdio>

#include "combat/unit.h"
#include "data/user_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/screens.h"
#include "engine/ui/style_box.h"
#include "run/camera_rig.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/style/ui_style.h"

namespace {

using eng::Color;
using eng::MouseFilter;
using eng::Vec2;

constexpr double TWO_PI = 6.283185307179586;

// Adds a child that ignores the pointer. Bars, rows and labels go through here, because one that
// kept a stopping filter would swallow clicks meant for the arena behind it.
template <class T, class... A>
T* add_quiet(eng::Node* parent, A&&... args) {
  T* c = parent->add_new<T>(std::forward<A>(args)...);
  c->mouse_filter = MouseFilter::IGNORE;
  return c;
}

// Scaled size cut down to a whole number, for theme constants that are passed as integers.
int px_i(double base) { return static_cast<int>(UIStyle::px(base)); }

std::shared_ptr<eng::StyleBoxFlat> bar_box() {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = UIStyle::with_alpha(UIStyle::PANEL_BG, 0.86);
  box->border_color = UIStyle::GOLD_DIM;
  box->border_width[eng::SIDE_BOTTOM] = 2;
  box->content_margin[eng::SIDE_LEFT] = UIStyle::px(16);
  box->content_margin[eng::SIDE_RIGHT] = UIStyle::px(16);
  box->content_margin[eng::SIDE_TOP] = UIStyle::px(8);
  box->content_margin[eng::SIDE_BOTTOM] = UIStyle::px(8);
  box->shadow_color = UIStyle::SHADOW;
  box->shadow_size = 6;
  box->shadow_offset = {0, 2};
  return box;
}

std::shared_ptr<eng::StyleBoxFlat> info_box() {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = UIStyle::with_alpha(UIStyle::PANEL_BG_INSET, 0.92);
  box->border_color = UIStyle::with_alpha(UIStyle::GOLD_DIM, 0.8);
  box->set_border_width_all(1);
  box->set_corner_radius_all(6);
  box->content_margin[eng::SIDE_LEFT] = UIStyle::px(12);
  box->content_margin[eng::SIDE_RIGHT] = UIStyle::px(12);
  box->content_margin[eng::SIDE_TOP] = UIStyle::px(4);
  box->content_margin[eng::SIDE_BOTTOM] = UIStyle::px(5);
  return box;
}

// A captioned value in an inset box: Box/<Title, Value>.
eng::PanelContainer* add_info_box(eng::Node* parent, const std::string& name, const std::string& title_name,
                                  const std::string& caption, const std::string& value_name, double min_width,
                                  Color value_color) {
  // The box, title and value names are looked up later by _control and _label across the whole
  // HUD, so they have to be unique in it and match the strings used there. The value starts at "0"
  // until a setter writes to it.
  auto* box = add_quiet<eng::PanelContainer>(parent, name);
  box->add_theme_stylebox_override("panel", info_box());
  box->set_custom_minimum_size({UIStyle::px(min_width), 0});
  box->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* col = add_quiet<eng::VBoxContainer>(box, "Column");
  col->add_theme_constant_override("separation", 0);
  auto* title = add_quiet<eng::Label>(col, title_name, caption);
  UIStyle::apply_header_font(title, UIStyle::font_px(13));
  title->add_theme_color_override("font_color", UIStyle::GOLD);
  title->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  auto* value = add_quiet<eng::Label>(col, value_name, "0");
  UIStyle::apply_header_font(value, UIStyle::font_px(26));
  value->add_theme_color_override("font_color", value_color);
  value->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.8f));
  value->add_theme_constant_override("outline_size", 3);
  value->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  return box;
}

// Uses add_new rather than add_quiet, so the button keeps its own mouse filter and can be pressed
// although everything around it lets the pointer through.
eng::Button* add_bar_button(eng::Node* parent, const std::string& name, const std::string& caption, Vec2 min) {
  auto* b = parent->add_new<eng::Button>(name, caption);
  b->set_custom_minimum_size(UIStyle::px(min));
  b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  UIStyle::apply_header_font(b, UIStyle::font_px(20));
  return b;
}

}  // namespace

// Builds the whole tree straight away, so setters work before the HUD enters a scene. The saved
// speed step and the mobile layout wait for _ready.
CombatHUD::CombatHUD() : eng::Control("HUD") {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  mouse_filter = MouseFilter::IGNORE;
  // Banners and the overtime pulse follow the battle's clock whatever the holder runs on.
  set_time_mode(eng::TimeMode::GAME);
  _build();
}

// Defined here, where PartyUnitCard is a complete type; the header only forward-declares it.
CombatHUD::~CombatHUD() = default;

std::unique_ptr<CombatHUD> CombatHUD::create() {
  // The builder is registered on first use only, so one already registered under this path is kept
  // and used.
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<CombatHUD>(); });
  return eng::ScreenRegistry::instantiate_as<CombatHUD>(SCENE_PATH);
}

void CombatHUD::_build() {
  if (auto theme = UIStyle::shared_theme()) set_theme(theme);

  auto* bar = add_quiet<eng::PanelContainer>(this, "TopBar");
  bar->add_theme_stylebox_override("panel", bar_box());
  bar->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_WIDE);
  bar->set_fit_children(eng::FitMode::WIDTH);  // the whole row shows on a narrow canvas

  auto* row = add_quiet<eng::HBoxContainer>(bar, "MainRow");
  row->add_theme_constant_override("separation", px_i(18));

  auto* info = add_quiet<eng::HBoxContainer>(row, "InfoSection");
  info->add_theme_constant_override("separation", px_i(10));
  info->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  add_info_box(info, "WaveBox", "WaveTitle", "WAVE", "WaveValue", 120, UIStyle::TEXT_PRIMARY);
  add_info_box(info, "GoldBox", "GoldTitle", "GOLD", "GoldValue", 100, UIStyle::GOLD_BRIGHT);
  add_info_box(info, "FatigueBox", "FatigueTitle", "OVERTIME IN", "FatigueValue", 150, FATIGUE_DIM);
  // No threshold is known yet, so dashes replace the "0" that add_info_box writes. They match what
  // wave_timer_view returns for a threshold that is not finite.
  if (eng::Label* v = _label("FatigueValue")) v->set_text("-:--");
  // add_info_box paints titles gold; this one is dimmed to match its value, as set_wave_timer
  // later keeps both in one colour.
  if (eng::Label* v = _label("FatigueTitle")) v->add_theme_color_override("font_color", FATIGUE_DIM);

  auto* party = add_quiet<eng::HBoxContainer>(row, "PartyRow");
  party->add_theme_constant_override("separation", px_i(8));
  party->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  party->set_alignment(eng::BoxAlignment::CENTER);

  add_info_box(row, "RunBox", "RunTitle", "RUN", "RunValue", 110, UIStyle::TEXT_PRIMARY);
  if (eng::Label* v = _label("RunValue")) v->set_text(fmt_run_clock(0));

  auto* speed = add_quiet<eng::HBoxContainer>(row, "SpeedSection");
  speed->add_theme_constant_override("separation", px_i(4));
  speed->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // Names and captions count from 1 while steps count from 0: the button named Speed3 shows 3×,
  // calls select_speed(2) and so emits _speeds[2], which is 3.0.
  for (int i = 0; i < SPEED_STEP_COUNT; ++i) {
    char name[16], caption[16];
    std::snprintf(name, sizeof name, "Speed%d", i + 1);
    std::snprintf(caption, sizeof caption, "%d\u00d7", i + 1);
    eng::Button* b = add_bar_button(speed, name, caption, {58, 46});
    // The index is captured by value, so each button keeps its own step after the loop ends.
    b->pressed.connect([this, i] { select_speed(i); }, this, "_on_speed_pressed");
    _speed_buttons[i] = b;
  }

  auto* zoom = add_quiet<eng::HBoxContainer>(row, "ZoomSection");
  zoom->add_theme_constant_override("separation", px_i(4));
  zoom->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  eng::Button* zin = add_bar_button(zoom, "ZoomIn", "+", {46, 46});
  eng::Button* zout = add_bar_button(zoom, "ZoomOut", "\u2212", {46, 46});
  zin->tooltip_text = "Zoom in";
  zout->tooltip_text = "Zoom out";
  // The row and its buttons are built even with zoom turned off, and only hidden; their signals
  // are then left unconnected.
  zoom->set_visible(BattleZoomConfig::ENABLED);
  if (BattleZoomConfig::ENABLED) {
    zin->pressed.connect([this] { zoom_step_requested.emit(1); }, this, "_on_zoom_in_pressed");
    zout->pressed.connect([this] { zoom_step_requested.emit(-1); }, this, "_on_zoom_out_pressed");
  }

  // A child of the HUD itself, not of the bar, so the bar's layout does not move it. It spans the
  // full width between 220 and 320 scaled pixels from the top.
  auto* banner = add_quiet<eng::Label>(this, "BannerLabel");
  banner->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_WIDE);
  banner->set_offset(eng::SIDE_TOP, UIStyle::px(220));
  banner->set_offset(eng::SIDE_BOTTOM, UIStyle::px(320));
  banner->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  UIStyle::apply_header_font(banner, UIStyle::font_px(64));
  banner->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.85f));
  banner->add_theme_constant_override("outline_size", px_i(10));
  banner->hide();

  // Shows the default step for now; _ready repeats this once the saved step has been read.
  _highlight_speed();
}

void CombatHUD::_ready() {
  // A second run would push the bar down by the safe-area inset again and replace the current step
  // with the saved one.
  if (_created) return;
  _created = true;
  // Only the highlight follows the saved step here. No speed_changed is emitted, so a holder that
  // needs the factor has to call reset_speed.
  _speed_idx = clamp_speed_idx(UserPrefs::get_battle_speed_idx());
  _highlight_speed();
  if (UIStyle::is_mobile()) {
    if (eng::Control* wave = _control("WaveBox")) {
      // Only the width is widened; the height already set is carried over.
      Vec2 min = wave->get_custom_minimum_size();
      wave->set_custom_minimum_size({UIStyle::px(_MOBILE_WAVE_BOX_WIDTH), min.y});
    }
    if (eng::Control* bar = _control("TopBar")) {
      // Top and bottom move by the same inset, so the bar slides below the unsafe strip without
      // changing its height.
      const double inset = UIStyle::mobile_safe_area_top_inset();
      bar->set_offset(eng::SIDE_TOP, bar->get_offset(eng::SIDE_TOP) + inset);
      bar->set_offset(eng::SIDE_BOTTOM, bar->get_offset(eng::SIDE_BOTTOM) + inset);
    }
  }
}

// ---------------------------------------------------------------- lookups

eng::Control* CombatHUD::_control(const char* name) const {
  // Searched afresh on each call, so no pointer is kept that could outlive its node. The result is
  // null when the name is absent or the node is not a control.
  eng::Node* n = find_child(name, true);
  return n ? n->as_control() : nullptr;
}

// dynamic_cast turns a null into a null, so a missing node and one of another type look the same
// to callers.
eng::Label* CombatHUD::_label(const char* name) const { return dynamic_cast<eng::Label*>(_control(name)); }

eng::Label* CombatHUD::banner_label() const { return _label("BannerLabel"); }
eng::Control* CombatHUD::wave_box() const { return _control("WaveBox"); }
eng::Control* CombatHUD::gold_box() const { return _control("GoldBox"); }
eng::Control* CombatHUD::fatigue_box() const { return _control("FatigueBox"); }
eng::Control* CombatHUD::party_row() const { return _control("PartyRow"); }

void CombatHUD::set_info_boxes_visible(bool visible) {
  // The run clock's box is not in this list and stays visible.
  for (eng::Control* box : {wave_box(), gold_box(), fatigue_box()})
    if (box) box->set_visible(visible);
}

// ---------------------------------------------------------------- values

void CombatHUD::set_wave(int wave, int total) {
  if (eng::Label* l = _label("WaveValue")) l->set_text(wave_counter_text(wave, total));
}

void CombatHUD::set_gold(int amount) {
  if (eng::Label* l = _label("GoldValue")) l->set_text(std::to_string(amount));
}

void CombatHUD::set_wave_timer(double elapsed, double threshold, bool active) {
  eng::Label* value = _label("FatigueValue");
  if (!value) return;
  // With a threshold of 120, 45 seconds elapsed and overtime inactive, the view reads "1:15" in
  // the dim colour. At 130 seconds and active it reads "0:10" in the hot colour.
  const WaveTimerView v = wave_timer_view(elapsed, threshold, active);
  value->set_text(v.text);
  value->add_theme_color_override("font_color", v.color);
  // Opacity is only ever forced up here. During overtime it is left alone, because _process writes
  // the pulse to the same field.
  if (v.force_opaque) value->modulate.a = 1.0f;
  if (eng::Label* title = _label("FatigueTitle")) {
    title->add_theme_color_override("font_color", v.color);
    // An active flag without a finite threshold keeps the countdown title, to go with the dashes
    // shown as the value.
    title->set_text(active && std::isfinite(threshold) ? "OVERTIME" : "OVERTIME IN");
  }
}

// Restarts the pulse from phase 0 on each call, even when already active, so call it on a change
// rather than every frame. Switching off restores full opacity, since _process stops writing it at
// whatever point the pulse had reached.
void CombatHUD::set_fatigue_active(bool active) {
  _fatigue_active = active;
  _fatigue_pulse_t = 0.0;
  if (!active)
    if (eng::Label* value = _label("FatigueValue")) value->modulate.a = 1.0f;
}

void CombatHUD::set_run_timer(double seconds) {
  if (eng::Label* l = _label("RunValue")) l->set_text(fmt_run_clock(seconds));
}

void CombatHUD::set_theme_tint(eng::Color) {}

void CombatHUD::_process(double delta) {
  if (!_fatigue_active) return;
  _fatigue_pulse_t = std::fmod(_fatigue_pulse_t + delta, TWO_PI);
  if (eng::Label* value = _label("FatigueValue"))
    value->modulate.a = static_cast<float>(fatigue_pulse_alpha(_fatigue_pulse_t));
}

// ---------------------------------------------------------------- banners

void CombatHUD::show_wave_banner(int wave, int) { _show_banner(wave_banner_text(wave), Color::white(), BANNER_HOLD); }

// Holds for 1.2 x 0.6 = 0.72 seconds, so with both fades it lasts 1.67 seconds against 2.15 for a
// wave banner.
void CombatHUD::show_rank_up_banner(const std::string& unit_name, const std::string& new_title) {
  _show_banner(unit_name + " \u2192 " + new_title, RANK_UP_TINT, BANNER_HOLD * RANK_UP_HOLD_SHARE);
}

void CombatHUD::_show_banner(const std::string& text, Color tint, double hold) {
  eng::Label* l = banner_label();
  if (!l) return;
  l->set_text(text);
  l->add_theme_color_override("font_color", tint);
  // White with zero alpha: the tint is carried by the font colour, and modulate serves only the
  // fade, which starts from invisible.
  l->modulate = Color(1, 1, 1, 0);
  l->show();
  // The earlier tween has to die first. Left running, it would fight over the same alpha and its
  // last step would hide the new text.
  if (_banner_tween) _banner_tween->kill();
  _banner_tween = eng::create_tween(this);
  if (!_banner_tween || !_banner_tween->is_valid()) {
    l->modulate.a = 1.0f;  // no tree to animate in: show it plainly
    return;
  }
  _banner_tween->set_trans(eng::TransitionType::SINE);
  _banner_tween->tween_property(l, &l->modulate.a, 1.0f, BANNER_FADE_IN);
  _banner_tween->tween_interval(hold);
  _banner_tween->tween_property(l, &l->modulate.a, 0.0f, BANNER_FADE_OUT);
  // The callback runs after the fades, so it holds a handle rather than the raw pointer and skips
  // the label if it is gone by then.
  eng::Handle<eng::Label> label(l);
  _banner_tween->tween_callback([label] {
    if (eng::Label* b = label.get()) b->hide();
  });
}

// ---------------------------------------------------------------- party cards

void CombatHUD::set_units(const std::vector<Unit*>& units) {
  // Old cards go first, so calling this with an empty list just empties the row.
  clear();
  eng::Control* party = _control("PartyRow");
  if (!party) return;
  for (Unit* u : units) {
    if (!u) continue;
    auto* col = add_quiet<eng::VBoxContainer>(party, "CardColumn");
    col->add_theme_constant_override("separation", 2);
    col->set_alignment(eng::BoxAlignment::CENTER);
    col->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    auto card = std::make_unique<PartyUnitCard>();
    card->compact = true;
    // The column takes ownership; the raw pointer is used for binding and then kept only as a
    // handle.
    PartyUnitCard* c = col->add_child(std::move(card));
    c->bind(u);
    // The label moves out of the card into the column. Added after the card, it sits below it.
    if (std::unique_ptr<eng::Label> vet = c->take_vet_label()) col->add_child(std::move(vet));
    _cards.emplace_back(c);
  }
}

void CombatHUD::clear() {
  // Handles are dropped before the nodes, so card_count is 0 even if the row cannot be found.
  _cards.clear();
  eng::Control* party = _control("PartyRow");
  if (!party) return;
  // Detached at once so a new squad never lays out beside the old one; freed at frame end.
  for (eng::Node* child : party->get_children()) party->detach_and_free(child);
}

// Counts the cards that still exist, which can be fewer than the entries in _cards if a card was
// freed elsewhere.
int CombatHUD::card_count() const {
  int n = 0;
  for (const auto& h : _cards)
    if (h) ++n;
  return n;
}

// Index follows the non-null units in the order given: after set_units with a, null, b, card(1)
// belongs to b. Freed cards keep their position and return null.
PartyUnitCard* CombatHUD::card(int index) const {
  if (index < 0 || index >= static_cast<int>(_cards.size())) return nullptr;
  return _cards[index].get();
}

// ---------------------------------------------------------------- speed and zoom

void CombatHUD::select_speed(int idx) {
  // Out-of-range steps are dropped, not clamped. The signal goes out last, so listeners already
  // see the new speed_idx and highlight. Choosing the current step emits again.
  if (idx < 0 || idx >= SPEED_STEP_COUNT) return;
  _speed_idx = idx;
  UserPrefs::set_battle_speed_idx(idx);
  _highlight_speed();
  speed_changed.emit(_speeds[idx]);
}

void CombatHUD::reset_speed() {
  // The saved value is clamped because it indexes _speeds: a stored 9 becomes step 3 and emits
  // 4.0.
  _speed_idx = clamp_speed_idx(UserPrefs::get_battle_speed_idx());
  _highlight_speed();
  speed_changed.emit(_speeds[_speed_idx]);
}

void CombatHUD::_highlight_speed() {
  for (int i = 0; i < SPEED_STEP_COUNT; ++i) {
    eng::Button* b = _speed_buttons[i].get();
    if (!b) continue;
    const Color c = i == _speed_idx ? SPEED_ACTIVE : SPEED_NORMAL;
    // All four states get the colour, so the active step stays recognisable while hovered or
    // pressed.
    for (const char* key : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
      b->add_theme_color_override(key, c);
  }
}

void CombatHUD::set_zoom_buttons_state(bool can_zoom_in, bool can_zoom_out) {
  if (!BattleZoomConfig::ENABLED) return;
  if (auto* b = dynamic_cast<eng::Button*>(_control("ZoomIn"))) b->set_disabled(!can_zoom_in);
  if (auto* b = dynamic_cast<eng::Button*>(_control("ZoomOut"))) b->set_disabled(!can_zoom_out);
}
