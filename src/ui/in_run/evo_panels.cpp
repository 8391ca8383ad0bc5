/*
 * Builds the two evolution overlays once, hidden, and shows them on demand. The pick panel has
 * fixed content: two cards whose buttons end in _pick(), which hides the panel and emits the
 * branch. The toast is built with placeholder texts, and its present() rewrites them for the given
 * tier and branch before showing it. Colours and multiplier texts come from EvoTexts, so both
 * overlays agree on them. Layout goes through the overlay helpers, which take base sizes and scale
 * them, while font sizes are scaled by the caller.
 */
#include "ui/in_run/evo_panels.h"

#include <cctype>

#include "engine/ui/label.h"
#include "engine/ui/screens.h"
#include "ui/in_run/overlay_parts.h"
#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"

eng::Color EvoTexts::accent_for_branch(const std::string& branch) {
  if (branch == EvolutionLadder::BRANCH_A) return ACCENT_TANK;
  if (branch == EvolutionLadder::BRANCH_B) return ACCENT_STRIKER;
  return UIStyle::GOLD;
}

// ---------------------------------------------------------------- the branch pick

EvoPickPanel::EvoPickPanel() : eng::Control("EvoPickPanel") {
  // setup_root() also hides the panel, so the tree is built out of sight until present().
  overlay::setup_root(this);
  _build();
}

// Adds the builder only if the path has none, so this works whether or not
// register_in_run_screens() ran earlier, and a builder already registered under the path is the
// one used.
std::unique_ptr<EvoPickPanel> EvoPickPanel::create() {
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<EvoPickPanel>(); });
  return eng::ScreenRegistry::instantiate_as<EvoPickPanel>(SCENE_PATH);
}

void EvoPickPanel::_build() {
  overlay::add_backdrop(this, EvoTexts::BACKDROP);
  eng::VBoxContainer* col = overlay::add_centered_column(this, "Column", 880, 520, 14);
  overlay::add_label(col, "Title", "EVOLUTION", UIStyle::font_px(48), UIStyle::GOLD, true);
  overlay::add_label(col, "Subtitle",
                     "Choose your squad's evolution path. This choice locks the next evolution tiers.",
                     UIStyle::font_px(18), UIStyle::TEXT_DIM, false, 820);
  auto* row = col->add_new<eng::HBoxContainer>("Cards");
  row->mouse_filter = eng::MouseFilter::IGNORE;
  // Separations are whole numbers, so the cast drops any fraction left by the scaling: 12.5
  // becomes 12.
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(28)));
  row->set_alignment(eng::BoxAlignment::CENTER);
  _add_card(row, EvolutionLadder::BRANCH_A, "TANK", EvolutionLadder::TIER_EVO_2A,
            "Bulk survivability. Heavy HP lift, modest damage boost. Safer into boss pulses and late-wave "
            "attrition.");
  _add_card(row, EvolutionLadder::BRANCH_B, "STRIKER", EvolutionLadder::TIER_EVO_2B,
            "Kill speed. Big damage lift, modest HP boost. Ends fights before they become HP problems.");
}

// Builds one card. The tier only selects the multipliers shown; the branch sets the colour and is
// what the button reports.
void EvoPickPanel::_add_card(eng::Control* row, const std::string& branch, const std::string& heading,
                             const std::string& tier, const std::string& text) {
  const eng::Color accent = EvoTexts::accent_for_branch(branch);
  // choose_button() looks the card up by this name, so the two must change together. Any heading
  // other than exactly "TANK" yields "StrikerCard".
  auto* card = row->add_new<eng::PanelContainer>(heading == "TANK" ? "TankCard" : "StrikerCard");
  card->mouse_filter = eng::MouseFilter::IGNORE;
  card->add_theme_stylebox_override("panel", UIStyle::card_branch(accent));
  card->set_custom_minimum_size(UIStyle::px(eng::Vec2{380, 300}));
  auto* col = card->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  overlay::add_label(col, "Heading", heading, UIStyle::font_px(32), accent, true);
  const EvolutionMult m = EvoTexts::mult_for_tier(tier);
  overlay::add_label(col, "HpLine", EvoTexts::hp_line(m.hp_mult), UIStyle::font_px(22), UIStyle::TEXT_PRIMARY, false);
  overlay::add_label(col, "DmgLine", EvoTexts::dmg_line(m.dmg_mult), UIStyle::font_px(22), UIStyle::TEXT_PRIMARY,
                     false);
  eng::Label* body = overlay::add_label(col, "Text", text, UIStyle::font_px(15), UIStyle::TEXT_DIM, false, 330);
  // The text takes the card's spare height, which pushes the button to the bottom.
  body->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  // Turns the heading into a caption word by lowering all but its first letter: "TANK" becomes
  // "Tank" and the button reads "Choose Tank". The heading must not be empty, as begin() + 1 would
  // pass its end, and should be plain ASCII for tolower.
  std::string name = heading.substr(0, 1) + std::string(heading.begin() + 1, heading.end());
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(name[i]));
  eng::Button* b = overlay::add_button(col, "Choose", overlay::caption("Choose " + name), UIStyle::font_px(20), 0, 48);
  // Replaces the shrink-and-centre flag from add_button(), so the button spans the column; hence
  // the minimum width of 0 above.
  b->set_h_size_flags(eng::SIZE_FILL);
  // The branch is captured by value because the parameter is a reference that may not outlive this
  // call.
  b->pressed.connect([this, branch] { _pick(branch); }, this, "_on_choose_pressed");
}

// Hiding comes first so that a listener can open the next screen without this one still covering
// it.
void EvoPickPanel::_pick(const std::string& branch) {
  hide();
  branch_picked.emit(branch);
}

void EvoPickPanel::present() { show(); }

// Only returns the button; pressing it is up to the caller. Both buttons are named "Choose", so
// the search finds the card first and then looks inside it. Any string other than BRANCH_A leads
// to the striker card, and the result is null if a node is not found.
eng::Button* EvoPickPanel::choose_button(const std::string& branch) const {
  const char* card = branch == EvolutionLadder::BRANCH_A ? "TankCard" : "StrikerCard";
  eng::Node* n = find_child(card, true);
  return n ? dynamic_cast<eng::Button*>(n->find_child("Choose", true)) : nullptr;
}

// ---------------------------------------------------------------- the evolution notice

EvoAppliedToast::EvoAppliedToast() : eng::Control("EvoAppliedToast") {
  overlay::setup_root(this);
  _build();
}

std::unique_ptr<EvoAppliedToast> EvoAppliedToast::create() {
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<EvoAppliedToast>(); });
  return eng::ScreenRegistry::instantiate_as<EvoAppliedToast>(SCENE_PATH);
}

void EvoAppliedToast::_build() {
  overlay::add_backdrop(this, EvoTexts::BACKDROP);
  auto* center = add_new<eng::CenterContainer>("CardCenter");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* card = center->add_new<eng::PanelContainer>("Card");
  card->mouse_filter = eng::MouseFilter::IGNORE;
  // Only the width is fixed; the height of 0 lets the card grow with its content.
  card->set_custom_minimum_size({UIStyle::px(520), 0});
  card->add_theme_stylebox_override("panel", UIStyle::card_branch(UIStyle::GOLD));
  _card = card;
  auto* col = card->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  _heading = overlay::add_label(col, "Heading", "EVOLUTION", UIStyle::font_px(40), UIStyle::GOLD, true);
  _branch = overlay::add_label(col, "BranchLine", "AWAKENED", UIStyle::font_px(22), UIStyle::GOLD, true);
  _mult = overlay::add_label(col, "MultLine", EvoTexts::mult_line(""), UIStyle::font_px(26), UIStyle::TEXT_PRIMARY,
                             false);
  overlay::add_label(col, "Hint", "All your heroes are now stronger. Each evolution replaces the previous boost.",
                     UIStyle::font_px(14), UIStyle::TEXT_DIM, false, 480);
  overlay::add_gap(col, 12);
  _continue = overlay::add_button(col, "Continue", overlay::caption("Continue"), UIStyle::font_px(20), 260, 48);
  _continue->pressed.connect([this] {
    hide();
    dismissed.emit();
  }, this, "_on_continue_pressed");
}

// Everything that depends on the tier or branch is set anew on each call, so one toast can serve
// several evolutions. The accent goes to the card's frame and the branch line; the heading stays
// gold.
void EvoAppliedToast::present(const std::string& tier_id, const std::string& branch) {
  const eng::Color accent = EvoTexts::accent_for_branch(branch);
  if (auto* card = _card.get()) card->add_theme_stylebox_override("panel", UIStyle::card_branch(accent));
  _heading->set_text(EvoTexts::heading_for_tier(tier_id));
  _branch->set_text(EvoTexts::branch_line(branch));
  _branch->add_theme_color_override("font_color", accent);
  _mult->set_text(EvoTexts::mult_line(tier_id));
  show();
}

// These getters read the live labels, so before the first present() they return the placeholders
// from _build().
const std::string& EvoAppliedToast::heading_text() const { return _heading->get_text(); }
const std::string& EvoAppliedToast::branch_text() const { return _branch->get_text(); }
const std::string& EvoAppliedToast::mult_text() const { return _mult->get_text(); }
eng::Color EvoAppliedToast::branch_color() const { return _branch->get_theme_color("font_color"); }
