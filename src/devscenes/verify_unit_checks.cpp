// Four short unit checks that do all their work on start or within a few frames: hold-ground
// re-anchoring after a shove, knockback on rift anchors, parry and its cooldown, and the
// targeting fixes (real units before summons, the conditional summoner penalty).
#include <string>

#include "arena/arena.h"
#include "data/enemy_chip_kits.h"
#include "devscenes/verify_unit_scenes.h"
#include "engine/core/log.h"
#include "devsupport/unit_test_access.h"

using verify::tf;
using verify::vec_text;
using verify::verdict;

// ---- HoldGroundAnchorDriftVerifySim ----

HoldGroundAnchorDriftVerifySim::HoldGroundAnchorDriftVerifySim()
    : verify::ArenaScene("HoldGroundAnchorDriftVerifySim") {}

// Drives the chip evaluation by hand, three times within one call. With no tick in between, the
// unit cannot walk, and a change of anchor can only come from the evaluation.
void HoldGroundAnchorDriftVerifySim::_ready() {
  verify::ArenaScene::_ready();
  if (verify::help_requested("HoldGroundAnchorDriftVerifySim",
                             "Checks that a hold-ground unit shoved past the drift tolerance "
                             "takes its new spot as its anchor instead of being pulled back.")) {
    verify::quit(this, 0);
    return;
  }
  // The shove is 80 along x. Compared with a tolerance of 0.001, an anchor left at the old spot
  // clearly fails the check.
  const eng::Vec2 spawn{1000.0, 500.0};
  const eng::Vec2 shoved{1080.0, 500.0};
  // The scene adds no hold-ground chip of its own, so the behaviour under test has to come from
  // this kit.
  Unit* wizard = verify::spawn_unit(arena(), "medieval_dark_wizard", Unit::Team::ENEMY, spawn,
                                    EnemyChipLibrary::for_unit("medieval_dark_wizard"));
  // An opponent on the same line, 200 from the spawn and 120 from the shoved spot. The checks
  // never read it; it only has to exist.
  Unit* foe = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::PLAYER, {1200.0, 500.0});
  if (!wizard || !foe) {
    eng::print_line("%s could not build the units", TAG);
    eng::print_line("%s PASS=false", TAG);
    eng::print_line("%s === DONE ===", TAG);
    verify::quit(this, 1);
    return;
  }

  // This evaluation at the old spot is needed. Without it the anchor could be taken for the first
  // time after the shove, and the check would pass with no re-anchoring at all.
  UnitTestAccess::evaluate_chips(*wizard, 0.1);
  eng::print_line("%s anchor after first eval: %s (expect %s)", TAG,
                  vec_text(UnitTestAccess::hold_ground_anchor(*wizard)).c_str(), vec_text(spawn).c_str());

  // Further than the drift tolerance from the anchor.
  wizard->position = shoved;
  UnitTestAccess::evaluate_chips(*wizard, 0.1);
  const bool reanchored = verify::approx(UnitTestAccess::hold_ground_anchor(*wizard), shoved);
  eng::print_line("%s *** anchor after shove: %s (expect %s, the NEW spot -- old behavior would "
                  "have kept %s) ***",
                  TAG, vec_text(UnitTestAccess::hold_ground_anchor(*wizard)).c_str(), vec_text(shoved).c_str(),
                  vec_text(spawn).c_str());

  // Asks a different question from the anchor check: whether evaluating the chips moves the unit
  // by itself. Movement during ticks is not covered.
  UnitTestAccess::evaluate_chips(*wizard, 0.1);
  const bool still_at_shoved = verify::approx(wizard->position, shoved);
  eng::print_line("%s position unchanged by chip evaluation alone=%s (expect true -- nothing "
                  "pulls it back)",
                  TAG, tf(still_at_shoved));

  const bool pass = reanchored && still_at_shoved;
  eng::print_line("%s PASS=%s", TAG, tf(pass));
  eng::print_line("%s === DONE ===", TAG);
  verify::quit(this, pass ? 0 : 1);
}

// ---- KnockbackAnchorVerifySim ----

KnockbackAnchorVerifySim::KnockbackAnchorVerifySim() : eng::Node("KnockbackAnchorVerifySim") {}

// Fires knockback by direct call at a rift anchor and then at an ordinary enemy. The second is the
// control: without it, a knockback that did nothing to anyone would look like a correct result.
void KnockbackAnchorVerifySim::_ready() {
  if (verify::help_requested("KnockbackAnchorVerifySim",
                             "Checks that rift anchors ignore knockback while ordinary enemies "
                             "are still knocked back. Reports only; always exits 0.")) {
    verify::quit(this, 0);
    return;
  }
  // Plain units under the root: never set up, never in an arena, no ticks.
  Unit* wizard = verify::attach(this, verify::build_unit("undead_wizard", Unit::Team::PLAYER, {995.0, 271.0}));
  Unit* anchor = verify::attach(this, verify::build_unit("ondrith_anchor_modern", Unit::Team::ENEMY, {995.0, 71.0}));
  // Even this failure exits with 0, as the scene reports only; a caller has to read the PASS
  // lines.
  if (!wizard || !anchor) {
    eng::print_line("%s could not build the units", TAG);
    eng::print_line("%s === DONE ===", TAG);
    verify::quit(this, 0);
    return;
  }
  eng::print_line("%s anchor tags: %s", TAG, verify::list_text(anchor->tags).c_str());
  const eng::Vec2 before = anchor->position;
  eng::print_line("%s anchor pos before: %s", TAG, vec_text(before).c_str());

  // Repeated hits give a small push per hit the chance to add up.
  for (int i = 0; i < 5; ++i) UnitTestAccess::fire_knockback(*wizard, anchor, 100.0);
  eng::print_line("%s anchor pos after 5 knockback hits: %s (expect unchanged) "
                  "knockback_timer=%.3f (expect 0.0)",
                  TAG, vec_text(anchor->position).c_str(), UnitTestAccess::knockback_timer(*anchor));
  // The timer matters as much as the position: no tick runs here to turn a knockback velocity into
  // movement, so an unmoved anchor alone would prove little. Exact comparison is right, as both
  // values must be untouched.
  const bool anchor_ok = anchor->position == before && UnitTestAccess::knockback_timer(*anchor) == 0.0;
  eng::print_line("%s PASS=%s (anchor never moved and was never given knockback velocity)", TAG,
                  tf(anchor_ok));

  Unit* nomad = verify::attach(this, verify::build_unit("prehistoric_nomad", Unit::Team::ENEMY, {500.0, 500.0}));
  if (nomad) {
    // Brings the attacker to 100 from the new target, at the same x. The two must not share a
    // spot, so that there is a direction to push in.
    wizard->position = {500.0, 600.0};
    UnitTestAccess::fire_knockback(*wizard, nomad, 100.0);
    const eng::Vec2 v = UnitTestAccess::knockback_velocity(*nomad);
    eng::print_line("%s normal enemy knockback_timer=%.3f knockback_velocity=%s (expect nonzero -- "
                    "fix must NOT affect regular targets)",
                    TAG, UnitTestAccess::knockback_timer(*nomad), vec_text(v).c_str());
    // Judged by timer and velocity, not by position, for want of ticks. Both are required: a
    // running timer with zero velocity would move nothing.
    const bool nomad_ok = UnitTestAccess::knockback_timer(*nomad) > 0.0 && !(v == eng::Vec2{});
    eng::print_line("%s PASS=%s (normal enemy still gets knocked back)", TAG, tf(nomad_ok));
  } else {
    // A nomad that could not be built counts as a failed check, but the report still reaches its
    // DONE line.
    eng::print_line("%s PASS=false (normal enemy still gets knocked back)", TAG);
  }
  eng::print_line("%s === DONE ===", TAG);
  verify::quit(this, 0);
}

// ---- ParryVerifySim ----

ParryVerifySim::ParryVerifySim() : verify::ArenaScene("ParryVerifySim") {}

// Walks one defender through ready, cooling and ready again with three equal hits of 50, then
// checks the upgraded cooldown on the chip alone. Expected health is 300, 250 and 250.
void ParryVerifySim::_ready() {
  verify::ArenaScene::_ready();
  if (verify::help_requested("ParryVerifySim",
                             "Checks that parry negates one hit, then cools down, and that an "
                             "upgraded parry has a shorter cooldown.")) {
    verify::quit(this, 0);
    return;
  }
  // The parameter is the cooldown in seconds.
  ChipRef parry = verify::make_chip("Parry", Category::EMERGENCY, Behavior::PARRY, 3.0);
  // Round numbers make the arithmetic plain: an unparried hit of 50 takes 300 to exactly 250, a
  // parried one leaves it alone.
  Unit* defender = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::PLAYER,
                                      {500.0, 500.0}, {parry}, [](Unit& u) {
                                        u.max_hp = 300.0;
                                        u.hp = 300.0;
                                      });
  Unit* attacker = verify::spawn_unit(arena(), "prehistoric_nomad", Unit::Team::ENEMY, {550.0, 500.0});
  if (!defender || !attacker) {
    eng::print_line("%s could not build the units", TAG);
    eng::print_line("%s === RESULT: FAIL ===", TAG);
    verify::quit(this, 1);
    return;
  }

  // Every hit lands within this one call: no tick runs between them.
  defender->take_damage(50.0, attacker);
  // Health alone would not tell a parry from a hit that never landed; the running cooldown shows
  // that the parry was used.
  const double cd1 = UnitTestAccess::parry_cooldown_remaining(*defender);
  const bool first = verify::approx(defender->hp, 300.0) && cd1 > 0.0;
  eng::print_line("%s after 1st hit: hp=%.1f (expect 300.0) cooldown=%.2f (expect >0) -- %s", TAG,
                  defender->hp, cd1, verdict(first));

  // The cooldown started by the first hit still runs, so this one must land in full: 300 - 50 =
  // 250.
  defender->take_damage(50.0, attacker);
  const bool second = verify::approx(defender->hp, 250.0);
  eng::print_line("%s after 2nd hit (on cooldown): hp=%.1f (expect 250.0) -- %s", TAG, defender->hp,
                  verdict(second));

  // Ends the cooldown by hand, since no game time passes inside this call.
  UnitTestAccess::set_parry_cooldown_remaining(*defender, 0.0);
  defender->take_damage(50.0, attacker);
  // The same 250 as before, but for another reason: this hit must be parried. Without the parry it
  // would be 200.
  const bool third = verify::approx(defender->hp, 250.0);
  eng::print_line("%s after 3rd hit (cooldown expired): hp=%.1f (expect 250.0, unchanged from 2nd) -- %s",
                  TAG, defender->hp, verdict(third));

  // Changed only after the last hit, so the three hits ran with the chip as it was built.
  parry->level = 2;
  parry->max_level = 3;
  parry->param_step = -0.3;
  // The expected 2.4 is 3.0 + 2 * -0.3, so level 2 stands for two steps on top of the base
  // parameter. The sum is compared with a tolerance because these decimals are not exact in
  // binary.
  const double upgraded = parry->effective_param();
  const bool fourth = verify::approx(upgraded, 2.4);
  eng::print_line("%s level-2 effective_param=%.2f (expect 2.40) -- %s", TAG, upgraded, verdict(fourth));

  const bool pass = first && second && third && fourth;
  eng::print_line("%s === RESULT: %s ===", TAG, verdict(pass));
  verify::quit(this, pass ? 0 : 1);
}

// ---- TargetPriorityFixSim ----

TargetPriorityFixSim::TargetPriorityFixSim() : verify::ArenaScene("TargetPriorityFixSim") {}

// Runs the first scenario at once and leaves the second to _process. _step tells it what to do: 1
// means the second is due, and any other value makes it return.
void TargetPriorityFixSim::_ready() {
  verify::ArenaScene::_ready();
  if (verify::help_requested("TargetPriorityFixSim",
                             "Checks that highest-health targeting prefers real units over "
                             "summons, and that the summoner chip penalises other targets only "
                             "while a summoner is present.")) {
    verify::quit(this, 0);
    // Keeps _process idle in the frame in which quit is still pending; otherwise --help could run
    // a scenario.
    _step = -1;
    return;
  }
  _pass = _run_prefer_real_units_scenario();
  _step = 1;
}

void TargetPriorityFixSim::_process(double /*delta*/) {
  // One scenario per frame, so the units a scenario freed are gone before the next starts.
  if (_step != 1) return;
  // Moved on before the scenario runs, so it runs once even if more frames follow the quit.
  _step = 2;
  // Stored first, so that this scenario runs and prints even when the first one has failed.
  const bool penalty = _run_conditional_penalty_scenario();
  _pass = _pass && penalty;
  eng::print_line("%s === RESULT: %s ===", TAG, verdict(_pass));
  verify::quit(this, _pass ? 0 : 1);
}

// Sets a real unit with 300 health, 140 away, against a summon with 2000 health, only 90 away. The
// summon wins on health and on distance, so picking the real unit can only come from the
// preference for real units.
bool TargetPriorityFixSim::_run_prefer_real_units_scenario() {
  ChipRef buster = verify::make_chip("Tank Buster", Category::TARGETING, Behavior::HIGHEST_HP_ENEMY);
  Unit* attacker = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::PLAYER,
                                      {960.0, 540.0}, {buster});
  Unit* real = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::ENEMY,
                                  {1100.0, 540.0}, {}, [](Unit& u) {
                                    u.max_hp = 300.0;
                                    u.hp = 300.0;
                                  });
  Unit* summon = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::ENEMY,
                                    {1050.0, 540.0}, {}, [](Unit& u) {
                                      u.max_hp = 2000.0;
                                      u.hp = 2000.0;
                                      // Set in the tweak, which runs before the unit is
                                      // registered, so the arena never holds this unit without the
                                      // mark.
                                      UnitTestAccess::set_is_summoned(u, true);
                                    });
  // Takes null entries too; _free_built skips them, so the units that were built are freed on both
  // paths.
  _built = {attacker, real, summon};
  bool pass = false;
  if (attacker && real && summon) {
    Unit* picked = UnitTestAccess::pick_target(*attacker);
    // Compared by pointer: both foes are of the same kind, so the printed name would not tell them
    // apart. A null pick fails as well.
    pass = picked == real;
    eng::print_line("%s PREFER_REAL_UNITS: picked=%s (real=%s) expected=real_unit -- %s", TAG,
                    picked ? picked->display_name.c_str() : "null", tf(pass), verdict(pass));
  } else {
    eng::print_line("%s PREFER_REAL_UNITS: could not build the units -- FAIL", TAG);
  }
  _free_built();
  return pass;
}

// Measures the damage factor against the same plain enemy twice, first without and then with a
// summoner on the field. Only the summoner's presence differs, so a drop below 1.0 is the
// conditional penalty.
bool TargetPriorityFixSim::_run_conditional_penalty_scenario() {
  ChipRef hunter = verify::make_chip("Target Summoner", Category::TARGETING, Behavior::TARGET_SUMMONER);
  Unit* attacker = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::PLAYER,
                                      {300.0, 300.0}, {hunter});
  Unit* plain = verify::spawn_unit(arena(), "prehistoric_barbarian", Unit::Team::ENEMY, {320.0, 300.0});
  _built = {attacker, plain};
  if (!attacker || !plain) {
    eng::print_line("%s NO_SUMMONER_NO_PENALTY: could not build the units -- FAIL", TAG);
    _free_built();
    return false;
  }
  // Must be read before the summoner is spawned further down, or there would be no case without
  // one.
  const double alone = UnitTestAccess::damage_multiplier(*attacker, plain);
  const bool no_penalty = verify::approx(alone, 1.0);
  eng::print_line("%s NO_SUMMONER_NO_PENALTY: mult=%.3f expected=1.0 -- %s", TAG, alone,
                  verdict(no_penalty));

  bool present_ok = false;
  // Spawned late on purpose of the order above, and added to _built by hand so that the clean-up
  // covers it too.
  Unit* summoner = verify::spawn_unit(arena(), "undead_wizard", Unit::Team::ENEMY, {340.0, 300.0});
  if (summoner) {
    _built.push_back(summoner);
    const double vs_wrong = UnitTestAccess::damage_multiplier(*attacker, plain);
    const double vs_right = UnitTestAccess::damage_multiplier(*attacker, summoner);
    // Only the side of 1.0 is tested, not the amount, so the chip's numbers can be retuned freely:
    // 0.9 with 1.1 passes just as 0.5 with 2.0 does.
    const bool penalty = vs_wrong < 1.0;
    const bool bonus = vs_right > 1.0;
    present_ok = penalty && bonus;
    eng::print_line("%s SUMMONER_PRESENT: mult_vs_wrong=%.3f (penalty=%s) mult_vs_right=%.3f "
                    "(bonus=%s) -- %s",
                    TAG, vs_wrong, tf(penalty), vs_right, tf(bonus), verdict(present_ok));
  } else {
    eng::print_line("%s SUMMONER_PRESENT: could not build the summoner -- FAIL", TAG);
  }
  _free_built();
  // Both halves must hold; a summoner that could not be built leaves present_ok false and fails
  // the scenario.
  return no_penalty && present_ok;
}

// Frees through handles, so a unit that is already gone is skipped. The list is emptied so that
// the next scenario does not free these units a second time.
void TargetPriorityFixSim::_free_built() {
  for (const eng::Handle<Unit>& h : _built)
    if (Unit* u = h.get()) u->queue_free();
  _built.clear();
}
