// From a unit definition to its look: body plan, weapon, head gear and palette.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/unit_art.h"

namespace ag {
namespace {

// Derives a unit kind's appearance from its definition by rule: tags give role and bulk, the
// display name gives the body plan, the first word of the id gives the palette, and the projectile
// folder, role and era give weapon and head gear. A block of exceptions keyed by id or body plan
// then overwrites those results, so the order of the steps in look_for matters. Figure height and
// cell size are worked out last, because the cell depends on the final height and plan.
// look_for_folder runs look_for on one lead definition and changes just the size to suit the
// group.
bool has_tag(const UnitDef& d, const char* tag) {
  return std::find(d.tags.begin(), d.tags.end(), tag) != d.tags.end();
}
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

C4 from_eng(const eng::Color& c) { return rgb(c.r, c.g, c.b, 1.0); }

// An id without an underscore is its own group. "medieval_dark_wizard" gives "medieval", since the
// first underscore ends the word.
std::string group_of(const std::string& id) {
  size_t u = id.find('_');
  return u == std::string::npos ? id : id.substr(0, u);
}

// Figure height in sheet pixels: about four body radii on screen for ordinary units, a little
// less for big ones so their health bar (drawn at a fixed distance above the body) clears the head.
double figure_px(const UnitDef& d) {
  // Radii below 8 count as 8, so a tiny or zero radius still gives a usable height.
  double r = std::max(8.0, d.body_radius);
  // Both forms give 4 at a radius of 16, so there is no jump between them: radius 16 gives 64
  // pixels, and radius 32 gives about 3.36 x 32, or 108, rather than 128.
  double k = r <= 16.0 ? 4.0 : 4.0 * std::pow(16.0 / r, 0.25);
  // The height is divided by the sprite's scale, so a sprite with scale 2 is drawn half as tall in
  // the sheet. Values of 0.05 or less count as unset, which also rules out a division by zero.
  double scale = d.anim_sprite_scale > 0.05 ? d.anim_sprite_scale : 1.0;
  return std::clamp(k * r / scale, 26.0, 140.0);
}

int cell_for(double fig_px, Plan plan) {
  double k = 1.75;
  if (plan == Plan::SPIDER || plan == Plan::CROC || plan == Plan::TRICERATOPS || plan == Plan::TREX) k = 1.6;
  if (plan == Plan::ELDRITCH || plan == Plan::REAPER) k = 1.9;
  int c = int(std::ceil(fig_px * k));
  // Makes an odd side even, so half a cell is a whole number of pixels: 189 becomes 190.
  c += c & 1;
  return std::max(48, c);
}

}  // namespace

// A stage may overwrite what an earlier one set, so a new rule for one kind belongs in the id
// block near the end; placed higher, it could be lost to the general rules.
UnitLook look_for(const UnitDef& d) {
  UnitLook L;
  L.id = d.id;
  L.group = group_of(d.id);
  // The seed depends on the id alone, so a kind keeps its random choices as long as its id stays
  // the same.
  L.seed = hash_str(d.id);
  // The body plan is picked by looking for words in the display name, and the first match wins, so
  // renaming a kind for players can change its body. A name with none of the words stays HUMANOID.
  const std::string& name = d.display_name;
  const std::string& proj = d.projectile_dir;

  L.boss = has_tag(d, "boss");
  L.healer = d.is_healer;
  L.support = has_tag(d, "support");
  L.summoner = has_tag(d, "summoner");
  L.tank = has_tag(d, "tank");
  L.ranged = has_tag(d, "ranged");
  bool melee = has_tag(d, "melee");
  bool small = has_tag(d, "small"), large = has_tag(d, "large");
  // small is tested before large. A large tank ends at 0.55 + 0.2 = 0.75; a small support would
  // reach 0.05 - 0.1 = -0.05, which the clamp below lifts to 0.
  L.bulk = small ? 0.05 : (large ? 0.55 : 0.3);
  if (L.tank) L.bulk += 0.2;
  if (L.support || (L.ranged && !L.tank)) L.bulk -= 0.1;
  L.bulk = std::clamp(L.bulk, 0.0, 1.0);

  // Body plan from what the kind is.
  if (contains(name, "Spider") || contains(name, "Brood")) L.plan = Plan::SPIDER;
  else if (contains(name, "T-Rex")) L.plan = Plan::TREX;
  else if (contains(name, "Triceratops")) L.plan = Plan::TRICERATOPS;
  else if (contains(name, "Crocodile")) L.plan = Plan::CROC;
  else if (contains(name, "Golem")) L.plan = Plan::GOLEM;
  else if (contains(name, "Ogre")) L.plan = Plan::BRUTE;
  else if (contains(name, "Spirit")) L.plan = Plan::SPIRIT;
  else if (contains(name, "Gargoyle")) L.plan = Plan::GARGOYLE;
  else if (contains(name, "Splitter")) L.plan = Plan::BLOB;
  else if (contains(name, "Rider")) L.plan = Plan::RIDER;
  else if (contains(name, "Unmaker")) L.plan = Plan::ELDRITCH;
  else if (contains(name, "Harvester")) L.plan = Plan::REAPER;

  // Era palette.
  C4 body = from_eng(d.body_color);
  L.primary = body;
  // Kept by the medieval and undead groups; the other branches replace it.
  L.secondary = scale(mix(body, rgb(0.35, 0.28, 0.22), 0.45), 0.75);
  Rand rnd(L.seed);
  if (L.group == "prehistoric") {
    L.skin = rgb(0.86, 0.62, 0.44);
    L.hair = rgb(0.32, 0.19, 0.1);
    L.metal = rgb(0.62, 0.6, 0.56);
    L.wood = rgb(0.55, 0.38, 0.22);
    L.accent = rgb(1.0, 0.62, 0.22);
    L.eye = rgb(0.12, 0.07, 0.04);
    L.outline = rgb(0.13, 0.07, 0.03);
    L.secondary = mix(rgb(0.5, 0.33, 0.2), body, 0.25);  // hides and leather
  } else if (L.group == "medieval") {
    L.skin = rgb(0.95, 0.79, 0.65);
    L.hair = rgb(0.46, 0.31, 0.16);
    L.metal = rgb(0.75, 0.78, 0.84);
    L.wood = rgb(0.5, 0.34, 0.2);
    L.accent = rgb(0.6, 0.75, 1.0);
    L.eye = rgb(0.1, 0.08, 0.12);
    L.outline = rgb(0.07, 0.07, 0.13);
  } else if (L.group == "undead") {
    L.skin = mix(rgb(0.58, 0.68, 0.52), body, 0.25);
    L.hair = rgb(0.25, 0.27, 0.22);
    L.metal = rgb(0.5, 0.48, 0.46);
    L.wood = rgb(0.4, 0.32, 0.24);
    L.accent = rgb(0.55, 1.0, 0.6);
    L.eye = rgb(0.6, 1.0, 0.55);
    L.eyes_glow = true;
    L.outline = rgb(0.05, 0.08, 0.05);
    L.zombie = true;
  } else if (L.group == "modern") {
    static const C4 tones[] = {rgb(0.93, 0.75, 0.61), rgb(0.74, 0.53, 0.38), rgb(0.56, 0.39, 0.27)};
    // The one use of the random numbers, so the tone is fixed by the id.
    L.skin = tones[rnd.irange(0, 2)];
    L.hair = rgb(0.16, 0.12, 0.1);
    L.metal = rgb(0.3, 0.32, 0.36);
    L.wood = rgb(0.45, 0.32, 0.2);
    L.accent = rgb(1.0, 0.85, 0.45);
    L.eye = rgb(0.08, 0.08, 0.1);
    L.outline = rgb(0.06, 0.07, 0.09);
    L.secondary = mix(rgb(0.2, 0.22, 0.26), body, 0.3);
  } else if (L.group == "xeno") {
    L.skin = lighten(body, 0.12);
    L.hair = scale(body, 0.6);
    L.metal = rgb(0.7, 0.78, 0.85);
    L.wood = rgb(0.35, 0.4, 0.5);
    L.accent = lighten(body, 0.45);
    L.eye = lighten(body, 0.7);
    L.eyes_glow = true;
    L.outline = rgb(0.03, 0.05, 0.1);
    // Set here because the head gear rules further down have no xeno branch and leave this value
    // alone.
    L.head = Head::ALIEN;
    L.secondary = scale(body, 0.55);
  } else {  // ondrith, gauntlet and anything else
    L.skin = lighten(body, 0.1);
    L.hair = scale(body, 0.5);
    L.metal = rgb(0.78, 0.7, 0.4);
    L.wood = rgb(0.3, 0.25, 0.3);
    L.accent = L.group == "gauntlet" ? rgb(0.7, 1.0, 0.35) : rgb(0.8, 0.55, 1.0);
    L.eye = L.accent;
    L.eyes_glow = true;
    L.outline = L.group == "gauntlet" ? rgb(0.04, 0.07, 0.02) : rgb(0.08, 0.02, 0.12);
    L.secondary = scale(body, 0.45);
  }

  // Weapon: the projectile tells the ranged kinds; the era tells the melee ones.
  if (contains(proj, "arrow")) L.weapon = Weapon::BOW;
  else if (contains(proj, "acid")) L.weapon = Weapon::SPIT;
  else if (contains(proj, "grenade")) L.weapon = Weapon::GRENADE;
  else if (contains(proj, "spell") || contains(proj, "fire")) L.weapon = melee ? Weapon::GREATSWORD : Weapon::STAFF;
  else if (L.ranged || L.support) {
    // Reached when the projectile folder gave no answer. A modern healer gets no weapon, which the
    // humanoid rig turns into an open-handed casting pose.
    if (L.group == "modern") L.weapon = L.healer ? Weapon::NONE : Weapon::RIFLE;
    else L.weapon = Weapon::STAFF;
  } else {
    if (L.group == "prehistoric") L.weapon = L.tank ? Weapon::CLUB : Weapon::AXE;
    else if (L.group == "medieval") L.weapon = L.tank ? Weapon::SWORD : Weapon::MACE;
    else if (L.group == "undead") L.weapon = L.tank ? Weapon::FISTS : Weapon::SWORD;
    else if (L.group == "modern") L.weapon = Weapon::BAT;
    else if (L.group == "xeno") L.weapon = L.tank ? Weapon::FISTS : Weapon::BLADES;
    else L.weapon = Weapon::SWORD;
  }
  if (L.tank && melee && (L.group == "medieval")) L.offhand = Offhand::SHIELD_KITE;
  if (L.tank && L.group == "modern") L.offhand = Offhand::SHIELD_RIOT;
  if (L.healer && L.group == "modern") L.offhand = Offhand::MEDKIT;
  if (L.healer) L.topper = Topper::CROSS;

  // Head gear by era and role.
  if (L.group == "prehistoric") L.head = L.support ? Head::FEATHERS : (L.tank ? Head::HAIR : Head::HEADBAND);
  else if (L.group == "medieval") L.head = L.tank ? Head::HELMET : (L.ranged ? (L.support ? Head::HOOD : Head::HOOD) : Head::HELMET);
  else if (L.group == "undead") L.head = L.ranged ? Head::HOOD : Head::BALD;
  else if (L.group == "modern") L.head = L.tank ? Head::RIOT_HELMET : Head::CAP;

  // Kind-specific touches on top of the rules.
  const std::string& id = d.id;
  // From here on the tests stand alone instead of forming a chain, so more than one may apply to a
  // unit, and where two set the same field the later one wins.
  if (id == "prehistoric_berserker") { L.weapon = Weapon::AXE; L.head = Head::HEADBAND; }
  if (id == "prehistoric_barbarian") { L.weapon = Weapon::CLUB; L.head = Head::HAIR; L.offhand = Offhand::SHIELD_ROUND; }
  if (id == "prehistoric_nomad") { L.weapon = Weapon::SPEAR; L.head = Head::HAIR; }
  if (id == "prehistoric_bowman") L.head = Head::HEADBAND;
  if (id == "prehistoric_witchdoctor") { L.head = Head::SKULL_MASK; L.topper = Topper::SKULL; }
  if (id == "prehistoric_shaman") L.topper = Topper::FEATHER;
  if (id == "prehistoric_ogre") { L.weapon = Weapon::BONE_CLUB; L.head = Head::BALD; }
  if (L.plan == Plan::GOLEM) {
    L.weapon = Weapon::FISTS;
    L.head = Head::BALD;
    L.skin = mix(body, rgb(0.5, 0.5, 0.5), 0.3);
    L.eyes_glow = true;
    // The accent was chosen by the group palette, so this has to run after it.
    L.eye = L.accent;
    L.bulk = 1.0;
  }
  if (L.plan == Plan::BRUTE) { L.skin = mix(body, L.skin, 0.35); L.bulk = 1.0; }
  if (id == "medieval_mage") { L.head = Head::WIZARD_HAT; L.robe = true; }
  if (id == "medieval_dark_wizard") { L.head = Head::HOOD; L.robe = true; L.topper = Topper::SKULL; L.eyes_glow = true; L.eye = rgb(0.85, 0.5, 1.0); }
  if (id == "medieval_paladin") { L.weapon = Weapon::MACE; L.offhand = Offhand::SHIELD_ROUND; L.cape = true; L.armored = true; }
  if (id == "medieval_knight") { L.armored = true; L.cape = true; }
  if (id == "medieval_revenant") { L.head = Head::HORNED_HELMET; L.armored = true; L.eyes_glow = true; L.eye = rgb(0.7, 0.8, 1.0); L.offhand = Offhand::SHIELD_KITE; }
  if (id == "medieval_ghost_archer") { L.ghostly = true; L.head = Head::HOOD; L.eyes_glow = true; L.eye = rgb(0.8, 0.95, 1.0); L.skin = lighten(body, 0.3); }
  if (id == "medieval_dark_lord") { L.head = Head::HORNED_HELMET; L.armored = true; L.cape = true; L.eyes_glow = true; L.eye = rgb(1.0, 0.45, 0.2); L.metal = rgb(0.32, 0.28, 0.38); }
  // Turning zombie off matters as much as the skull does: that flag makes the humanoid rig stoop.
  if (id == "undead_warrior") { L.skeletal = true; L.zombie = false; L.head = Head::SKULL; L.weapon = Weapon::SWORD; L.offhand = Offhand::SHIELD_ROUND; L.skin = rgb(0.9, 0.87, 0.77); }
  if (id == "undead_archer") { L.head = Head::HOOD; L.weapon = Weapon::STAFF; L.topper = Topper::SKULL; L.robe = true; }
  if (id == "undead_wizard") { L.head = Head::HOOD; L.robe = true; L.topper = Topper::SKULL; L.skeletal = true; L.zombie = false; L.skin = rgb(0.9, 0.87, 0.77); }
  if (id == "undead_priest") { L.head = Head::HOOD; L.robe = true; L.topper = Topper::CROSS; }
  if (id == "undead_dark_knight") { L.head = Head::HORNED_HELMET; L.armored = true; L.weapon = Weapon::GREATSWORD; L.metal = rgb(0.3, 0.27, 0.34); L.eye = rgb(1.0, 0.35, 0.3); }
  if (id == "undead_exploder") { L.bulk = 0.9; L.weapon = Weapon::FISTS; }
  if (id == "undead_spitter") L.head = Head::BALD;
  if (id == "undead_minion_elite") { L.armored = true; L.weapon = Weapon::FISTS; }
  if (id == "modern_slayer") { L.weapon = Weapon::CHAINSAW; L.head = Head::HOCKEY_MASK; }
  if (id == "modern_riot_shield") { L.weapon = Weapon::PISTOL; L.offhand = Offhand::SHIELD_RIOT; L.head = Head::RIOT_HELMET; }
  if (id == "modern_marksman") { L.weapon = Weapon::RIFLE; L.head = Head::CAP; }
  if (id == "modern_looter") { L.weapon = Weapon::BAT; L.head = Head::HOOD; }
  if (id == "modern_shotgunner") { L.weapon = Weapon::SHOTGUN; L.head = Head::CAP; }
  if (id == "modern_hazmat") { L.weapon = Weapon::SPRAYER; L.head = Head::GASMASK; }
  if (id == "modern_grenadier") { L.weapon = Weapon::GRENADE; L.head = Head::ARMY_HELMET; }
  if (id == "modern_paramedic") { L.weapon = Weapon::NONE; L.head = Head::CAP; }
  if (id == "modern_riot_captain") { L.weapon = Weapon::RIFLE; L.offhand = Offhand::SHIELD_RIOT; L.head = Head::RIOT_HELMET; L.armored = true; }
  if (id == "xeno_beamer") L.weapon = Weapon::BEAM;
  if (id == "xeno_assassin") L.weapon = Weapon::BLADES;
  if (id == "xeno_frost_mage") { L.weapon = Weapon::STAFF; L.topper = Topper::CRYSTAL; L.robe = true; }
  if (id == "xeno_hex_weaver") { L.weapon = Weapon::STAFF; L.topper = Topper::ORB; L.robe = true; }
  if (id == "xeno_rider") L.weapon = Weapon::LANCE;
  if (L.plan == Plan::REAPER) { L.weapon = Weapon::SCYTHE; L.robe = true; }
  // Runs after the projectile and id rules, so these three plans end up bare-handed whatever those
  // chose.
  if (L.plan == Plan::GARGOYLE || L.plan == Plan::SPIRIT || L.plan == Plan::BLOB) L.weapon = Weapon::FISTS;
  if (L.robe && L.head == Head::HOOD) L.cape = false;

  L.fig_px = figure_px(d);
  L.cell = cell_for(L.fig_px, L.plan);
  return L;
}

// The pointers must not be null, as the lead and the averaging loop read through them. An empty
// list gives a default UnitLook with an empty id.
UnitLook look_for_folder(const std::vector<const UnitDef*>& defs) {
  if (defs.empty()) return UnitLook{};
  // The player's own kind, when one shares the folder, sets the look (the tamed champion
  // rather than the gauntlet boss); otherwise the first definition.
  const UnitDef* lead = defs.front();
  // The first player_eligible definition wins; the others count just towards the size.
  for (const UnitDef* d : defs)
    if (d->player_eligible) {
      lead = d;
      break;
    }
  UnitLook L = look_for(*lead);
  double sum = 0;
  // Averages the sheet heights and not the radii, so the clamp and sprite scale of each definition
  // count: heights of 64 and 108 give 86, and the cell is worked out again from that.
  for (const UnitDef* d : defs) sum += figure_px(*d);
  L.fig_px = sum / double(defs.size());
  // A boss sharing the folder keeps the crown off the shared sheets but the aura on its own
  // scale is lost anyway; the shared look follows the lead kind.
  L.cell = cell_for(L.fig_px, L.plan);
  return L;
}

}  // namespace ag
