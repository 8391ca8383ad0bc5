// The campaign wave table. Budgets are in unit-catalogue cost points; pulse gaps are whole
// seconds in the table but read as reals. Boss waves carry no pool, budget or pulse keys.
#include "data/campaign_waves.h"

namespace {

using Ids = std::vector<std::string>;
using Caps = std::map<std::string, int>;

// A flat set of parameters for a non-boss wave, so that each table entry names just the fields it
// needs and the rest keep their defaults. Entries must name the fields in the order declared here,
// as designated initialisers require.
struct Regular {
  const char* role = "";
  const char* label = "";
  const char* hint = "";
  int budget = 0;
  int pulse_size = 0;
  int pulse_gap = 0;  // whole seconds
  Ids pool_ids = {};
  Ids must_include = {};
  // Upper limit per enemy id. A kind in the pool but not in this map has no limit of its own;
  // every regular wave below leaves at least one kind uncapped.
  Caps max_per_id = {};
};

// Turns the parameters into a spec and leaves the boss fields at their defaults. The argument is
// taken by value so its lists can be moved into the spec instead of copied.
CampaignWaveSpec regular(Regular r) {
  CampaignWaveSpec s;
  s.role = r.role;
  s.label = r.label;
  s.hint = r.hint;
  s.pool_ids = std::move(r.pool_ids);
  s.budget = r.budget;
  s.pulse_size = r.pulse_size;
  s.pulse_gap = static_cast<double>(r.pulse_gap);
  s.must_include = std::move(r.must_include);
  s.max_per_id = std::move(r.max_per_id);
  return s;
}

// The counterpart of Regular for boss waves. It has no field for delayed entry or fatigue; a wave
// that needs those sets them on the finished spec, as wave 30 does.
struct Boss {
  const char* label = "";
  const char* hint = "";
  const char* boss_id = "";
  Ids escorts = {};
  const char* tag_key = "";
  const char* portrait = "";  // empty: the boss's own
};

// Sets the role itself, so no entry can label a boss wave differently, and leaves the pool, budget
// and pulse fields untouched.
CampaignWaveSpec boss(Boss b) {
  CampaignWaveSpec s;
  s.role = "boss";
  s.label = b.label;
  s.hint = b.hint;
  s.boss_id = b.boss_id;
  s.escorts = std::move(b.escorts);
  s.boss_tag_key = b.tag_key;
  s.boss_portrait_path = b.portrait;
  return s;
}

// Fills waves -4 to 30 without a gap. The regular waves keep to some rules a change should
// respect: each id in must_include or max_per_id is also in that wave's pool. Budgets climb within
// a chapter and drop at the start of the next, for example 30 at wave 5 and 12 at wave 7. Waves 6,
// 12, 18, 24 and 30 are bosses, matching the last wave of each chapter range.
std::map<int, CampaignWaveSpec> build_table() {
  std::map<int, CampaignWaveSpec> t;

  // Tutorial: the set-up grows from one hero to five.
  t[-4] = regular({.role = "opener", .label = "First Blood",
                   .hint = "Your champion fights alone for now. Its skills fire on their own, "
                           "driven by its behaviour - just watch how it moves and strikes.",
                   .budget = 2, .pulse_size = 2, .pulse_gap = 3,
                   .pool_ids = {"prehistoric_nomad"}});
  // The pieces of a hint are joined by the compiler with nothing in between, so each piece but the
  // last needs its trailing space.
  t[-3] = regular({.role = "opener", .label = "Strength in Pairs",
                   .hint = "A healer joins the warrior. Place the shaman close behind the "
                           "front so its healing aura reaches the one taking the hits.",
                   .budget = 3, .pulse_size = 3, .pulse_gap = 3,
                   .pool_ids = {"prehistoric_nomad"}});
  // Being both required and capped at 1, the bowman is meant to appear exactly once.
  t[-2] = regular({.role = "pressure", .label = "Rain of Arrows",
                   .hint = "An archer joins the squad and shoots from safety. "
                           "Melee, healer and ranged: every role is now in play.",
                   .budget = 4, .pulse_size = 3, .pulse_gap = 3,
                   .pool_ids = {"prehistoric_nomad", "prehistoric_bowman"},
                   .must_include = {"prehistoric_bowman"},
                   .max_per_id = {{"prehistoric_bowman", 1}}});
  // Raises the bowman's cap from 1 to 2 and the budget from 4 to 7; the pool is the same as in the
  // wave before.
  t[-1] = regular({.role = "pressure", .label = "Growing Warband",
                   .hint = "A fourth hero joins, and every hero now has two "
                           "skill slots. Pair skills that work well together.",
                   .budget = 7, .pulse_size = 4, .pulse_gap = 3,
                   .pool_ids = {"prehistoric_nomad", "prehistoric_bowman"},
                   .must_include = {"prehistoric_bowman"},
                   .max_per_id = {{"prehistoric_bowman", 2}}});
  // Here the required kind and the capped kind differ: at least one bowman with no upper limit,
  // and a witch doctor that may be absent but never comes twice.
  t[0] = regular({.role = "gauntlet", .label = "Full Muster",
                  .hint = "Your squad of five is complete. The shop opens after this "
                          "fight - a green border marks a skill you can upgrade.",
                  .budget = 10, .pulse_size = 5, .pulse_gap = 3,
                  .pool_ids = {"prehistoric_nomad", "prehistoric_bowman",
                               "prehistoric_witchdoctor"},
                  .must_include = {"prehistoric_bowman"},
                  .max_per_id = {{"prehistoric_witchdoctor", 1}}});

  // Chapter 1: the prehistoric world.
  t[1] = regular({.role = "opener", .label = "Wanderers at the Gate",
                  .hint = "A few nomads probe your line. Use the lull to "
                          "learn each hero's attack range and how it moves.",
                  .budget = 8, .pulse_size = 3, .pulse_gap = 3, .pool_ids = {"prehistoric_nomad"}});
  // From here on, a chapter's regular waves bring in its enemy kinds step by step. Listing the new
  // kind in must_include keeps the hint true, since membership of the pool alone would not promise
  // that a bowman turns up.
  t[2] = regular({.role = "pressure", .label = "Arrows From the Brush",
                  .hint = "Bowmen shoot from behind the melee line. Close the gap "
                          "fast, or answer them with ranged heroes of your own.",
                  .budget = 12, .pulse_size = 4, .pulse_gap = 3,
                  .pool_ids = {"prehistoric_nomad", "prehistoric_bowman"},
                  .must_include = {"prehistoric_bowman"},
                  .max_per_id = {{"prehistoric_bowman", 2}}});
  // The gap of 2 seconds is the shortest in the table. The caps allow up to 3 witch doctors and 5
  // bowmen, so nomads are the one kind without a limit.
  t[3] = regular({.role = "gauntlet", .label = "The Witch Doctor's Curse",
                  .hint = "The Witch Doctor heals its allies and summons crocodiles. "
                          "Kill it first - the Target Support skill helps.",
                  .budget = 20, .pulse_size = 5, .pulse_gap = 2,
                  .pool_ids = {"prehistoric_nomad", "prehistoric_bowman",
                               "prehistoric_witchdoctor"},
                  .must_include = {"prehistoric_witchdoctor", "prehistoric_bowman"},
                  .max_per_id = {{"prehistoric_witchdoctor", 3}, {"prehistoric_bowman", 5}}});
  // Ogres are new here and held to 3. The witch doctor is required but uncapped in this wave,
  // unlike in waves 3 and 5, where it is limited to 3.
  t[4] = regular({.role = "reveal", .label = "Thunder of the Ogre",
                  .hint = "Ogres are slow, but they hit very hard in melee. Ranged "
                          "heroes and kiting skills keep them off your backline.",
                  .budget = 26, .pulse_size = 5, .pulse_gap = 3,
                  .pool_ids = {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                               "prehistoric_witchdoctor"},
                  .must_include = {"prehistoric_ogre", "prehistoric_witchdoctor"},
                  .max_per_id = {{"prehistoric_ogre", 3}}});
  // The chapter's surge requires every kind in its pool, so all four tribal enemies are meant to
  // appear. Nomads have no cap and can take up whatever budget the others leave.
  t[5] = regular({.role = "surge", .label = "Stampede",
                  .hint = "Every tribal threat at once. Take out the "
                          "Witch Doctors, or the ogres will never fall.",
                  .budget = 30, .pulse_size = 6, .pulse_gap = 6,
                  .pool_ids = {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_witchdoctor",
                               "prehistoric_ogre"},
                  .must_include = {"prehistoric_witchdoctor", "prehistoric_ogre",
                                   "prehistoric_bowman", "prehistoric_nomad"},
                  .max_per_id = {{"prehistoric_witchdoctor", 3}, {"prehistoric_ogre", 4},
                                 {"prehistoric_bowman", 3}}});
  // No escorts are listed, so this spec names the boss alone. The tag key is "boss_" followed by
  // the chapter id, a pattern the five boss waves share.
  t[6] = boss({.label = "The Bone Tyrant Awakens",
               .hint = "The golem is slow but devastating in melee, and it pulses "
                       "area damage every few seconds. Spread out and stay mobile. "
                       "Focus fire from range, and mind the minions on the flanks.",
               .boss_id = "prehistoric_golem", .tag_key = "boss_prehistoric_world",
               .portrait = "assets/characters/prehistoric/portraits/prehistoric_golem.png"});

  // Chapter 2: the medieval world.
  t[7] = regular({.role = "opener", .label = "Shields of the Iron Crown",
                  .hint = "Paladins are armoured melee that soak up punishment. "
                          "Burst damage or armour-piercing skills cut through.",
                  .budget = 12, .pulse_size = 4, .pulse_gap = 3, .pool_ids = {"medieval_paladin"}});
  // The Dark Wizard is required but stops at 3, leaving paladins to fill the rest of the 20
  // points.
  t[8] = regular({.role = "pressure", .label = "Dark Sorcery",
                  .hint = "The Dark Wizard summons minions from behind "
                          "the paladins. Kill the caster early.",
                  .budget = 20, .pulse_size = 5, .pulse_gap = 3,
                  .pool_ids = {"medieval_paladin", "medieval_dark_wizard"},
                  .must_include = {"medieval_dark_wizard"},
                  .max_per_id = {{"medieval_dark_wizard", 3}}});
  // Required and capped at 1, the revenant is meant to appear exactly once, in keeping with a
  // first encounter; wave 11 allows two.
  t[9] = regular({.role = "gauntlet", .label = "Rise of the Revenant",
                  .hint = "Revenants are high-health melee tanks. "
                          "Concentrate your fire on one at a time.",
                  .budget = 26, .pulse_size = 5, .pulse_gap = 5,
                  .pool_ids = {"medieval_paladin", "medieval_dark_wizard", "medieval_revenant"},
                  .must_include = {"medieval_revenant"},
                  .max_per_id = {{"medieval_dark_wizard", 2}, {"medieval_revenant", 1}}});
  // Leaves out the wizard and the revenant again, so the ghost archer is introduced against
  // paladins alone. The cap of 4 is looser than the 2 of wave 11, where it shares the field with
  // every other kind.
  t[10] = regular({.role = "reveal", .label = "Phantom Valley",
                   .hint = "Ghost archers shoot from long range. Rush "
                           "them with fast melee, or out-range them.",
                   .budget = 28, .pulse_size = 5, .pulse_gap = 5,
                   .pool_ids = {"medieval_paladin", "medieval_ghost_archer"},
                   .must_include = {"medieval_ghost_archer"},
                   .max_per_id = {{"medieval_ghost_archer", 4}}});
  // All four kinds are required, with the three specialists capped at 2 each. At most 6 enemies
  // are therefore specialists, and paladins make up the remainder. Small pulses of 4 go with a gap
  // of 10 seconds, one of the two longest in the table.
  t[11] = regular({.role = "surge", .label = "The Iron Gauntlet",
                   .hint = "All four medieval kinds at once. Stop the Dark "
                           "Wizards' summons first, then clean up the frontline.",
                   .budget = 32, .pulse_size = 4, .pulse_gap = 10,
                   .pool_ids = {"medieval_paladin", "medieval_ghost_archer", "medieval_dark_wizard",
                                "medieval_revenant"},
                   .must_include = {"medieval_ghost_archer", "medieval_dark_wizard",
                                    "medieval_revenant", "medieval_paladin"},
                   .max_per_id = {{"medieval_dark_wizard", 2}, {"medieval_ghost_archer", 2},
                                  {"medieval_revenant", 2}}});
  // Like wave 6, it lists no escorts: the fight starts from the boss id alone.
  t[12] = boss({.label = "The Dark Lord's Judgement",
                .hint = "The Dark Lord hurls fire from range, taunts heroes into "
                        "his reach and pulses area damage. On a timer he summons "
                        "revenants. Kill the escorts first and stay spread out.",
                .boss_id = "medieval_dark_lord", .tag_key = "boss_medieval_world",
                .portrait = "assets/characters/medieval/portraits/medieval_dark_lord.png"});

  // Chapter 3: the undead world.
  t[13] = regular({.role = "opener", .label = "The Dead Walk",
                   .hint = "Slow zombies, in numbers. Cut them down "
                           "before they mass - area damage shines here.",
                   .budget = 13, .pulse_size = 4, .pulse_gap = 3, .pool_ids = {"undead_walker"}});
  // Spitters are promised by must_include and limited to 4, with walkers as the uncapped rest.
  t[14] = regular({.role = "pressure", .label = "Venom in the Air",
                   .hint = "Spitters shoot poison that stacks over "
                           "time. Rush them or out-range them.",
                   .budget = 19, .pulse_size = 5, .pulse_gap = 3,
                   .pool_ids = {"undead_walker", "undead_spitter"},
                   .must_include = {"undead_spitter"}, .max_per_id = {{"undead_spitter", 4}}});
  // Exploders are kept to 2. Walkers and spitters have no cap here, although waves 14 and 17 limit
  // spitters to 4 and 3.
  t[15] = regular({.role = "reveal", .label = "Walking Bombs",
                   .hint = "Exploders detonate when they die. Keep ranged "
                           "heroes back and pop them at a distance.",
                   .budget = 26, .pulse_size = 5, .pulse_gap = 7,
                   .pool_ids = {"undead_walker", "undead_spitter", "undead_exploder"},
                   .must_include = {"undead_exploder"}, .max_per_id = {{"undead_exploder", 2}}});
  // Two kinds are introduced together and both are required. Exploders are absent from this pool
  // and return in the surge.
  t[16] = regular({.role = "gauntlet", .label = "Unholy Congregation",
                   .hint = "Priests heal their allies, and plague brutes leave a poison "
                           "cloud when they die. Priests first, brutes from range.",
                   .budget = 33, .pulse_size = 5, .pulse_gap = 7,
                   .pool_ids = {"undead_walker", "undead_spitter", "undead_priest",
                                "undead_plague_brute"},
                   .must_include = {"undead_priest", "undead_plague_brute"},
                   .max_per_id = {{"undead_priest", 3}, {"undead_plague_brute", 2}}});
  // The dark knight makes its first appearance here rather than in a wave of its own. All six
  // kinds are required and five are capped, 2+2+2+2+3 = 11 in total, so walkers are the one kind
  // that can grow beyond that.
  t[17] = regular({.role = "surge", .label = "Night of the Horde",
                   .hint = "The whole crypt rises, armoured dark knights among them. "
                           "Silence the priests, then burn the dark knights down.",
                   .budget = 39, .pulse_size = 5, .pulse_gap = 8,
                   .pool_ids = {"undead_walker", "undead_spitter", "undead_exploder",
                                "undead_priest", "undead_plague_brute", "undead_dark_knight"},
                   .must_include = {"undead_walker", "undead_spitter", "undead_exploder",
                                    "undead_priest", "undead_plague_brute", "undead_dark_knight"},
                   .max_per_id = {{"undead_dark_knight", 2}, {"undead_priest", 2},
                                  {"undead_plague_brute", 2}, {"undead_exploder", 2},
                                  {"undead_spitter", 3}}});
  // The portrait is left out, so its field stays empty and the boss's own is used.
  t[18] = boss({.label = "The Brood Mother Stirs",
                .hint = "She is fast and aggressive, and her poisoned bites "
                        "stack. Kite her and burn her down, and back away "
                        "from the corpse - it bursts into a toxic cloud.",
                .boss_id = "undead_giant_spider", .tag_key = "boss_undead_world"});

  // Chapter 4: the modern world.
  t[19] = regular({.role = "opener", .label = "Scavengers",
                   .hint = "Looters are fast and fragile; they strike and retreat. "
                           "Area damage or aggressive melee mops them up.",
                   .budget = 18, .pulse_size = 4, .pulse_gap = 3, .pool_ids = {"modern_looter"}});
  // Shotgunners are required and capped at 4, then cut to 2 in the next wave to make room for
  // hazmat troops.
  t[20] = regular({.role = "pressure", .label = "Breachers",
                   .hint = "Shotgunners deal heavy burst damage up close. "
                           "Spread out and pick them off from a distance.",
                   .budget = 27, .pulse_size = 5, .pulse_gap = 3,
                   .pool_ids = {"modern_looter", "modern_shotgunner"},
                   .must_include = {"modern_shotgunner"},
                   .max_per_id = {{"modern_shotgunner", 4}}});
  // Two kinds are required and both are capped at 2, so 2 to 4 of the enemies are specialists and
  // looters fill the rest.
  t[21] = regular({.role = "reveal", .label = "Chemical Warfare",
                   .hint = "Hazmat troops poison on every hit, and the damage stacks.",
                   .budget = 34, .pulse_size = 5, .pulse_gap = 4,
                   .pool_ids = {"modern_looter", "modern_shotgunner", "modern_hazmat"},
                   .must_include = {"modern_shotgunner", "modern_hazmat"},
                   .max_per_id = {{"modern_hazmat", 2}, {"modern_shotgunner", 2}}});
  // Shotgunners sit this one out. The paramedic is capped at 1 but not required, which makes it
  // zero or one; adding it to must_include would turn that into exactly one.
  t[22] = regular({.role = "gauntlet", .label = "Explosion Fest",
                   .hint = "Grenadiers lob splash explosives while a paramedic "
                           "patches them up. Spread out and take the grenadiers "
                           "first. Don't let the medic out-heal your squad.",
                   .budget = 41, .pulse_size = 6, .pulse_gap = 4,
                   .pool_ids = {"modern_looter", "modern_hazmat", "modern_grenadier",
                                "modern_paramedic"},
                   .must_include = {"modern_hazmat", "modern_grenadier"},
                   .max_per_id = {{"modern_hazmat", 3}, {"modern_grenadier", 3},
                                  {"modern_paramedic", 1}}});
  // The pulse size of 8 is the largest in the table, paired with a gap of just 4 seconds, where
  // the surges of waves 11 and 17 use small pulses far apart. Caps limit the specialists to
  // 3+2+3+1 = 9, and looters are unlimited.
  t[23] = regular({.role = "surge", .label = "Full Assault",
                   .hint = "Everything the modern world has. Spread "
                           "out and take the medic down first.",
                   .budget = 46, .pulse_size = 8, .pulse_gap = 4,
                   .pool_ids = {"modern_looter", "modern_shotgunner", "modern_hazmat",
                                "modern_grenadier", "modern_paramedic"},
                   .must_include = {"modern_shotgunner", "modern_grenadier"},
                   .max_per_id = {{"modern_shotgunner", 3}, {"modern_grenadier", 2},
                                  {"modern_hazmat", 3}, {"modern_paramedic", 1}}});
  // The boss is again the sole enemy named in the spec; no escorts are listed.
  t[24] = boss({.label = "The Riot Captain's Stand",
                .hint = "He keeps his distance and fires from range, taunts stragglers "
                        "and radios in looters. On a timer he pulses heavy area damage. "
                        "Spread out, close in or out-range him, and expect a long fight.",
                .boss_id = "modern_riot_captain", .tag_key = "boss_modern_world",
                .portrait = "assets/characters/modern/portraits/medieval_riot_captain.png"});

  // Chapter 5: the Ondrith, every era at once.
  t[25] = regular({.role = "opener", .label = "Echoes Converge",
                   .hint = "The grunts of every era march in one wave. Weak "
                           "alone - together, a real test of crowd control.",
                   .budget = 23, .pulse_size = 5, .pulse_gap = 4,
                   .pool_ids = {"prehistoric_nomad", "medieval_paladin", "undead_walker",
                                "modern_looter"},
                   .must_include = {"prehistoric_nomad", "medieval_paladin", "undead_walker",
                                    "modern_looter"},
                   .max_per_id = {{"medieval_paladin", 4}, {"undead_walker", 4}}});
  // Each era supplies one required ranged kind with a cap of 3, so those four account for 4 to 12
  // enemies. Nomads and looters are optional and uncapped.
  t[26] = regular({.role = "pressure", .label = "Crossfire",
                   .hint = "The ranged threats of every era fire from "
                           "different angles. Positioning decides this one.",
                   .budget = 29, .pulse_size = 5, .pulse_gap = 4,
                   .pool_ids = {"prehistoric_nomad", "prehistoric_bowman", "medieval_ghost_archer",
                                "undead_spitter", "modern_looter", "modern_hazmat"},
                   .must_include = {"prehistoric_bowman", "medieval_ghost_archer", "undead_spitter",
                                    "modern_hazmat"},
                   .max_per_id = {{"prehistoric_bowman", 3}, {"medieval_ghost_archer", 3},
                                  {"undead_spitter", 3}, {"modern_hazmat", 3}}});
  // Four heavy kinds, one per era, are required and capped at 3. Paladins and looters may fill the
  // rest, and the paramedic is optional and limited to one.
  t[27] = regular({.role = "gauntlet", .label = "Heavy Vanguard",
                   .hint = "The toughest fighters of every era, kept standing "
                           "by a medic. Focus fire, and take out the paramedic.",
                   .budget = 37, .pulse_size = 5, .pulse_gap = 5,
                   .pool_ids = {"prehistoric_ogre", "medieval_paladin", "medieval_revenant",
                                "undead_dark_knight", "modern_shotgunner", "modern_looter",
                                "modern_paramedic"},
                   .must_include = {"prehistoric_ogre", "medieval_revenant", "undead_dark_knight",
                                    "modern_shotgunner"},
                   .max_per_id = {{"prehistoric_ogre", 3}, {"medieval_revenant", 3},
                                  {"undead_dark_knight", 3}, {"modern_shotgunner", 3},
                                  {"modern_paramedic", 1}}});
  // Three support or cover kinds are required; the Dark Wizard, plague brute and paramedic are
  // possible but not promised. Nomads and looters are the uncapped kinds, without which the caps
  // would allow at most 5*3+1 = 16 enemies.
  t[28] = regular({.role = "reveal", .label = "Unholy Alliance",
                   .hint = "The support units of every era stand together, "
                           "with grenadiers for cover. Kill the healers first.",
                   .budget = 42, .pulse_size = 5, .pulse_gap = 8,
                   .pool_ids = {"prehistoric_witchdoctor", "medieval_dark_wizard", "undead_priest",
                                "undead_plague_brute", "modern_grenadier", "modern_paramedic",
                                "prehistoric_nomad", "modern_looter"},
                   .must_include = {"prehistoric_witchdoctor", "undead_priest", "modern_grenadier"},
                   .max_per_id = {{"prehistoric_witchdoctor", 3}, {"medieval_dark_wizard", 3},
                                  {"undead_priest", 3}, {"undead_plague_brute", 3},
                                  {"modern_grenadier", 3}, {"modern_paramedic", 1}}});
  // The largest budget in the table, 50 points. The pool has 17 of the 19 kinds listed for chapter
  // 5, without undead_exploder and modern_paramedic, so replacing this list with the chapter's own
  // pool would change the wave. Five kinds are required, which keeps a draw from the wide pool
  // from missing the heavy and support enemies.
  t[29] = regular({.role = "surge", .label = "The Final Stand",
                   .hint = "Every threat of every era, all at once. This "
                           "is the last test before the source of it all.",
                   .budget = 50, .pulse_size = 5, .pulse_gap = 10,
                   .pool_ids = {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                                "prehistoric_witchdoctor", "medieval_paladin",
                                "medieval_ghost_archer", "medieval_dark_wizard",
                                "medieval_revenant", "undead_walker", "undead_spitter",
                                "undead_priest", "undead_dark_knight", "undead_plague_brute",
                                "modern_looter", "modern_shotgunner", "modern_hazmat",
                                "modern_grenadier"},
                   .must_include = {"prehistoric_ogre", "medieval_revenant", "undead_dark_knight",
                                    "prehistoric_witchdoctor", "undead_priest"},
                   .max_per_id = {{"prehistoric_ogre", 3}, {"prehistoric_witchdoctor", 3},
                                  {"medieval_revenant", 2}, {"medieval_dark_wizard", 2},
                                  {"medieval_ghost_archer", 3}, {"undead_dark_knight", 3},
                                  {"undead_priest", 3}, {"undead_plague_brute", 3},
                                  {"modern_shotgunner", 3}, {"modern_grenadier", 3}}});
  // The final boss waits behind its four rift anchors: only they are queued, and the run
  // controller brings the Unmaker in once enough of them fall.
  t[30] = boss({.label = "The Ondrith",
                .hint = "The campaign ends here. The Unmaker only enters once enough of its "
                        "four rift anchors are broken, and breaking at least two weakens its "
                        "shield when it arrives. Every anchor is a threat of its own - give a "
                        "hero or two the Anchor Breaker skill so someone always dives them.",
                .boss_id = "ondrith_unmaker",
                .escorts = {"ondrith_anchor_modern", "ondrith_anchor_prehistoric",
                            "ondrith_anchor_medieval", "ondrith_anchor_undead"},
                .tag_key = "boss_ondrith"});
  // Both settings must come after the assignment above, which replaces the whole spec and would
  // reset them. Boss has no fields for them, so they are written straight to the stored entry;
  // every other wave keeps the defaults of CampaignWaveSpec.
  t[30].boss_delayed_entry = true;
  // 450 seconds is seven and a half minutes; the fraction is written out because the field takes a
  // real number.
  t[30].fatigue_threshold_sec = 450.0;

  return t;
}

}  // namespace

// The table is built on the first call and is constant from then on, so references handed out by
// get_spec stay valid for the rest of the program.
const std::map<int, CampaignWaveSpec>& CampaignWaves::_table() {
  static const std::map<int, CampaignWaveSpec> table = build_table();
  return table;
}

// The way to tell a missing wave from a real one, since get_spec answers both with a reference.
// has(0) and has(-4) are true because the tutorial is in the table; has(31) and has(-5) are false.
bool CampaignWaves::has(int wave) { return _table().count(wave) > 0; }

// Uses find, as the table is const and indexing could not be used on it. Waves outside -4..30 get
// one shared default spec, so a caller need not handle null but should ask has() when the
// difference matters.
const CampaignWaveSpec& CampaignWaves::get_spec(int wave) {
  static const CampaignWaveSpec empty_spec;
  const auto& t = _table();
  auto it = t.find(wave);
  return it == t.end() ? empty_spec : it->second;
}
