// The 55 unit kinds, in table order. The order matters: the roster, the recruit screen and the
// generated waves' enemy pool all list kinds in it. Building the table loads no asset.
#include <memory>

#include "data/unit_catalog.h"

namespace {

using C = UnitCatalog;

eng::Color rgb(double r, double g, double b) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

// The group folder is the first word of the id ("xeno_beamer" -> "xeno").
std::string group_of(const std::string& id) { return id.substr(0, id.find('_')); }

// Sprite folder and portrait under the kind's group folder; an empty portrait means none.
void set_looks(UnitDef& d, const std::string& sprite_folder, double scale,
               const std::string& portrait_file) {
  const std::string base = std::string(C::CHARACTERS_ROOT) + group_of(d.id);
  d.animation_dir = base + "/sprites/" + sprite_folder;
  d.anim_sprite_scale = scale;
  d.portrait_path = portrait_file.empty() ? "" : base + "/portraits/" + portrait_file;
}

void set_projectile(UnitDef& d, const std::string& folder, double scale, double speed,
                    bool rotate = false, double lob_height = 0.0,
                    const std::string& impact_folder = "", double impact_scale = 1.0) {
  d.projectile_dir = std::string(C::PROJECTILES_ROOT) + folder;
  d.projectile_scale = scale;
  d.projectile_speed = speed;
  d.projectile_rotate = rotate;
  d.projectile_lob_height = lob_height;
  d.impact_dir = impact_folder.empty() ? "" : std::string(C::PROJECTILES_ROOT) + impact_folder;
  d.impact_scale = impact_scale;
}

// The rift anchors draw through their own visual and keep the default sprite scale.
void set_anchor_looks(UnitDef& d, const std::string& portrait_path) {
  d.custom_visual_script = C::RIFT_ANCHOR_VISUAL;
  d.portrait_path = portrait_path;
}

// The spider sheets hold each facing half a turn away from the usual row.
void set_spider_animation(UnitDef& d) {
  d.anim_fps_scale = 2.5;
  d.row_by_dir = {4, 5, 6, 7, 0, 1, 2, 3};
}

}  // namespace

UnitDefRef UnitCatalog::_def(const std::string& id, const std::string& display_name,
                             const std::string& faction, const std::string& flavor,
                             double max_hp, double speed, double attack_damage,
                             double attack_cooldown, double attack_range, double body_radius,
                             eng::Color body_color, const std::vector<std::string>& tags,
                             bool player_eligible, bool is_healer,
                             const std::vector<ChipRef>& signature_chips) {
  auto d = std::make_shared<UnitDef>();
  d->id = id;
  d->display_name = display_name;
  d->faction = faction;
  d->flavor = flavor;
  d->max_hp = max_hp;
  d->speed = speed;
  d->attack_damage = attack_damage;
  d->attack_cooldown = attack_cooldown;
  d->attack_range = attack_range;
  d->body_radius = body_radius;
  d->body_color = body_color;
  d->tags = tags;
  d->player_eligible = player_eligible;
  d->is_healer = is_healer;
  d->signature_chips = signature_chips;
  return d;
}

std::vector<UnitDefRef> UnitCatalog::_build_all() {
  constexpr double COMMON = COMMON_SCALE_FACTOR;
  constexpr double CUSTOM = CUSTOMIZER_SCALE_FACTOR;
  constexpr double DINO = DINO_ELITE_ANIM_SCALE;
  constexpr bool PLAYER = true;
  constexpr bool HEALER = true;

  std::vector<UnitDefRef> rows;
  rows.reserve(55);
  UnitDefRef d;

  // ---- Prehistoric ----
  d = _def("prehistoric_berserker", "Berserker", "Prehistoric",
           "A frenzied axe-fighter who dives into the thick of the fight. His blows arc from one "
           "foe to the next.",
           200.0, 165.0, 22.0, 0.7, 50.0, 16.0, rgb(0.85, 0.35, 0.25),
           {"prehistoric", "melee", "dps", "medium"}, PLAYER, false, {_sig_chain(SIG_CHAIN_HOPS)});
  set_looks(*d, "prehistoric_berserker_hd/", COMMON, "prehistoric_berserker.png");
  rows.push_back(d);

  d = _def("prehistoric_barbarian", "Barbarian", "Prehistoric",
           "A slow, hulking brawler who holds the front line. Each swing hurts everyone crowding "
           "his target.",
           320.0, 70.0, 26.0, 1.3, 58.0, 22.0, rgb(0.65, 0.45, 0.25),
           {"prehistoric", "melee", "tank", "large"}, PLAYER, false,
           {_sig_savage_swing(SIG_SAVAGE_SWING_RADIUS)});
  set_looks(*d, "prehistoric_barbarian_hd/", CUSTOM, "prehistoric_barbarian.png");
  rows.push_back(d);

  d = _def("prehistoric_shaman", "Shaman", "Prehistoric",
           "A tribal healer who mends the squad from the back line. Every few seconds she calls a "
           "triceratops to fight at her side.",
           110.0, 110.0, 14.0, 1.4, 180.0, 16.0, rgb(0.45, 0.8, 0.55),
           {"prehistoric", "ranged", "support", "summoner", "medium"}, PLAYER, HEALER,
           {_sig_summon(SIG_SUMMON_SECONDS, "prehistoric_minion_elite",
                        PREHISTORIC_MINIONS_SUMMON_COUNT)});
  set_looks(*d, "prehistoric_shaman_hd/", COMMON, "prehistoric_shaman.png");
  rows.push_back(d);

  d = _def("prehistoric_nomad", "Nomad", "Prehistoric",
           "A wandering hunter with a stone club. Cheap and quick, nomads arrive in numbers.",
           90.0, 130.0, 10.0, 0.9, 50.0, 14.0, rgb(0.8, 0.6, 0.3),
           {"prehistoric", "melee", "dps", "medium"});
  set_looks(*d, "prehistoric_nomad_hd/", COMMON, "prehistoric_nomad.png");
  rows.push_back(d);

  d = _def("prehistoric_bowman", "Bowman", "Prehistoric",
           "A fragile archer who peppers the squad from range. Close the distance and he folds.",
           65.0, 130.0, 11.0, 1.0, 180.0, 13.0, rgb(0.7, 0.55, 0.35),
           {"prehistoric", "ranged", "dps", "small"});
  set_looks(*d, "prehistoric_bowman_hd/", COMMON, "prehistoric_bowman.png");
  set_projectile(*d, "arrow/", 0.6, 900.0, true);
  d->cost = 2;
  rows.push_back(d);

  d = _def("prehistoric_ogre", "Ogre", "Prehistoric",
           "A lumbering brute that soaks up punishment. It hits hard, but slowly.",
           280.0, 80.0, 26.0, 1.4, 60.0, 24.0, rgb(0.55, 0.5, 0.35),
           {"prehistoric", "melee", "tank", "large"});
  set_looks(*d, "prehistoric_ogre_hd/", 1.1, "prehistoric_ogre.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("prehistoric_witchdoctor", "Witch Doctor", "Prehistoric",
           "An enemy healer who keeps the horde standing. Left alone, she raises a pack of armored "
           "crocodiles.",
           130.0, 80.0, 8.0, 1.4, 150.0, 16.0, rgb(0.55, 0.8, 0.45),
           {"prehistoric", "ranged", "support", "summoner", "medium"}, false, HEALER,
           {_sig_summon(SIG_SUMMON_SECONDS, "prehistoric_minion1_enemy",
                        PREHISTORIC_MINIONS_SUMMON_COUNT)});
  set_looks(*d, "prehistoric_witchdoctor_hd/", COMMON, "prehistoric_witchdoctor.png");
  d->cost = 4;
  rows.push_back(d);

  d = _def("prehistoric_minion_elite", "Triceratops", "Prehistoric",
           "A horned beast called by the Shaman. It plants itself in front of the squad and takes "
           "the hits.",
           220.0, 90.0, 22.0, 1.3, 52.0, 22.0, rgb(0.55, 0.75, 0.45),
           {"prehistoric", "melee", "tank", "large"});
  set_looks(*d, "prehistoric_minion_elite_hd/", DINO, "");
  rows.push_back(d);

  d = _def("prehistoric_minion1_enemy", "Armored Crocodile", "Prehistoric",
           "A plated crocodile that crawls toward the squad. Slow, stubborn and hard to put down.",
           140.0, 75.0, 11.0, 1.4, 48.0, 18.0, rgb(0.55, 0.65, 0.45),
           {"prehistoric", "melee", "tank", "medium"});
  set_looks(*d, "prehistoric_minion1_enemy_hd/", DINO, "prehistoric_minion1_enemy.png");
  d->cost = 2;
  rows.push_back(d);

  d = _def("prehistoric_minion2_enemy", "Armored T-Rex", "Prehistoric",
           "A charging tyrant in bone armor. It runs down the back line before anyone can react.",
           350.0, 150.0, 28.0, 1.2, 60.0, 24.0, rgb(0.65, 0.5, 0.35),
           {"prehistoric", "melee", "dps", "large"});
  set_looks(*d, "prehistoric_minion2_enemy_hd/", DINO * 1.5, "prehistoric_minion2_enemy.png");
  d->cost = 4;
  rows.push_back(d);

  d = _def("prehistoric_golem", "Golem", "Prehistoric",
           "A walking mountain that guards the end of the first age. Its core erupts in pulses "
           "while armored T-Rexes answer its call.",
           1000.0, 55.0, 40.0, 1.5, 85.0, 42.0, rgb(0.55, 0.55, 0.5),
           {"prehistoric", "melee", "tank", "large", "boss", "summoner"}, false, false,
           {_sig_periodic_pulse(3.0),
            _sig_summon(SIG_SUMMON_SECONDS, "prehistoric_minion2_enemy",
                        PREHISTORIC_MINIONS_SUMMON_COUNT)});
  set_looks(*d, "prehistoric_golem_hd/", CUSTOM, "prehistoric_golem.png");
  rows.push_back(d);

  // ---- Medieval ----
  d = _def("medieval_knight", "Knight", "Medieval",
           "A plate-armored defender. Whoever he strikes turns to face him, sparing the rest of "
           "the squad.",
           400.0, 95.0, 20.0, 1.0, 60.0, 22.0, rgb(0.3, 0.55, 0.95),
           {"medieval", "melee", "tank", "large"}, PLAYER, false,
           {_sig_taunt(SIG_TAUNT_DURATION_SECONDS)});
  set_looks(*d, "medieval_knight_hd/", COMMON, "medieval_knight.png");
  d->unlock_id = "medieval_knight";
  rows.push_back(d);

  d = _def("medieval_archer", "Archer", "Medieval",
           "A nimble longbow archer. Her opening arrow lands with extra force.",
           95.0, 160.0, 26.0, 0.7, 180.0, 16.0, rgb(0.9, 0.3, 0.3),
           {"medieval", "ranged", "dps", "medium"}, PLAYER, false,
           {_sig_first_strike(SIG_FIRST_STRIKE_DMG_MULTIPLIER)});
  set_looks(*d, "medieval_archer_hd/", COMMON, "medieval_archer.png");
  set_projectile(*d, "arrow/", 0.7, 900.0, true);
  rows.push_back(d);

  d = _def("medieval_mage", "Mage", "Medieval",
           "A battle mage whose fire bolts splash around the target. She conjures a gargoyle to "
           "guard her.",
           90.0, 110.0, 29.0, 1.2, 190.0, 16.0, rgb(0.75, 0.4, 0.95),
           {"medieval", "ranged", "dps", "summoner", "medium"}, PLAYER, false,
           {_sig_summon(SIG_SUMMON_SECONDS, "medieval_minion_elite", MEDIEVAL_MINIONS_SUMMON_COUNT),
            _sig_splash(SIG_SPLASH_RADIUS)});
  set_looks(*d, "medieval_mage_hd/", COMMON, "medieval_mage.png");
  set_projectile(*d, "fire_spell/", 0.7, 1000.0);
  d->unlock_id = "medieval_mage";
  rows.push_back(d);

  d = _def("medieval_paladin", "Paladin", "Medieval",
           "A sworn soldier of the old order. Steady and well armored, but no great threat alone.",
           200.0, 115.0, 13.0, 1.0, 52.0, 16.0, rgb(0.8, 0.55, 0.35),
           {"medieval", "melee", "dps", "medium"});
  set_looks(*d, "medieval_paladin_hd/", COMMON, "medieval_paladin.png");
  d->cost = 2;
  rows.push_back(d);

  d = _def("medieval_revenant", "Revenant", "Medieval",
           "A fallen knight bound to the Dark Lord's will. It shrugs off blows that would fell a "
           "living man.",
           350.0, 95.0, 18.0, 1.2, 52.0, 20.0, rgb(0.5, 0.45, 0.65),
           {"medieval", "melee", "tank", "medium"});
  set_looks(*d, "medieval_revenant/", COMMON, "medieval_revenant.png");
  d->cost = 4;
  rows.push_back(d);

  d = _def("medieval_dark_wizard", "Dark Wizard", "Medieval",
           "A sorcerer who hangs back and fills the field with dark spirits. Silence him before "
           "the swarm grows.",
           160.0, 95.0, 10.0, 1.2, 160.0, 16.0, rgb(0.45, 0.3, 0.65),
           {"medieval", "ranged", "support", "summoner", "medium"}, false, false,
           {_sig_summon(4.0, "medieval_minion1_enemy", 2)});
  set_looks(*d, "medieval_dark_wizard_hd/", COMMON, "medieval_dark_wizard.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("medieval_ghost_archer", "Ghost Archer", "Medieval",
           "A spectral bowman who rises once after falling. Badly wounded, it grows harder to hurt.",
           80.0, 110.0, 14.0, 1.1, 180.0, 16.0, rgb(0.7, 0.85, 1.0),
           {"medieval", "ranged", "dps", "medium"}, false, false,
           {_sig_reanimate(SIG_REANIMATE_HP_FRACTION),
            _sig_unstoppable(SIG_UNSTOPPABLE_HP_THRESHOLD_ENEMY)});
  set_looks(*d, "medieval_ghost_archer/", 2.2, "medieval_ghost_archer.png");
  set_projectile(*d, "arrow/", 0.6, 900.0, true);
  d->cost = 3;
  rows.push_back(d);

  d = _def("medieval_minion_elite", "Gargoyle", "Medieval",
           "A stone guardian conjured by the Mage. It stands between her and whatever comes close.",
           220.0, 95.0, 22.0, 1.3, 55.0, 22.0, rgb(0.65, 0.7, 0.85),
           {"medieval", "melee", "tank", "medium"});
  set_looks(*d, "medieval_minion_elite/", COMMON * 1.25, "");
  rows.push_back(d);

  d = _def("medieval_minion1_enemy", "Dark Spirit", "Medieval",
           "A flitting shade called up by the Dark Wizard. Weak alone, dangerous in a cloud.",
           70.0, 130.0, 9.0, 1.0, 46.0, 14.0, rgb(0.4, 0.3, 0.55),
           {"medieval", "melee", "dps", "medium"});
  set_looks(*d, "medieval_minion1_enemy/", COMMON, "medieval_minion1_enemy.png");
  rows.push_back(d);

  d = _def("medieval_dark_lord", "Dark Lord", "Medieval",
           "The tyrant at the end of the second age. He hurls fire from afar, forces challengers to "
           "face him and raises revenants to his side.",
           1100.0, 55.0, 35.0, 1.4, 220.0, 40.0, rgb(0.55, 0.3, 0.65),
           {"medieval", "melee", "tank", "large", "boss", "summoner"}, false, false,
           {_sig_periodic_pulse(3.0), _sig_taunt(2.0), _sig_summon(4.0, "medieval_revenant", 1),
            // Only the first Summon chip of a unit runs, so this one stays dormant.
            _sig_summon(5.0, "medieval_ghost_archer", 1)});
  set_looks(*d, "medieval_dark_lord/", 2.5, "medieval_dark_lord.png");
  set_projectile(*d, "fire_spell/", 1.4, 600.0);
  rows.push_back(d);

  // ---- Undead ----
  d = _def("undead_warrior", "Warrior", "Undead",
           "A risen soldier who refuses to fall. Once wounded, blows barely slow him.",
           240.0, 95.0, 17.0, 1.0, 56.0, 22.0, rgb(0.55, 0.7, 0.55),
           {"undead", "melee", "tank", "large"}, PLAYER, false,
           {_sig_unstoppable(SIG_UNSTOPPABLE_HP_THRESHOLD_HERO)});
  set_looks(*d, "undead_warrior_hd/", COMMON, "undead_warrior.png");
  rows.push_back(d);

  d = _def("undead_archer", "Plague Bearer", "Undead",
           "A rotting marksman whose death bolts carry a stacking venom. Targets keep dying long "
           "after the hit.",
           120.0, 145.0, 24.0, 0.8, 175.0, 16.0, rgb(0.65, 0.45, 0.85),
           {"undead", "ranged", "dps", "medium"}, PLAYER, false,
           {_sig_poison(SIG_POISON_DAMAGE_HERO)});
  set_looks(*d, "undead_archer_hd/", CUSTOM, "undead_archer.png");
  set_projectile(*d, "death_spell/", 0.7, 900.0);
  d->unlock_id = "undead_archer";
  rows.push_back(d);

  d = _def("undead_wizard", "Necromancer", "Undead",
           "A death-caster who drinks the life of those he strikes. An elite walker shambles along "
           "to shield him.",
           100.0, 100.0, 25.0, 1.4, 185.0, 16.0, rgb(0.4, 0.85, 0.55),
           {"undead", "ranged", "dps", "summoner", "medium"}, PLAYER, false,
           {_sig_summon(SIG_SUMMON_SECONDS, "undead_minion_elite", UNDEAD_MINIONS_SUMMON_COUNT),
            _sig_lifesteal(SIG_LIFESTEAL_FRACTION)});
  set_looks(*d, "undead_wizard_hd/", COMMON, "undead_wizard.png");
  set_projectile(*d, "death_spell/", 0.7, 950.0);
  d->unlock_id = "undead_wizard";
  rows.push_back(d);

  d = _def("undead_walker", "Walker", "Undead",
           "A bloated corpse that shuffles forward without pause. The more it is hurt, the less it "
           "seems to notice.",
           220.0, 65.0, 12.0, 1.4, 58.0, 26.0, rgb(0.75, 0.35, 0.55),
           {"undead", "melee", "tank", "large"}, false, false, {_sig_unstoppable(0.5)});
  set_looks(*d, "undead_walker/", COMMON, "undead_walker.png");
  d->cost = 2;
  rows.push_back(d);

  d = _def("undead_spitter", "Bile Spitter", "Undead",
           "A ghoul that lobs acid from a distance. Its bile keeps burning after it lands.",
           75.0, 95.0, 14.0, 1.0, 150.0, 15.0, rgb(0.55, 0.8, 0.35),
           {"undead", "ranged", "dps", "medium"}, false, false,
           {_sig_poison(SIG_POISON_DAMAGE_ENEMY)});
  set_looks(*d, "undead_spitter/", COMMON, "undead_spitter.png");
  set_projectile(*d, "acid/", 1.0, 850.0);
  d->cost = 2;
  rows.push_back(d);

  d = _def("undead_exploder", "Exploder", "Undead",
           "A swollen runner that sprints at the squad. Kill it at range: it bursts when it dies.",
           50.0, 170.0, 8.0, 1.0, 40.0, 14.0, rgb(0.95, 0.45, 0.25),
           {"undead", "melee", "dps", "small"}, false, false, {_sig_explode(80.0)});
  set_looks(*d, "undead_exploder/", COMMON, "undead_exploder.png");
  rows.push_back(d);

  d = _def("undead_priest", "Priest", "Undead",
           "A grave priest who patches up the dead around him. Take him out first or fight the "
           "same corpses twice.",
           140.0, 70.0, 10.0, 1.5, 90.0, 16.0, rgb(0.75, 0.65, 0.95),
           {"undead", "ranged", "support", "medium"}, false, HEALER);
  set_looks(*d, "undead_priest/", COMMON, "undead_priest.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("undead_dark_knight", "Dark Knight", "Undead",
           "A cursed champion in black steel. Cut him down and he rises once more.",
           280.0, 110.0, 22.0, 1.0, 56.0, 22.0, rgb(0.45, 0.3, 0.55),
           {"undead", "melee", "dps", "medium"}, false, false,
           {_sig_reanimate(SIG_REANIMATE_HP_FRACTION)});
  set_looks(*d, "undead_dark_knight/", COMMON, "undead_dark_knight.png");
  d->cost = 4;
  rows.push_back(d);

  d = _def("undead_plague_brute", "Plague Brute", "Undead",
           "A hulking carrier of rot. When it falls it leaves a poison cloud over its corpse.",
           220.0, 80.0, 18.0, 1.2, 56.0, 24.0, rgb(0.4, 0.65, 0.35),
           {"undead", "melee", "tank", "large"}, false, false, {_sig_plague(SIG_PLAGUE_RADIUS)});
  set_looks(*d, "undead_brute/", COMMON, "undead_brute.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("undead_minion_elite", "Elite Walker", "Undead",
           "A hardened corpse raised by the Necromancer. It keeps the front busy while its master "
           "casts.",
           220.0, 70.0, 22.0, 1.3, 55.0, 22.0, rgb(0.55, 0.35, 0.75),
           {"undead", "melee", "tank", "large"});
  set_looks(*d, "undead_minion_elite/", COMMON * 1.25, "");
  rows.push_back(d);

  d = _def("undead_mini_spider", "Mini Spider", "Undead",
           "A red spiderling with a venomous bite. Even its death leaves a small puff of poison.",
           50.0, 145.0, 30.0, 1.2, 60.0, 50.0, rgb(0.75, 0.2, 0.2),
           {"undead", "melee", "dps", "small"}, false, false, {_sig_poison(10.0), _sig_plague(20.0)});
  set_looks(*d, "undead_red_spider_hd/", 1.0, "undead_red_spider.png");
  set_spider_animation(*d);
  rows.push_back(d);

  d = _def("undead_giant_spider", "Brood Mother", "Undead",
           "The vast spider queen at the end of the third age. Her brood pours out endlessly and "
           "her corpse poisons the ground.",
           1200.0, 145.0, 30.0, 1.2, 60.0, 50.0, rgb(0.75, 0.2, 0.2),
           {"undead", "melee", "dps", "large", "boss", "summoner"}, false, false,
           {_sig_poison(60.0), _sig_plague(SIG_PLAGUE_RADIUS),
            _sig_summon(2.0, "undead_mini_spider", 10)});
  set_looks(*d, "undead_red_spider_hd/", 2.5, "undead_red_spider.png");
  set_spider_animation(*d);
  rows.push_back(d);

  // ---- Modern ----
  d = _def("modern_slayer", "Slayer", "Modern",
           "A chainsaw-wielding bruiser who tears through the front line. Every kill patches him "
           "back up.",
           270.0, 90.0, 40.0, 1.4, 50.0, 18.0, rgb(0.85, 0.3, 0.25),
           {"modern", "melee", "dps", "medium"}, PLAYER, false,
           {_sig_kill_heal(SIG_BLOODTHIRST_FRACTION)});
  set_looks(*d, "modern_chainsaw_guy/", CUSTOM, "modern_slayer.png");
  d->unlock_id = "modern_slayer";
  rows.push_back(d);

  d = _def("modern_riot_shield", "Riot Shield", "Modern",
           "A riot officer behind a heavy shield. Allies near him take less damage.",
           320.0, 90.0, 18.0, 1.0, 140.0, 22.0, rgb(0.45, 0.55, 0.8),
           {"modern", "ranged", "tank", "large"}, PLAYER, false, {_sig_aegis(SIG_AEGIS_RADIUS)});
  set_looks(*d, "modern_riot_shield_hd/", CUSTOM, "modern_riot_shield.png");
  d->unlock_id = "modern_riot_shield";
  rows.push_back(d);

  d = _def("modern_marksman", "Marksman", "Modern",
           "A sniper with the longest reach on the field. His first shot hits hardest.",
           95.0, 110.0, 30.0, 1.6, 290.0, 15.0, rgb(0.45, 0.55, 0.4),
           {"modern", "ranged", "dps", "medium"}, PLAYER, false,
           {_sig_first_strike(SIG_FIRST_STRIKE_DMG_MULTIPLIER)});
  set_looks(*d, "modern_marksman/", CUSTOM, "modern_marksman.png");
  d->unlock_id = "modern_marksman";
  rows.push_back(d);

  d = _def("modern_looter", "Looter", "Modern",
           "A street scavenger with a crowbar. The Riot Captain sends them in by the pair.",
           85.0, 125.0, 10.0, 1.0, 50.0, 15.0, rgb(0.65, 0.55, 0.45),
           {"modern", "melee", "dps", "medium"});
  set_looks(*d, "modern_looter/", CUSTOM, "modern_looter.png");
  rows.push_back(d);

  d = _def("modern_shotgunner", "Shotgunner", "Modern",
           "A close-range gunner whose spread catches everyone around the target.",
           110.0, 100.0, 22.0, 1.5, 90.0, 18.0, rgb(0.4, 0.4, 0.45),
           {"modern", "ranged", "dps", "medium"}, false, false, {_sig_splash(SIG_SPLASH_RADIUS)});
  set_looks(*d, "modern_shotgunner/", CUSTOM, "modern_shotgunner.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("modern_hazmat", "Hazmat", "Modern",
           "A suited sprayer who coats the squad in toxic mist. The poison stacks with every hit.",
           85.0, 100.0, 12.0, 1.1, 160.0, 15.0, rgb(0.85, 0.85, 0.3),
           {"modern", "ranged", "dps", "medium"}, false, false,
           {_sig_poison(SIG_POISON_DAMAGE_ENEMY)});
  set_looks(*d, "modern_hazmat/", CUSTOM, "modern_hazmat.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("modern_grenadier", "Grenadier", "Modern",
           "A soldier who lobs grenades over the front line. The blasts punish squads that bunch "
           "up.",
           80.0, 90.0, 18.0, 1.7, 210.0, 15.0, rgb(0.5, 0.55, 0.35),
           {"modern", "ranged", "dps", "medium"}, false, false, {_sig_splash(70.0)});
  set_looks(*d, "modern_grenadier/", CUSTOM, "modern_grenadier.png");
  set_projectile(*d, "grenade/", 0.8, 400.0, false, 100.0, "fire_aoe/", 0.4);
  d->cost = 3;
  rows.push_back(d);

  d = _def("modern_paramedic", "Paramedic", "Modern",
           "A fast-moving medic who keeps the enemy line alive. Her aura heals everyone around her.",
           115.0, 180.0, 8.0, 1.0, 150.0, 14.0, rgb(0.45, 0.95, 0.55),
           {"modern", "ranged", "support", "medium"}, false, HEALER,
           {_sig_heal_aura(SIG_HEAL_AURA_INTERVAL_SECONDS)});
  set_looks(*d, "modern_paramedic_hd/", CUSTOM, "modern_paramedic.png");
  d->cost = 3;
  rows.push_back(d);

  d = _def("modern_riot_captain", "Riot Captain", "Modern",
           "The commander at the end of the fourth age. He draws every eye, shakes the ground in "
           "pulses and calls looters to the riot.",
           1250.0, 55.0, 35.0, 1.4, 260.0, 40.0, rgb(0.3, 0.35, 0.55),
           {"modern", "ranged", "tank", "large", "boss", "summoner"}, false, false,
           {_sig_periodic_pulse(3.0), _sig_taunt(2.0),
            _sig_summon(SIG_SUMMON_SECONDS, "modern_looter", 2)});
  set_looks(*d, "modern_riot_captain/", CUSTOM, "modern_riot_captain.png");
  rows.push_back(d);

  // ---- Ondrith: the rift anchors and the final boss ----
  d = _def("ondrith_anchor_modern", "Rift Anchor: Modern", "Ondrith",
           "An obelisk pinning the modern age to the rift. It cannot move, but its core pulses "
           "with raw energy.",
           450.0, 0.0, 0.0, 1.0, 60.0, 48.0, rgb(0.35, 0.75, 0.92),
           {"modern", "large", "boss", "rift_anchor"}, false, false, {_sig_periodic_pulse(3.0)});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-1.png");
  rows.push_back(d);

  d = _def("ondrith_anchor_prehistoric", "Rift Anchor: Prehistoric", "Ondrith",
           "An obelisk pinning the first age to the rift. It does nothing but endure, shielding the "
           "Unmaker while it stands.",
           450.0, 0.0, 0.0, 1.0, 60.0, 48.0, rgb(0.9, 0.55, 0.25),
           {"prehistoric", "large", "boss", "rift_anchor"});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-2.png");
  rows.push_back(d);

  d = _def("ondrith_anchor_medieval", "Rift Anchor: Medieval", "Ondrith",
           "An obelisk pinning the medieval age to the rift. It strikes at whoever comes near and "
           "demands their attention.",
           450.0, 0.0, 25.0, 1.0, 60.0, 48.0, rgb(0.85, 0.72, 0.35),
           {"medieval", "large", "boss", "rift_anchor"}, false, false, {_sig_taunt(2.0)});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-3.png");
  rows.push_back(d);

  d = _def("ondrith_anchor_undead", "Rift Anchor: Undead", "Ondrith",
           "An obelisk pinning the age of the dead to the rift. Its touch leaves a lingering venom.",
           450.0, 0.0, 0.0, 1.0, 60.0, 48.0, rgb(0.45, 0.8, 0.55),
           {"undead", "large", "boss", "rift_anchor"}, false, false,
           {_sig_poison(SIG_POISON_DAMAGE_ENEMY)});
  set_anchor_looks(*d, "assets/arena/ondrith/props/obelisk-4.png");
  rows.push_back(d);

  d = _def("ondrith_unmaker", "The Unmaker", "Ondrith",
           "The will at the heart of the rift, where every age meets. Shielded while any anchor "
           "stands, it burns the field with fire and pulses of ruin.",
           1500.0, 12.0, 55.0, 1.5, 200.0, 40.0, rgb(0.55, 0.3, 0.65),
           {"ranged", "tank", "large", "boss"}, false, false, {_sig_periodic_pulse(4.0)});
  set_looks(*d, "ondrith_unmaker/", 3.5, "ondrith_unmaker.png");
  set_projectile(*d, "fire_spell/", 1.4, 600.0);
  rows.push_back(d);

  // ---- Gauntlet ----
  d = _def("gauntlet_harvester_boss", "Harvester", "Gauntlet",
           "The champion waiting at the end of the boss gauntlet. It drags the weak into reach, "
           "throws the strong aside and fights harder once wounded.",
           1400.0, 55.0, 45.0, 1.4, 120.0, 42.0, rgb(0.55, 0.75, 0.3), {"large", "boss"}, false,
           false, {_sig_harvest(SIG_HARVEST_INTERVAL), _sig_second_wind(SIG_SECOND_WIND_THRESHOLD)});
  set_looks(*d, "gauntlet_harvester/", 2.5, "gauntlet_harvester.png");
  rows.push_back(d);

  // ---- Unlocked ----
  d = _def("gauntlet_harvester", "Harvester", "Unlocked",
           "The gauntlet's champion, tamed. It pulls the weakest foe in, keeps the strongest at bay "
           "and digs in when hurt.",
           450.0, 90.0, 26.0, 1.3, 60.0, 22.0, rgb(0.55, 0.75, 0.3),
           {"unlocked", "melee", "tank", "large"}, PLAYER, false,
           {_sig_harvest(SIG_HARVEST_INTERVAL), _sig_second_wind(SIG_SECOND_WIND_THRESHOLD)});
  set_looks(*d, "gauntlet_harvester/", CUSTOM, "gauntlet_harvester.png");
  d->unlock_id = "gauntlet_harvester";
  rows.push_back(d);

  d = _def("xeno_beamer", "Beamer", "Unlocked",
           "A cross-era duelist whose strikes cut straight through. Anyone lined up behind the "
           "target is hit too.",
           230.0, 175.0, 22.0, 0.6, 50.0, 16.0, rgb(0.35, 0.7, 0.95),
           {"unlocked", "melee", "dps", "medium"}, PLAYER, false,
           {_sig_beam_pierce(SIG_BEAM_PIERCE_FRACTION)});
  set_looks(*d, "xeno_beamer/", CUSTOM, "xeno_beamer.png");
  d->unlock_id = "xeno_beamer";
  rows.push_back(d);

  d = _def("xeno_assassin", "Assassin", "Unlocked",
           "A fast, fragile killer. Her opening strike can end a fight before it starts.",
           130.0, 200.0, 35.0, 1.2, 55.0, 14.0, rgb(0.55, 0.3, 0.85),
           {"unlocked", "melee", "dps", "small"}, PLAYER, false, {_sig_first_strike(3.0)});
  set_looks(*d, "xeno_assassin/", CUSTOM, "xeno_assassin.png");
  d->unlock_id = "xeno_assassin";
  rows.push_back(d);

  d = _def("xeno_splitter", "Splitter", "Unlocked",
           "A cross-era anomaly that refuses to stay dead. Destroy it and smaller copies carry on "
           "the fight.",
           300.0, 85.0, 18.0, 1.1, 52.0, 22.0, rgb(0.55, 0.8, 0.4),
           {"unlocked", "melee", "tank", "large"}, PLAYER, false, {_sig_split(SIG_SPLIT_COPIES)});
  set_looks(*d, "xeno_splitter/", CUSTOM, "xeno_splitter.png");
  d->unlock_id = "xeno_splitter";
  rows.push_back(d);

  d = _def("xeno_frost_mage", "Frost Mage", "Unlocked",
           "A ranged caster whose bolts freeze the target and everyone near it in place.",
           150.0, 120.0, 16.0, 1.3, 150.0, 14.0, rgb(0.55, 0.85, 1.0),
           {"unlocked", "ranged", "support", "medium"}, PLAYER, false,
           {_sig_freeze(SIG_FREEZE_RADIUS)});
  set_looks(*d, "xeno_frost_mage/", CUSTOM, "xeno_frost_mage.png");
  d->unlock_id = "xeno_frost_mage";
  rows.push_back(d);

  d = _def("xeno_hex_weaver", "Hex Weaver", "Unlocked",
           "A curse-caster who weakens whatever she strikes. Hexed foes deal far less damage.",
           150.0, 120.0, 18.0, 1.3, 150.0, 14.0, rgb(0.65, 0.25, 0.75),
           {"unlocked", "ranged", "support", "medium"}, PLAYER, false, {_sig_hex(0.25)});
  set_looks(*d, "xeno_hex_weaver/", CUSTOM, "xeno_hex_weaver.png");
  d->unlock_id = "xeno_hex_weaver";
  rows.push_back(d);

  d = _def("xeno_rider", "Rider", "Unlocked",
           "A mounted raider who never stops charging. Every hit knocks the target flying.",
           300.0, 180.0, 32.0, 1.1, 55.0, 26.0, rgb(0.75, 0.55, 0.2),
           {"unlocked", "melee", "dps", "large"}, false, false,
           {_sig_charge_knockback(SIG_RIDER_KNOCKBACK_DISTANCE)});
  set_looks(*d, "xeno_rider/", CUSTOM, "");
  d->unlock_id = "xeno_rider";
  rows.push_back(d);

  return rows;
}
