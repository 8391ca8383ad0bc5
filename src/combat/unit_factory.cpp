// Builds units from catalogue definitions. Only combat fields are copied; eligibility, cost,
// faction, flavour, portrait and unlock stay on the definition.
#include "combat/unit_factory.h"

#include "data/unit_catalog.h"
#include "engine/core/log.h"

std::unique_ptr<Unit> UnitFactory::make(const std::string& id, Unit::Team team) {
  UnitDefRef def = UnitCatalog::get_by_id(id);
  if (!def) {
    eng::log_error("UnitFactory: unknown unit id '%s'", id.c_str());
    return nullptr;
  }
  return build(def, team);
}

std::unique_ptr<Unit> UnitFactory::build(const UnitDefRef& def, Unit::Team team) {
  if (!def) return nullptr;
  auto u = std::make_unique<Unit>();
  u->team = team;
  u->def_id = def->id;
  u->display_name = def->display_name;
  u->max_hp = def->max_hp;
  u->speed = def->speed;
  u->attack_damage = def->attack_damage;
  u->attack_cooldown = def->attack_cooldown;
  u->attack_range = def->attack_range;
  u->body_radius = def->body_radius;
  u->body_color = def->body_color;
  u->is_healer = def->is_healer;
  u->animation_dir = def->animation_dir;
  u->custom_visual_script = def->custom_visual_script;
  u->anim_sprite_scale = def->anim_sprite_scale;
  u->anim_fps_scale = def->anim_fps_scale;
  u->row_by_dir.assign(def->row_by_dir.begin(), def->row_by_dir.end());
  u->projectile_dir = def->projectile_dir;
  u->projectile_scale = def->projectile_scale;
  u->projectile_speed = def->projectile_speed;
  u->projectile_rotate = def->projectile_rotate;
  u->impact_dir = def->impact_dir;
  u->impact_scale = def->impact_scale;
  u->projectile_lob_height = def->projectile_lob_height;
  u->tags = def->tags;
  // Private copies: upgrading one unit's signature chip must touch no other unit or the
  // catalogue. An empty entry stays empty.
  u->signature_chips.reserve(def->signature_chips.size());
  for (const ChipRef& c : def->signature_chips) u->signature_chips.push_back(c ? c->duplicate() : nullptr);
  return u;
}
