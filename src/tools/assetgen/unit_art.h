// Unit looks: each unit kind's appearance is derived from its definition (era, body colour
// and radius, role and size tags, melee or ranged, projectile, boss and healer flags), then
// drawn as a posed figure for every animation state, facing and frame of the sprite sheets,
// and once more, close up, for the portrait.
#pragma once
#include <string>
#include <vector>

#include "data/unit_def.h"
#include "tools/assetgen/figure.h"
#include "tools/assetgen/gfx.h"

namespace ag {

enum class Plan { HUMANOID, BRUTE, GOLEM, TRICERATOPS, TREX, CROC, SPIDER, SPIRIT, GARGOYLE, BLOB, RIDER, ELDRITCH, REAPER };
enum class Weapon {
  NONE, SWORD, GREATSWORD, CLUB, BONE_CLUB, AXE, SPEAR, MACE, SCYTHE, CHAINSAW, BAT, BLADES,
  BOW, STAFF, PISTOL, RIFLE, SHOTGUN, LAUNCHER, SPRAYER, GRENADE, SPIT, BEAM, FISTS, LANCE
};
enum class Offhand { NONE, SHIELD_ROUND, SHIELD_KITE, SHIELD_RIOT, MEDKIT };
enum class Head {
  HAIR, HOOD, WIZARD_HAT, HELMET, HORNED_HELMET, FEATHERS, SKULL_MASK, CAP, GASMASK, RIOT_HELMET,
  HEADBAND, BALD, ALIEN, SKULL, HOCKEY_MASK, ARMY_HELMET
};
enum class Topper { ORB, SKULL, CRYSTAL, FEATHER, CROSS };

struct UnitLook {
  std::string id;
  std::string group;  // first word of the id: prehistoric, medieval, undead, modern, ondrith, gauntlet, xeno
  Plan plan = Plan::HUMANOID;
  Weapon weapon = Weapon::NONE;
  Offhand offhand = Offhand::NONE;
  Head head = Head::HAIR;
  Topper topper = Topper::ORB;
  C4 primary, secondary, skin, hair, metal, wood, accent, eye, outline;
  bool eyes_glow = false;
  bool boss = false, healer = false, support = false, summoner = false, tank = false;
  bool ranged = false, zombie = false, skeletal = false, ghostly = false, armored = false;
  bool cape = false, robe = false;
  double bulk = 0.3;  // 0 slim .. 1 hulking
  double fig_px = 40;  // figure height in sheet pixels
  int cell = 72;       // sheet cell side
  uint64_t seed = 0;
};

enum class AnimState { IDLE, WALK, ATTACK, HURT, DIE };

struct Anim {
  AnimState state = AnimState::IDLE;
  double t = 0;  // 0..1 through the animation
};

// The look of one definition (its folder may be shared; see look_for_folder).
UnitLook look_for(const UnitDef& def);
// The look of a sprite folder shared by several definitions: the first one's look, sized for
// the average of their on-screen sizes.
UnitLook look_for_folder(const std::vector<const UnitDef*>& defs);

// Builds the posed figure of one frame.
void build_unit_figure(FigureBuilder& fb, const UnitLook& look, const Anim& anim);

// A seated pose (a throne's occupant); lengths as for the standing figure.
void build_seated_figure(FigureBuilder& fb, const UnitLook& look);

// One sheet: 15 frames per row, rows by `row_by_dir` (sheet row of each facing), cells of
// look.cell pixels.
Canvas render_sheet(const UnitLook& look, AnimState state, const std::vector<int>& row_by_dir);

// Close-up portrait, `size` pixels square.
Canvas render_portrait(const UnitLook& look, int size);

}  // namespace ag
