// The set-up's one-time hints: which tip a step gives (the rows follow the campaign tutorial's
// five waves), shown half a second of wall-clock time after a step is entered or the screen is
// shown, and closed again when the player moves on.
//
// A wait belongs to the step entry that started it: a later entry (or hiding the screen) makes it
// stale, so a tip never appears over a step it was not meant for. Only a tip this screen showed
// is closed (and so counted as seen) when the player moves on; someone else's tip is left alone.
#include "engine/core/scene_tree.h"
#include "ui/nudge_manager.h"
#include "ui/setup/rune_selection.h"
#include "ui/setup/setup_bars.h"
#include "ui/setup/squad_selection.h"
#include "ui/setup/setup_ui.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/unit_card.h"

namespace {

constexpr const char* LONG_PRESS_UNIT_TIP = "Tip: long-press a unit to see its full details.";

std::string paragraphs(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "\n\n") + p;
  return out;
}

}  // namespace

SetupUI::Hint SetupUI::_hint_for(Step step) const {
  const int n = active_count();
  const bool phone = UIStyle::is_mobile();
  bool empty_active = false;
  for (int i = 0; i < n; ++i)
    if (UnitCard* c = card(i); c && c->def_id.empty()) empty_active = true;

  if (step == Step::SQUAD) {
    if (n == 1) {
      std::string text = paragraphs(
          {"Welcome! We've picked the Barbarian as your first hero. This brave warrior will fight alone in your "
           "opening battle.",
           "You can swap them for another hero from the roster below. Every warrior has their own signature ability.",
           "Then tap Continue to assign skills."});
      if (phone) text = paragraphs({text, LONG_PRESS_UNIT_TIP});
      return {"tut_w1_squad", text};
    }
    if (n == 2 && empty_active)
      return {"tut_w2_squad",
              "Pick a healer to pair with your warrior. The Shaman's healing aura keeps nearby allies alive. Select "
              "them and add them to your squad."};
    if (n == 3 && empty_active)
      return {"tut_w3_squad", paragraphs({"Add a ranged hero. The Archer deals damage from safety.",
                                          "Go to the \"Medieval\" tab and select the Archer."})};
    if (n == 4 && empty_active)
      return {"tut_w4_squad",
              "Your warband grows! Pick a 4th hero. Mix roles: A Defender can absorb more damage but is slower, a "
              "Healer can sustain, an Attacker can deal damage whilst moving faster."};
    if (n == 5 && _tut_rune_cap > 0 && empty_active)
      return {"tut_w5_squad",
              "Full squad! Fill the last slot. After this battle the shop opens - you'll be able to buy new skills "
              "and upgrade existing ones."};
    UnitCard* first = card(0);
    if (first && first->def_id.empty()) {
      std::string text =
          "Pick your squad! Click a slot, then choose a unit from the roster below. Each unit has its own signature "
          "ability shown on their card. Pay attention to roles and synergies! Or hit RANDOM SQUAD to jump in fast.";
      if (phone) text = paragraphs({text, LONG_PRESS_UNIT_TIP});
      return {"setup_pick_unit", text};
    }
    return {};
  }
  const int cap = _tut_rune_cap;
  if (cap == 1 && n == 1) {
    const std::string opening = "You equip your heroes with skills. They determine how your heroes act in battle.";
    if (phone)
      return {"tut_w1_chips",
              paragraphs({opening,
                          "Tap an available skill from the library below to equip it directly. We've pre-equipped a "
                          "starter skill. Keep it or swap for another.",
                          "Tip: long-press a skill to see its full details."})};
    return {"tut_w1_chips",
            paragraphs({opening,
                        "Pick an available skill from the library below to examine it and click on the button to "
                        "equip it. We've pre-equipped a starter skill. Keep it or swap for another."})};
  }
  if (cap == 1 && n == 2)
    return {"tut_w2_chips",
            paragraphs({"Your Shaman heals nearby allies.", "But if enemies close in, the Shaman is fragile!",
                        "Go to the \"Movement\" skill tab and equip \"Keep Distance\" so the Shaman stays away from "
                        "enemies, staying safe while healing from range."})};
  if (cap == 1 && n == 3)
    return {"tut_w3_chips",
            paragraphs({"You now have all three hero roles: melee, healer, and ranged.",
                        "Pick a skill for your Archer. \"Low HP Flee\" under the \"Emergency\" tab can be a good "
                        "option to protect your Archer when their HP drops."})};
  if (cap == 2)
    return {"tut_w4_chips",
            paragraphs({"Each hero can now equip 2 skills!", "Try combining skills:",
                        "Executioner + On Hit Burst lets heroes finish enemies and cause damage to nearby ones.",
                        "Keep Distance + Low HP Flee keeps fragile heroes alive.",
                        "Iron Skin helps your melee fighters survive longer."})};
  return {};
}

void SetupUI::_on_visibility_changed() {
  if (is_visible_in_tree()) {
    _start_step_hint();
    return;
  }
  // Hidden: every pending wait is stale, and no drawer stays open over the next screen.
  ++_hint_generation;
  if (SquadSelection* s = _squad_step.get()) s->close_drawer();
  if (RuneSelection* r = _rune_step.get()) r->close_drawer();
}

void SetupUI::_dismiss_own_hint() {
  NudgeManager& nudges = NudgeManager::instance();
  if (!_hint_shown_key.empty() && nudges.is_showing() && nudges.active_key() == _hint_shown_key) nudges.dismiss_active();
}

void SetupUI::_start_step_hint() {
  ++_hint_generation;
  if (_suppress_nudges) return;
  _dismiss_own_hint();
  _arm_hint_wait(_hint_generation, _step);
}

void SetupUI::_arm_hint_wait(int generation, Step step) {
  eng::SceneTree* tree = get_tree();
  if (!tree) return;
  auto timer = tree->create_timer(HINT_DELAY_SEC, false, /*ignore_time_scale=*/true);
  timer->timeout.connect(
      [this, generation, step] {
        if (generation != _hint_generation || _suppress_nudges || !is_visible_in_tree() || _step != step) return;
        NudgeManager& nudges = NudgeManager::instance();
        // Another screen's tip is up: wait for it rather than close it unread.
        if (nudges.is_showing()) {
          _arm_hint_wait(generation, step);
          return;
        }
        const Hint hint = _hint_for(step);
        if (hint.key.empty() || nudges.has_seen(hint.key)) return;
        _hint_shown_key = hint.key;
        nudges.show_nudge(hint.key, this, hint.text);
      },
      this);
}

void SetupUI::_after_unit_placed_by_hand() {
  if (_suppress_nudges || NudgeManager::instance().has_seen("setup_filled_one")) return;
  ActionBar* bar = _action_bar.get();
  if (!bar || !bar->next_btn->is_visible()) return;
  int filled = 0;
  for (const auto& h : _cards)
    if (UnitCard* c = h.get(); c && !c->def_id.empty()) ++filled;
  if (filled == 1) _dismiss_own_hint();
}
