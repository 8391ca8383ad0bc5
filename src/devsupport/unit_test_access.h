// The seam through which tests and developer scenes drive a unit's inner steps and look at or
// set up its private state. Game code never includes it: what the game may change on a unit
// goes through Unit's public operations. Each operation names what it drives, so the unit can
// change inside without its tests reaching into fields.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "combat/unit.h"

// Everything is static and takes the unit as its first argument, so no object of this type is
// needed. Apart from set_collidable, a set_ operation assigns one field and runs none of the
// unit's logic; related fields keep their values and the test has to set them itself. The other
// operations that act on a unit call the real member. Pointers and numbers are passed on as given,
// with no null or range check here.
struct UnitTestAccess {
  // ---- The decision step: targets, movement, fleeing, formation ----
  static int64_t ai_stagger_phase(const Unit& u) { return u._ai_stagger_phase; }
  static void set_ai_stagger_phase(Unit& u, int64_t v) { u._ai_stagger_phase = v; }
  static void clamp_to_arena(Unit& u) { u._clamp_to_arena(); }
  // A pure query on a const unit. It returns a bare pointer, whereas target() gives the handle the
  // unit stores, so don't keep the result across steps that may free units.
  static Unit* closest_opponent_in_attack_reach(const Unit& u) {
    return u._closest_opponent_in_attack_reach();
  }
  static double effective_range(const Unit& u) { return u._effective_range(); }
  // The caller chooses the elapsed time, so a test can advance this step without running frames:
  // two calls with 0.1 hand it 0.2 in total.
  static void evaluate_chips(Unit& u, double delta) { u._evaluate_chips(delta); }
  // Can be read but not set here: a test stages the timer with set_flee_timer, while the armed
  // flag changes only through the unit's own steps.
  static bool flee_armed(const Unit& u) { return u._flee_armed; }
  static double flee_timer(const Unit& u) { return u._flee_timer; }
  static void set_flee_timer(Unit& u, double v) { u._flee_timer = v; }
  // A reference into the unit, as with the other getters that return const references: it shows
  // later changes and dies with the unit. Copy the value for a before and after comparison.
  static const eng::Vec2& hold_ground_anchor(const Unit& u) { return u._hold_ground_anchor; }
  // Returned by value, so the list itself stays as it was when the unit changes, but its bare
  // pointers do not keep the units alive.
  static std::vector<Unit*> list_allies_wounded(const Unit& u) { return u._list_allies_wounded(); }
  static UnitList list_opponents(const Unit& u) { return u._list_opponents(); }
  static Unit* pack_follow_anchor(const Unit& u, eng::Vec2 target_pos) {
    return u._pack_follow_anchor(target_pos);
  }
  // Takes a mutable unit, unlike closest_opponent_in_attack_reach, so treat it as a step that may
  // change state and not as a repeatable read. Read target() separately to see what the unit has
  // stored.
  static Unit* pick_target(Unit& u) { return u._pick_target(); }
  static double random_target_timer(const Unit& u) { return u._random_target_timer; }
  static double reach_to(const Unit& u, const Unit* target) { return u._reach_to(target); }
  static double retreat_timer(const Unit& u) { return u._retreat_timer; }
  static eng::Vec2 separation_offset(const Unit& u) { return u._separation_offset(); }
  // Reads like a question but also needs a mutable unit; asking twice in one test may not equal
  // asking once.
  static bool should_flee(Unit& u) { return u._should_flee(); }
  static const eng::Handle<Unit>& target(const Unit& u) { return u._target; }
  // Puts the handle in place without going through pick_target, so a test can name a target the
  // unit would not have chosen.
  static void set_target(Unit& u, eng::Handle<Unit> v) { u._target = std::move(v); }
  static void set_targeting_chip(Unit& u, ChipRef chip) { u._targeting_chip = std::move(chip); }
  static const eng::Handle<Unit>& taunt_src(const Unit& u) { return u._taunt_src; }
  // The source and the time left are separate fields: staging a taunt by hand takes this call and
  // set_taunt_timer.
  static void set_taunt_src(Unit& u, eng::Handle<Unit> v) { u._taunt_src = std::move(v); }
  static double taunt_timer(const Unit& u) { return u._taunt_timer; }
  static void set_taunt_timer(Unit& u, double v) { u._taunt_timer = v; }

  // ---- Attacks, damage factors and the once-per-battle reactions ----
  static double apply_aegis_reduction(const Unit& u, double amount) {
    // The unit is const and the reduced amount comes back as the result, so a test can check the
    // factor without dealing a hit.
    return u._apply_aegis_reduction(amount);
  }
  static double attack_pause_timer(const Unit& u) { return u._attack_pause_timer; }
  static double cooldown(const Unit& u) { return u._cooldown; }
  static void set_cooldown(Unit& u, double v) { u._cooldown = v; }
  // Here `u` is the attacker and `victim` the unit struck; swapping them asks about the other
  // direction.
  static double damage_multiplier(const Unit& u, const Unit* victim) { return u._damage_multiplier(victim); }
  static bool ever_healed_ally(const Unit& u) { return u._ever_healed_ally; }
  static void set_ever_healed_ally(Unit& u, bool v) { u._ever_healed_ally = v; }
  static void fire_freeze(Unit& u, Unit* primary, double radius) { u._fire_freeze(primary, radius); }
  static bool first_strike_used(const Unit& u) { return u._first_strike_used; }
  // Writing false makes the reaction count as unused again, and true as spent. Whatever an earlier
  // use did to the unit is not undone; the same goes for the other _used setters.
  static void set_first_strike_used(Unit& u, bool v) { u._first_strike_used = v; }
  static double freeze_timer(const Unit& u) { return u._freeze_timer; }
  static void set_freeze_timer(Unit& u, double v) { u._freeze_timer = v; }
  static int64_t frenzy_stacks(const Unit& u) { return u._frenzy_stacks; }
  static void set_frenzy_stacks(Unit& u, int64_t v) { u._frenzy_stacks = v; }
  static double hex_timer(const Unit& u) { return u._hex_timer; }
  static void set_hex_timer(Unit& u, double v) { u._hex_timer = v; }
  static const eng::Color& last_attack_color(const Unit& u) { return u._last_attack_color; }
  static double last_attack_line_timer(const Unit& u) { return u._last_attack_line_timer; }
  static const eng::Vec2& last_attack_to(const Unit& u) { return u._last_attack_to; }
  static const eng::Handle<Unit>& last_damage_source(const Unit& u) { return u._last_damage_source; }
  // Separate from last_stand_used and without a setter, so resetting the used flag in a test
  // leaves this one as it is.
  static bool last_stand_active(const Unit& u) { return u._last_stand_active; }
  static bool last_stand_used(const Unit& u) { return u._last_stand_used; }
  static void set_last_stand_used(Unit& u, bool v) { u._last_stand_used = v; }
  static const eng::Vec2& last_valid_pos(const Unit& u) { return u._last_valid_pos; }
  static bool momentum_charged(const Unit& u) { return u._momentum_charged; }
  // The charge and momentum_timer are two fields; setting the flag does not move the timer, nor
  // the other way round.
  static void set_momentum_charged(Unit& u, bool v) { u._momentum_charged = v; }
  static double momentum_timer(const Unit& u) { return u._momentum_timer; }
  static void set_momentum_timer(Unit& u, double v) { u._momentum_timer = v; }
  static bool panic_used(const Unit& u) { return u._panic_used; }
  static void set_panic_used(Unit& u, bool v) { u._panic_used = v; }
  static double parry_cooldown_remaining(const Unit& u) { return u._parry_cooldown_remaining; }
  static void set_parry_cooldown_remaining(Unit& u, double v) { u._parry_cooldown_remaining = v; }
  // Calls the attack step directly with the victim given, whatever handle target() holds at that
  // moment.
  static void perform_attack(Unit& u, Unit* victim) { u._perform_attack(victim); }
  static bool second_wind_used(const Unit& u) { return u._second_wind_used; }
  static void set_second_wind_used(Unit& u, bool v) { u._second_wind_used = v; }
  static double shield_cooldown_remaining(const Unit& u) { return u._shield_cooldown_remaining; }
  static bool shield_used(const Unit& u) { return u._shield_used; }
  // Leaves shield_cooldown_remaining alone, which can only be read here.
  static void set_shield_used(Unit& u, bool v) { u._shield_used = v; }

  // ---- Poison ----
  static double poison_dps(const Unit& u) { return u._poison.dps; }
  // Poison is four fields, each set on its own. Setting dps to 4 and remaining to 3 leaves the
  // source and the tick timer from before, so a test that depends on when the next tick falls sets
  // the tick timer as well.
  static void set_poison_dps(Unit& u, double v) { u._poison.dps = v; }
  static double poison_remaining(const Unit& u) { return u._poison.remaining; }
  static void set_poison_remaining(Unit& u, double v) { u._poison.remaining = v; }
  static const eng::Handle<Unit>& poison_source(const Unit& u) { return u._poison.source; }
  static void set_poison_source(Unit& u, eng::Handle<Unit> v) { u._poison.source = std::move(v); }
  static double poison_tick_timer(const Unit& u) { return u._poison.tick_timer; }
  static void set_poison_tick_timer(Unit& u, double v) { u._poison.tick_timer = v; }

  // ---- Pulses, auras and harvest ----
  static double aura_pulse_timer(const Unit& u) { return u._pulses.aura_timer; }
  static double cleanse_pulse_timer(const Unit& u) { return u._pulses.cleanse_timer; }
  // Runs the pulse now, without looking at aura_pulse_timer first. The same holds for the other
  // fire_ operations in this group and their timers.
  static void fire_aura_pulse(Unit& u) { u._fire_aura_pulse(); }
  static void fire_cleanse_pulse(Unit& u) { u._fire_cleanse_pulse(); }
  static void fire_harvest(Unit& u) { u._fire_harvest(); }
  static void fire_heal_aura(Unit& u) { u._fire_heal_aura(); }
  static void fire_periodic_pulse(Unit& u) { u._fire_periodic_pulse(); }
  static double harvest_timer(const Unit& u) { return u._pulses.harvest_timer; }
  static double heal_aura_timer(const Unit& u) { return u._pulses.heal_aura_timer; }
  static bool pulse_telegraph_active(const Unit& u) { return u._pulses.telegraph_active; }
  static double pulse_timer(const Unit& u) { return u._pulses.pulse_timer; }
  // Changes the timer only; pulse_telegraph_active keeps its value until one of the unit's own
  // steps changes it.
  static void set_pulse_timer(Unit& u, double v) { u._pulses.pulse_timer = v; }

  // ---- Pierce, chain, knock-back and teleport ----
  static void apply_knockback_impulse(Unit& u, Unit* victim, double distance) {
    // A different member from the one fire_knockback calls, though both take a victim and a
    // distance. Choose by the step under test, as a result seen through one does not prove the
    // other.
    u._apply_knockback_impulse(victim, distance);
  }
  static void fire_beam_pierce(Unit& u, Unit* primary, double pierce_damage) {
    u._fire_beam_pierce(primary, pierce_damage);
  }
  static void fire_chain(Unit& u, Unit* primary, double primary_damage, int jumps) {
    // The damage and the number of jumps come from the caller, not from the unit's chips, so a
    // test can try counts such as 0 or 1 directly.
    u._fire_chain(primary, primary_damage, jumps);
  }
  static void fire_knockback(Unit& u, Unit* victim, double distance) { u._fire_knockback(victim, distance); }
  static double knockback_timer(const Unit& u) { return u._knockback.timer; }
  // Timer and velocity are stored apart: to stage a unit in mid-push set both, and to end one by
  // hand clear both.
  static void set_knockback_timer(Unit& u, double v) { u._knockback.timer = v; }
  static const eng::Vec2& knockback_velocity(const Unit& u) { return u._knockback.velocity; }
  static void set_knockback_velocity(Unit& u, eng::Vec2 v) { u._knockback.velocity = std::move(v); }
  static int64_t saved_collision_layer(const Unit& u) { return u._teleport.saved_collision_layer; }
  static int64_t saved_collision_mask(const Unit& u) { return u._teleport.saved_collision_mask; }
  // The one set_ operation that calls the unit's own step instead of assigning a field. Compare
  // saved_collision_layer and saved_collision_mask around it to see what the step keeps.
  static void set_collidable(Unit& u, bool on) { u._set_collidable(on); }
  static void spawn_teleport_puff(Unit& u, eng::Vec2 at) { u._spawn_teleport_puff(at); }
  static double teleport_cooldown_remaining(const Unit& u) { return u._teleport.cooldown_remaining; }
  static const eng::Vec2& teleport_destination(const Unit& u) { return u._teleport.destination; }
  static Unit::TeleportPhase teleport_phase(const Unit& u) { return u._teleport.phase; }
  // Writes the phase alone. The destination, the cooldown and the saved collision values have no
  // setter here, so they hold whatever the unit's own steps last left in them.
  static void set_teleport_phase(Unit& u, Unit::TeleportPhase v) { u._teleport.phase = v; }

  // ---- Summons, raised dead, death and reanimation ----
  static bool dying(const Unit& u) { return u._death.dying; }
  // Only the flag: no death step runs and dying_timer keeps its value.
  static void set_dying(Unit& u, bool v) { u._death.dying = v; }
  static double dying_timer(const Unit& u) { return u._death.dying_timer; }
  static bool ever_summoned(const Unit& u) { return u._summons.ever_summoned; }
  static void set_ever_summoned(Unit& u, bool v) { u._summons.ever_summoned = v; }
  static void fire_raise_dead(Unit& u) { u._fire_raise_dead(); }
  static void fire_summon(Unit& u) { u._fire_summon(); }
  static void set_is_summoned(Unit& u, bool v) { u._summons.is_summoned = v; }
  // The length is the caller's to choose; pass die_anim_duration(u) to use the unit's own.
  static void leave_body(Unit& u, double die_anim_length) { u._leave_body(die_anim_length); }
  static double raise_dead_timer(const Unit& u) { return u._summons.raise_dead_timer; }
  static void set_raise_dead_timer(Unit& u, double v) { u._summons.raise_dead_timer = v; }
  // The reference is to the live list. add_raised, or a step that adds to it, may reallocate the
  // elements, so don't hold an iterator or an element reference across such a call.
  static const std::vector<eng::Handle<Unit>>& raised(const Unit& u) { return u._summons.raised; }
  static int64_t reanimate_phase(const Unit& u) { return u._death.reanimate_phase; }
  // The phase is a plain integer, unlike teleport_phase with its enum, so the compiler will not
  // catch a value that is no phase. The timer and the used flag have to be set separately.
  static void set_reanimate_phase(Unit& u, int64_t v) { u._death.reanimate_phase = v; }
  static double reanimate_target_hp(const Unit& u) { return u._death.reanimate_target_hp; }
  static void set_reanimate_timer(Unit& u, double v) { u._death.reanimate_timer = v; }
  static bool reanimate_used(const Unit& u) { return u._death.reanimate_used; }
  static void set_reanimate_used(Unit& u, bool v) { u._death.reanimate_used = v; }
  static int64_t split_depth(const Unit& u) { return u._death.split_depth; }
  static ChipRef summon_chip(const Unit& u) { return u._summon_chip(); }
  static double summon_timer(const Unit& u) { return u._summons.summon_timer; }
  static void set_summon_timer(Unit& u, double v) { u._summons.summon_timer = v; }
  static const std::vector<eng::Handle<Unit>>& summoned(const Unit& u) { return u._summons.summoned; }
  static void set_summoner_slot(Unit& u, int64_t v) { u._summons.summoner_slot = v; }
  // Appends a handle to the summoner's list and does nothing else. The minion's is_summoned and
  // summoner_slot, and the summoner's ever_summoned, stay as they were; set them too when the
  // check depends on them.
  static void add_summoned(Unit& u, Unit* minion) { u._summons.summoned.emplace_back(minion); }
  static void add_raised(Unit& u, Unit* raised) { u._summons.raised.emplace_back(raised); }

  // ---- Looks: sprite, animation, tint and drawing ----
  static int anim_index(const Unit& u, const eng::SpriteFrames& frames, const std::string& state,
                        int64_t dir) {
    // The frames are an argument, so a test can look up an index in a set it built itself instead
    // of the one the unit shows.
    return u._anim_index(frames, state, dir);
  }
  static double anim_override_timer(const Unit& u) { return u._looks.override_timer; }
  static double die_anim_duration(const Unit& u) { return u._die_anim_duration(); }
  // Draws into the canvas handed in, so a test can inspect the output without a frame being
  // presented.
  static void draw(Unit& u, eng::Canvas& canvas) { u._draw(canvas); }
  static double flash(const Unit& u) { return u._flash; }
  static void set_flash(Unit& u, double v) { u._flash = v; }
  static bool has_custom_visual(const Unit& u) { return u._looks.has_custom_visual; }
  static double health_bar_top(const Unit& u) { return u._health_bar_top(); }
  static void play_one_shot(Unit& u, const std::string& state) { u._play_one_shot(state); }
  // The unit's whole _process step. Use update_animation or evaluate_chips to drive just that
  // part.
  static void process(Unit& u, double delta) { u._process(delta); }
  // A mutable sprite even from a const unit: changes made through it reach what the unit shows.
  static eng::AnimatedSprite2D* sprite(const Unit& u) { return u._sprite(); }
  static eng::Color sprite_tint(const Unit& u) { return u._sprite_tint(); }
  static void update_animation(Unit& u, double delta) { u._update_animation(delta); }
};
