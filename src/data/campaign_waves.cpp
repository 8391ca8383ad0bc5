// The campaign wave table. Budgets are in unit-catalogue cost points; pulse gaps are whole
// seconds in the table but read as reals. Boss waves carry no pool, budget or pulse keys.
#include "data/campaign_waves.h"

namespace {

using Ids = std::vector<std::string>;
using Caps = std::map<std::string, int>;

CampaignWaveSpec regular(const char* role, const char* label, const char* hint, int budget,
                         int pulse_size, int pulse_gap, Ids pool, Ids must = {}, Caps caps = {}) {
  CampaignWaveSpec s;
  s.role = role;
  s.label = label;
  s.hint = hint;
  s.pool_ids = std::move(pool);
  s.budget = budget;
  s.pulse_size = pulse_size;
  s.pulse_gap = static_cast<double>(pulse_gap);
  s.must_include = std::move(must);
  s.max_per_id = std::move(caps);
  return s;
}

CampaignWaveSpec boss(const char* label, const char* hint, const char* boss_id, Ids escorts,
                      const char* tag_key, const char* portrait) {
  CampaignWaveSpec s;
  s.role = "boss";
  s.label = label;
  s.hint = hint;
  s.boss_id = boss_id;
  s.escorts = std::move(escorts);
  s.boss_tag_key = tag_key;
  s.boss_portrait_path = portrait;
  return s;
}

std::map<int, CampaignWaveSpec> build_table() {
  std::map<int, CampaignWaveSpec> t;

  // Tutorial: the set-up grows from one hero to five.
  t[-4] = regular("opener", "First Blood",
                  "Your champion fights alone for now. Its skills fire on their own, driven by "
                  "its behaviour - just watch how it moves and strikes.",
                  2, 2, 3, {"prehistoric_nomad"});
  t[-3] = regular("opener", "Strength in Pairs",
                  "A healer joins the warrior. Place the shaman close behind the front so its "
                  "healing aura reaches the one taking the hits.",
                  3, 3, 3, {"prehistoric_nomad"});
  t[-2] = regular("pressure", "Rain of Arrows",
                  "An archer joins the squad and shoots from safety. Melee, healer and ranged: "
                  "every role is now in play.",
                  4, 3, 3, {"prehistoric_nomad", "prehistoric_bowman"}, {"prehistoric_bowman"},
                  {{"prehistoric_bowman", 1}});
  t[-1] = regular("pressure", "Growing Warband",
                  "A fourth hero joins, and every hero now has two skill slots. Pair skills that "
                  "work well together.",
                  7, 4, 3, {"prehistoric_nomad", "prehistoric_bowman"}, {"prehistoric_bowman"},
                  {{"prehistoric_bowman", 2}});
  t[0] = regular("gauntlet", "Full Muster",
                 "Your squad of five is complete. The shop opens after this fight - a green "
                 "border marks a skill you can upgrade.",
                 10, 5, 3, {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_witchdoctor"},
                 {"prehistoric_bowman"}, {{"prehistoric_witchdoctor", 1}});

  // Chapter 1: the prehistoric world.
  t[1] = regular("opener", "Wanderers at the Gate",
                 "A few nomads probe your line. Use the lull to learn each hero's attack range "
                 "and how it moves.",
                 8, 3, 3, {"prehistoric_nomad"});
  t[2] = regular("pressure", "Arrows From the Brush",
                 "Bowmen shoot from behind the melee line. Close the gap fast, or answer them "
                 "with ranged heroes of your own.",
                 12, 4, 3, {"prehistoric_nomad", "prehistoric_bowman"}, {"prehistoric_bowman"},
                 {{"prehistoric_bowman", 2}});
  t[3] = regular("gauntlet", "The Witch Doctor's Curse",
                 "The Witch Doctor heals its allies and summons crocodiles. Kill it first - the "
                 "Target Support skill helps.",
                 20, 5, 2, {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_witchdoctor"},
                 {"prehistoric_witchdoctor", "prehistoric_bowman"},
                 {{"prehistoric_witchdoctor", 3}, {"prehistoric_bowman", 5}});
  t[4] = regular("reveal", "Thunder of the Ogre",
                 "Ogres are slow, but they hit very hard in melee. Ranged heroes and kiting "
                 "skills keep them off your backline.",
                 26, 5, 3,
                 {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                  "prehistoric_witchdoctor"},
                 {"prehistoric_ogre", "prehistoric_witchdoctor"}, {{"prehistoric_ogre", 3}});
  t[5] = regular("surge", "Stampede",
                 "Every tribal threat at once. Take out the Witch Doctors, or the ogres will "
                 "never fall.",
                 30, 6, 6,
                 {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_witchdoctor",
                  "prehistoric_ogre"},
                 {"prehistoric_witchdoctor", "prehistoric_ogre", "prehistoric_bowman",
                  "prehistoric_nomad"},
                 {{"prehistoric_witchdoctor", 3},
                  {"prehistoric_ogre", 4},
                  {"prehistoric_bowman", 3}});
  t[6] = boss("The Bone Tyrant Awakens",
              "The golem is slow but devastating in melee, and it pulses area damage every few "
              "seconds. Spread out and stay mobile. Focus fire from range, and mind the minions "
              "on the flanks.",
              "prehistoric_golem", {}, "boss_prehistoric_world",
              "assets/characters/prehistoric/portraits/prehistoric_golem.png");

  // Chapter 2: the medieval world.
  t[7] = regular("opener", "Shields of the Iron Crown",
                 "Paladins are armoured melee that soak up punishment. Burst damage or "
                 "armour-piercing skills cut through.",
                 12, 4, 3, {"medieval_paladin"});
  t[8] = regular("pressure", "Dark Sorcery",
                 "The Dark Wizard summons minions from behind the paladins. Kill the caster "
                 "early.",
                 20, 5, 3, {"medieval_paladin", "medieval_dark_wizard"}, {"medieval_dark_wizard"},
                 {{"medieval_dark_wizard", 3}});
  t[9] = regular("gauntlet", "Rise of the Revenant",
                 "Revenants are high-health melee tanks. Concentrate your fire on one at a time.",
                 26, 5, 5, {"medieval_paladin", "medieval_dark_wizard", "medieval_revenant"},
                 {"medieval_revenant"}, {{"medieval_dark_wizard", 2}, {"medieval_revenant", 1}});
  t[10] = regular("reveal", "Phantom Valley",
                  "Ghost archers shoot from long range. Rush them with fast melee, or out-range "
                  "them.",
                  28, 5, 5, {"medieval_paladin", "medieval_ghost_archer"},
                  {"medieval_ghost_archer"}, {{"medieval_ghost_archer", 4}});
  t[11] = regular("surge", "The Iron Gauntlet",
                  "All four medieval kinds at once. Stop the Dark Wizards' summons first, then "
                  "clean up the frontline.",
                  32, 4, 10,
                  {"medieval_paladin", "medieval_ghost_archer", "medieval_dark_wizard",
                   "medieval_revenant"},
                  {"medieval_ghost_archer", "medieval_dark_wizard", "medieval_revenant",
                   "medieval_paladin"},
                  {{"medieval_dark_wizard", 2},
                   {"medieval_ghost_archer", 2},
                   {"medieval_revenant", 2}});
  t[12] = boss("The Dark Lord's Judgement",
               "The Dark Lord hurls fire from range, taunts heroes into his reach and pulses "
               "area damage. On a timer he summons revenants. Kill the escorts first and stay "
               "spread out.",
               "medieval_dark_lord", {}, "boss_medieval_world",
               "assets/characters/medieval/portraits/medieval_dark_lord.png");

  // Chapter 3: the undead world.
  t[13] = regular("opener", "The Dead Walk",
                  "Slow zombies, in numbers. Cut them down before they mass - area damage "
                  "shines here.",
                  13, 4, 3, {"undead_walker"});
  t[14] = regular("pressure", "Venom in the Air",
                  "Spitters shoot poison that stacks over time. Rush them or out-range them.",
                  19, 5, 3, {"undead_walker", "undead_spitter"}, {"undead_spitter"},
                  {{"undead_spitter", 4}});
  t[15] = regular("reveal", "Walking Bombs",
                  "Exploders detonate when they die. Keep ranged heroes back and pop them at a "
                  "distance.",
                  26, 5, 7, {"undead_walker", "undead_spitter", "undead_exploder"},
                  {"undead_exploder"}, {{"undead_exploder", 2}});
  t[16] = regular("gauntlet", "Unholy Congregation",
                  "Priests heal their allies, and plague brutes leave a poison cloud when they "
                  "die. Priests first, brutes from range.",
                  33, 5, 7,
                  {"undead_walker", "undead_spitter", "undead_priest", "undead_plague_brute"},
                  {"undead_priest", "undead_plague_brute"},
                  {{"undead_priest", 3}, {"undead_plague_brute", 2}});
  t[17] = regular("surge", "Night of the Horde",
                  "The whole crypt rises, armoured dark knights among them. Silence the priests, "
                  "then burn the dark knights down.",
                  39, 5, 8,
                  {"undead_walker", "undead_spitter", "undead_exploder", "undead_priest",
                   "undead_plague_brute", "undead_dark_knight"},
                  {"undead_walker", "undead_spitter", "undead_exploder", "undead_priest",
                   "undead_plague_brute", "undead_dark_knight"},
                  {{"undead_dark_knight", 2},
                   {"undead_priest", 2},
                   {"undead_plague_brute", 2},
                   {"undead_exploder", 2},
                   {"undead_spitter", 3}});
  t[18] = boss("The Brood Mother Stirs",
               "She is fast and aggressive, and her poisoned bites stack. Kite her and burn her "
               "down, and back away from the corpse - it bursts into a toxic cloud.",
               "undead_giant_spider", {}, "boss_undead_world", "");

  // Chapter 4: the modern world.
  t[19] = regular("opener", "Scavengers",
                  "Looters are fast and fragile; they strike and retreat. Area damage or "
                  "aggressive melee mops them up.",
                  18, 4, 3, {"modern_looter"});
  t[20] = regular("pressure", "Breachers",
                  "Shotgunners deal heavy burst damage up close. Spread out and pick them off "
                  "from a distance.",
                  27, 5, 3, {"modern_looter", "modern_shotgunner"}, {"modern_shotgunner"},
                  {{"modern_shotgunner", 4}});
  t[21] = regular("reveal", "Chemical Warfare",
                  "Hazmat troops poison on every hit, and the damage stacks.", 34, 5, 4,
                  {"modern_looter", "modern_shotgunner", "modern_hazmat"},
                  {"modern_shotgunner", "modern_hazmat"},
                  {{"modern_hazmat", 2}, {"modern_shotgunner", 2}});
  t[22] = regular("gauntlet", "Explosion Fest",
                  "Grenadiers lob splash explosives while a paramedic patches them up. Spread "
                  "out and take the grenadiers first. Don't let the medic out-heal your squad.",
                  41, 6, 4,
                  {"modern_looter", "modern_hazmat", "modern_grenadier", "modern_paramedic"},
                  {"modern_hazmat", "modern_grenadier"},
                  {{"modern_hazmat", 3}, {"modern_grenadier", 3}, {"modern_paramedic", 1}});
  t[23] = regular("surge", "Full Assault",
                  "Everything the modern world has. Spread out and take the medic down first.",
                  46, 8, 4,
                  {"modern_looter", "modern_shotgunner", "modern_hazmat", "modern_grenadier",
                   "modern_paramedic"},
                  {"modern_shotgunner", "modern_grenadier"},
                  {{"modern_shotgunner", 3},
                   {"modern_grenadier", 2},
                   {"modern_hazmat", 3},
                   {"modern_paramedic", 1}});
  t[24] = boss("The Riot Captain's Stand",
               "He keeps his distance and fires from range, taunts stragglers and radios in "
               "looters. On a timer he pulses heavy area damage. Spread out, close in or "
               "out-range him, and expect a long fight.",
               "modern_riot_captain", {}, "boss_modern_world",
               "assets/characters/modern/portraits/medieval_riot_captain.png");

  // Chapter 5: the Ondrith, every era at once.
  t[25] = regular("opener", "Echoes Converge",
                  "The grunts of every era march in one wave. Weak alone - together, a real "
                  "test of crowd control.",
                  23, 5, 4,
                  {"prehistoric_nomad", "medieval_paladin", "undead_walker", "modern_looter"},
                  {"prehistoric_nomad", "medieval_paladin", "undead_walker", "modern_looter"},
                  {{"medieval_paladin", 4}, {"undead_walker", 4}});
  t[26] = regular("pressure", "Crossfire",
                  "The ranged threats of every era fire from different angles. Positioning "
                  "decides this one.",
                  29, 5, 4,
                  {"prehistoric_nomad", "prehistoric_bowman", "medieval_ghost_archer",
                   "undead_spitter", "modern_looter", "modern_hazmat"},
                  {"prehistoric_bowman", "medieval_ghost_archer", "undead_spitter",
                   "modern_hazmat"},
                  {{"prehistoric_bowman", 3},
                   {"medieval_ghost_archer", 3},
                   {"undead_spitter", 3},
                   {"modern_hazmat", 3}});
  t[27] = regular("gauntlet", "Heavy Vanguard",
                  "The toughest fighters of every era, kept standing by a medic. Focus fire, "
                  "and take out the paramedic.",
                  37, 5, 5,
                  {"prehistoric_ogre", "medieval_paladin", "medieval_revenant",
                   "undead_dark_knight", "modern_shotgunner", "modern_looter", "modern_paramedic"},
                  {"prehistoric_ogre", "medieval_revenant", "undead_dark_knight",
                   "modern_shotgunner"},
                  {{"prehistoric_ogre", 3},
                   {"medieval_revenant", 3},
                   {"undead_dark_knight", 3},
                   {"modern_shotgunner", 3},
                   {"modern_paramedic", 1}});
  t[28] = regular("reveal", "Unholy Alliance",
                  "The support units of every era stand together, with grenadiers for cover. "
                  "Kill the healers first.",
                  42, 5, 8,
                  {"prehistoric_witchdoctor", "medieval_dark_wizard", "undead_priest",
                   "undead_plague_brute", "modern_grenadier", "modern_paramedic",
                   "prehistoric_nomad", "modern_looter"},
                  {"prehistoric_witchdoctor", "undead_priest", "modern_grenadier"},
                  {{"prehistoric_witchdoctor", 3},
                   {"medieval_dark_wizard", 3},
                   {"undead_priest", 3},
                   {"undead_plague_brute", 3},
                   {"modern_grenadier", 3},
                   {"modern_paramedic", 1}});
  t[29] = regular("surge", "The Final Stand",
                  "Every threat of every era, all at once. This is the last test before the "
                  "source of it all.",
                  50, 5, 10,
                  {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                   "prehistoric_witchdoctor", "medieval_paladin", "medieval_ghost_archer",
                   "medieval_dark_wizard", "medieval_revenant", "undead_walker", "undead_spitter",
                   "undead_priest", "undead_dark_knight", "undead_plague_brute", "modern_looter",
                   "modern_shotgunner", "modern_hazmat", "modern_grenadier"},
                  {"prehistoric_ogre", "medieval_revenant", "undead_dark_knight",
                   "prehistoric_witchdoctor", "undead_priest"},
                  {{"prehistoric_ogre", 3},
                   {"prehistoric_witchdoctor", 3},
                   {"medieval_revenant", 2},
                   {"medieval_dark_wizard", 2},
                   {"medieval_ghost_archer", 3},
                   {"undead_dark_knight", 3},
                   {"undead_priest", 3},
                   {"undead_plague_brute", 3},
                   {"modern_shotgunner", 3},
                   {"modern_grenadier", 3}});
  // The final boss waits behind its four rift anchors: only they are queued, and the run
  // controller brings the Unmaker in once enough of them fall.
  t[30] = boss("The Ondrith",
               "The campaign ends here. The Unmaker only enters once enough of its four rift "
               "anchors are broken, and breaking at least two weakens its shield when it "
               "arrives. Every anchor is a threat of its own - give a hero or two the Anchor "
               "Breaker skill so someone always dives them.",
               "ondrith_unmaker",
               {"ondrith_anchor_modern", "ondrith_anchor_prehistoric", "ondrith_anchor_medieval",
                "ondrith_anchor_undead"},
               "boss_ondrith", "");
  t[30].boss_delayed_entry = true;
  t[30].fatigue_threshold_sec = 450.0;

  return t;
}

}  // namespace

const std::map<int, CampaignWaveSpec>& CampaignWaves::_table() {
  static const std::map<int, CampaignWaveSpec> table = build_table();
  return table;
}

bool CampaignWaves::has(int wave) { return _table().count(wave) > 0; }

const CampaignWaveSpec& CampaignWaves::get_spec(int wave) {
  static const CampaignWaveSpec empty_spec;
  const auto& t = _table();
  auto it = t.find(wave);
  return it == t.end() ? empty_spec : it->second;
}
