// The Harvester's three rules, one scenario each: harvest pulls the weakest foe in and pushes
// the strongest away; second wind buffs once; its unlock waits for the boss-gauntlet clear.
#include <memory>

#include "arena/arena.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "devscenes/verify_unit_scenes.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "devsupport/unit_test_access.h"

using verify::tf;
using verify::verdict;

namespace {
// The same id names the unit kind to spawn and the unlock row to look for, so changing it moves
// all three scenarios at once.
constexpr const char* HARVESTER_ID = "gauntlet_harvester";
constexpr const char* FOE_ID = "prehistoric_barbarian";
}  // namespace

HarvesterSim::HarvesterSim() : verify::ArenaScene("HarvesterSim") {}

// Only the harvest scenario starts here, because pull and push need physics ticks to show. The
// other two follow from _process.
void HarvesterSim::_ready() {
  verify::ArenaScene::_ready();
  if (verify::help_requested("HarvesterSim",
                             "Checks the Harvester: harvest pull and push, a second wind that "
                             "buffs once, and its unlock after the boss gauntlet is cleared.")) {
    verify::quit(this, 0);
    return;
  }
  _run_harvest_scenario_start();
}

// Sets the harvester between two foes on one horizontal line: the weak one 240 to its right, the
// strong one 260 to its left. Pull and push then show as a change in distance, which
// _run_harvest_scenario_finish judges once the ticks have passed.
void HarvesterSim::_run_harvest_scenario_start() {
  Arena* a = arena();
  Unit* h = verify::spawn_unit(a, HARVESTER_ID, Unit::Team::PLAYER, {960.0, 540.0});
  // Both foes share a ceiling of 200, so 20 against 200 is the weaker one by health points and by
  // share of health alike.
  Unit* weak = verify::spawn_unit(a, FOE_ID, Unit::Team::ENEMY, {1200.0, 540.0}, {}, [](Unit& u) {
    u.max_hp = 200.0;
    u.hp = 20.0;
  });
  Unit* strong = verify::spawn_unit(a, FOE_ID, Unit::Team::ENEMY, {700.0, 540.0}, {}, [](Unit& u) {
    u.max_hp = 200.0;
    u.hp = 200.0;
  });
  // Filled before the null check, so that on a partial failure the units that were built are still
  // freed.
  _built = {h, weak, strong};
  // A failed build goes on to REST rather than DONE: the other two scenarios still run and print.
  // The false in _pass lasts, since later results are only combined with it by &&.
  if (!h || !weak || !strong) {
    eng::print_line("%s HARVEST: could not build the units -- FAIL", TAG);
    _pass = false;
    _free_units();
    _step = Step::REST;
    return;
  }
  _harvester = h;
  _weak = weak;
  _strong = strong;
  // Taken before the harvest fires, as the finish step needs the untouched spots to compare with.
  _weak_before = weak->position;
  _strong_before = strong->position;
  UnitTestAccess::fire_harvest(*h);
  _fired_at_tick = get_tree()->get_physics_frames();
  _step = Step::HARVEST_WAIT;
}

// Runs the steps HARVEST_WAIT, REST and DONE in that order. The wait counts physics frames, not
// calls of this method, so the frame rate does not change how many ticks the harvest gets.
void HarvesterSim::_process(double /*delta*/) {
  switch (_step) {
    case Step::HARVEST_WAIT:
      // Judged after the ticks, against where the harvester stands then.
      if (get_tree()->get_physics_frames() - _fired_at_tick < HARVEST_WAIT_TICKS) return;
      // The call stands left of && so that it runs even when _pass is already false; it prints its
      // line and frees the harvest units.
      _pass = _run_harvest_scenario_finish() && _pass;
      _step = Step::REST;  // the next frame, once the harvest units are gone
      return;
    case Step::REST: {
      // Set before the work, so any further frame before the program ends falls into DONE and
      // repeats nothing.
      _step = Step::DONE;
      // Both results go into locals first. Calling the scenarios inside the && chain would skip
      // the unlock check after a failed second wind.
      const bool wind = _run_second_wind_scenario();
      const bool unlock = _run_unlock_scenario();
      _pass = _pass && wind && unlock;
      eng::print_line("%s === RESULT: %s ===", TAG, verdict(_pass));
      verify::quit(this, _pass ? 0 : 1);
      return;
    }
    case Step::DONE:
      return;
  }
}

// A unit that is gone by now leaves a null handle; both flags then stay false and the scenario
// fails instead of reading a dead unit.
bool HarvesterSim::_run_harvest_scenario_finish() {
  Unit* h = _harvester.get();
  Unit* weak = _weak.get();
  Unit* strong = _strong.get();
  bool weak_closer = false;
  bool strong_farther = false;
  if (h && weak && strong) {
    // Old and new spots are measured to the same point, so the harvester's own walking is not
    // mistaken for a pull. If it went from x 960 to 1000, the weak foe's start at 1200 counts as
    // 200 away, not 240, and the foe must now be nearer than 200.
    const eng::Vec2 at = h->position;
    weak_closer = weak->position.distance_to(at) < _weak_before.distance_to(at);
    strong_farther = strong->position.distance_to(at) > _strong_before.distance_to(at);
  }
  const bool pass = weak_closer && strong_farther;
  eng::print_line("%s HARVEST: weak_closer=%s strong_farther=%s -- %s", TAG, tf(weak_closer),
                  tf(strong_farther), verdict(pass));
  _free_units();
  return pass;
}

bool HarvesterSim::_run_second_wind_scenario() {
  Arena* a = arena();
  Unit* h = verify::spawn_unit(a, HARVESTER_ID, Unit::Team::PLAYER, {300.0, 300.0});
  Unit* foe = verify::spawn_unit(a, FOE_ID, Unit::Team::ENEMY, {320.0, 300.0});
  _built = {h, foe};
  if (!h || !foe) {
    eng::print_line("%s SECOND_WIND: could not build the units -- FAIL", TAG);
    _free_units();
    return false;
  }
  // Damage and cooldown are read before the first hit and after it, all within one call, so no
  // tick can change them in between.
  const double dmg0 = h->attack_damage;
  const double cd0 = h->attack_cooldown;
  // Sized from max_hp so that it stays a hit of just over half the health if the unit's numbers
  // are retuned.
  h->take_damage(0.55 * h->max_hp, foe);
  const double dmg1 = h->attack_damage;
  const double cd1 = h->attack_cooldown;
  // A small second hit while health is already low: a buff that could fire again would raise the
  // damage a second time here.
  h->take_damage(5.0, foe);
  const double dmg2 = h->attack_damage;

  const bool buffed = dmg1 > dmg0 && cd1 < cd0 && UnitTestAccess::second_wind_used(*h);
  // Exact equality is meant: a value nobody touched compares equal, while even a small further
  // buff must fail.
  const bool no_compound = dmg2 == dmg1;
  const bool pass = buffed && no_compound;
  eng::print_line("%s SECOND_WIND: dmg %.1f->%.1f->%.1f cd %.2f->%.2f buffed=%s no_compound=%s -- %s",
                  TAG, dmg0, dmg1, dmg2, cd0, cd1, tf(buffed), tf(no_compound), verdict(pass));
  _free_units();
  return pass;
}

bool HarvesterSim::_run_unlock_scenario() {
  // A record of this scenario's own; never stored.
  auto meta = std::make_shared<MetaProgress>();
  // One record goes through both grant calls and only this flag changes in between, so a harvester
  // row in the second result can be put down to the clear.
  meta->boss_gauntlet_cleared = false;
  auto grants_harvester = [](const std::vector<UnlockDef>& rows) {
    for (const UnlockDef& r : rows)
      if (r.id == HARVESTER_ID) return true;
    return false;
  };
  const bool granted_early = grants_harvester(UnlockLibrary::check_and_grant(meta));
  meta->boss_gauntlet_cleared = true;
  const bool granted_after = grants_harvester(UnlockLibrary::check_and_grant(meta));
  // The returned rows alone are not enough; the record itself must hold the unlock too.
  const bool pass = !granted_early && granted_after && meta->has_unlock(HARVESTER_ID);
  eng::print_line("%s UNLOCK: granted_early=%s granted_after_clear=%s -- %s", TAG, tf(granted_early),
                  tf(granted_after), verdict(pass));
  return pass;
}

// Handles of units that are already gone give null and are skipped. Clearing the list lets the
// next scenario fill it with its own units.
void HarvesterSim::_free_units() {
  for (const eng::Handle<Unit>& h : _built)
    if (Unit* u = h.get()) u->queue_free();
  _built.clear();
}
