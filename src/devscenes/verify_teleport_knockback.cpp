// A free fight on game time: a knockback barbarian against a hold-ground dummy that must be
// visibly pushed, and a teleporting shaman kept alive (healed back whenever it falls low) so that
// it can blink again once its cooldown is over.
#include <algorithm>

#include "arena/arena.h"
#include "data/chip_library.h"
#include "devscenes/verify_unit_scenes.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

using verify::vec_text;

TeleportKnockbackSim::TeleportKnockbackSim() : verify::ArenaScene("TeleportKnockbackSim") {}

// Sets up two separate duels, 400 apart in y: the knockback pair 60 apart at y 300 and the
// teleport pair 80 apart at y 700. Both are judged from one shared run by _process and _finish.
void TeleportKnockbackSim::_ready() {
  verify::ArenaScene::_ready();
  if (verify::help_requested("TeleportKnockbackSim",
                             "A 40 s fight at time scale 1.5: a knockback attacker must push a "
                             "hold-ground dummy, and a teleporting unit must blink at least twice, "
                             "a cooldown apart, over a large distance.")) {
    verify::quit(this, 0);
    return;
  }
  Arena* a = arena();
  verify::spawn_unit(a, "prehistoric_barbarian", Unit::Team::PLAYER, {700.0, 300.0},
                     {ChipLibrary::find_by_behavior(Behavior::KNOCKBACK)});
  // The huge health keeps the dummy standing through the fight, as its drift is only measured
  // while it lives.
  Unit* dummy = verify::spawn_unit(a, "medieval_dark_lord", Unit::Team::ENEMY, {760.0, 300.0},
                                   {ChipLibrary::find_by_behavior(Behavior::HOLD_GROUND)},
                                   [](Unit& u) {
                                     u.max_hp = 200000.0;
                                     u.hp = 200000.0;
                                   });
  // Health and ceiling are set together, so the shaman starts at a share of 1.0, well above the
  // 0.3 that _process watches.
  Unit* tp = verify::spawn_unit(a, "prehistoric_shaman", Unit::Team::PLAYER, {700.0, 700.0},
                                {ChipLibrary::find_by_behavior(Behavior::TELEPORT)}, [](Unit& u) {
                                  u.max_hp = TP_MAX_HP;
                                  u.hp = TP_MAX_HP;
                                });
  verify::spawn_unit(a, "medieval_dark_lord", Unit::Team::ENEMY, {780.0, 700.0});

  // A unit that could not be built is left out rather than ending the scene; its figures then
  // never grow.
  if (dummy) {
    _dummy = dummy;
    _dummy_spawn = dummy->position;
  }
  if (tp) {
    _teleporter = tp;
    // Gives the jump measurement a starting point before the first frame has run.
    _tp_last_above = tp->position;
    tp->chip_fired.connect([this](ChipRef c) { _on_teleporter_chip_fired(c); }, this,
                           "_on_teleporter_chip_fired");
  }
  get_tree()->time_scale = SIM_TIME_SCALE;
  // Switched on last, once both duels stand. The --help path returns before this line.
  _running = true;
}

// The signal reports other chips too, so anything but a teleport is dropped. The time noted is
// _elapsed, which moves once per _process, so it is only as fine as a frame.
void TeleportKnockbackSim::_on_teleporter_chip_fired(const ChipRef& chip) {
  if (!chip || chip->behavior != Behavior::TELEPORT) return;
  _tp_fire_times.push_back(_elapsed);
  Unit* tp = _teleporter.get();
  eng::print_line("%s TELEPORT fire #%d @ t=%.2f: hp=%.1f/%.1f", TAG,
                  static_cast<int>(_tp_fire_times.size()), _elapsed, tp ? tp->hp : 0.0,
                  tp ? tp->max_hp : 0.0);
}

// Tracks the two largest distances, the dummy's drift from its spawn and the shaman's jump, and
// ends the run when the time budget is used up.
void TeleportKnockbackSim::_process(double delta) {
  if (!_running) return;
  // The frame time is already scaled: this is game time, the clock of the teleport cooldown.
  _elapsed += delta;
  if (Unit* d = _dummy.get(); d && d->hp > 0.0)
    _max_drift = std::max(_max_drift, d->position.distance_to(_dummy_spawn));
  if (Unit* t = _teleporter.get(); t && t->hp > 0.0) {
    const double frac = t->max_hp > 0.0 ? t->hp / t->max_hp : 0.0;
    // The reference spot follows the shaman while it is above 30 % health and freezes below that.
    // If it stands at x 700 with 31 % and in the next frame at x 1000 with 28 %, the jump is 300.
    if (frac > 0.3) {
      _tp_last_above = t->position;
    } else if (t->hp <= TP_RESCUE_AT) {
      // Back above the threshold so it can fall through it again after the cooldown.
      t->hp = TP_RESCUE_TO;
    }
    // Above the threshold the reference was just set to the current position, so this adds zero;
    // only frames at low health can raise the maximum.
    _max_jump = std::max(_max_jump, _tp_last_above.distance_to(t->position));
  }
  if (_elapsed >= SIM_TIME_BUDGET) _finish();
}

void TeleportKnockbackSim::_finish() {
  // Cleared first, so that a further frame before the program ends cannot print the results twice.
  _running = false;
  eng::print_line("%s === RESULTS ===", TAG);
  const bool kb_pass = _max_drift > MIN_DRIFT;
  eng::print_line("%s Knockback: dummy spawn=%s max_drift=%.0f -- %s", TAG,
                  vec_text(_dummy_spawn).c_str(), _max_drift,
                  kb_pass ? "PASS" : "FAIL (no meaningful push)");

  const int fires = static_cast<int>(_tp_fire_times.size());
  double gap = 0.0;
  if (fires >= 2) {
    // Only the first two blinks give the gap. Fires at 4.0, 12.5 and 30.0 s yield 8.5 s; the third
    // raises the count and nothing else.
    gap = _tp_fire_times[1] - _tp_fire_times[0];
    eng::print_line("%s Teleport: fires=%d gap=%.2fs (cooldown=%.1fs) jump=%.0f", TAG, fires, gap,
                    Unit::TELEPORT_COOLDOWN, _max_jump);
  } else {
    eng::print_line("%s Teleport: only %d fire(s) recorded (expected >=2 to prove cooldown reuse)",
                    TAG, fires);
  }
  // With fewer than two fires the gap is still 0.0, so the count is tested first. GAP_SLACK allows
  // for times noted in whole frames.
  const bool tp_pass = fires >= 2 && gap >= Unit::TELEPORT_COOLDOWN - GAP_SLACK && _max_jump > MIN_JUMP;
  eng::print_line("%s Teleport: -- %s", TAG,
                  tp_pass ? "PASS" : "FAIL (expected 2+ fires, gap >= cooldown, large jump)");
  verify::quit(this, kb_pass && tp_pass ? 0 : 1);
}
