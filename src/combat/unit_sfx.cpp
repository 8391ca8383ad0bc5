// The sound library's unit overloads live with the unit, so the sound tables stay below combat.
#include "audio/sound_library.h"
#include "combat/unit.h"

std::string SfxLibrary::resolve_one_shot(const Unit* unit, const std::string& anim_state) {
  if (anim_state == "attack") return resolve_attack(unit);
  if (anim_state == "die") return resolve_death(unit);
  return {};
}

std::string SfxLibrary::resolve_attack(const Unit*) { return SFX_ATTACK_DEFAULT; }

std::string SfxLibrary::resolve_death(const Unit* unit) {
  if (!unit) return SFX_DEATH_DEFAULT;
  return resolve_death_for(unit->def_id, unit->tags);
}
