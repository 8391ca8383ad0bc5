// Unit catalogue: the shape of every table row, the player roster, availability under unlocks
// and developer switches, basic-minion lookups, role labels and the table's notable rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/campaign_unlock_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/unit_catalog.h"
#include "data/unit_def.h"

namespace {

// Sweeps the unit table for rules that every row must keep, then pins the roster, the availability
// rule, the minion and role lookups, and the rows that are exceptions. The small helpers fetch
// rows and signature chips by id; they rely on the catalogue being built once and handing out the
// same records each time. Developer flags are set through a scoped guard so that no case leaks
// into the next. Much of the data is repeated here on purpose, so a change to the table usually
// needs a matching change in these lists and counts.
bool has_tag(const UnitDef& d, const std::string& tag) {
  return std::find(d.tags.begin(), d.tags.end(), tag) != d.tags.end();
}

// The size test must come first, because the subtraction is unsigned and would wrap to a huge
// position if the suffix were longer than the string.
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Starting rfind at 0 allows a match only at the very front, so the rest of the string is not
// searched.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Fetches a row that is expected to exist. A missing id is recorded as a failure but still returns
// null, since ASSERT cannot be used in a function that returns a value; callers that dereference
// the result must pass an id known to be in the table.
UnitDefRef def(const std::string& id) {
  UnitDefRef d = UnitCatalog::get_by_id(id);
  EXPECT_NE(d, nullptr) << id;
  return d;
}

// Signature chips of a row as (name, param) pairs, in carrying order.
std::vector<std::pair<std::string, double>> sig_list(const std::string& id) {
  std::vector<std::pair<std::string, double>> out;
  UnitDefRef d = UnitCatalog::get_by_id(id);
  // A missing row gives an empty list, just like a row without chips, so this helper alone cannot
  // tell the two apart.
  if (!d) return out;
  for (const ChipRef& c : d->signature_chips) out.emplace_back(c->chip_name, c->param);
  return out;
}

// Returns the first signature chip with the behaviour in carrying order, or null if the row or the
// chip is missing. Order counts for a unit with two chips of one behaviour, such as the Dark Lord
// with two Summon chips.
ChipRef first_chip(const std::string& id, Behavior b) {
  UnitDefRef d = UnitCatalog::get_by_id(id);
  if (!d) return nullptr;
  for (const ChipRef& c : d->signature_chips) {
    if (c && c->behavior == b) return c;
  }
  return nullptr;
}

// Dev flags are process-wide; every test that sets them leaves them reset.
struct DevFlagsGuard {
  explicit DevFlagsGuard(const std::vector<std::string>& args) {
    // Clears flags from earlier code before parsing, so that only the given arguments apply. The
    // destructor resets them again even when a failed ASSERT leaves the test early.
    DevFlags::reset_for_tests();
    DevFlags::parse(args);
  }
  ~DevFlagsGuard() { DevFlags::reset_for_tests(); }
};

}  // namespace

TEST(UnitCatalog, EveryRowIsWellFormed) {
  const auto& rows = UnitCatalog::all();
  ASSERT_EQ(rows.size(), 55u);

  // A closed list: a misspelt or new tag fails the sweep until it is added here.
  const std::set<std::string> vocabulary = {
      "prehistoric", "medieval", "undead", "modern", "unlocked", "melee", "ranged", "dps", "tank",
      "support",     "summoner", "small",  "medium", "large",    "boss",  "rift_anchor"};
  const std::set<std::string> era_tags = {"prehistoric", "medieval", "undead", "modern"};
  // The key is the part of the id before its first underscore. Only gauntlet allows two factions,
  // because its boss and its player version share the prefix.
  const std::map<std::string, std::set<std::string>> factions_of_group = {
      {"prehistoric", {"Prehistoric"}}, {"medieval", {"Medieval"}}, {"undead", {"Undead"}},
      {"modern", {"Modern"}},           {"ondrith", {"Ondrith"}},   {"xeno", {"Unlocked"}},
      {"gauntlet", {"Gauntlet", "Unlocked"}}};
  // Kinds that fight with neither reach tag: the anchors and the gauntlet boss.
  const std::set<std::string> no_reach_tag = {"ondrith_anchor_modern", "ondrith_anchor_prehistoric",
                                              "ondrith_anchor_medieval", "ondrith_anchor_undead",
                                              "gauntlet_harvester_boss"};
  // Lower-case words joined by single underscores, the first one starting with a letter.
  // "medieval_minion1_enemy" passes; a doubled or trailing underscore does not.
  const std::regex snake("^[a-z][a-z0-9]*(_[a-z0-9]+)*$");

  std::set<std::string> ids;
  // Lives outside the row loop so that a chip record shared between two different rows is caught,
  // not just one repeated within a row.
  std::set<Chip*> chips_seen;
  int projectile_rows = 0;
  for (const UnitDefRef& d : rows) {
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(d->id);
    EXPECT_TRUE(ids.insert(d->id).second) << "duplicate id";
    EXPECT_TRUE(std::regex_match(d->id, snake));
    // "medieval_dark_lord" gives "medieval". An id without an underscore gives the whole id, which
    // the next check turns away unless it is itself a group name.
    const std::string group = d->id.substr(0, d->id.find('_'));
    // Stops the test because the at() call below would throw for a group that is not in the map.
    ASSERT_TRUE(factions_of_group.count(group)) << "unknown group folder " << group;
    EXPECT_TRUE(factions_of_group.at(group).count(d->faction)) << d->faction;
    EXPECT_FALSE(d->display_name.empty());
    EXPECT_FALSE(d->flavor.empty());

    std::set<std::string> tag_set;
    for (const std::string& t : d->tags) {
      EXPECT_TRUE(vocabulary.count(t)) << "tag outside the vocabulary: " << t;
      EXPECT_TRUE(tag_set.insert(t).second) << "repeated tag " << t;
    }
    // An era group's kinds carry their own era (anchors included); no kind carries another era.
    int eras = 0;
    for (const std::string& t : d->tags) eras += era_tags.count(t) ? 1 : 0;
    if (era_tags.count(group)) {
      EXPECT_TRUE(has_tag(*d, group));
      EXPECT_EQ(eras, 1);
    } else if (starts_with(d->id, "ondrith_anchor_")) {
      // An anchor's era is the end of its id: "ondrith_anchor_undead" belongs to group "ondrith",
      // which is no era, and must carry the tag "undead".
      EXPECT_TRUE(has_tag(*d, d->id.substr(std::string("ondrith_anchor_").size())));
      EXPECT_EQ(eras, 1);
    } else {
      // The remaining Ondrith kinds and all xeno and gauntlet kinds carry no era tag.
      EXPECT_EQ(eras, 0);
    }
    // Comparing two bools checks both directions: the tag without the faction fails, and so does
    // the faction without the tag.
    EXPECT_EQ(has_tag(*d, "unlocked"), d->faction == "Unlocked");
    EXPECT_EQ(has_tag(*d, "rift_anchor"), starts_with(d->id, "ondrith_anchor_"));
    const int reach = (has_tag(*d, "melee") ? 1 : 0) + (has_tag(*d, "ranged") ? 1 : 0);
    // Exactly one of melee and ranged, or neither for the listed exceptions. Carrying both gives 2
    // and fails in either case.
    EXPECT_EQ(reach, no_reach_tag.count(d->id) ? 0 : 1);
    int sizes = 0;
    for (const char* s : {"small", "medium", "large"}) sizes += has_tag(*d, s) ? 1 : 0;
    EXPECT_EQ(sizes, 1);

    EXPECT_GT(d->max_hp, 0.0);
    EXPECT_GT(d->attack_cooldown, 0.0);
    EXPECT_GT(d->body_radius, 0.0);
    EXPECT_EQ(d->body_color.a, 1.0f);
    // Bosses and player kinds must cost exactly 1; for the other kinds 1 is only the lower limit.
    if (has_tag(*d, "boss") || d->player_eligible) {
      EXPECT_EQ(d->cost, 1);
    }
    EXPECT_GE(d->cost, 1);
    // A locked kind is unlocked by its own id.
    if (!d->unlock_id.empty()) {
      EXPECT_EQ(d->unlock_id, d->id);
    }

    // Looks: either a sprite folder under the group or the anchor visual, never both.
    if (starts_with(d->id, "ondrith_anchor_")) {
      EXPECT_TRUE(d->animation_dir.empty());
      EXPECT_EQ(d->custom_visual_script, UnitCatalog::RIFT_ANCHOR_VISUAL);
      EXPECT_TRUE(starts_with(d->portrait_path, "assets/arena/ondrith/props/obelisk-"));
    } else {
      EXPECT_TRUE(d->custom_visual_script.empty());
      // Ties the sprite folder to the id's group, so a row copied from another group with its old
      // path fails.
      EXPECT_TRUE(starts_with(d->animation_dir, "assets/characters/" + group + "/sprites/"));
      EXPECT_TRUE(ends_with(d->animation_dir, "/"));
      // A portrait is optional for ordinary kinds, but an anchor must have one, since the prefix
      // check in the branch above fails on an empty path.
      if (!d->portrait_path.empty()) {
        EXPECT_TRUE(starts_with(d->portrait_path, "assets/characters/" + group + "/portraits/"));
      }
    }
    if (!d->portrait_path.empty()) {
      EXPECT_TRUE(ends_with(d->portrait_path, ".png"));
    }
    if (!d->projectile_dir.empty()) {
      ++projectile_rows;
      EXPECT_TRUE(starts_with(d->projectile_dir, UnitCatalog::PROJECTILES_ROOT));
      EXPECT_TRUE(ends_with(d->projectile_dir, "/"));
      EXPECT_FALSE(d->is_healer) << "healers never shoot";
    }
    if (!d->impact_dir.empty()) {
      // An impact look belongs to a shot, so it may appear only on a row that has a projectile.
      EXPECT_FALSE(d->projectile_dir.empty());
      EXPECT_TRUE(ends_with(d->impact_dir, "/"));
    }

    // Signature chips: fresh TRIGGER records, free and never upgraded, one owner each.
    for (const ChipRef& c : d->signature_chips) {
      ASSERT_NE(c, nullptr);
      SCOPED_TRACE(c->chip_name);
      EXPECT_TRUE(chips_seen.insert(c.get()).second) << "chip record shared between rows";
      EXPECT_EQ(c->category, Category::TRIGGER);
      EXPECT_EQ(c->cost, 0);
      EXPECT_EQ(c->level, 0);
      EXPECT_EQ(c->max_level, 0);
      EXPECT_FALSE(c->can_upgrade());
      EXPECT_TRUE(c->unlock_id.empty());
      EXPECT_TRUE(c->icon_path.empty());
      EXPECT_FALSE(c->chip_name.empty());
      EXPECT_FALSE(c->description.empty());
      EXPECT_GT(c->param, 0.0);
      if (c->behavior == Behavior::SUMMON) {
        EXPECT_GT(c->summon_max, 0);
        // Every summon names a real kind, and never a boss.
        UnitDefRef summoned = UnitCatalog::get_by_id(c->summon_unit_id);
        ASSERT_NE(summoned, nullptr) << c->summon_unit_id;
        EXPECT_FALSE(has_tag(*summoned, "boss"));
        // Checked in one direction only: a Summon chip requires the summoner tag, but a tagged row
        // without such a chip would pass.
        EXPECT_TRUE(has_tag(*d, "summoner"));
      } else {
        EXPECT_TRUE(c->summon_unit_id.empty());
        EXPECT_EQ(c->summon_max, 0);
      }
    }
  }
  // The projectile checks run only for rows that have a projectile folder, so without this count
  // they would pass unseen if the column were emptied.
  EXPECT_EQ(projectile_rows, 10);
}

TEST(UnitCatalog, AllIsBuiltOnceAndSharedWithLookups) {
  const auto& a = UnitCatalog::all();
  const auto& b = UnitCatalog::all();
  // Compares addresses, not contents: both calls must return the same vector.
  EXPECT_EQ(&a, &b);
  // The lookup must return the very record held in the table. Other tests depend on this when they
  // recognise a row by comparing references.
  for (const UnitDefRef& d : a) EXPECT_EQ(UnitCatalog::get_by_id(d->id), d);
  EXPECT_EQ(a.front()->id, "prehistoric_berserker");
  EXPECT_EQ(a.back()->id, "xeno_rider");
}

TEST(UnitCatalog, GetByIdOfUnknownOrEmptyIsNull) {
  EXPECT_EQ(UnitCatalog::get_by_id(""), nullptr);
  EXPECT_EQ(UnitCatalog::get_by_id("prehistoric_minion"), nullptr);  // basic-minion name, no row
  EXPECT_EQ(UnitCatalog::get_by_id("Knight"), nullptr);               // display names are not ids
  // The trailing space is deliberate: ids are matched as they stand, without trimming.
  EXPECT_EQ(UnitCatalog::get_by_id("medieval_knight "), nullptr);
}

TEST(UnitCatalog, PlayerEligibleIdsInTableOrder) {
  const std::vector<std::string> expected = {
      "prehistoric_berserker", "prehistoric_barbarian", "prehistoric_shaman", "medieval_knight",
      "medieval_archer",       "medieval_mage",         "undead_warrior",     "undead_archer",
      "undead_wizard",         "modern_slayer",         "modern_riot_shield", "modern_marksman",
      "gauntlet_harvester",    "xeno_beamer",           "xeno_assassin",      "xeno_splitter",
      "xeno_frost_mage",       "xeno_hex_weaver"};
  // Compares order as well as content, so moving a player row within the table breaks this test.
  EXPECT_EQ(UnitCatalog::player_eligible_ids(), expected);

  // Each eligible kind's faction is a roster group; the starters are exactly those without unlock.
  const auto order = UnitCatalog::faction_order();
  std::vector<std::string> free_ids;
  for (const std::string& id : expected) {
    UnitDefRef d = def(id);
    ASSERT_NE(d, nullptr);
    // "Gauntlet" is not in the faction order, so the playable Harvester passes only because its
    // faction is "Unlocked".
    EXPECT_NE(std::find(order.begin(), order.end(), d->faction), order.end()) << id;
    // Collected in table order, so the starter list below must keep that order too.
    if (d->unlock_id.empty()) free_ids.push_back(id);
  }
  const std::vector<std::string> starters = {"prehistoric_berserker", "prehistoric_barbarian",
                                             "prehistoric_shaman", "medieval_archer",
                                             "undead_warrior"};
  EXPECT_EQ(free_ids, starters);
}

TEST(UnitCatalog, FactionOrderHasOnlyRosterGroups) {
  // Ondrith and Gauntlet are left out because no player-eligible kind has either faction.
  const std::vector<std::string> expected = {"Prehistoric", "Medieval", "Undead", "Modern",
                                             "Unlocked"};
  EXPECT_EQ(UnitCatalog::faction_order(), expected);
}

TEST(UnitCatalog, CampaignGateUnitOffersNameLockedRows) {
  // What the campaign gates hand out must be the unlocks the rows actually carry.
  for (const std::string& chapter : CampaignUnlockLibrary::gate_chapter_ids()) {
    for (const auto& offer : CampaignUnlockLibrary::all_offers(chapter)) {
      // Gates also offer things other than units, and those ids have no row to check here.
      if (offer.type != CampaignUnlockLibrary::OFFER_UNIT) continue;
      // An unlock id can be used as a unit id because a locked kind is unlocked by its own id, a
      // rule the row sweep enforces.
      UnitDefRef d = UnitCatalog::get_by_id(offer.unlock_id);
      ASSERT_NE(d, nullptr) << offer.unlock_id;
      EXPECT_EQ(d->unlock_id, offer.unlock_id);
      EXPECT_TRUE(d->player_eligible);
    }
  }
}

TEST(UnitCatalog, AvailabilityRule) {
  auto empty_meta = std::make_shared<MetaProgress>();
  auto knight_meta = std::make_shared<MetaProgress>();
  knight_meta->grant_unlock("medieval_knight");
  auto rider_meta = std::make_shared<MetaProgress>();
  rider_meta->grant_unlock("xeno_rider");

  // One availability question. A null meta means there is no progress record at all, which leaves
  // everything open; an empty record leaves locked kinds locked.
  struct Case {
    const char* name;
    std::string id;
    std::shared_ptr<MetaProgress> meta;
    std::vector<std::string> dev_args;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"free kind, no meta", "prehistoric_berserker", nullptr, {}, true},
      {"free kind, empty meta", "prehistoric_berserker", empty_meta, {}, true},
      {"free enemy kind, empty meta", "undead_priest", empty_meta, {}, true},
      {"locked kind, no meta", "medieval_knight", nullptr, {}, true},
      {"locked kind, meta lacks unlock", "medieval_knight", empty_meta, {}, false},
      {"locked kind, meta holds unlock", "medieval_knight", knight_meta, {}, true},
      {"other unlock held", "medieval_mage", knight_meta, {}, false},
      {"meta unlock kind, meta lacks it", "xeno_beamer", empty_meta, {}, false},
      {"rider, no meta", "xeno_rider", nullptr, {}, true},
      {"rider, meta lacks it", "xeno_rider", empty_meta, {}, false},
      {"rider, meta holds it", "xeno_rider", rider_meta, {}, true},
      // Developer start wave >= 2 opens campaign unlocks only.
      {"campaign unlock under full roster", "medieval_knight", empty_meta, {"--dev-wave=5"}, true},
      {"campaign unlock, start wave 1", "modern_slayer", empty_meta, {"--dev-wave=1"}, false},
      {"meta unlock under full roster", "xeno_beamer", empty_meta, {"--dev-wave=5"}, false},
      {"rider under full roster", "xeno_rider", empty_meta, {"--dev-wave=5"}, false},
      {"harvester under full roster", "gauntlet_harvester", empty_meta, {"--dev-wave=5"}, false},
      {"unknown id", "no_such_unit", nullptr, {}, false},
      {"empty id", "", empty_meta, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built inside the loop so that each case starts from clean flags plus its own arguments, and
    // the flags are reset before the next case begins.
    DevFlagsGuard flags(c.dev_args);
    EXPECT_EQ(UnitCatalog::is_available_id(c.id, c.meta), c.expected);
    // The same question by record and raw pointer must agree with the answer by id. For an unknown
    // or empty id the record is null, which has to count as unavailable.
    EXPECT_EQ(UnitCatalog::is_available_def(UnitCatalog::get_by_id(c.id), c.meta.get()),
              c.expected);
  }

  // A missing record is never available, whatever the meta record.
  EXPECT_FALSE(UnitCatalog::is_available_def(nullptr, nullptr));
  EXPECT_FALSE(UnitCatalog::is_available_def(nullptr, knight_meta));
  // Availability ignores eligibility: an enemy-only kind is available.
  EXPECT_TRUE(UnitCatalog::is_available_id("ondrith_unmaker", empty_meta));
  // Shows the two properties are separate: the rider becomes available once its unlock is held, as
  // in the cases above, yet is not a kind the player can pick.
  EXPECT_FALSE(def("xeno_rider")->player_eligible);
}

TEST(UnitCatalog, BasicMinionLookup) {
  // A tag list and the minion name it should give, or an empty string when no tag is an era.
  struct Case {
    std::vector<std::string> tags;
    std::string expected;
  };
  // The first era tag in the list decides, and other tags are skipped: {"ranged", "undead",
  // "modern"} gives the undead minion and {"modern", "undead"} the modern one. Sorting the tags
  // before the lookup would change the result.
  const std::vector<Case> cases = {
      {{"ranged", "undead", "modern"}, UnitCatalog::BASIC_MINION_BY_TAG.at("undead")},
      {{"modern", "undead"}, UnitCatalog::BASIC_MINION_BY_TAG.at("modern")},
      {{"prehistoric"}, UnitCatalog::BASIC_MINION_BY_TAG.at("prehistoric")},
      {{"melee", "medieval"}, UnitCatalog::BASIC_MINION_BY_TAG.at("medieval")},
      {{"ranged", "tank", "large", "boss"}, ""},  // the final boss: no era
      {{"unlocked", "melee"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitCatalog::basic_minion_for_tags(c.tags), c.expected);
  }
  // Four entries, one for each era tag. The expected names above are read from this same map, so
  // those cases test which key is chosen and not the names themselves.
  ASSERT_EQ(UnitCatalog::BASIC_MINION_BY_TAG.size(), 4u);
  for (const auto& [tag, minion] : UnitCatalog::BASIC_MINION_BY_TAG) {
    EXPECT_FALSE(minion.empty()) << tag;
    // The fallback deliberately resolves to no row, so a kindless Summon chip summons nothing.
    EXPECT_EQ(UnitCatalog::get_by_id(minion), nullptr) << minion;
  }
}

TEST(UnitCatalog, RoleLabel) {
  struct Case {
    std::vector<std::string> tags;
    bool healer;
    const char* expected;
  };
  // The rows peel off one rule at a time to show the order of precedence: the healer flag first,
  // whatever the tags, then support, then tank, then dps. With none of them the label is empty,
  // since melee, large and summoner give no role.
  const std::vector<Case> cases = {
      {{"dps", "tank", "support"}, true, "Healer"},
      {{"dps", "tank", "support"}, false, "Support"},
      {{"dps", "tank"}, false, "Defender"},
      {{"melee", "dps"}, false, "Attacker"},
      {{"summoner", "large"}, false, ""},
      {{}, true, "Healer"},
      {{}, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(unit_role_label(c.tags, c.healer), c.expected);

  // The same rule through the overload that takes a whole unit record, on real rows with one for
  // each outcome.
  EXPECT_EQ(unit_role_label(*def("prehistoric_shaman")), "Healer");
  EXPECT_EQ(unit_role_label(*def("xeno_frost_mage")), "Support");
  EXPECT_EQ(unit_role_label(*def("medieval_knight")), "Defender");
  EXPECT_EQ(unit_role_label(*def("prehistoric_berserker")), "Attacker");
  EXPECT_EQ(unit_role_label(*def("gauntlet_harvester_boss")), "");
}

TEST(UnitCatalog, SignatureChipBuildersMakeFreshRecords) {
  ChipRef a = UnitCatalog::_sig_taunt(1.5);
  ChipRef b = UnitCatalog::_sig_taunt(1.5);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  // Two chips built with the same argument must not share state, so an edit to one leaves the
  // other at 1.5.
  a->param = 9.0;
  EXPECT_EQ(b->param, 1.5);

  ChipRef split = UnitCatalog::_sig_split(UnitCatalog::SIG_SPLIT_COPIES);
  EXPECT_EQ(split->behavior, Behavior::ON_DEATH_SPLIT);
  // For a split chip param holds the number of copies.
  EXPECT_EQ(split->param, 2.0);

  // The arguments land in param (seconds), summon_unit_id and summon_max, in that order. The
  // description is fixed text and does not mention the kind.
  ChipRef s = UnitCatalog::_sig_summon(3.0, "modern_looter", 4);
  EXPECT_EQ(s->behavior, Behavior::SUMMON);
  EXPECT_EQ(s->param, 3.0);
  EXPECT_EQ(s->summon_unit_id, "modern_looter");
  EXPECT_EQ(s->summon_max, 4);
  EXPECT_EQ(s->description, "Periodically spawns a weakened minion that fights for you.");
}

TEST(UnitCatalog, ChallengeChipValuesAndText) {
  const std::vector<std::pair<std::string, double>> cases = {{"medieval_knight", 1.5},
                                                             {"modern_riot_captain", 2.0},
                                                             {"medieval_dark_lord", 2.0},
                                                             {"ondrith_anchor_medieval", 2.0}};
  for (const auto& [id, seconds] : cases) {
    SCOPED_TRACE(id);
    ChipRef c = first_chip(id, Behavior::TAUNT);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->chip_name, "Challenge");
    EXPECT_DOUBLE_EQ(c->param, seconds);
    // The text is the same for every carrier, so its mention of the Knight is expected on the
    // captain, the Dark Lord and the anchor as well. Only the duration differs, 1.5 for the Knight
    // and 2.0 for the others.
    EXPECT_EQ(c->description, "On hit, the victim refocuses on the Knight briefly.");
  }
}

TEST(UnitCatalog, SummonersAndTheirKinds) {
  struct Case {
    std::string id;
    double seconds;
    std::string kind;
    int max_alive;
  };
  // Each row reads as interval, kind and limit: the giant spider, for instance, has an interval of
  // 2 seconds, the kind undead_mini_spider and a limit of 10.
  const std::vector<Case> cases = {
      {"prehistoric_shaman", 6.0, "prehistoric_minion_elite", 3},
      {"prehistoric_witchdoctor", 6.0, "prehistoric_minion1_enemy", 3},
      {"prehistoric_golem", 6.0, "prehistoric_minion2_enemy", 3},
      {"medieval_mage", 6.0, "medieval_minion_elite", 1},
      {"medieval_dark_wizard", 4.0, "medieval_minion1_enemy", 2},
      {"medieval_dark_lord", 4.0, "medieval_revenant", 1},
      {"undead_wizard", 6.0, "undead_minion_elite", 1},
      {"undead_giant_spider", 2.0, "undead_mini_spider", 10},
      {"modern_riot_captain", 6.0, "modern_looter", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The first Summon chip is the one a unit runs.
    ChipRef s = first_chip(c.id, Behavior::SUMMON);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->param, c.seconds);
    EXPECT_EQ(s->summon_unit_id, c.kind);
    EXPECT_EQ(s->summon_max, c.max_alive);
  }
  // The Dark Lord's second Summon chip sits behind the first and never wins a lookup.
  auto dark_lord = def("medieval_dark_lord");
  // Must stop the test if the size is wrong, because index 3 is read directly below.
  ASSERT_EQ(dark_lord->signature_chips.size(), 4u);
  EXPECT_EQ(dark_lord->signature_chips[3]->behavior, Behavior::SUMMON);
  EXPECT_EQ(dark_lord->signature_chips[3]->summon_unit_id, "medieval_ghost_archer");
  EXPECT_DOUBLE_EQ(dark_lord->signature_chips[3]->param, 5.0);
}

TEST(UnitCatalog, SignatureChipEdgeRows) {
  using List = std::vector<std::pair<std::string, double>>;
  // Carrying order is compared along with names and values, so swapping two chips in a row fails.
  EXPECT_EQ(sig_list("undead_mini_spider"), (List{{"Venom", 10.0}, {"Plague Cloud", 20.0}}));
  EXPECT_EQ(sig_list("gauntlet_harvester_boss"), (List{{"Harvest", 4.0}, {"Second Wind", 0.5}}));
  // Two missing rows would also compare equal as empty lists; the line above rules that out by
  // pinning the boss's chips first.
  EXPECT_EQ(sig_list("gauntlet_harvester"), sig_list("gauntlet_harvester_boss"));
  // These lines dereference the result directly, so the named chip must exist on each row. The
  // pairs show one behaviour set to different strengths on different units, such as FIRST_STRIKE
  // at 3.0 and 1.8.
  EXPECT_DOUBLE_EQ(first_chip("xeno_assassin", Behavior::FIRST_STRIKE)->param, 3.0);
  EXPECT_DOUBLE_EQ(first_chip("medieval_archer", Behavior::FIRST_STRIKE)->param, 1.8);
  EXPECT_DOUBLE_EQ(first_chip("modern_marksman", Behavior::FIRST_STRIKE)->param, 1.8);
  EXPECT_DOUBLE_EQ(first_chip("modern_grenadier", Behavior::SPLASH)->param, 70.0);
  EXPECT_DOUBLE_EQ(first_chip("medieval_mage", Behavior::SPLASH)->param, 42.0);
  EXPECT_DOUBLE_EQ(first_chip("modern_shotgunner", Behavior::SPLASH)->param, 42.0);
  EXPECT_DOUBLE_EQ(first_chip("undead_warrior", Behavior::UNSTOPPABLE)->param, 0.5);
  EXPECT_DOUBLE_EQ(first_chip("medieval_ghost_archer", Behavior::UNSTOPPABLE)->param, 0.3);
  EXPECT_DOUBLE_EQ(first_chip("undead_archer", Behavior::POISON)->param, 40.0);
  EXPECT_DOUBLE_EQ(first_chip("undead_spitter", Behavior::POISON)->param, 20.0);
  EXPECT_DOUBLE_EQ(first_chip("xeno_splitter", Behavior::ON_DEATH_SPLIT)->param, 2.0);

  // Rows without signature chips, including the harmless prehistoric anchor.
  for (const char* id : {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                         "prehistoric_minion_elite", "prehistoric_minion1_enemy",
                         "prehistoric_minion2_enemy", "medieval_paladin", "medieval_revenant",
                         "medieval_minion_elite", "medieval_minion1_enemy", "undead_priest",
                         "undead_minion_elite", "modern_looter", "ondrith_anchor_prehistoric"}) {
    // Uses def and not sig_list, because sig_list would return an empty list for a mistyped id and
    // the check would pass for the wrong reason.
    EXPECT_TRUE(def(id)->signature_chips.empty()) << id;
  }
}

TEST(UnitCatalog, NotableRows) {
  // Two Harvesters: the gauntlet boss and the tamed champion.
  auto boss = def("gauntlet_harvester_boss");
  auto tamed = def("gauntlet_harvester");
  EXPECT_EQ(boss->display_name, "Harvester");
  EXPECT_EQ(tamed->display_name, "Harvester");
  EXPECT_EQ(boss->faction, "Gauntlet");
  EXPECT_EQ(tamed->faction, "Unlocked");
  EXPECT_DOUBLE_EQ(boss->max_hp, 1400.0);
  EXPECT_DOUBLE_EQ(tamed->max_hp, 450.0);
  EXPECT_FALSE(boss->player_eligible);
  EXPECT_TRUE(tamed->player_eligible);
  // The two rows differ in health, faction and eligibility but must use the same artwork.
  EXPECT_EQ(boss->animation_dir, tamed->animation_dir);
  EXPECT_EQ(boss->portrait_path, tamed->portrait_path);

  // The mini spider is tagged small yet shares the Brood Mother's body and blows.
  auto mini = def("undead_mini_spider");
  auto mother = def("undead_giant_spider");
  EXPECT_TRUE(std::find(mini->tags.begin(), mini->tags.end(), "small") != mini->tags.end());
  EXPECT_DOUBLE_EQ(mini->body_radius, 50.0);
  EXPECT_DOUBLE_EQ(mother->body_radius, 50.0);
  EXPECT_DOUBLE_EQ(mini->speed, mother->speed);
  EXPECT_DOUBLE_EQ(mini->attack_damage, mother->attack_damage);
  EXPECT_DOUBLE_EQ(mini->attack_cooldown, mother->attack_cooldown);
  EXPECT_DOUBLE_EQ(mini->attack_range, mother->attack_range);
  // Spider sheets are rotated half a turn; only the spiders change fps or rows.
  const std::vector<int> rotated = {4, 5, 6, 7, 0, 1, 2, 3};
  for (const UnitDefRef& d : UnitCatalog::all()) {
    // Comparing references is enough to recognise the spiders, since def returns the same records
    // that all() holds.
    const bool spider = d == mini || d == mother;
    EXPECT_DOUBLE_EQ(d->anim_fps_scale, spider ? 2.5 : 1.0) << d->id;
    // An empty list means that the kind has no row remapping of its own, which must hold for every
    // kind but the two spiders.
    EXPECT_EQ(d->row_by_dir, spider ? rotated : std::vector<int>{}) << d->id;
  }

  // Anchors stand still; only the medieval one hurts.
  for (const char* id : {"ondrith_anchor_modern", "ondrith_anchor_prehistoric",
                         "ondrith_anchor_medieval", "ondrith_anchor_undead"}) {
    auto a = def(id);
    EXPECT_DOUBLE_EQ(a->speed, 0.0) << id;
    // The id is turned into a std::string so that the comparison is by text and not by pointer.
    EXPECT_DOUBLE_EQ(a->attack_damage, std::string(id) == "ondrith_anchor_medieval" ? 25.0 : 0.0)
        << id;
    EXPECT_DOUBLE_EQ(a->anim_sprite_scale, 0.5) << id;
  }

  // Reach tags do not follow attack range or projectiles.
  auto dark_lord = def("medieval_dark_lord");
  EXPECT_TRUE(std::find(dark_lord->tags.begin(), dark_lord->tags.end(), "melee") !=
              dark_lord->tags.end());
  // Tagged melee, yet it has a range of 220 and a projectile, while the captain below is tagged
  // ranged and has no projectile. Code that needs the real reach must read the fields and not the
  // tags.
  EXPECT_DOUBLE_EQ(dark_lord->attack_range, 220.0);
  EXPECT_EQ(dark_lord->projectile_dir, "assets/projectiles/fire_spell/");
  auto captain = def("modern_riot_captain");
  EXPECT_TRUE(std::find(captain->tags.begin(), captain->tags.end(), "ranged") !=
              captain->tags.end());
  EXPECT_TRUE(captain->projectile_dir.empty());

  // The only lobbed shot, with its impact look.
  auto grenadier = def("modern_grenadier");
  EXPECT_DOUBLE_EQ(grenadier->projectile_lob_height, 100.0);
  EXPECT_EQ(grenadier->impact_dir, "assets/projectiles/fire_aoe/");
  EXPECT_DOUBLE_EQ(grenadier->impact_scale, 0.4);

  // Folder and portrait names that do not follow the id.
  auto brute = def("undead_plague_brute");
  EXPECT_EQ(brute->animation_dir, "assets/characters/undead/sprites/undead_brute/");
  EXPECT_EQ(brute->portrait_path, "assets/characters/undead/portraits/undead_brute.png");
  EXPECT_EQ(def("modern_slayer")->animation_dir,
            "assets/characters/modern/sprites/modern_chainsaw_guy/");
  for (const char* id : {"prehistoric_minion_elite", "medieval_minion_elite", "undead_minion_elite",
                         "xeno_rider"}) {
    // The row sweep accepts an empty portrait, so these kinds are named here to keep the gap a
    // known one.
    EXPECT_TRUE(def(id)->portrait_path.empty()) << id;
  }
  EXPECT_DOUBLE_EQ(def("prehistoric_minion2_enemy")->anim_sprite_scale, 3.0);
  EXPECT_DOUBLE_EQ(def("medieval_minion_elite")->anim_sprite_scale, 1.875);

  // No kind carries the final era as a tag.
  for (const UnitDefRef& d : UnitCatalog::all()) {
    // Membership of that group shows in the id prefix and the faction instead. The tag vocabulary
    // in the row sweep leaves the word out too, so allowing it would mean changing both tests.
    EXPECT_TRUE(std::find(d->tags.begin(), d->tags.end(), "ondrith") == d->tags.end()) << d->id;
  }
}
