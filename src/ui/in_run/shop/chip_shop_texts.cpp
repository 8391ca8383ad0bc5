// The shop's texts and small rules, kept pure so each reads as its table does.
#include <algorithm>
#include <cmath>

#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "run/tutorial_config.h"
#include "engine/render/canvas_layer.h"
#include "ui/guided_tour_manager.h"
#include "ui/in_run/shop/chip_shop_panel.h"

// The switch has no default, so a compiler that checks enum switches can report a kind added
// without a name. A value outside the enum falls through to "?".
const char* ChipShopPanel::undo_kind_name(UndoKind kind) {
  switch (kind) {
    case UndoKind::INSTALL: return "install";
    case UndoKind::REPLACE: return "replace";
    case UndoKind::UPGRADE: return "upgrade";
    case UndoKind::HEAL: return "heal";
    case UndoKind::LEVELUP: return "levelup";
    case UndoKind::RECRUIT: return "recruit";
    case UndoKind::ADD_RECRUIT: return "add_recruit";
  }
  return "?";
}

// After a wipe the same wave is played again: finishing wave 4 leads to 5, while a wipe on wave 4
// leads to 4.
int ChipShopPanel::next_wave_for(int wave_finished, bool wipe_recovery) {
  return wipe_recovery ? wave_finished : wave_finished + 1;
}

// Waves numbered zero or below belong to the tutorial and are counted from its first wave. If that
// were -2, wave -2 would read "TUTORIAL 1/3" and wave 0 "TUTORIAL 3/3". This test comes before the
// retry one, so a repeated tutorial wave keeps its plain tutorial label.
std::string ChipShopPanel::wave_label_text(int next_wave, bool wipe_recovery) {
  constexpr int first = TutorialConfig::FIRST_TUTORIAL_WAVE;
  if (next_wave <= 0) return eng::strprintf("TUTORIAL %d/%d", next_wave - first + 1, 1 - first);
  if (wipe_recovery) return eng::strprintf("WAVE %d (RETRY)", next_wave);
  return eng::strprintf("WAVE %d", next_wave);
}

// A cost of zero or less reads as free. The phone text spells out the word where the other uses
// the die symbol.
std::string ChipShopPanel::reroll_text(int cost, bool phone) {
  if (cost <= 0) return phone ? "Reroll (Free)" : "🎲 Free";
  return phone ? eng::strprintf("Reroll %dg", cost) : eng::strprintf("🎲 %dg", cost);
}

std::string ChipShopPanel::undo_text(int entries) {
  return entries <= 0 ? std::string("  Undo  ") : eng::strprintf("  Undo (%d)  ", entries);
}

// Both formats take exactly one integer; a change to either must keep that, since they share the
// argument.
std::string ChipShopPanel::add_unit_text(int cost, bool phone) {
  return eng::strprintf(phone ? "+ Unit (%dg)" : "+ Add Unit (%dg)", cost);
}

// The preview and price are asked for only when the chip can still be upgraded. Level 1 of 3 with
// a next price of 40 reads "Level 1 / 3", then "Next:", the preview and "for 40g". The text also
// ends several hints in routine_hint.
std::string ChipShopPanel::upgrade_footer(const Chip& chip) {
  if (chip.max_level <= 0) return "Not upgradeable.";
  std::string s = eng::strprintf("Level %d / %d", chip.level, chip.max_level);
  if (!chip.can_upgrade())
    s += "  ·  MAX";
  else
    s += eng::strprintf("  ·  Next: %s for %dg", chip.upgrade_preview().c_str(), chip.next_upgrade_cost());
  return s;
}

// Returns the first message that applies, so the order of the tests is the order of importance. A
// chip marked for upgrade comes before one selected from the offer, and within each branch
// whatever blocks the action is named before the instruction to go ahead.
std::string ChipShopPanel::routine_hint(const HintInputs& in) {
  if (const ChipRef& m = in.marked_chip) {
    // Points into the chip's own string, which stays alive through the reference held by the
    // inputs.
    const char* name = m->chip_name.c_str();
    if (!m->can_upgrade()) return eng::strprintf("%s is already at MAX level.", name);
    if (in.upgrades_left <= 0) return "Upgrade slot used this shop. Available again next wave.";
    const std::string footer = upgrade_footer(*m);
    // Gold equal to the price is enough: at 40 gold a 40g upgrade gets the "Upgrading" text, at 39
    // it is refused.
    if (in.gold < m->next_upgrade_cost())
      return eng::strprintf("Not enough gold to upgrade %s.  %s", name, footer.c_str());
    return eng::strprintf("Upgrading %s on %s.  %s", name, in.unit_name.c_str(), footer.c_str());
  }
  const ChipRef& c = in.selected_chip;
  if (!c) return "Tap a skill from the offer, then tap a unit's slot to assign it.";
  // Price is tested before the unit, so the player isn't sent to pick a slot for a skill they
  // can't pay for.
  if (c->cost > in.gold) return "Not enough gold.";
  if (!in.unit_present) return eng::strprintf("Tap a unit's skill slot to install %s.", c->chip_name.c_str());
  // A full unit is not a refusal: the text turns from filling a slot to replacing a skill.
  if (in.unit_player_chips >= MAX_PLAYER_CHIPS)
    return eng::strprintf("%s is full (%d skills). Tap one to replace it.", in.unit_name.c_str(), MAX_PLAYER_CHIPS);
  return eng::strprintf("Tap a skill slot on %s to install %s.", in.unit_name.c_str(), c->chip_name.c_str());
}

std::string ChipShopPanel::follow_up_hint(bool chip_selected, const std::string& chip_name) {
  if (chip_selected) return eng::strprintf("Tap a skill slot to install %s.", chip_name.c_str());
  return "Select a skill from the offer, or tap a unit's skill to upgrade.";
}

// Joins one movement word and one role word, movement first whatever the order of the tags. Tags
// "dps", "tank", "melee" give "melee · dps".
std::string ChipShopPanel::enemy_role_label(const std::vector<std::string>& tags) {
  static const char* const MOVES[] = {"melee", "ranged", "flying"};
  static const char* const ROLES[] = {"tank", "dps", "support", "summoner", "healer"};
  // Walks the tags and not the table, so the unit's own tag order decides when several match. No
  // match gives an empty string.
  auto first_of = [&tags](const char* const* list, size_t n) -> std::string {
    for (const std::string& t : tags)
      if (std::find(list, list + n, t) != list + n) return t;
    return {};
  };
  const std::string move = first_of(MOVES, std::size(MOVES));
  const std::string role = first_of(ROLES, std::size(ROLES));
  if (!move.empty() && !role.empty()) return move + " · " + role;
  // Here at least one of the two is empty, so this returns the one found, or nothing when neither
  // was.
  return move.empty() ? role : move;
}

// An unknown id gives an empty string, which the details panel takes as a sign to hide the line.
// The cast drops the fraction: 120.9 health shows as "HP 120".
std::string ChipShopPanel::enemy_meta_text(const std::string& kind_id) {
  const UnitDefRef def = UnitCatalog::get_by_id(kind_id);
  if (!def) return {};
  std::string s = eng::strprintf("HP %d", static_cast<int>(def->max_hp));
  const std::string role = enemy_role_label(def->tags);
  if (!role.empty()) s += " · " + role;
  return s;
}

std::string ChipShopPanel::retry_bonus_text(int gold) { return eng::strprintf("+%dg Retry Bonus", gold); }

std::string ChipShopPanel::resilience_text(double mult) {
  // Rounding matters here: 1.15 - 1.0 is slightly under 0.15 in binary, so a plain cast would show
  // 14 where lround gives 15.
  return eng::strprintf("Resilience +%d%% HP & DMG", static_cast<int>(std::lround((mult - 1.0) * 100.0)));
}

std::string ChipShopPanel::fallen_heroes_text(int gold) { return eng::strprintf("+%dg Fallen Heroes", gold); }

std::vector<TourStep> ChipShopPanel::tour_steps_for(eng::Control* wave_panel, eng::Control* resources,
                                                    eng::Control* left_rail, eng::Control* unit_row,
                                                    eng::Control* chip_row, eng::Control* actions) {
  // needs_target tells a step that is meant to have no target, the welcome, from one whose control
  // is absent.
  struct Row {
    eng::Control* target;
    bool needs_target;
    const char* title;
    const char* message;
  } rows[] = {
      {nullptr, false, "Welcome to the Shop",
       "Between waves you'll visit the shop to spend gold on skills, healing, and upgrades for your squad. "
       "Let's take a quick tour of what's here."},
      {wave_panel, true, "Wave Briefing",
       "This panel tells you which wave is next and gives a strategic hint about how the enemy fights. Read it "
       "first - it shapes everything you do in the shop."},
      {resources, true, "Your Resources",
       "Gold is spent on skills, rerolls, healing, and replacing squad members. Heals and equipped skill upgrades "
       "have a per-shop cap."},
      {left_rail, true, "Scout the Enemies",
       "Browse the enemies you're about to face. Each card shows HP, role, and behaviour. Pick skills that counter "
       "what's coming."},
      {unit_row, true, "Your Squad",
       "Your surviving heroes. Each unit card shows the remaining HP and the currently-equipped skills. You can "
       "also heal a unit or replace it with another one."},
      {chip_row, true, "Skill Offer",
       "Three skills are on offer in every shop. Click one to select it, then click a hero's slot to install. If "
       "none of them fit your plan, you can Reroll for a fresh trio using the button on the right."},
      {actions, true, "Actions",
       "Undo reverts your last action and refunds the gold. When you're ready, hit Start Next Wave."},
  };
  std::vector<TourStep> steps;
  for (const Row& r : rows) {
    // A step whose control is absent is dropped and the others keep their order, so the tour has
    // between one and seven steps.
    if (r.needs_target && !r.target) continue;
    TourStep s;
    s.target = r.target;
    s.title = r.title;
    s.message = r.message;
    steps.push_back(std::move(s));
  }
  return steps;
}
