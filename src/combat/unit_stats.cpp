// A unit's stats taken from its catalogue definition.
#include "combat/unit_stats.h"

#include "data/unit_def.h"

// Every field is overwritten here, so the struct's own defaults never show through; a field added
// there but not copied here would keep its default whatever the definition says.
UnitStats UnitStats::from_definition(const UnitDef& def) {
  UnitStats s;
  s.def_id = def.id;
  s.display_name = def.display_name;
  // Numbers are taken over unscaled and unchecked; a summoner shrinks its minion's health and
  // damage only after this copy.
  s.max_hp = def.max_hp;
  s.speed = def.speed;
  s.attack_damage = def.attack_damage;
  s.attack_cooldown = def.attack_cooldown;
  s.attack_range = def.attack_range;
  s.body_radius = def.body_radius;
  s.body_color = def.body_color;
  s.is_healer = def.is_healer;
  s.animation_dir = def.animation_dir;
  s.custom_visual_script = def.custom_visual_script;
  s.anim_sprite_scale = def.anim_sprite_scale;
  s.anim_fps_scale = def.anim_fps_scale;
  s.row_by_dir.assign(def.row_by_dir.begin(), def.row_by_dir.end());
  s.projectile_dir = def.projectile_dir;
  s.projectile_scale = def.projectile_scale;
  s.projectile_speed = def.projectile_speed;
  s.projectile_rotate = def.projectile_rotate;
  s.impact_dir = def.impact_dir;
  s.impact_scale = def.impact_scale;
  s.projectile_lob_height = def.projectile_lob_height;
  s.tags = def.tags;
  s.signature_chips.reserve(def.signature_chips.size());
  // One push per entry, null or not, keeps count and order equal to the definition's.
  for (const ChipRef& c : def.signature_chips) s.signature_chips.push_back(c ? c->duplicate() : nullptr);
  return s;
}
