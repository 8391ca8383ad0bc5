// The 55 unit kinds, in table order. The order matters: the roster, the recruit screen and the
// generated waves' enemy pool all list kinds in it. Building the table loads no asset.
#include <memory>
#include <utility>

#include "data/unit_catalog.h"

namespace {

using C = UnitCatalog;

// The channels arrive as doubles, and a braced initialiser refuses to narrow a non-constant double
// to float, so the casts are required. Values are on a 0 to 1 scale and are neither clamped nor
// rescaled; alpha is fixed at fully opaque.
eng::Color rgb(double r, double g, double b) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

// The group folder is the first word of the id ("xeno_beamer" -> "xeno").
std::string group_of(const std::string& id) { return id.substr(0, id.find('_')); }

// Sprite folder and portrait under the kind's group folder; an empty portrait means none.
void set_looks(UnitDef& d, const std::string& sprite_folder, double scale,
               const std::string& portrait_file) {
  // Needs the id, so _def must have filled the record first. The faction plays no part:
  // gauntlet_harvester has the faction "Unlocked" but still loads from assets/characters/gauntlet.
  // An id without an underscore would be taken whole, because substr then runs to the end.
  const std::string base = std::string(C::CHARACTERS_ROOT) + group_of(d.id);
  // Plain joining, so the caller's folder must bring its own trailing slash. For undead_walker the
  // result is "assets/characters/undead/sprites/undead_walker/". The folder need not match the id,
  // which lets two kinds share one set of sheets.
  d.animation_dir = base + "/sprites/" + sprite_folder;
  d.anim_sprite_scale = scale;
  // The empty name has to be caught before joining. Otherwise the path would point at the
  // portraits folder itself and no longer read as "no portrait".
  d.portrait_path = portrait_file.empty() ? "" : base + "/portraits/" + portrait_file;
}

// A unit's shot: its picture folder, scale and flight, and the burst where it lands.
struct Shot {
  // Relative to the projectiles root and written with a trailing slash, as in "arrow/".
  std::string folder;
  double scale = 1.0;
  // This default differs from UnitDef's 1100, and set_projectile copies it whether or not the
  // caller set it. A shot that leaves its speed out would therefore get 0, so each row below that
  // fires one states it.
  double speed = 0.0;
  bool rotate = false;
  double lob_height = 0.0;
  std::string impact_folder = "";  // empty: no burst
  double impact_scale = 1.0;
};

// Replaces the seven projectile and impact fields in one go, so anything left out of the Shot
// takes Shot's default instead of UnitDef's. A unit that never comes through here keeps an empty
// projectile_dir and shows no projectile, even if it is tagged "ranged". Damage, reach and
// cooldown are not touched; they come from the row.
void set_projectile(UnitDef& d, const Shot& shot) {
  d.projectile_dir = std::string(C::PROJECTILES_ROOT) + shot.folder;
  d.projectile_scale = shot.scale;
  d.projectile_speed = shot.speed;
  d.projectile_rotate = shot.rotate;
  d.projectile_lob_height = shot.lob_height;
  // Same guard as for the portrait: joining an empty folder would leave the bare projectiles root,
  // which no longer reads as "no burst".
  d.impact_dir = shot.impact_folder.empty() ? "" : std::string(C::PROJECTILES_ROOT) + shot.impact_folder;
  d.impact_scale = shot.impact_scale;
}

// The rift anchors draw through their own visual and keep the default sprite scale.
void set_anchor_looks(UnitDef& d, const std::string& portrait_path) {
  // animation_dir stays empty here, which fits, since a custom visual would override it anyway.
  // The portrait is a complete path because the obelisk pictures lie under assets/arena and not in
  // a character group folder, so set_looks could not build it.
  d.custom_visual_script = C::RIFT_ANCHOR_VISUAL;
  d.portrait_path = portrait_path;
}

// The spider sheets hold each facing half a turn away from the usual row.
void set_spider_animation(UnitDef& d) {
  // Playback factor for these sheets, against the default of 1.0 that the other kinds keep.
  d.anim_fps_scale = 2.5;
  // Entry i is the sheet row for facing i, here (i + 4) % 8. Facing 0 (right) reads row 4, facing
  // 2 (down) reads row 6 and facing 6 (up) reads row 2. The list must keep exactly eight entries,
  // since any other length falls back to rows 0 to 7 and the spiders would walk backwards.
  d.row_by_dir = {4, 5, 6, 7, 0, 1, 2, 3};
}

}  // namespace

// Turns one table row into a shared record. The row is taken by value, so its strings, tags and
// chips can be moved out instead of copied. A field added to Row has to be copied here too, or its
// value is silently lost. What Row does not carry, such as cost, unlock id and looks, keeps
// UnitDef's default until the caller sets it.
UnitDefRef UnitCatalog::_def(Row row) {
  auto d = std::make_shared<UnitDef>();
  d->id = std::move(row.id);
  d->display_name = std::move(row.display_name);
  d->faction = std::move(row.faction);
  d->flavor = std::move(row.flavor);
  // From here the row's numbers overwrite UnitDef's defaults even when the row left them out. A
  // row without max_hp would end up with 0, not with the 100 declared in UnitDef, so each row has
  // to state its combat values.
  d->max_hp = row.max_hp;
  d->speed = row.speed;
  d->attack_damage = row.attack_damage;
  d->attack_cooldown = row.attack_cooldown;
  d->attack_range = row.attack_range;
  d->body_radius = row.body_radius;
  d->body_color = row.body_color;
  d->tags = std::move(row.tags);
  d->player_eligible = row.player_eligible;
  d->is_healer = row.is_healer;
  // The chips were made for this row alone, because each builder call returns a new record. Two
  // kinds with the same chip and the same number still hold separate chips.
  d->signature_chips = std::move(row.signature_chips);
  return d;
}

// Builds a new set of records on each call, so it belongs behind all(), which keeps the one shared
// list. Calling it elsewhere would produce definitions that compare unequal by pointer to those
// get_by_id returns. Rows name their fields, and designated initialisers must follow Row's
// declaration order: chips after is_healer, is_healer after player_eligible.
std::vector<UnitDefRef> UnitCatalog::_build_all() {
  // Short names for the sprite scales: COMMON is 1.5, CUSTOM and DINO are both 2.0. CUSTOM and
  // DINO are separate constants, so one can change without the other.
  constexpr double COMMON = COMMON_SCALE_FACTOR;
  constexpr double CUSTOM = CUSTOMIZER_SCALE_FACTOR;
  constexpr double DINO = DINO_ELITE_ANIM_SCALE;
  constexpr bool PLAYER = true;
  constexpr bool HEALER = true;

  std::vector<UnitDefRef> rows;
  // Matches the number of rows below, so the vector does not reallocate while filling. It is
  // capacity, not a limit: a further row would still be stored, after one reallocation.
  rows.reserve(55);
  // One handle reused for each row. push_back copies the shared pointer, so giving d the next
  // record leaves the stored one alive in the list.
  UnitDefRef d;

  // ---- Prehistoric ----
  d = _def({.id = "prehistoric_berserker", .display_name = "Berserker",
            .faction = "Prehistoric",
            .flavor = "A frenzied axe-fighter who dives into the thick of the fight. His blows arc "
                      "from one foe to the next.",
            .max_hp = 200.0, .speed = 165.0, .attack_damage = 22.0, .attack_cooldown = 0.7,
            .attack_range = 50.0, .body_radius = 16.0,
            .body_color = rgb(0.85, 0.35, 0.25),
            .tags = {"prehistoric", "melee", "dps", "medium"},
            .player_eligible = PLAYER, .signature_chips = {_sig_chain(SIG_CHAIN_HOPS)}});
  // The pattern for each row: _def fills what Row carries, then looks, projectile, cost and unlock
  // are set on the record, and last it is pushed. These extras touch separate fields, so their
  // order among themselves does not matter, but they must come after _def, which makes a fresh
  // record.
  set_looks(*d, "prehistoric_berserker_hd/", COMMON, "prehistoric_berserker.png");
  rows.push_back(d);

  // Slower but heavier than the Berserker: 26 damage per 1.3 of cooldown is 20 per unit of time,
  // against about 31 for 22 per 0.7. The swing radius of 70 is larger than his own reach of 58.
  d = _def({.id = "prehistoric_barbarian", .display_name = "Barbarian",
            .faction = "Prehistoric",
            .flavor = "A slow, hulking brawler who holds the front line. Each swing hurts everyone "
                      "crowding his target.",
            .max_hp = 320.0, .speed = 70.0, .attack_damage = 26.0, .attack_cooldown = 1.3,
            .attack_range = 58.0, .body_radius = 22.0,
            .body_color = rgb(0.65, 0.45, 0.25),
            .tags = {"prehistoric", "melee", "tank", "large"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_savage_swing(SIG_SAVAGE_SWING_RADIUS)}});
  set_looks(*d, "prehistoric_barbarian_hd/", CUSTOM, "prehistoric_barbarian.png");
  rows.push_back(d);

  // As a healer, the Shaman's attack_damage of 14 is the health one heal restores, not harm done.
  // Her summon chip has an interval of 6 seconds and a cap of 3 alive. It names the Triceratops by
  // id because that row stands further down and does not exist yet when this line runs.
  d = _def({.id = "prehistoric_shaman", .display_name = "Shaman", .faction = "Prehistoric",
            .flavor = "A tribal healer who mends the squad from the back line. Every few seconds "
                      "she calls a triceratops to fight at her side.",
            .max_hp = 110.0, .speed = 110.0, .attack_damage = 14.0, .attack_cooldown = 1.4,
            .attack_range = 180.0, .body_radius = 16.0,
            .body_color = rgb(0.45, 0.8, 0.55),
            .tags = {"prehistoric", "ranged", "support", "summoner", "medium"},
            .player_eligible = PLAYER, .is_healer = HEALER,
            .signature_chips = {_sig_summon(SIG_SUMMON_SECONDS, "prehistoric_minion_elite",
                                            PREHISTORIC_MINIONS_SUMMON_COUNT)}});
  set_looks(*d, "prehistoric_shaman_hd/", COMMON, "prehistoric_shaman.png");
  rows.push_back(d);

  // Leaves out player_eligible, is_healer and signature_chips, which then default to false, false
  // and an empty list. No cost is set either, so the Nomad counts as 1 budget point, the baseline
  // for the costs given below.
  d = _def({.id = "prehistoric_nomad", .display_name = "Nomad", .faction = "Prehistoric",
            .flavor = "A wandering hunter with a stone club. Cheap and quick, nomads arrive in "
                      "numbers.",
            .max_hp = 90.0, .speed = 130.0, .attack_damage = 10.0, .attack_cooldown = 0.9,
            .attack_range = 50.0, .body_radius = 14.0,
            .body_color = rgb(0.8, 0.6, 0.3), .tags = {"prehistoric", "melee", "dps", "medium"}});
  set_looks(*d, "prehistoric_nomad_hd/", COMMON, "prehistoric_nomad.png");
  rows.push_back(d);

  d = _def({.id = "prehistoric_bowman", .display_name = "Bowman", .faction = "Prehistoric",
            .flavor = "A fragile archer who peppers the squad from range. Close the distance and "
                      "he folds.",
            .max_hp = 65.0, .speed = 130.0, .attack_damage = 11.0, .attack_cooldown = 1.0,
            .attack_range = 180.0, .body_radius = 13.0,
            .body_color = rgb(0.7, 0.55, 0.35),
            .tags = {"prehistoric", "ranged", "dps", "small"}});
  set_looks(*d, "prehistoric_bowman_hd/", COMMON, "prehistoric_bowman.png");
  // The arrow has a direction, so it asks for rotation; the spell shots further down leave that
  // flag false. No impact folder is given, so no burst is shown where it lands.
  set_projectile(*d, {.folder = "arrow/", .scale = 0.6, .speed = 900.0, .rotate = true});
  // Enemy-wave budget points: a Bowman weighs as much as two Nomads at the default cost of 1.
  d->cost = 2;
  rows.push_back(d);

  d = _def({.id = "prehistoric_ogre", .display_name = "Ogre", .faction = "Prehistoric",
            .flavor = "A lumbering brute that soaks up punishment. It hits hard, but slowly.",
            .max_hp = 280.0, .speed = 80.0, .attack_damage = 26.0, .attack_cooldown = 1.4,
            .attack_range = 60.0, .body_radius = 24.0,
            .body_color = rgb(0.55, 0.5, 0.35),
            .tags = {"prehistoric", "melee", "tank", "large"}});
  // A literal scale below COMMON, although the Ogre's body radius of 24 is larger than the
  // Berserker's 16. Drawing size and body radius are independent values, so changing one does not
  // adjust the other.
  set_looks(*d, "prehistoric_ogre_hd/", 1.1, "prehistoric_ogre.png");
  d->cost = 3;
  rows.push_back(d);

  // The healer flag makes her 8 the health restored per heal. She shares the summon interval and
  // count with the Shaman through the same constants, so retuning those moves both, while the
  // summoned kinds stay different: crocodiles here, a Triceratops there.
  d = _def({.id = "prehistoric_witchdoctor", .display_name = "Witch Doctor",
            .faction = "Prehistoric",
            .flavor = "An enemy healer who keeps the horde standing. Left alone, she raises a pack "
                      "of armored crocodiles.",
            .max_hp = 130.0, .speed = 80.0, .attack_damage = 8.0, .attack_cooldown = 1.4,
            .attack_range = 150.0, .body_radius = 16.0,
            .body_color = rgb(0.55, 0.8, 0.45),
            .tags = {"prehistoric", "ranged", "support", "summoner", "medium"},
            .is_healer = HEALER,
            .signature_chips = {_sig_summon(SIG_SUMMON_SECONDS, "prehistoric_minion1_enemy",
                                            PREHISTORIC_MINIONS_SUMMON_COUNT)}});
  set_looks(*d, "prehistoric_witchdoctor_hd/", COMMON, "prehistoric_witchdoctor.png");
  d->cost = 4;
  rows.push_back(d);

  // Comes onto the field through the Shaman's summon chip, which refers to this id as plain text.
  // Renaming it here means renaming it there, since get_by_id returns null for an id that no row
  // has.
  d = _def({.id = "prehistoric_minion_elite", .display_name = "Triceratops",
            .faction = "Prehistoric",
            .flavor = "A horned beast called by the Shaman. It plants itself in front of the squad "
                      "and takes the hits.",
            .max_hp = 220.0, .speed = 90.0, .attack_damage = 22.0, .attack_cooldown = 1.3,
            .attack_range = 52.0, .body_radius = 22.0,
            .body_color = rgb(0.55, 0.75, 0.45),
            .tags = {"prehistoric", "melee", "tank", "large"}});
  // The empty file name leaves portrait_path empty, which marks a kind without a portrait. The
  // same is done for the Gargoyle, the Elite Walker and the Rider.
  set_looks(*d, "prehistoric_minion_elite_hd/", DINO, "");
  rows.push_back(d);

  // Summoned by the Witch Doctor, and also priced for waves in its own right: 2 points for 140
  // health, against 1 point for a Nomad's 90.
  d = _def({.id = "prehistoric_minion1_enemy", .display_name = "Armored Crocodile",
            .faction = "Prehistoric",
            .flavor = "A plated crocodile that crawls toward the squad. Slow, stubborn and hard to "
                      "put down.",
            .max_hp = 140.0, .speed = 75.0, .attack_damage = 11.0, .attack_cooldown = 1.4,
            .attack_range = 48.0, .body_radius = 18.0,
            .body_color = rgb(0.55, 0.65, 0.45),
            .tags = {"prehistoric", "melee", "tank", "medium"}});
  set_looks(*d, "prehistoric_minion1_enemy_hd/", DINO, "prehistoric_minion1_enemy.png");
  d->cost = 2;
  rows.push_back(d);

  d = _def({.id = "prehistoric_minion2_enemy", .display_name = "Armored T-Rex",
            .faction = "Prehistoric",
            .flavor = "A charging tyrant in bone armor. It runs down the back line before anyone "
                      "can react.",
            .max_hp = 350.0, .speed = 150.0, .attack_damage = 28.0, .attack_cooldown = 1.2,
            .attack_range = 60.0, .body_radius = 24.0,
            .body_color = rgb(0.65, 0.5, 0.35),
            .tags = {"prehistoric", "melee", "dps", "large"}});
  // Gives 2.0 * 1.5 = 3.0. The factor is applied here and not in the constant, so the Triceratops
  // and the Crocodile stay at 2.0.
  set_looks(*d, "prehistoric_minion2_enemy_hd/", DINO * 1.5, "prehistoric_minion2_enemy.png");
  d->cost = 4;
  rows.push_back(d);

  // The T-Rexes weigh heavily in this fight: with the cap of 3 alive they bring 3 * 350 = 1050
  // health, more than the Golem's own 1000. Raising PREHISTORIC_MINIONS_SUMMON_COUNT would
  // strengthen this boss along with the Shaman and the Witch Doctor.
  d = _def({.id = "prehistoric_golem", .display_name = "Golem", .faction = "Prehistoric",
            .flavor = "A walking mountain that guards the end of the first age. Its core erupts in "
                      "pulses while armored T-Rexes answer its call.",
            .max_hp = 1000.0, .speed = 55.0, .attack_damage = 40.0, .attack_cooldown = 1.5,
            .attack_range = 85.0, .body_radius = 42.0,
            .body_color = rgb(0.55, 0.55, 0.5),
            .tags = {"prehistoric", "melee", "tank", "large", "boss", "summoner"},
            .signature_chips = {_sig_periodic_pulse(3.0),
                                _sig_summon(SIG_SUMMON_SECONDS, "prehistoric_minion2_enemy",
                                            PREHISTORIC_MINIONS_SUMMON_COUNT)}});
  set_looks(*d, "prehistoric_golem_hd/", CUSTOM, "prehistoric_golem.png");
  rows.push_back(d);

  // ---- Medieval ----
  d = _def({.id = "medieval_knight", .display_name = "Knight", .faction = "Medieval",
            .flavor = "A plate-armored defender. Whoever he strikes turns to face him, sparing the "
                      "rest of the squad.",
            .max_hp = 400.0, .speed = 95.0, .attack_damage = 20.0, .attack_cooldown = 1.0,
            .attack_range = 60.0, .body_radius = 22.0,
            .body_color = rgb(0.3, 0.55, 0.95), .tags = {"medieval", "melee", "tank", "large"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_taunt(SIG_TAUNT_DURATION_SECONDS)}});
  set_looks(*d, "medieval_knight_hd/", COMMON, "medieval_knight.png");
  // is_available_def checks this id against the meta record. player_eligible alone says the kind
  // belongs to the player's roster; the unlock id then holds it back until earned. In this table
  // an unlock id repeats the kind's own id, but the two are separate fields and are looked up
  // separately.
  d->unlock_id = "medieval_knight";
  rows.push_back(d);

  // The first-strike multiplier of 1.8 turns the opening 26 into 46.8. With no unlock id set
  // below, the Archer is available from the start, like the Berserker, Barbarian, Shaman and
  // Warrior.
  d = _def({.id = "medieval_archer", .display_name = "Archer", .faction = "Medieval",
            .flavor = "A nimble longbow archer. Her opening arrow lands with extra force.",
            .max_hp = 95.0, .speed = 160.0, .attack_damage = 26.0, .attack_cooldown = 0.7,
            .attack_range = 180.0, .body_radius = 16.0,
            .body_color = rgb(0.9, 0.3, 0.3), .tags = {"medieval", "ranged", "dps", "medium"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_first_strike(SIG_FIRST_STRIKE_DMG_MULTIPLIER)}});
  set_looks(*d, "medieval_archer_hd/", COMMON, "medieval_archer.png");
  set_projectile(*d, {.folder = "arrow/", .scale = 0.7, .speed = 900.0, .rotate = true});
  rows.push_back(d);

  // Two chips on one unit: a Gargoyle with a cap of 1 alive, and a splash of radius 42. The splash
  // constant is shared with the Shotgunner, so changing it retunes both.
  d = _def({.id = "medieval_mage", .display_name = "Mage", .faction = "Medieval",
            .flavor = "A battle mage whose fire bolts splash around the target. She conjures a "
                      "gargoyle to guard her.",
            .max_hp = 90.0, .speed = 110.0, .attack_damage = 29.0, .attack_cooldown = 1.2,
            .attack_range = 190.0, .body_radius = 16.0,
            .body_color = rgb(0.75, 0.4, 0.95),
            .tags = {"medieval", "ranged", "dps", "summoner", "medium"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_summon(SIG_SUMMON_SECONDS, "medieval_minion_elite",
                                            MEDIEVAL_MINIONS_SUMMON_COUNT),
                                _sig_splash(SIG_SPLASH_RADIUS)}});
  set_looks(*d, "medieval_mage_hd/", COMMON, "medieval_mage.png");
  // Rotation is left out and stays false, so the spell picture is not turned the way an arrow is.
  set_projectile(*d, {.folder = "fire_spell/", .scale = 0.7, .speed = 1000.0});
  d->unlock_id = "medieval_mage";
  rows.push_back(d);

  d = _def({.id = "medieval_paladin", .display_name = "Paladin", .faction = "Medieval",
            .flavor = "A sworn soldier of the old order. Steady and well armored, but no great "
                      "threat alone.",
            .max_hp = 200.0, .speed = 115.0, .attack_damage = 13.0, .attack_cooldown = 1.0,
            .attack_range = 52.0, .body_radius = 16.0,
            .body_color = rgb(0.8, 0.55, 0.35), .tags = {"medieval", "melee", "dps", "medium"}});
  set_looks(*d, "medieval_paladin_hd/", COMMON, "medieval_paladin.png");
  d->cost = 2;
  rows.push_back(d);

  // Serves twice: as a wave enemy worth 4 points and as the kind the Dark Lord summons. Changing
  // its health or damage therefore changes that boss fight too.
  d = _def({.id = "medieval_revenant", .display_name = "Revenant", .faction = "Medieval",
            .flavor = "A fallen knight bound to the Dark Lord's will. It shrugs off blows that "
                      "would fell a living man.",
            .max_hp = 350.0, .speed = 95.0, .attack_damage = 18.0, .attack_cooldown = 1.2,
            .attack_range = 52.0, .body_radius = 20.0,
            .body_color = rgb(0.5, 0.45, 0.65), .tags = {"medieval", "melee", "tank", "medium"}});
  set_looks(*d, "medieval_revenant/", COMMON, "medieval_revenant.png");
  d->cost = 4;
  rows.push_back(d);

  // The summon numbers are literals, a 4-second interval and up to 2 alive, so the shared
  // SIG_SUMMON_SECONDS does not reach this row. He is tagged "support" but is not flagged as a
  // healer, so his 10 is ordinary attack damage and his role label reads "Support".
  d = _def({.id = "medieval_dark_wizard", .display_name = "Dark Wizard", .faction = "Medieval",
            .flavor = "A sorcerer who hangs back and fills the field with dark spirits. Silence "
                      "him before the swarm grows.",
            .max_hp = 160.0, .speed = 95.0, .attack_damage = 10.0, .attack_cooldown = 1.2,
            .attack_range = 160.0, .body_radius = 16.0,
            .body_color = rgb(0.45, 0.3, 0.65),
            .tags = {"medieval", "ranged", "support", "summoner", "medium"},
            .signature_chips = {_sig_summon(4.0, "medieval_minion1_enemy", 2)}});
  set_looks(*d, "medieval_dark_wizard_hd/", COMMON, "medieval_dark_wizard.png");
  d->cost = 3;
  rows.push_back(d);

  // Both chips work on fractions of health. With 80 maximum health, a reanimate fraction of 0.5
  // stands for 40 and the enemy unstoppable threshold of 0.3 for 24. Changing max_hp shifts both
  // amounts without touching the chips.
  d = _def({.id = "medieval_ghost_archer", .display_name = "Ghost Archer",
            .faction = "Medieval",
            .flavor = "A spectral bowman who rises once after falling. Badly wounded, it grows "
                      "harder to hurt.",
            .max_hp = 80.0, .speed = 110.0, .attack_damage = 14.0, .attack_cooldown = 1.1,
            .attack_range = 180.0, .body_radius = 16.0,
            .body_color = rgb(0.7, 0.85, 1.0), .tags = {"medieval", "ranged", "dps", "medium"},
            .signature_chips = {_sig_reanimate(SIG_REANIMATE_HP_FRACTION),
                                _sig_unstoppable(SIG_UNSTOPPABLE_HP_THRESHOLD_ENEMY)}});
  set_looks(*d, "medieval_ghost_archer/", 2.2, "medieval_ghost_archer.png");
  set_projectile(*d, {.folder = "arrow/", .scale = 0.6, .speed = 900.0, .rotate = true});
  d->cost = 3;
  rows.push_back(d);

  d = _def({.id = "medieval_minion_elite", .display_name = "Gargoyle", .faction = "Medieval",
            .flavor = "A stone guardian conjured by the Mage. It stands between her and whatever "
                      "comes close.",
            .max_hp = 220.0, .speed = 95.0, .attack_damage = 22.0, .attack_cooldown = 1.3,
            .attack_range = 55.0, .body_radius = 22.0,
            .body_color = rgb(0.65, 0.7, 0.85), .tags = {"medieval", "melee", "tank", "medium"}});
  // Gives 1.5 * 1.25 = 1.875. The Elite Walker uses the same expression, so the two elite minions
  // keep one scale and follow COMMON together.
  set_looks(*d, "medieval_minion_elite/", COMMON * 1.25, "");
  rows.push_back(d);

  // Called up by the Dark Wizard's chip through this id. With his cap of 2 alive, the spirits add
  // at most 140 health to his side at one time.
  d = _def({.id = "medieval_minion1_enemy", .display_name = "Dark Spirit",
            .faction = "Medieval",
            .flavor = "A flitting shade called up by the Dark Wizard. Weak alone, dangerous in a "
                      "cloud.",
            .max_hp = 70.0, .speed = 130.0, .attack_damage = 9.0, .attack_cooldown = 1.0,
            .attack_range = 46.0, .body_radius = 14.0,
            .body_color = rgb(0.4, 0.3, 0.55), .tags = {"medieval", "melee", "dps", "medium"}});
  set_looks(*d, "medieval_minion1_enemy/", COMMON, "medieval_minion1_enemy.png");
  rows.push_back(d);

  // The order of the two summon chips matters. The Revenant's comes first and is the one that
  // runs; swapping them would bring Ghost Archers and leave the Revenant dormant. The pulse and
  // taunt values are literals, so the Knight's taunt of 1.5 seconds can change without touching
  // this boss's 2.0.
  d = _def({.id = "medieval_dark_lord", .display_name = "Dark Lord", .faction = "Medieval",
            .flavor = "The tyrant at the end of the second age. He hurls fire from afar, forces "
                      "challengers to face him and raises revenants to his side.",
            .max_hp = 1100.0, .speed = 55.0, .attack_damage = 35.0, .attack_cooldown = 1.4,
            .attack_range = 220.0, .body_radius = 40.0,
            .body_color = rgb(0.55, 0.3, 0.65),
            .tags = {"medieval", "melee", "tank", "large", "boss", "summoner"},
            .signature_chips = {_sig_periodic_pulse(3.0),
                                _sig_taunt(2.0),
                                _sig_summon(4.0, "medieval_revenant", 1),
                                // Only the first Summon chip of a unit runs, so this one stays dormant.
                                _sig_summon(5.0, "medieval_ghost_archer", 1)}});
  set_looks(*d, "medieval_dark_lord/", 2.5, "medieval_dark_lord.png");
  // The Mage's fire picture at twice her scale, 1.4 against 0.7, and with a speed of 600 against
  // her 1000. The same shot is given to the Unmaker, written out again there, so a change here
  // does not carry over.
  set_projectile(*d, {.folder = "fire_spell/", .scale = 1.4, .speed = 600.0});
  rows.push_back(d);

  // ---- Undead ----
  d = _def({.id = "undead_warrior", .display_name = "Warrior", .faction = "Undead",
            .flavor = "A risen soldier who refuses to fall. Once wounded, blows barely slow him.",
            .max_hp = 240.0, .speed = 95.0, .attack_damage = 17.0, .attack_cooldown = 1.0,
            .attack_range = 56.0, .body_radius = 22.0,
            .body_color = rgb(0.55, 0.7, 0.55), .tags = {"undead", "melee", "tank", "large"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_unstoppable(SIG_UNSTOPPABLE_HP_THRESHOLD_HERO)}});
  // The hero threshold of 0.5 puts the Warrior's unstoppable point at 120 of his 240 health, well
  // above the 0.3 used for the Ghost Archer.
  set_looks(*d, "undead_warrior_hd/", COMMON, "undead_warrior.png");
  rows.push_back(d);

  // The id says archer while the shown name is Plague Bearer; lookups, unlocks and summon chips go
  // by the id. The poison chip's total of 40 damage outweighs the 24 of the hit itself and is
  // twice the 20 given to enemy poisoners.
  d = _def({.id = "undead_archer", .display_name = "Plague Bearer", .faction = "Undead",
            .flavor = "A rotting marksman whose death bolts carry a stacking venom. Targets keep "
                      "dying long after the hit.",
            .max_hp = 120.0, .speed = 145.0, .attack_damage = 24.0, .attack_cooldown = 0.8,
            .attack_range = 175.0, .body_radius = 16.0,
            .body_color = rgb(0.65, 0.45, 0.85), .tags = {"undead", "ranged", "dps", "medium"},
            .player_eligible = PLAYER, .signature_chips = {_sig_poison(SIG_POISON_DAMAGE_HERO)}});
  set_looks(*d, "undead_archer_hd/", CUSTOM, "undead_archer.png");
  set_projectile(*d, {.folder = "death_spell/", .scale = 0.7, .speed = 900.0});
  d->unlock_id = "undead_archer";
  rows.push_back(d);

  // The lifesteal fraction of 0.2 taken on a hit of 25 comes to 5 health. He and the Plague Bearer
  // use the same bolt picture at scale 0.7, with speeds of 950 and 900.
  d = _def({.id = "undead_wizard", .display_name = "Necromancer", .faction = "Undead",
            .flavor = "A death-caster who drinks the life of those he strikes. An elite walker "
                      "shambles along to shield him.",
            .max_hp = 100.0, .speed = 100.0, .attack_damage = 25.0, .attack_cooldown = 1.4,
            .attack_range = 185.0, .body_radius = 16.0,
            .body_color = rgb(0.4, 0.85, 0.55),
            .tags = {"undead", "ranged", "dps", "summoner", "medium"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_summon(SIG_SUMMON_SECONDS, "undead_minion_elite",
                                            UNDEAD_MINIONS_SUMMON_COUNT),
                                _sig_lifesteal(SIG_LIFESTEAL_FRACTION)}});
  set_looks(*d, "undead_wizard_hd/", COMMON, "undead_wizard.png");
  set_projectile(*d, {.folder = "death_spell/", .scale = 0.7, .speed = 950.0});
  d->unlock_id = "undead_wizard";
  rows.push_back(d);

  // The threshold is written as a literal 0.5, which is 110 of 220 health. It happens to equal the
  // hero constant but is not tied to it, so retuning the Warrior leaves the Walker alone.
  d = _def({.id = "undead_walker", .display_name = "Walker", .faction = "Undead",
            .flavor = "A bloated corpse that shuffles forward without pause. The more it is hurt, "
                      "the less it seems to notice.",
            .max_hp = 220.0, .speed = 65.0, .attack_damage = 12.0, .attack_cooldown = 1.4,
            .attack_range = 58.0, .body_radius = 26.0,
            .body_color = rgb(0.75, 0.35, 0.55), .tags = {"undead", "melee", "tank", "large"},
            .signature_chips = {_sig_unstoppable(0.5)}});
  set_looks(*d, "undead_walker/", COMMON, "undead_walker.png");
  d->cost = 2;
  rows.push_back(d);

  // Most of the harm sits in the chip: 20 poison damage in total against 14 for the hit. The
  // constant is shared with the Hazmat and the Undead rift anchor.
  d = _def({.id = "undead_spitter", .display_name = "Bile Spitter", .faction = "Undead",
            .flavor = "A ghoul that lobs acid from a distance. Its bile keeps burning after it "
                      "lands.",
            .max_hp = 75.0, .speed = 95.0, .attack_damage = 14.0, .attack_cooldown = 1.0,
            .attack_range = 150.0, .body_radius = 15.0,
            .body_color = rgb(0.55, 0.8, 0.35), .tags = {"undead", "ranged", "dps", "medium"},
            .signature_chips = {_sig_poison(SIG_POISON_DAMAGE_ENEMY)}});
  set_looks(*d, "undead_spitter/", COMMON, "undead_spitter.png");
  set_projectile(*d, {.folder = "acid/", .scale = 1.0, .speed = 850.0});
  d->cost = 2;
  rows.push_back(d);

  // The burst radius of 80 is twice the attack range of 40, so a unit can stand outside its bite
  // and still be inside the blast. No cost is set, which makes it a 1-point enemy.
  d = _def({.id = "undead_exploder", .display_name = "Exploder", .faction = "Undead",
            .flavor = "A swollen runner that sprints at the squad. Kill it at range: it bursts "
                      "when it dies.",
            .max_hp = 50.0, .speed = 170.0, .attack_damage = 8.0, .attack_cooldown = 1.0,
            .attack_range = 40.0, .body_radius = 14.0,
            .body_color = rgb(0.95, 0.45, 0.25), .tags = {"undead", "melee", "dps", "small"},
            .signature_chips = {_sig_explode(80.0)}});
  set_looks(*d, "undead_exploder/", COMMON, "undead_exploder.png");
  rows.push_back(d);

  // Heals through the flag alone and carries no chip, so attack_damage is the health restored, 10
  // per heal. The flag also makes the role label "Healer", ahead of the "support" tag.
  d = _def({.id = "undead_priest", .display_name = "Priest", .faction = "Undead",
            .flavor = "A grave priest who patches up the dead around him. Take him out first or "
                      "fight the same corpses twice.",
            .max_hp = 140.0, .speed = 70.0, .attack_damage = 10.0, .attack_cooldown = 1.5,
            .attack_range = 90.0, .body_radius = 16.0,
            .body_color = rgb(0.75, 0.65, 0.95),
            .tags = {"undead", "ranged", "support", "medium"},
            .is_healer = HEALER});
  set_looks(*d, "undead_priest/", COMMON, "undead_priest.png");
  d->cost = 3;
  rows.push_back(d);

  // Reanimate at 0.5 stands for 140 of 280 health, so counting the second life the squad has to
  // remove 420 in total. That helps explain the cost of 4 for a unit with fewer points of health
  // than the Ogre at nearly the same number.
  d = _def({.id = "undead_dark_knight", .display_name = "Dark Knight", .faction = "Undead",
            .flavor = "A cursed champion in black steel. Cut him down and he rises once more.",
            .max_hp = 280.0, .speed = 110.0, .attack_damage = 22.0, .attack_cooldown = 1.0,
            .attack_range = 56.0, .body_radius = 22.0,
            .body_color = rgb(0.45, 0.3, 0.55), .tags = {"undead", "melee", "dps", "medium"},
            .signature_chips = {_sig_reanimate(SIG_REANIMATE_HP_FRACTION)}});
  set_looks(*d, "undead_dark_knight/", COMMON, "undead_dark_knight.png");
  d->cost = 4;
  rows.push_back(d);

  d = _def({.id = "undead_plague_brute", .display_name = "Plague Brute", .faction = "Undead",
            .flavor = "A hulking carrier of rot. When it falls it leaves a poison cloud over its "
                      "corpse.",
            .max_hp = 220.0, .speed = 80.0, .attack_damage = 18.0, .attack_cooldown = 1.2,
            .attack_range = 56.0, .body_radius = 24.0,
            .body_color = rgb(0.4, 0.65, 0.35), .tags = {"undead", "melee", "tank", "large"},
            .signature_chips = {_sig_plague(SIG_PLAGUE_RADIUS)}});
  // The folder and portrait are named undead_brute while the id is undead_plague_brute. Only the
  // first word of the id is used for the path, so the names after it are free to differ.
  set_looks(*d, "undead_brute/", COMMON, "undead_brute.png");
  d->cost = 3;
  rows.push_back(d);

  // The Necromancer's summon names this id and allows one alive at a time. Its combat values are
  // close to the Gargoyle's, with the same 220 health, 22 damage and 1.3 cooldown, but it walks at
  // 70 instead of 95.
  d = _def({.id = "undead_minion_elite", .display_name = "Elite Walker", .faction = "Undead",
            .flavor = "A hardened corpse raised by the Necromancer. It keeps the front busy while "
                      "its master casts.",
            .max_hp = 220.0, .speed = 70.0, .attack_damage = 22.0, .attack_cooldown = 1.3,
            .attack_range = 55.0, .body_radius = 22.0,
            .body_color = rgb(0.55, 0.35, 0.75), .tags = {"undead", "melee", "tank", "large"}});
  set_looks(*d, "undead_minion_elite/", COMMON * 1.25, "");
  rows.push_back(d);

  d = _def({.id = "undead_mini_spider", .display_name = "Mini Spider", .faction = "Undead",
            .flavor = "A red spiderling with a venomous bite. Even its death leaves a small puff "
                      "of poison.",
            .max_hp = 50.0, .speed = 145.0, .attack_damage = 30.0, .attack_cooldown = 1.2,
            .attack_range = 60.0, .body_radius = 50.0,
            .body_color = rgb(0.75, 0.2, 0.2), .tags = {"undead", "melee", "dps", "small"},
            .signature_chips = {_sig_poison(10.0), _sig_plague(20.0)}});
  // The same sheets and portrait as the Brood Mother, told apart by scale: 1.0 here, 2.5 there.
  // Replacing the pictures changes both kinds.
  set_looks(*d, "undead_red_spider_hd/", 1.0, "undead_red_spider.png");
  // Needed by each kind that uses the red spider sheets. Without it the record would keep the
  // default row order and show the spider facing the opposite way.
  set_spider_animation(*d);
  rows.push_back(d);

  // Built on the spiderling's values for speed, damage, cooldown, range and body radius, with 1200
  // health instead of 50 and a poison total of 60 instead of 10. Her summon chip has a 2-second
  // interval and a cap of 10, so a full brood adds 500 health.
  d = _def({.id = "undead_giant_spider", .display_name = "Brood Mother", .faction = "Undead",
            .flavor = "The vast spider queen at the end of the third age. Her brood pours out "
                      "endlessly and her corpse poisons the ground.",
            .max_hp = 1200.0, .speed = 145.0, .attack_damage = 30.0, .attack_cooldown = 1.2,
            .attack_range = 60.0, .body_radius = 50.0,
            .body_color = rgb(0.75, 0.2, 0.2),
            .tags = {"undead", "melee", "dps", "large", "boss", "summoner"},
            .signature_chips = {_sig_poison(60.0),
                                _sig_plague(SIG_PLAGUE_RADIUS),
                                _sig_summon(2.0, "undead_mini_spider", 10)}});
  set_looks(*d, "undead_red_spider_hd/", 2.5, "undead_red_spider.png");
  set_spider_animation(*d);
  rows.push_back(d);

  // ---- Modern ----
  d = _def({.id = "modern_slayer", .display_name = "Slayer", .faction = "Modern",
            .flavor = "A chainsaw-wielding bruiser who tears through the front line. Every kill "
                      "patches him back up.",
            .max_hp = 270.0, .speed = 90.0, .attack_damage = 40.0, .attack_cooldown = 1.4,
            .attack_range = 50.0, .body_radius = 18.0,
            .body_color = rgb(0.85, 0.3, 0.25), .tags = {"modern", "melee", "dps", "medium"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_kill_heal(SIG_BLOODTHIRST_FRACTION)}});
  // Another folder that does not follow the id: the sheets are under modern_chainsaw_guy, the
  // portrait under modern_slayer.
  set_looks(*d, "modern_chainsaw_guy/", CUSTOM, "modern_slayer.png");
  d->unlock_id = "modern_slayer";
  rows.push_back(d);

  // Tagged "ranged" with a reach of 140, but no shot is set, so his attacks are not shown as
  // projectiles. The "tank" tag gives him the role label "Defender".
  d = _def({.id = "modern_riot_shield", .display_name = "Riot Shield", .faction = "Modern",
            .flavor = "A riot officer behind a heavy shield. Allies near him take less damage.",
            .max_hp = 320.0, .speed = 90.0, .attack_damage = 18.0, .attack_cooldown = 1.0,
            .attack_range = 140.0, .body_radius = 22.0,
            .body_color = rgb(0.45, 0.55, 0.8), .tags = {"modern", "ranged", "tank", "large"},
            .player_eligible = PLAYER, .signature_chips = {_sig_aegis(SIG_AEGIS_RADIUS)}});
  set_looks(*d, "modern_riot_shield_hd/", CUSTOM, "modern_riot_shield.png");
  d->unlock_id = "modern_riot_shield";
  rows.push_back(d);

  // The reach of 290 is the longest in the table; the Riot Captain follows with 260. The
  // first-strike multiplier is the Archer's, so his opening shot of 30 becomes 54, and retuning
  // the constant affects both.
  d = _def({.id = "modern_marksman", .display_name = "Marksman", .faction = "Modern",
            .flavor = "A sniper with the longest reach on the field. His first shot hits hardest.",
            .max_hp = 95.0, .speed = 110.0, .attack_damage = 30.0, .attack_cooldown = 1.6,
            .attack_range = 290.0, .body_radius = 15.0,
            .body_color = rgb(0.45, 0.55, 0.4), .tags = {"modern", "ranged", "dps", "medium"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_first_strike(SIG_FIRST_STRIKE_DMG_MULTIPLIER)}});
  set_looks(*d, "modern_marksman/", CUSTOM, "modern_marksman.png");
  d->unlock_id = "modern_marksman";
  rows.push_back(d);

  // Keeps the default cost of 1 and also serves as the Riot Captain's summoned kind, by this id.
  // Stronger Looters therefore mean both harder waves and a harder boss.
  d = _def({.id = "modern_looter", .display_name = "Looter", .faction = "Modern",
            .flavor = "A street scavenger with a crowbar. The Riot Captain sends them in by the "
                      "pair.",
            .max_hp = 85.0, .speed = 125.0, .attack_damage = 10.0, .attack_cooldown = 1.0,
            .attack_range = 50.0, .body_radius = 15.0,
            .body_color = rgb(0.65, 0.55, 0.45), .tags = {"modern", "melee", "dps", "medium"}});
  set_looks(*d, "modern_looter/", CUSTOM, "modern_looter.png");
  rows.push_back(d);

  d = _def({.id = "modern_shotgunner", .display_name = "Shotgunner", .faction = "Modern",
            .flavor = "A close-range gunner whose spread catches everyone around the target.",
            .max_hp = 110.0, .speed = 100.0, .attack_damage = 22.0, .attack_cooldown = 1.5,
            .attack_range = 90.0, .body_radius = 18.0,
            .body_color = rgb(0.4, 0.4, 0.45), .tags = {"modern", "ranged", "dps", "medium"},
            .signature_chips = {_sig_splash(SIG_SPLASH_RADIUS)}});
  set_looks(*d, "modern_shotgunner/", CUSTOM, "modern_shotgunner.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def({.id = "modern_hazmat", .display_name = "Hazmat", .faction = "Modern",
            .flavor = "A suited sprayer who coats the squad in toxic mist. The poison stacks with "
                      "every hit.",
            .max_hp = 85.0, .speed = 100.0, .attack_damage = 12.0, .attack_cooldown = 1.1,
            .attack_range = 160.0, .body_radius = 15.0,
            .body_color = rgb(0.85, 0.85, 0.3), .tags = {"modern", "ranged", "dps", "medium"},
            .signature_chips = {_sig_poison(SIG_POISON_DAMAGE_ENEMY)}});
  set_looks(*d, "modern_hazmat/", CUSTOM, "modern_hazmat.png");
  d->cost = 3;
  rows.push_back(d);

  // The splash radius is a literal 70, wider than the shared 42, so the Mage and the Shotgunner
  // can be retuned without changing the grenades.
  d = _def({.id = "modern_grenadier", .display_name = "Grenadier", .faction = "Modern",
            .flavor = "A soldier who lobs grenades over the front line. The blasts punish squads "
                      "that bunch up.",
            .max_hp = 80.0, .speed = 90.0, .attack_damage = 18.0, .attack_cooldown = 1.7,
            .attack_range = 210.0, .body_radius = 15.0,
            .body_color = rgb(0.5, 0.55, 0.35), .tags = {"modern", "ranged", "dps", "medium"},
            .signature_chips = {_sig_splash(70.0)}});
  set_looks(*d, "modern_grenadier/", CUSTOM, "modern_grenadier.png");
  // The one shot in the table with an arc and an impact burst. A lob height of 100 lifts it off
  // the straight path, and its speed of 400 is the lowest of the shots here. The impact scale is
  // separate from the grenade's own 0.8.
  set_projectile(*d, {.folder = "grenade/", .scale = 0.8, .speed = 400.0, .lob_height = 100.0,
                      .impact_folder = "fire_aoe/", .impact_scale = 0.4});
  d->cost = 3;
  rows.push_back(d);

  // Heals in two ways: the healer flag turns her 8 into health per heal, and the aura chip adds
  // its own healing on a 1-second interval. Removing one leaves the other working.
  d = _def({.id = "modern_paramedic", .display_name = "Paramedic", .faction = "Modern",
            .flavor = "A fast-moving medic who keeps the enemy line alive. Her aura heals everyone "
                      "around her.",
            .max_hp = 115.0, .speed = 180.0, .attack_damage = 8.0, .attack_cooldown = 1.0,
            .attack_range = 150.0, .body_radius = 14.0,
            .body_color = rgb(0.45, 0.95, 0.55),
            .tags = {"modern", "ranged", "support", "medium"},
            .is_healer = HEALER,
            .signature_chips = {_sig_heal_aura(SIG_HEAL_AURA_INTERVAL_SECONDS)}});
  set_looks(*d, "modern_paramedic_hd/", CUSTOM, "modern_paramedic.png");
  d->cost = 3;
  rows.push_back(d);

  // Follows the Dark Lord's pattern of pulse, taunt and summon, with the same literal 3.0 and 2.0.
  // The summon uses the shared 6-second interval and its own cap of 2 Looters.
  d = _def({.id = "modern_riot_captain", .display_name = "Riot Captain", .faction = "Modern",
            .flavor = "The commander at the end of the fourth age. He draws every eye, shakes the "
                      "ground in pulses and calls looters to the riot.",
            .max_hp = 1250.0, .speed = 55.0, .attack_damage = 35.0, .attack_cooldown = 1.4,
            .attack_range = 260.0, .body_radius = 40.0,
            .body_color = rgb(0.3, 0.35, 0.55),
            .tags = {"modern", "ranged", "tank", "large", "boss", "summoner"},
            .signature_chips = {_sig_periodic_pulse(3.0),
                                _sig_taunt(2.0),
                                _sig_summon(SIG_SUMMON_SECONDS, "modern_looter", 2)}});
  set_looks(*d, "modern_riot_captain/", CUSTOM, "modern_riot_captain.png");
  rows.push_back(d);

  // ---- Ondrith: the rift anchors and the final boss ----
  d = _def({.id = "ondrith_anchor_modern", .display_name = "Rift Anchor: Modern",
            .faction = "Ondrith",
            .flavor = "An obelisk pinning the modern age to the rift. It cannot move, but its core "
                      "pulses with raw energy.",
            .max_hp = 450.0, .speed = 0.0, .attack_damage = 0.0, .attack_cooldown = 1.0,
            .attack_range = 60.0, .body_radius = 48.0,
            .body_color = rgb(0.35, 0.75, 0.92),
            .tags = {"modern", "large", "boss", "rift_anchor"},
            .signature_chips = {_sig_periodic_pulse(3.0)}});
  // Like the other three anchors, it has speed 0 and stays where it is placed. None of their tags
  // is a role tag, so unit_role_label returns an empty text. The era tag "modern" is kept apart
  // from the faction "Ondrith", and tag lookups such as basic_minion_for_tags go by the tag.
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-1.png");
  rows.push_back(d);

  // The plain one of the four: no attack damage and no chips, just 450 health to work through.
  d = _def({.id = "ondrith_anchor_prehistoric", .display_name = "Rift Anchor: Prehistoric",
            .faction = "Ondrith",
            .flavor = "An obelisk pinning the first age to the rift. It does nothing but endure, "
                      "shielding the Unmaker while it stands.",
            .max_hp = 450.0, .speed = 0.0, .attack_damage = 0.0, .attack_cooldown = 1.0,
            .attack_range = 60.0, .body_radius = 48.0,
            .body_color = rgb(0.9, 0.55, 0.25),
            .tags = {"prehistoric", "large", "boss", "rift_anchor"}});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-2.png");
  rows.push_back(d);

  // The one anchor with attack damage of its own, 25 within a reach of 60. Since its body radius
  // is already 48, that reach is short.
  d = _def({.id = "ondrith_anchor_medieval", .display_name = "Rift Anchor: Medieval",
            .faction = "Ondrith",
            .flavor = "An obelisk pinning the medieval age to the rift. It strikes at whoever "
                      "comes near and demands their attention.",
            .max_hp = 450.0, .speed = 0.0, .attack_damage = 25.0, .attack_cooldown = 1.0,
            .attack_range = 60.0, .body_radius = 48.0,
            .body_color = rgb(0.85, 0.72, 0.35),
            .tags = {"medieval", "large", "boss", "rift_anchor"},
            .signature_chips = {_sig_taunt(2.0)}});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-3.png");
  rows.push_back(d);

  // Attack damage is 0; what sets this anchor apart is the poison chip, with the enemy total of
  // 20.
  d = _def({.id = "ondrith_anchor_undead", .display_name = "Rift Anchor: Undead",
            .faction = "Ondrith",
            .flavor = "An obelisk pinning the age of the dead to the rift. Its touch leaves a "
                      "lingering venom.",
            .max_hp = 450.0, .speed = 0.0, .attack_damage = 0.0, .attack_cooldown = 1.0,
            .attack_range = 60.0, .body_radius = 48.0,
            .body_color = rgb(0.45, 0.8, 0.55),
            .tags = {"undead", "large", "boss", "rift_anchor"},
            .signature_chips = {_sig_poison(SIG_POISON_DAMAGE_ENEMY)}});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-4.png");
  rows.push_back(d);

  // Carries no era tag, so basic_minion_for_tags would return an empty text for it. Unlike the
  // anchors it does move, at a slow 12 pixels per second, and it is drawn from sprite sheets
  // instead of a custom visual.
  d = _def({.id = "ondrith_unmaker", .display_name = "The Unmaker", .faction = "Ondrith",
            .flavor = "The will at the heart of the rift, where every age meets. Shielded while "
                      "any anchor stands, it burns the field with fire and pulses of ruin.",
            .max_hp = 1500.0, .speed = 12.0, .attack_damage = 55.0, .attack_cooldown = 1.5,
            .attack_range = 200.0, .body_radius = 40.0,
            .body_color = rgb(0.55, 0.3, 0.65), .tags = {"ranged", "tank", "large", "boss"},
            .signature_chips = {_sig_periodic_pulse(4.0)}});
  // The largest sprite scale in the table, ahead of the T-Rex at 3.0 and the other big bosses at
  // 2.5.
  set_looks(*d, "ondrith_unmaker/", 3.5, "ondrith_unmaker.png");
  set_projectile(*d, {.folder = "fire_spell/", .scale = 1.4, .speed = 600.0});
  rows.push_back(d);

  // ---- Gauntlet ----
  d = _def({.id = "gauntlet_harvester_boss", .display_name = "Harvester", .faction = "Gauntlet",
            .flavor = "The champion waiting at the end of the boss gauntlet. It drags the weak "
                      "into reach, throws the strong aside and fights harder once wounded.",
            .max_hp = 1400.0, .speed = 55.0, .attack_damage = 45.0, .attack_cooldown = 1.4,
            .attack_range = 120.0, .body_radius = 42.0,
            .body_color = rgb(0.55, 0.75, 0.3), .tags = {"large", "boss"},
            .signature_chips = {_sig_harvest(SIG_HARVEST_INTERVAL),
                                _sig_second_wind(SIG_SECOND_WIND_THRESHOLD)}});
  // Shares its sheets and portrait with the playable Harvester below, drawn at 2.5 instead of 2.0.
  // Both also show the same display name, so the id is what tells them apart, and get_by_id needs
  // the "_boss" ending to reach this one. Second wind at 0.5 stands for 700 of its 1400 health.
  set_looks(*d, "gauntlet_harvester/", 2.5, "gauntlet_harvester.png");
  rows.push_back(d);

  // ---- Unlocked ----
  d = _def({.id = "gauntlet_harvester", .display_name = "Harvester", .faction = "Unlocked",
            .flavor = "The gauntlet's champion, tamed. It pulls the weakest foe in, keeps the "
                      "strongest at bay and digs in when hurt.",
            .max_hp = 450.0, .speed = 90.0, .attack_damage = 26.0, .attack_cooldown = 1.3,
            .attack_range = 60.0, .body_radius = 22.0,
            .body_color = rgb(0.55, 0.75, 0.3), .tags = {"unlocked", "melee", "tank", "large"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_harvest(SIG_HARVEST_INTERVAL),
                                _sig_second_wind(SIG_SECOND_WIND_THRESHOLD)}});
  // The same two chips as the boss version, with the same constants, so tuning one tunes both. The
  // threshold of 0.5 now stands for 225 of 450 health.
  set_looks(*d, "gauntlet_harvester/", CUSTOM, "gauntlet_harvester.png");
  d->unlock_id = "gauntlet_harvester";
  rows.push_back(d);

  // A pierce fraction of 0.6 on 22 damage is 13.2 for those behind the target. The cooldown of 0.6
  // is the shortest in the table. The tag "unlocked" lets the developer switch in is_available_def
  // open this kind without its unlock.
  d = _def({.id = "xeno_beamer", .display_name = "Beamer", .faction = "Unlocked",
            .flavor = "A cross-era duelist whose strikes cut straight through. Anyone lined up "
                      "behind the target is hit too.",
            .max_hp = 230.0, .speed = 175.0, .attack_damage = 22.0, .attack_cooldown = 0.6,
            .attack_range = 50.0, .body_radius = 16.0,
            .body_color = rgb(0.35, 0.7, 0.95), .tags = {"unlocked", "melee", "dps", "medium"},
            .player_eligible = PLAYER,
            .signature_chips = {_sig_beam_pierce(SIG_BEAM_PIERCE_FRACTION)}});
  set_looks(*d, "xeno_beamer/", CUSTOM, "xeno_beamer.png");
  d->unlock_id = "xeno_beamer";
  rows.push_back(d);

  // A literal 3.0 instead of the shared 1.8: the opening strike goes from 35 to 105, against 46.8
  // for the Archer.
  d = _def({.id = "xeno_assassin", .display_name = "Assassin", .faction = "Unlocked",
            .flavor = "A fast, fragile killer. Her opening strike can end a fight before it "
                      "starts.",
            .max_hp = 130.0, .speed = 200.0, .attack_damage = 35.0, .attack_cooldown = 1.2,
            .attack_range = 55.0, .body_radius = 14.0,
            .body_color = rgb(0.55, 0.3, 0.85), .tags = {"unlocked", "melee", "dps", "small"},
            .player_eligible = PLAYER, .signature_chips = {_sig_first_strike(3.0)}});
  set_looks(*d, "xeno_assassin/", CUSTOM, "xeno_assassin.png");
  d->unlock_id = "xeno_assassin";
  rows.push_back(d);

  // The split count is a whole number, here 2 copies. It comes from a shared constant that no
  // other row uses at present.
  d = _def({.id = "xeno_splitter", .display_name = "Splitter", .faction = "Unlocked",
            .flavor = "A cross-era anomaly that refuses to stay dead. Destroy it and smaller "
                      "copies carry on the fight.",
            .max_hp = 300.0, .speed = 85.0, .attack_damage = 18.0, .attack_cooldown = 1.1,
            .attack_range = 52.0, .body_radius = 22.0,
            .body_color = rgb(0.55, 0.8, 0.4), .tags = {"unlocked", "melee", "tank", "large"},
            .player_eligible = PLAYER, .signature_chips = {_sig_split(SIG_SPLIT_COPIES)}});
  set_looks(*d, "xeno_splitter/", CUSTOM, "xeno_splitter.png");
  d->unlock_id = "xeno_splitter";
  rows.push_back(d);

  // The "support" tag gives the role label "Support", but without the healer flag the 16 is attack
  // damage. The freeze radius of 90 is smaller than the reach of 150.
  d = _def({.id = "xeno_frost_mage", .display_name = "Frost Mage", .faction = "Unlocked",
            .flavor = "A ranged caster whose bolts freeze the target and everyone near it in "
                      "place.",
            .max_hp = 150.0, .speed = 120.0, .attack_damage = 16.0, .attack_cooldown = 1.3,
            .attack_range = 150.0, .body_radius = 14.0,
            .body_color = rgb(0.55, 0.85, 1.0),
            .tags = {"unlocked", "ranged", "support", "medium"},
            .player_eligible = PLAYER, .signature_chips = {_sig_freeze(SIG_FREEZE_RADIUS)}});
  set_looks(*d, "xeno_frost_mage/", CUSTOM, "xeno_frost_mage.png");
  d->unlock_id = "xeno_frost_mage";
  rows.push_back(d);

  // Nearly the Frost Mage's body: same health, speed, cooldown, range and radius, with 18 damage
  // instead of 16. The chip is what separates the two, here a damage cut given as a literal 0.25.
  d = _def({.id = "xeno_hex_weaver", .display_name = "Hex Weaver", .faction = "Unlocked",
            .flavor = "A curse-caster who weakens whatever she strikes. Hexed foes deal far less "
                      "damage.",
            .max_hp = 150.0, .speed = 120.0, .attack_damage = 18.0, .attack_cooldown = 1.3,
            .attack_range = 150.0, .body_radius = 14.0,
            .body_color = rgb(0.65, 0.25, 0.75),
            .tags = {"unlocked", "ranged", "support", "medium"},
            .player_eligible = PLAYER, .signature_chips = {_sig_hex(0.25)}});
  set_looks(*d, "xeno_hex_weaver/", CUSTOM, "xeno_hex_weaver.png");
  d->unlock_id = "xeno_hex_weaver";
  rows.push_back(d);

  // player_eligible is left out, so player_eligible_ids skips the Rider. The unlock id below is
  // still honoured by is_available_def, which does not look at eligibility, so a caller building a
  // roster has to ask both questions.
  d = _def({.id = "xeno_rider", .display_name = "Rider", .faction = "Unlocked",
            .flavor = "A mounted raider who never stops charging. Every hit knocks the target "
                      "flying.",
            .max_hp = 300.0, .speed = 180.0, .attack_damage = 32.0, .attack_cooldown = 1.1,
            .attack_range = 55.0, .body_radius = 26.0,
            .body_color = rgb(0.75, 0.55, 0.2), .tags = {"unlocked", "melee", "dps", "large"},
            .signature_chips = {_sig_charge_knockback(SIG_RIDER_KNOCKBACK_DISTANCE)}});
  set_looks(*d, "xeno_rider/", CUSTOM, "");
  d->unlock_id = "xeno_rider";
  rows.push_back(d);

  // The order of the push_back calls is the table order that all() exposes, so moving a row block
  // moves the kind in each list built from it.
  return rows;
}
