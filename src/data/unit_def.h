// The definition record of one unit kind: identity, display texts, base combat values, tags,
// wave cost, signature chips, looks and unlock. The unit catalogue builds one per table row
// once per process and hands out shared references; everyone else only reads them.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/core/math.h"

struct UnitDef {
  std::string id;  // snake case; the first word names the group folder
  std::string display_name;
  double max_hp = 100.0;
  double speed = 120.0;  // pixels per second; 0 keeps the unit where it stands
  double attack_damage = 10.0;  // for a healer: the health one heal restores
  double attack_cooldown = 1.0;
  double attack_range = 40.0;
  double body_radius = 16.0;
  eng::Color body_color = {0.5f, 0.5f, 0.5f, 1.0f};  // drawn only for player units without looks
  bool is_healer = false;
  std::vector<std::string> tags;
  bool player_eligible = false;
  int cost = 1;  // enemy-wave budget points, not a shop price
  std::vector<ChipRef> signature_chips;  // every live unit gets its own duplicates
  std::string faction;
  std::string flavor;
  std::string animation_dir;  // folder path ending in '/'; empty: no sprite animation
  double anim_sprite_scale = 0.5;
  std::string custom_visual_script;  // when set, animation_dir is ignored
  double anim_fps_scale = 1.0;
  std::vector<int> row_by_dir;  // sheet row per facing; any length but 8 means rows 0..7
  std::string projectile_dir;   // empty: attacks are not shown as projectiles
  double projectile_scale = 1.0;
  double projectile_speed = 1100.0;
  bool projectile_rotate = false;
  std::string impact_dir;
  double impact_scale = 1.0;
  double projectile_lob_height = 0.0;  // 0 flies straight
  std::string portrait_path;           // empty: no portrait
  std::string unlock_id;               // empty: always available
};

using UnitDefRef = std::shared_ptr<UnitDef>;

// Role text shown on cards and panels: "Healer", "Support", "Defender", "Attacker" or empty.
// The healer flag outranks every tag; among the tags support beats tank beats dps.
inline std::string unit_role_label(const std::vector<std::string>& tags, bool is_healer = false) {
  if (is_healer) return "Healer";
  auto has = [&tags](const char* tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); };
  if (has("support")) return "Support";
  if (has("tank")) return "Defender";
  if (has("dps")) return "Attacker";
  return "";
}

inline std::string unit_role_label(const UnitDef& def) {
  return unit_role_label(def.tags, def.is_healer);
}
