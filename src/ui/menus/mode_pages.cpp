/*
 * Builds the three mode pages and the hub, and turns card presses into page signals without
 * changing page or starting a run. Constructors create the nodes, _ready connects them, and the
 * refresh methods later push in the values to show. ModePresetPage holds the layout and wiring the
 * three modes share; its subclasses supply texts and node names and decide what the best label
 * says. The hub differs in that it looks up the gauntlet's lock itself, from the dev flag and the
 * meta record.
 */
#include "ui/menus/mode_pages.h"

#include "data/dev_flags.h"
#include "data/save_system.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "ui/in_run/combat_hud.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/ui_style.h"

namespace {

// The spacing set here is a default; the hub overrides it on its own row.
eng::HBoxContainer* add_card_row(eng::Node* page) {
  auto* row = page->add_new<eng::HBoxContainer>("Cards");
  row->set_alignment(eng::BoxAlignment::CENTER);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(24)));
  return row;
}

void style_best_label(eng::Label* label) {
  UIStyle::apply_header_font(label, UIStyle::font_px(24));
  label->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
}

}  // namespace

// ---------------------------------------------------------------- mode pages

ModePresetPage::ModePresetPage(const std::string& name, const std::string& title, const std::string& tagline,
                               const std::string& best_label_name, const std::string& start_name,
                               const std::string& start_title, const std::string& start_subtitle)
    : eng::VBoxContainer(name) {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(20)));
  menu_ui::add_heading(this, title, tagline);
  _best_label = add_new<eng::Label>(best_label_name);
  style_best_label(_best_label);
  auto* row = add_card_row(this);
  _start_btn = menu_ui::add_card(row, start_name, start_title, start_subtitle);
  _continue_btn = menu_ui::add_card(row, "ContinueBtn", "Continue", "Resume a\nsaved run");
  _status_label = menu_ui::add_status_label(this, "StatusLabel");
  // Agrees with the continue button, which _ready disables until the first refresh.
  _status_label->set_text(NO_SAVES_TEXT);
  add_spacer(UIStyle::px(8));
  _back_btn = menu_ui::add_back_button(this);
}

void ModePresetPage::_ready() {
  _start_btn->pressed.connect([this] { _on_start_pressed(); }, this, "_on_start_pressed");
  _continue_btn->pressed.connect([this] { continue_pressed.emit(); }, this, "continue_pressed");
  _back_btn->pressed.connect([this] { back_pressed.emit(); }, this, "back_pressed");
  for (MenuButton* b : {_start_btn, _continue_btn, _back_btn}) menu_ui::attach_sounds(b);
  // The host's first refresh sets the real state.
  _continue_btn->set_disabled(true);
  UIStyle::fit_menu_cards({_start_btn, _continue_btn}, _start_btn->get_parent_control());
}

// Sets button and text together so they can't disagree. With enabled false, label_text is ignored:
// passing "2 saves" still shows NO_SAVES_TEXT.
void ModePresetPage::refresh_continue(bool enabled, const std::string& label_text) {
  _continue_btn->set_disabled(!enabled);
  _status_label->set_text(enabled ? label_text : NO_SAVES_TEXT);
}

CampaignPreset::CampaignPreset()
    : ModePresetPage("CampaignPreset", "CAMPAIGN", "Thirty waves in five chapters, from the first tribes to the rift.",
                     "BestTimeLabel", "NewBtn", "New Campaign", "Begin at the\nfirst wave") {
  // Hidden until refresh_best_time brings a time above zero.
  _best_label->hide();
}

// Zero or less counts as no clear yet and hides the label. Its old text stays in place unseen and
// is replaced before the label matters again.
void CampaignPreset::refresh_best_time(double seconds) {
  _best_label->set_visible(seconds > 0.0);
  if (seconds > 0.0) _best_label->set_text("Best Clear: " + CombatHUD::fmt_run_clock(seconds));
}

InfinitePreset::InfinitePreset()
    : ModePresetPage("InfinitePreset", "INFINITE RUN", "Endless waves. Climb the ascension ladder for essence.",
                     "EssenceLabel", "BeginRunBtn", "Begin Run", "Choose an\nascension tier") {
  // Unlike the other two modes' label, this one stays visible at zero, since a balance of 0 is
  // still worth showing.
  _best_label->set_text("Essence: 0");
}

void InfinitePreset::refresh_essence(int64_t amount) {
  // The cast makes the argument match %lld on platforms where int64_t is a plain long.
  _best_label->set_text(eng::strprintf("Essence: %lld", static_cast<long long>(amount)));
}

SquadRunPreset::SquadRunPreset()
    : ModePresetPage("SquadRunPreset", "FULL SQUAD RUN", "Five heroes from the first wave. How far can they go?",
                     "BestWaveLabel", "NewBtn", "New Run", "Field a full\nsquad at once") {
  _best_label->hide();
}

// Wave 12 shows "Best Wave: 12"; 0 means no result and hides the label.
void SquadRunPreset::refresh_best_wave(int64_t wave) {
  _best_label->set_visible(wave > 0);
  if (wave > 0) _best_label->set_text(eng::strprintf("Best Wave: %lld", static_cast<long long>(wave)));
}

// ---------------------------------------------------------------- hub

InfiniteRunHub::InfiniteRunHub() : eng::VBoxContainer("InfiniteRunHub") {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(20)));
  menu_ui::add_heading(this, "BEYOND THE CAMPAIGN", "The rift stays open. Choose how to face it.");
  add_spacer(UIStyle::px(12));
  auto* row = add_card_row(this);
  // Replaces the 24 from add_card_row with a tighter gap, as this row holds five cards instead of
  // two.
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(20)));
  _standard_card = menu_ui::add_card(row, "StandardCard", "Infinite Run", "Climb the\nascension ladder");
  _squad_run_card = menu_ui::add_card(row, "SquadRunCard", "Full Squad", "Five heroes\nfrom wave one");
  // Starts with the locked subtitle; refresh_lock in _ready puts in the right one.
  _gauntlet_card = menu_ui::add_card(row, "BossGauntletCard", "Boss Gauntlet", GAUNTLET_LOCKED_SUBTITLE);
  _talents_card = menu_ui::add_card(row, "TalentsCard", "Talents", "Spend essence on\nlasting strength");
  _chaos_card = menu_ui::add_card(row, "ChaosCard", "Chaos Mode", "Survive the\nrising tide");
  add_spacer(UIStyle::px(12));
  _back_btn = menu_ui::add_back_button(this);
}

// Each card only passes its press on as a signal of the hub, so the host needs to know the hub and
// not its buttons.
void InfiniteRunHub::_ready() {
  _standard_card->pressed.connect([this] { standard_pressed.emit(); }, this, "standard_pressed");
  _squad_run_card->pressed.connect([this] { squad_run_pressed.emit(); }, this, "squad_run_pressed");
  _gauntlet_card->pressed.connect([this] { boss_gauntlet_pressed.emit(); }, this, "boss_gauntlet_pressed");
  _talents_card->pressed.connect([this] { talents_pressed.emit(); }, this, "talents_pressed");
  _chaos_card->pressed.connect([this] { chaos_mode_pressed.emit(); }, this, "chaos_mode_pressed");
  _back_btn->pressed.connect([this] { back_pressed.emit(); }, this, "back_pressed");
  for (MenuButton* b : {_standard_card, _squad_run_card, _gauntlet_card, _talents_card, _chaos_card, _back_btn})
    menu_ui::attach_sounds(b);
  UIStyle::fit_menu_cards({_standard_card, _squad_run_card, _gauntlet_card, _talents_card, _chaos_card},
                          _standard_card->get_parent_control());
  // Settles the lock before the first use. An unlock earned later shows only after another
  // refresh_lock call.
  refresh_lock();
}

// Being static, it can be asked without a hub. The dev flag is tested first, so a high enough tier
// opens the gauntlet without touching the meta record. Without the flag, a null record counts as
// locked.
bool InfiniteRunHub::is_gauntlet_open() {
  if (DevFlags::DEV_FORCE_ASCENSION_TIER >= GAUNTLET_DEV_TIER) return true;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  return meta && meta->has_unlock(GAUNTLET_UNLOCK_ID);
}

// Updates the disabled state, tooltip and subtitle from one answer, so the three agree. An open
// gauntlet gets an empty tooltip, which clears the locked one left from before.
void InfiniteRunHub::refresh_lock() {
  const bool open = is_gauntlet_open();
  _gauntlet_card->set_disabled(!open);
  _gauntlet_card->tooltip_text = open ? "" : GAUNTLET_LOCKED_TOOLTIP;
  if (eng::Label* sub = _gauntlet_card->subtitle_label())
    sub->set_text(open ? GAUNTLET_OPEN_SUBTITLE : GAUNTLET_LOCKED_SUBTITLE);
  // The other four have no lock and are enabled again on each call, so a disabled state set on
  // them elsewhere lasts only until the next refresh.
  for (MenuButton* b : {_standard_card, _squad_run_card, _talents_card, _chaos_card}) b->set_disabled(false);
}
