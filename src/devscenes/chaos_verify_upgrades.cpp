// Chaos verification scenes for chip upgrades: how the picker chooses its target, how far an
// upgrade reaches, what it changes, and how Reinforce copies carry a chip's level.
#include <memory>

#include "combat/unit.h"
#include "data/chip_library.h"
#include "devscenes/chaos_verify_scenes.h"
#include "engine/core/log.h"
#include "chaos/chaos_director_test_access.h"

using chaos_verify::last_chip_named;
using chaos_verify::library_chip;
using eng::strprintf;
using verify::approx;
using verify::tf;
using verify::verdict;

namespace {

// Tolerance for comparing one chip parameter that is read along two different paths.
constexpr double EPS = 1e-6;

// This helper and those below accept missing units and chips and answer with null, -1 or an empty
// list, so a step can still print its line and record a failed check when something was not
// fielded.
Unit* nth(const std::vector<Unit*>& units, size_t i) { return i < units.size() ? units[i] : nullptr; }
ChipRef first_chip(const Unit* u) { return u && !u->chips.empty() ? u->chips.front() : nullptr; }
// The -1 for a missing chip cannot be mistaken for level 0, and since it stays -1 across an
// upgrade, the tests for a rise of exactly one fail as well.
int level_of(const ChipRef& c) { return c ? c->level : -1; }
double param_of(const ChipRef& c) { return c ? c->effective_param() : -1.0; }
// Scenes field a duplicate of a library chip, so the object handed to the squad is not the one
// found in the library.
ChipRef copy_of(const ChipRef& c) { return c ? c->duplicate() : nullptr; }
// A null chip gives an empty list, not a list that holds a null.
std::vector<ChipRef> one(const ChipRef& c) { return c ? std::vector<ChipRef>{c} : std::vector<ChipRef>{}; }

}  // namespace

// ---- Chain Strike ----

ChaosChainStrikeUpgradeVerifySim::ChaosChainStrikeUpgradeVerifySim()
    : ChaosVerifyScene("ChaosChainStrikeUpgradeVerifySim", "[ChaosChainStrikeUpgradeVerify]",
                       "Checks that a library Chain Strike rises one level per chaos upgrade with a growing "
                       "effect, while a berserker's signature Chain Strike is never offered nor raised.") {}

// Fields a berserker, then a barbarian with a copy of the library chip, each in its own step so
// that the following step can look the unit up. The lookups rely on the order of fielding: the
// berserker is at index 0 of the squad and the barbarian at index 1.
void ChaosChainStrikeUpgradeVerifySim::script() {
  then([this] {
    _real = library_chip("Chain Strike");
    say(strprintf("real Chain Strike found=%s max_level=%d param=%.1f param_step=%.1f", tf(_real != nullptr),
                  _real ? _real->max_level : -1, _real ? _real->param : 0.0, _real ? _real->param_step : 0.0));
    check(_real != nullptr);
    field("prehistoric_berserker");
  });
  then([this] {
    _berserker = nth(squad(), 0);
    _signature = last_chip_named(_berserker.get(), "Chain Strike");
    say(strprintf("Berserker's own signature Chain Strike found=%s max_level=%d (expect 0, non-upgradeable)",
                  tf(_signature != nullptr), _signature ? _signature->max_level : -1));
    check(_signature != nullptr);
    field("prehistoric_barbarian", one(copy_of(_real)));
  });
  then([this] {
    ChaosDirector* d = director();
    Unit* barbarian = nth(squad(), 1);
    ChipRef chain = first_chip(barbarian);
    check(barbarian && chain && chain->chip_name == "Chain Strike");

    bool offered = false;
    // Draws up to 300 targets and stops at the first hit, because one draw would say little about
    // a picker whose choice can vary. The comparison is by chip object, not by name, as the
    // barbarian's chip has the same name. Without a signature chip the result stays false, but the
    // check in the step before has then already failed the run.
    for (int i = 0; i < 300 && !offered; ++i) offered = _signature && ChaosAccess::pick_upgrade_target(*d).chip == _signature;
    say(strprintf("Berserker's signature Chain Strike ever offered across 300 samples=%s (expect false)", tf(offered)));
    check(!offered);

    // Each pick must add exactly one level and strictly raise the parameter. A chip starting at
    // level 0 passes with 0 to 1, 1 to 2 and 2 to 3; a pick that changes the level but leaves the
    // parameter alone fails.
    for (int pick = 1; pick <= 3; ++pick) {
      const int lv0 = level_of(chain);
      const double p0 = param_of(chain);
      ChaosAccess::do_upgrade(*d, {barbarian, chain});
      const int lv1 = level_of(chain);
      const double p1 = param_of(chain);
      const bool ok = chain && lv1 == lv0 + 1 && p1 > p0;
      say(strprintf("pick %d: level %d->%d param %.1f->%.1f -- %s", pick, lv0, lv1, p0, p1, verdict(ok)));
      check(ok);
    }

    // Reads the parameter through the unit as well, so a unit still working with a value from
    // before the three picks would show up here.
    const double via_unit = barbarian ? barbarian->_param_of(Behavior::ON_HIT_CHAIN, -1.0) : -1.0;
    const bool same = chain && approx(via_unit, chain->effective_param(), EPS);
    say(strprintf("Unit._param_of(ON_HIT_CHAIN)=%.1f matches effective_param=%.1f -- %s", via_unit, param_of(chain),
                  verdict(same)));
    check(same);

    // The picks above went to a chip of the same name on another kind of unit, so level 0 here
    // shows that they did not spread by chip name.
    const bool untouched = _signature && _signature->level == 0;
    say(strprintf("Berserker's own signature Chain Strike still level=%d (expect 0, untouched) -- %s",
                  level_of(_signature), verdict(untouched)));
    check(untouched);
    finish();
  });
}

// ---- Toxin ----

ChaosToxinUpgradeVerifySim::ChaosToxinUpgradeVerifySim()
    : ChaosVerifyScene("ChaosToxinUpgradeVerifySim", "[ChaosToxinUpgradeVerify]",
                       "Checks that the Toxin chip's effect grows with each chaos upgrade, and that an upgrade "
                       "reaches a second unit of the same kind.") {}

// Raises the Toxin of a first bowman three times, then fields a second bowman and upgrades once
// more through the first. The last step reads the second bowman's chip, which shows whether an
// upgrade reaches the whole kind.
void ChaosToxinUpgradeVerifySim::script() {
  then([this] {
    _toxin = library_chip("Toxin");
    say(strprintf("Toxin found=%s max_level=%d param=%.1f param_step=%.1f", tf(_toxin != nullptr),
                  _toxin ? _toxin->max_level : -1, _toxin ? _toxin->param : 0.0, _toxin ? _toxin->param_step : 0.0));
    check(_toxin != nullptr);
    field("prehistoric_bowman", one(copy_of(_toxin)));
  });
  then([this] {
    ChaosDirector* d = director();
    Unit* bowman = nth(squad(), 0);
    // The unit and its chip are kept in members because the next step, a frame later, needs them
    // as the source of its upgrade.
    _first = bowman;
    _first_toxin = first_chip(bowman);
    ChipRef tox = _first_toxin;
    say(strprintf("equipped Toxin level=%d effective_param=%.1f (expect 20.0, base)", level_of(tox), param_of(tox)));
    check(tox && tox->chip_name == "Toxin");

    for (int pick = 1; pick <= 3; ++pick) {
      // The offer only supplies a title for the log line. The upgrade below is aimed by hand at
      // this bowman's chip, whatever the offer names.
      const ChaosOffer offer = ChaosAccess::build_offer(*d, ChoiceCategory::UPGRADE);
      const int lv0 = level_of(tox);
      const double p0 = param_of(tox);
      ChaosAccess::do_upgrade(*d, {bowman, tox});
      const int lv1 = level_of(tox);
      const double p1 = param_of(tox);
      const bool ok = tox && lv1 == lv0 + 1 && p1 > p0;
      say(strprintf("pick %d: offer=%s level %d->%d param %.1f->%.1f -- %s", pick,
                    offer.empty() ? "?" : offer.title.c_str(), lv0, lv1, p0, p1, verdict(ok)));
      check(ok);
    }

    const double via_unit = bowman ? bowman->_param_of(Behavior::POISON, -1.0) : -1.0;
    const bool same = tox && approx(via_unit, tox->effective_param(), EPS);
    say(strprintf("Unit._param_of(POISON)=%.1f matches chip.effective_param()=%.1f -- %s", via_unit, param_of(tox),
                  verdict(same)));
    check(same);
    field("prehistoric_bowman", one(copy_of(_toxin)));
  });
  then([this] {
    Unit* second = nth(squad(), 1);
    ChipRef tox2 = first_chip(second);
    const int lv0 = level_of(tox2);
    ChaosAccess::do_upgrade(*director(), {_first.get(), _first_toxin});
    const int lv1 = level_of(tox2);
    // If both units held the same chip object, its level would rise without any spreading, so the
    // result counts only when the chips are distinct.
    const bool distinct = tox2 != _first_toxin;
    const bool ok = tox2 && lv1 == lv0 + 1 && distinct;
    say(strprintf("2nd unit's own Toxin after a pick sourced from unit 1: level %d -> %d, same_instance=%s "
                  "(expect +1, false) -- %s",
                  lv0, lv1, tf(!distinct), verdict(ok)));
    check(ok);
    finish();
  });
}

// ---- A chip that cannot rise ----

ChaosUpgradeStuckVerifySim::ChaosUpgradeStuckVerifySim()
    : ChaosVerifyScene("ChaosUpgradeStuckVerifySim", "[ChaosUpgradeStuckVerify]",
                       "Checks that the chaos upgrade picker never returns a chip that cannot be upgraded and "
                       "still returns the one that can.") {}

// Gives one barbarian a chip that can rise beside its own signature chip that cannot, then checks
// the picker from both sides: the signature must not come up in repeated draws, and the other chip
// must come up and really grow.
void ChaosUpgradeStuckVerifySim::script() {
  then([this] {
    // This chip is fielded itself, not as a copy: the next step recognises the picker's choice by
    // comparing it with _real and reads the level and parameter through _real.
    _real = Chip::make("Vitality Surge Test", "", Category::TRIGGER, Behavior::ON_KILL_HEAL, eng::Color::white(), 0.2, 5);
    _real->max_level = 5;
    _real->param_step = 0.05;
    field("prehistoric_barbarian", {_real});
  });
  then([this] {
    ChaosDirector* d = director();
    ChipRef signature = last_chip_named(nth(squad(), 0), "Savage Swing");
    say(strprintf("signature chip found=%s max_level=%d (expect 0, confirming it's genuinely non-upgradeable)",
                  tf(signature != nullptr), signature ? signature->max_level : -1));
    check(signature != nullptr);

    bool offered = false;
    // Stops at the first draw that returns the signature chip; otherwise all 200 draws are made.
    for (int i = 0; i < 200 && !offered; ++i) offered = signature && ChaosAccess::pick_upgrade_target(*d).chip == signature;
    say(strprintf("signature (non-upgradeable) chip ever offered across 200 samples=%s (expect false)", tf(offered)));
    check(!offered);

    const int lv0 = _real->level;
    const double p0 = _real->effective_param();
    const ChaosUpgradeTarget target = ChaosAccess::pick_upgrade_target(*d);
    const bool named = target.chip == _real;
    // The upgrade runs only if the picker named _real. With another target or an empty one, the
    // level and parameter stay as they were and the check fails.
    if (named) ChaosAccess::do_upgrade(*d, target);
    const bool ok = named && _real->level > lv0 && _real->effective_param() > p0;
    say(strprintf("real chip: level %d -> %d, effective_param %.2f -> %.2f (expect both to change) -- %s", lv0,
                  _real->level, p0, _real->effective_param(), verdict(ok)));
    check(ok);
    finish();
  });
}

// ---- Reinforce fan-out ----

ChaosUpgradeReinforceFanoutVerifySim::ChaosUpgradeReinforceFanoutVerifySim()
    : ChaosVerifyScene("ChaosUpgradeReinforceFanoutVerifySim", "[ChaosUpgradeReinforceFanoutVerify]",
                       "Checks that Reinforce copies carry the current chip level as separate chips, and that "
                       "the next upgrade raises every copy.") {}

// Follows one chip level through the run: two upgrades bring the first barbarian's Toxin to 2,
// Reinforce adds two barbarians that must also show 2, and one further upgrade must bring all
// three to 3. Reinforce is the last act of its step, so the copies are looked up a frame later.
void ChaosUpgradeReinforceFanoutVerifySim::script() {
  then([this] { field("prehistoric_barbarian", one(copy_of(library_chip("Toxin")))); });
  then([this] {
    ChaosDirector* d = director();
    Unit* first = nth(squad(), 0);
    ChipRef chip = first_chip(first);
    // The level has to be above its starting value before Reinforce runs; at level 0 a copied chip
    // and a fresh one would look the same.
    ChaosAccess::do_upgrade(*d, {first, chip});
    ChaosAccess::do_upgrade(*d, {first, chip});
    say(strprintf("original Toxin level after 2 upgrades = %d (expect 2)", level_of(chip)));
    check(level_of(chip) == 2);
    ChaosAccess::do_reinforce(*d, "prehistoric_barbarian", 2);
  });
  then([this] {
    ChaosDirector* d = director();
    std::vector<Unit*> barbarians;
    for (Unit* u : squad())
      if (u->def_id == "prehistoric_barbarian") barbarians.push_back(u);
    say(strprintf("barbarian count after Reinforce +2 = %d (expect 3)", static_cast<int>(barbarians.size())));
    check(barbarians.size() == 3);

    // Starts as false for an empty list, because a loop over no units would otherwise leave it
    // true.
    bool carried = !barbarians.empty();
    for (Unit* u : barbarians) {
      say(strprintf(" barbarian chip level = %d (expect 2)", level_of(first_chip(u))));
      carried = carried && level_of(first_chip(u)) == 2;
    }
    say(strprintf("Reinforce copies carried the current level = %s", tf(carried)));
    check(carried);

    // The size test comes first, as the comparisons after it read indexes 0 to 2. Chips are
    // compared as objects here, since equal levels alone would not tell copies from one shared
    // chip.
    const bool distinct = barbarians.size() >= 3 && first_chip(barbarians[0]) != first_chip(barbarians[1]) &&
                          first_chip(barbarians[1]) != first_chip(barbarians[2]);
    say(strprintf("the three copies are distinct Chip objects = %s (expect true)", tf(distinct)));
    check(distinct);

    // Here the picker chooses the target, so the outcome must not depend on which of the three
    // barbarians it names.
    const ChaosUpgradeTarget target = ChaosAccess::pick_upgrade_target(*d);
    const Unit* picked = target.unit.get();
    say(strprintf("picker sampled unit=%s chip=%s", picked ? picked->get_name().c_str() : "?",
                  target.chip ? target.chip->chip_name.c_str() : "?"));
    // With an empty target nothing is raised, the levels stay at 2 and the check for 3 below
    // fails.
    if (!target.empty()) ChaosAccess::do_upgrade(*d, target);

    bool advanced = !barbarians.empty();
    for (Unit* u : barbarians) {
      say(strprintf(" after fan-out pick, barbarian chip level = %d (expect 3)", level_of(first_chip(u))));
      advanced = advanced && level_of(first_chip(u)) == 3;
    }
    say(strprintf("fan-out pick advanced every fielded barbarian = %s", tf(advanced)));
    check(advanced);
    finish();
  });
}
