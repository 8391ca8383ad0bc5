// Builders of the unit kinds' own abilities. Every call makes a new record, so no two table
// rows (and no two units after duplication) share chip state. The texts are the same whoever
// carries the chip.
#include "data/unit_catalog.h"

namespace {

// Shared by the builders below, which differ only in texts, behavior, color and the single number
// `param`. The category and the last argument are fixed here, so changing either changes every
// signature chip at once. `param` has no unit of its own: depending on the behavior it is seconds,
// a radius, a count or a fraction. It is passed on unchecked, so the caller must supply a value
// that suits the behavior.
ChipRef sig(const char* name, const char* description, Behavior behavior, eng::Color color,
            double param) {
  // Signature chips are free, never upgraded and never locked.
  return Chip::make(name, description, Category::TRIGGER, behavior, color, param, 0);
}

}  // namespace

// The text says "briefly" rather than giving the seconds, so the duration can be tuned without
// editing it.
ChipRef UnitCatalog::_sig_taunt(double seconds) {
  return sig("Challenge", "On hit, the victim refocuses on the Knight briefly.", Behavior::TAUNT,
             {0.3f, 0.55f, 0.95f}, seconds);
}

ChipRef UnitCatalog::_sig_savage_swing(double radius) {
  return sig("Savage Swing", "Attacks deal a share of damage to foes near the target.",
             Behavior::ON_HIT_BURST, {0.85f, 0.55f, 0.3f}, radius);
}

// `hops` is a count, but it arrives as a double and is not rounded here: 2.5 would reach the chip
// as 2.5.
ChipRef UnitCatalog::_sig_chain(double hops) {
  return sig("Chain Strike", "Attacks arc to nearby foes for diminishing damage.",
             Behavior::ON_HIT_CHAIN, {0.45f, 0.85f, 1.0f}, hops);
}

// Only the blast radius is set here; the damage is not a parameter.
ChipRef UnitCatalog::_sig_explode(double radius) {
  return sig("Volatile Corpse", "Explodes on death (blast scales with max HP).",
             Behavior::ON_DEATH_EXPLODE, {0.95f, 0.45f, 0.25f}, radius);
}

ChipRef UnitCatalog::_sig_lifesteal(double fraction) {
  return sig("Lifesteal", "Heal for a share of damage dealt.", Behavior::ON_HIT_LIFESTEAL,
             {0.85f, 0.35f, 0.75f}, fraction);
}

ChipRef UnitCatalog::_sig_kill_heal(double fraction) {
  return sig("Bloodthirst", "Restore a chunk of max HP on each kill.", Behavior::ON_KILL_HEAL,
             {0.85f, 0.2f, 0.3f}, fraction);
}

// The parameter is the time between pulses, so a smaller number means more healing; the amount per
// pulse is not set here.
ChipRef UnitCatalog::_sig_heal_aura(double interval_seconds) {
  return sig("Heal Aura", "Pulses a small heal to nearby allies.", Behavior::HEAL_AURA_PULSE,
             {0.4f, 1.0f, 0.6f}, interval_seconds);
}

// The chip has one numeric parameter, a double, so the count is widened to fit: 3 copies become
// 3.0, with no loss for an int.
ChipRef UnitCatalog::_sig_split(int copies) {
  return sig("Mitosis", "On death, leaves smaller copies behind.", Behavior::ON_DEATH_SPLIT,
             {0.65f, 0.95f, 0.8f}, static_cast<double>(copies));
}

ChipRef UnitCatalog::_sig_periodic_pulse(double interval_seconds) {
  return sig("Unstable Core", "Emits an area-damage pulse at a fixed interval.",
             Behavior::PERIODIC_PULSE, {0.95f, 0.55f, 0.25f}, interval_seconds);
}

// The multiplier is passed on as given; 2.0 is not turned into a bonus of 1.0 here.
ChipRef UnitCatalog::_sig_first_strike(double multiplier) {
  return sig("First Strike", "The first attack of combat lands for bonus damage.",
             Behavior::FIRST_STRIKE, {0.95f, 0.85f, 0.35f}, multiplier);
}

ChipRef UnitCatalog::_sig_charge_knockback(double distance) {
  return sig("Charging Strike", "Every hit knocks the target back -- the charge never lets up.",
             Behavior::KNOCKBACK, {0.75f, 0.55f, 0.2f}, distance);
}

ChipRef UnitCatalog::_sig_harvest(double interval_seconds) {
  return sig("Harvest", "Periodically pulls the weakest foe close and shoves the strongest away.",
             Behavior::HARVEST, {0.55f, 0.75f, 0.3f}, interval_seconds);
}

// Only the HP threshold is set here, not the size of the gains.
ChipRef UnitCatalog::_sig_second_wind(double hp_threshold) {
  return sig("Second Wind", "Below threshold HP, permanently gains damage and attack speed.",
             Behavior::SECOND_WIND, {0.9f, 0.45f, 0.2f}, hp_threshold);
}

ChipRef UnitCatalog::_sig_splash(double radius) {
  return sig("Arcane Blast", "Attacks splash nearby foes around the target.", Behavior::SPLASH,
             {0.75f, 0.4f, 0.95f}, radius);
}

ChipRef UnitCatalog::_sig_beam_pierce(double fraction) {
  return sig("Piercing Beam", "The beam passes through the target, hitting foes behind.",
             Behavior::BEAM_PIERCE, {0.6f, 0.85f, 1.0f}, fraction);
}

ChipRef UnitCatalog::_sig_aegis(double radius) {
  return sig("Aegis Aura", "Nearby allies take reduced damage.", Behavior::AEGIS,
             {0.55f, 0.65f, 0.8f}, radius);
}

ChipRef UnitCatalog::_sig_unstoppable(double hp_threshold) {
  return sig("Unstoppable", "Takes less damage once wounded.", Behavior::UNSTOPPABLE,
             {0.75f, 0.35f, 0.55f}, hp_threshold);
}

ChipRef UnitCatalog::_sig_reanimate(double hp_fraction) {
  return sig("Reanimate", "Returns once from death at partial HP.", Behavior::ON_DEATH_REANIMATE,
             {0.55f, 0.25f, 0.65f}, hp_fraction);
}

ChipRef UnitCatalog::_sig_plague(double radius) {
  return sig("Plague Cloud", "On death, leaves a poison cloud at the corpse.",
             Behavior::ON_DEATH_PLAGUE, {0.45f, 0.85f, 0.3f}, radius);
}

// The parameter is the poison's total damage, not the damage of one tick.
ChipRef UnitCatalog::_sig_poison(double total_damage) {
  return sig("Venom", "Attacks inflict a stacking poison damage-over-time.", Behavior::POISON,
             {0.55f, 0.8f, 0.35f}, total_damage);
}

// Summoning needs more than the one number `sig` accepts, so the unit and the cap are filled in
// afterwards.
ChipRef UnitCatalog::_sig_summon(double interval_seconds, const std::string& unit_id,
                                 int max_alive) {
  ChipRef c = sig("Summon", "Periodically spawns a weakened minion that fights for you.",
                  Behavior::SUMMON, {0.45f, 0.8f, 0.55f}, interval_seconds);
  // Writing to the chip is fine because `sig` has just made it and no unit holds it yet. The id is
  // not looked up here, so a misspelled one goes unnoticed at this point.
  c->summon_unit_id = unit_id;
  // Stored as given, zero and negative values included.
  c->summon_max = max_alive;
  return c;
}

// The parameter is the size of the cut, not the damage that remains, so a larger value weakens the
// victim more.
ChipRef UnitCatalog::_sig_hex(double damage_cut) {
  return sig("Hex", "Attacks curse the victim, reducing their damage output.", Behavior::HEX,
             {0.65f, 0.25f, 0.75f}, damage_cut);
}

// The radius sets the reach around the victim; how long the freeze lasts is not set here.
ChipRef UnitCatalog::_sig_freeze(double radius) {
  return sig("Freeze", "Attacks freeze the victim and nearby foes in place.", Behavior::FREEZE,
             {0.55f, 0.85f, 1.0f}, radius);
}
