// What a unit is, as its definition gives it: identity, fighting stats, looks, tags and its
// signature chips. A value: the factory fills one from the catalogue entry, and veteran ranks,
// evolution tiers and the run's buffs change the live unit's own copy, never the catalogue's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/core/math.h"

struct UnitDef;

struct UnitStats {
  std::string def_id;
  std::string display_name = "Unit";
  double max_hp = 100.0;
  double speed = 120.0;
  double attack_damage = 10.0;
  double attack_cooldown = 1.0;
  double attack_range = 40.0;
  double body_radius = 16.0;
  eng::Color body_color = {0.3f, 0.6f, 0.95f, 1.0f};
  bool is_healer = false;
  std::string animation_dir;
  std::string custom_visual_script;
  double anim_sprite_scale = 0.5;
  double anim_fps_scale = 1.0;
  std::vector<int64_t> row_by_dir;
  std::string projectile_dir;
  double projectile_scale = 1.0;
  double projectile_speed = 1100.0;
  bool projectile_rotate = false;
  std::string impact_dir;
  double impact_scale = 1.0;
  double projectile_lob_height = 0.0;
  std::vector<std::string> tags;
  std::vector<ChipRef> signature_chips;

  // The definition's combat fields; eligibility, cost, faction, flavour, portrait and unlock
  // stay on the definition. Signature chips become private copies (an empty entry stays
  // empty), so upgrading one unit's chip touches no other unit and not the catalogue.
  static UnitStats from_definition(const UnitDef& def);
};
