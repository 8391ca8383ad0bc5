// Player chip library sweeps, availability rule, behaviour lookup and icon lookups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "engine/platform/fs.h"

namespace {

// Holds the player chip library to a hand-written table with one row per chip in library order,
// then tests the availability rule and the icon lookups. The sweep walks table and library by the
// same index, so a chip that is added, removed or moved needs the same edit at the same place in
// the table. The behaviour lookup test runs through that table too. Two fixtures look after
// process-wide state: one resets the developer flags around each test, the other points the asset
// root at a temporary folder and puts the old root back afterwards.
struct Expected {
  const char* name;
  Behavior behavior;
  const char* unlock_id;
  double l3;  // effective parameter at level 3; NAN for chips that do not upgrade
};

// Row order is part of the contract, because the sweep pairs row i with chip i. Other tests also
// pick chips by position: index 1 is Tank Buster and index 6 is Keep Distance. An empty unlock id
// marks a chip that is always available.
const Expected EXPECTED[] = {
    {"Executioner", Behavior::LOWEST_HP_ENEMY, "", NAN},
    {"Tank Buster", Behavior::HIGHEST_HP_ENEMY, "chip_tank_buster", NAN},
    {"Skirmisher", Behavior::SKIRMISHER, "chip_skirmisher", NAN},
    {"Target Summoner", Behavior::TARGET_SUMMONER, "", NAN},
    {"Target Support", Behavior::TARGET_SUPPORT, "chip_target_support", NAN},
    {"Anchor Breaker", Behavior::TARGET_RIFT_ANCHOR, "chip_target_rift_anchor", NAN},
    {"Keep Distance", Behavior::KEEP_DISTANCE, "", 310},
    {"Hit and Run", Behavior::HIT_AND_RUN, "chip_hit_and_run", 0.9},
    {"Hold Ground", Behavior::HOLD_GROUND, "chip_hold_ground", NAN},
    {"Formation", Behavior::PACK_FOLLOW, "", 25},
    {"Low HP Flee", Behavior::LOW_HP_FLEE, "", 0.45},
    {"Emergency Shield", Behavior::EMERGENCY_SHIELD, "chip_emergency_shield", 0.4},
    {"Panic Burst", Behavior::PANIC_BURST, "chip_panic_burst", 0.74},
    {"Parry", Behavior::PARRY, "", 2.1},
    {"On Hit Burst", Behavior::ON_HIT_BURST, "", 130},
    {"On Kill Heal", Behavior::ON_KILL_HEAL, "chip_on_kill_heal", 0.35},
    {"Execute", Behavior::EXECUTE, "chip_execute", 0.4},
    {"Splash Bolt", Behavior::SPLASH, "chip_splash_bolt", 62},
    {"Chain Strike", Behavior::ON_HIT_CHAIN, "chip_chain_strike", 5},
    {"Pulse Aura", Behavior::PERIODIC_AURA_PULSE, "chip_pulse_aura", 1.8},
    {"Antidote", Behavior::CLEANSE_PULSE, "chip_antidote", 1.5},
    {"Iron Skin", Behavior::IRON_SKIN, "", 0.35},
    {"Glass Cannon", Behavior::GLASS_CANNON, "glass_cannon", 0.8},
    {"Momentum", Behavior::MOMENTUM, "chip_momentum", 1.1},
    {"Last Stand", Behavior::LAST_STAND, "chip_last_stand", 0.35},
    {"Vampiric Strikes", Behavior::ON_HIT_LIFESTEAL, "chip_vampiric_strikes", 0.3},
    {"Frenzy", Behavior::FRENZY, "chip_frenzy", 0.11},
    {"Teleport", Behavior::TELEPORT, "chip_teleport", 0.45},
    {"Knockback", Behavior::KNOCKBACK, "chip_knockback", 175},
    {"Provoke", Behavior::TAUNT, "", 2.4},
    {"Toxin", Behavior::POISON, "", 35},
};

// Splits a comma list and strips leading spaces from each item, so "Parry, Toxin" gives {"Parry",
// "Toxin"}. Trailing spaces stay and would make the later name lookup fail. An empty input gives
// an empty list, which the sweep's size check then reports.
std::vector<std::string> split_pairs(const std::string& pairs) {
  std::vector<std::string> out;
  std::stringstream ss(pairs);
  std::string item;
  while (std::getline(ss, item, ',')) {
    size_t b = item.find_first_not_of(' ');
    // An item of nothing but spaces has no first non-space position, and substr would throw on
    // npos, so it becomes an empty string instead.
    out.push_back(b == std::string::npos ? "" : item.substr(b));
  }
  return out;
}

// States the category rule apart from the library, so that the two can disagree. Whatever is not
// listed falls to TRIGGER, so a new targeting, movement or emergency behaviour needs its own case
// here or the sweep will expect the wrong category.
Category expected_category(Behavior b) {
  switch (b) {
    case Behavior::LOWEST_HP_ENEMY: case Behavior::HIGHEST_HP_ENEMY: case Behavior::SKIRMISHER:
    case Behavior::TARGET_SUMMONER: case Behavior::TARGET_SUPPORT:
    case Behavior::TARGET_RIFT_ANCHOR:
      return Category::TARGETING;
    case Behavior::KEEP_DISTANCE: case Behavior::HIT_AND_RUN: case Behavior::HOLD_GROUND:
    case Behavior::PACK_FOLLOW:
      return Category::MOVEMENT;
    case Behavior::LOW_HP_FLEE: case Behavior::EMERGENCY_SHIELD: case Behavior::PANIC_BURST:
    case Behavior::PARRY: case Behavior::LAST_STAND: case Behavior::TELEPORT:
      return Category::EMERGENCY;
    default:
      return Category::TRIGGER;
  }
}

}  // namespace

TEST(ChipLibrarySweep, EveryRowIsWellFormed) {
  auto chips = ChipLibrary::all();
  // Has to stop the test on a mismatch, since the loop below indexes EXPECTED with positions taken
  // from the library and would run past the array if the library were longer.
  ASSERT_EQ(chips.size(), std::size(EXPECTED));
  std::set<std::string> names;
  // All names are collected before the main loop because a pairing hint may name a chip that comes
  // later in the list.
  for (const auto& c : chips) names.insert(c->chip_name);
  std::set<int> behaviors;

  for (size_t i = 0; i < chips.size(); ++i) {
    const Expected& e = EXPECTED[i];
    const ChipRef& c = chips[i];
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->chip_name, e.name);
    EXPECT_EQ(c->behavior, e.behavior);
    EXPECT_EQ(c->category, expected_category(e.behavior));
    EXPECT_EQ(c->unlock_id, e.unlock_id);
    // insert reports false in second when the value was already there. One chip per behaviour is
    // what lets find_by_behavior have a single right answer.
    EXPECT_TRUE(behaviors.insert(static_cast<int>(c->behavior)).second) << "duplicate behaviour";
    EXPECT_FALSE(c->description.empty());
    EXPECT_GT(c->cost, 0);
    EXPECT_EQ(c->level, 0);
    for (float ch : {c->color.r, c->color.g, c->color.b}) {
      EXPECT_GE(ch, 0.0f);
      EXPECT_LE(ch, 1.0f);
    }
    EXPECT_EQ(c->color.a, 1.0f);

    // NAN compares unequal even to itself, so isnan is the only way to recognise the rows that do
    // not upgrade.
    if (std::isnan(e.l3)) {
      EXPECT_EQ(c->max_level, 0);
      EXPECT_EQ(c->param_step, 0.0);
      EXPECT_FALSE(c->can_upgrade());
      EXPECT_EQ(c->upgrade_preview(), "");
    } else {
      EXPECT_EQ(c->max_level, 3);
      // One cost for each step up to level 3: 5 for the first, 8 for the second, 12 for the third.
      // At level 3 no step is left, which the -1 further down stands for.
      EXPECT_EQ(c->upgrade_costs, (std::vector<int>{5, 8, 12}));
      EXPECT_NE(c->param_step, 0.0);
      EXPECT_FALSE(c->upgrade_preview().empty());
      // The level is raised on a copy so that the library chip is still at level 0 for the save
      // round trip below.
      auto maxed = c->duplicate();
      maxed->level = 3;
      // Values such as 0.45 have no exact binary form and the level 3 figure is computed, so a
      // small tolerance replaces exact equality.
      EXPECT_NEAR(maxed->effective_param(), e.l3, 1e-9);
      EXPECT_EQ(maxed->next_upgrade_cost(), -1);
    }

    // The pairing hint names other library chips, and the chip survives a save round trip.
    auto parts = Chip::split_description(c->description);
    EXPECT_FALSE(parts.body.empty());
    // Anchor Breaker is the one chip without a pairing hint; each other chip must name exactly
    // two.
    if (c->behavior != Behavior::TARGET_RIFT_ANCHOR) {
      auto pairs = split_pairs(parts.pairs);
      EXPECT_EQ(pairs.size(), 2u) << parts.pairs;
      for (const auto& p : pairs) EXPECT_TRUE(names.count(p)) << "unknown pair " << p;
    } else {
      EXPECT_EQ(parts.pairs, "");
    }
    auto back = Chip::from_json(c->to_json());
    ASSERT_TRUE(back);
    // Comparing the two JSON forms covers each field that to_json writes without listing them
    // here. A field that to_json leaves out would not be noticed.
    EXPECT_EQ(back->to_json(), c->to_json());
  }
}

TEST(ChipLibrarySweep, ExplicitIconPaths) {
  std::map<std::string, std::string> want = {
      {"Formation", "assets/icons/skills/movement__formation.png"},
      {"Low HP Flee", "assets/icons/chips/emergency/low_hp_flee.png"},
      {"Emergency Shield", "assets/icons/chips/emergency/emergency_shield.png"},
      {"Panic Burst", "assets/icons/chips/emergency/panic_burst.png"},
  };
  // Goes over the whole library, not just the four chips in the map, so a chip that gains an
  // explicit icon path without an entry above fails as well.
  for (const auto& c : ChipLibrary::all()) {
    auto it = want.find(c->chip_name);
    EXPECT_EQ(c->icon_path, it == want.end() ? "" : it->second) << c->chip_name;
  }
}

TEST(ChipLibrarySweep, UnlockIdsSplitIntoCampaignAndMeta) {
  std::set<std::string> ids;
  int always = 0;
  for (const auto& c : ChipLibrary::all()) {
    if (c->unlock_id.empty()) ++always;
    else EXPECT_TRUE(ids.insert(c->unlock_id).second) << "shared unlock " << c->unlock_id;
  }
  // The totals must agree with each other: 10 free chips and 21 locked ones make the 31 table
  // rows, and the 21 ids divide into 14 campaign and 7 meta unlocks. Adding a chip shifts at least
  // one number on each level.
  EXPECT_EQ(always, 10);
  EXPECT_EQ(ids.size(), 21u);
  // Every unlock id is granted by someone: a campaign gate or a meta unlock, never both.
  int campaign = 0, meta = 0;
  for (const auto& id : ids) {
    bool by_gate = CampaignUnlockLibrary::is_campaign_unlock(id);
    bool by_meta = !UnlockLibrary::get_by_id(id).empty();
    // Inequality of two bools acts as an exclusive or: it fails both when nobody grants the id and
    // when both sides do.
    EXPECT_NE(by_gate, by_meta) << id;
    campaign += by_gate;
    meta += by_meta;
  }
  EXPECT_EQ(campaign, 14);
  EXPECT_EQ(meta, 7);
}

TEST(ChipLibrary, AllBuildsFreshInstances) {
  auto a = ChipLibrary::all();
  auto b = ChipLibrary::all();
  ASSERT_EQ(a.size(), b.size());
  // Different pointers show only that the records are distinct; the edits below show that nothing
  // behind them is shared either.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i].get(), b[i].get());
  // Index 6 is Keep Distance, an upgradable chip, so it has a level and a cost list to disturb.
  // Neither the list built earlier nor one built afterwards may show the change.
  a[6]->level = 3;
  a[6]->upgrade_costs.clear();
  EXPECT_EQ(b[6]->level, 0);
  EXPECT_EQ(ChipLibrary::all()[6]->level, 0);
  EXPECT_EQ(ChipLibrary::all()[6]->upgrade_costs.size(), 3u);
}

TEST(ChipLibrary, FindByBehavior) {
  for (const Expected& e : EXPECTED) {
    auto c = ChipLibrary::find_by_behavior(e.behavior);
    ASSERT_TRUE(c) << e.name;
    EXPECT_EQ(c->chip_name, e.name);
  }
  // Real behaviours that have no player chip. The lookup must return null for them and not some
  // nearby chip.
  for (Behavior b : {Behavior::CLOSEST_ENEMY, Behavior::AGGRESSIVE, Behavior::SECOND_CLOSEST,
                     Behavior::SUMMON}) {
    EXPECT_EQ(ChipLibrary::find_by_behavior(b), nullptr) << behavior_name(b);
  }
  // The lookup also takes plain integers, and these two lie just outside the valid range on either
  // side.
  EXPECT_EQ(ChipLibrary::find_by_behavior(-1), nullptr);
  EXPECT_EQ(ChipLibrary::find_by_behavior(BEHAVIOR_COUNT), nullptr);

  auto a = ChipLibrary::find_by_behavior(Behavior::KEEP_DISTANCE);
  auto b = ChipLibrary::find_by_behavior(Behavior::KEEP_DISTANCE);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  a->level = 2;
  EXPECT_EQ(b->level, 0);
}

class ChipAvailabilityTest : public ::testing::Test {
 protected:
  // Reset on both sides: before, so that a switch left on elsewhere cannot unlock chips here, and
  // after, so that the switch set by the full roster test does not reach later tests.
  void SetUp() override { DevFlags::reset_for_tests(); }
  void TearDown() override { DevFlags::reset_for_tests(); }
  // Runs the rule over the whole library and returns the names that pass. Names are unique in the
  // table, so the size of the set is also the number of available chips.
  static std::set<std::string> available(const MetaProgress* meta) {
    std::set<std::string> out;
    for (const auto& c : ChipLibrary::all()) {
      if (ChipLibrary::is_available_chip(c, meta)) out.insert(c->chip_name);
    }
    return out;
  }
};

TEST_F(ChipAvailabilityTest, FreshProfileGetsTheTenAlwaysAvailableChips) {
  MetaProgress meta;
  std::set<std::string> want = {"Executioner", "Target Summoner", "Keep Distance", "Formation",
                                "Low HP Flee", "Parry",           "On Hit Burst",  "Iron Skin",
                                "Provoke",     "Toxin"};
  EXPECT_EQ(available(&meta), want);
}

TEST_F(ChipAvailabilityTest, NullChipAndMissingMeta) {
  MetaProgress meta;
  EXPECT_FALSE(ChipLibrary::is_available_chip(nullptr, &meta));
  EXPECT_FALSE(ChipLibrary::is_available_chip(nullptr, nullptr));
  // With no progress record nothing counts as locked, so all 31 chips are available. That is the
  // opposite of an empty record, which leaves only ten.
  EXPECT_EQ(available(nullptr).size(), 31u);
  MetaProgressRef none;
  // The same rule through an empty MetaProgressRef: Tank Buster at index 1 needs an unlock, yet
  // passes because there is no record to ask.
  EXPECT_TRUE(ChipLibrary::is_available_chip(ChipLibrary::all()[1], none));
}

TEST_F(ChipAvailabilityTest, HeldUnlockMakesTheChipAvailable) {
  auto meta = std::make_shared<MetaProgress>();
  // One meta unlock and one campaign unlock, so both kinds are shown to work from the same record.
  // Ten free chips plus these two give the 12 below.
  meta->grant_unlock("glass_cannon");
  meta->grant_unlock("chip_tank_buster");
  auto got = available(meta.get());
  EXPECT_EQ(got.size(), 12u);
  EXPECT_TRUE(got.count("Glass Cannon"));
  EXPECT_TRUE(got.count("Tank Buster"));
  EXPECT_TRUE(ChipLibrary::is_available_chip(ChipLibrary::find_by_behavior(Behavior::GLASS_CANNON),
                                             meta));
}

TEST_F(ChipAvailabilityTest, FullRosterSwitchOpensCampaignUnlocksOnly) {
  DevFlags::parse({"--dev-wave=5"});
  // Stops here if the start wave did not turn the switch on, since the checks below would then
  // fail for a misleading reason.
  ASSERT_TRUE(DevFlags::dev_full_roster_active());
  MetaProgress meta;
  EXPECT_TRUE(ChipLibrary::is_available_chip(
      ChipLibrary::find_by_behavior(Behavior::TARGET_RIFT_ANCHOR), &meta));
  EXPECT_FALSE(
      ChipLibrary::is_available_chip(ChipLibrary::find_by_behavior(Behavior::GLASS_CANNON), &meta));
  // Ten always-available, fourteen campaign unlocks; the seven meta unlocks stay locked.
  auto got = available(&meta);
  EXPECT_EQ(got.size(), 24u);
  for (const char* meta_only : {"Glass Cannon", "Teleport", "Momentum", "Vampiric Strikes",
                                "Last Stand", "Frenzy", "Knockback"}) {
    EXPECT_FALSE(got.count(meta_only)) << meta_only;
  }
}

class IconLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name go into the folder name so that test processes running side
    // by side do not share or delete each other's files.
    root_ = std::filesystem::temp_directory_path() /
            ("icon_lib_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
    // The current root must be read before it is replaced, or TearDown would have nothing to
    // restore.
    old_root_ = eng::fs::asset_root();
    eng::fs::set_asset_root(root_.string());
  }
  void TearDown() override {
    // The root is restored before the folder goes, so it never points at a deleted directory. The
    // error_code form of remove_all does not throw, so a failed clean-up cannot fail the test.
    eng::fs::set_asset_root(old_root_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Creates the parent folders first because ofstream does not make them. The content is not a
  // real image; the file only has to exist.
  void touch(const std::string& rel) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "png";
  }
  std::filesystem::path root_;
  std::string old_root_;
};

TEST_F(IconLibraryTest, CategoryAndStatTables) {
  const std::pair<int, const char*> cats[] = {
      {0, "assets/icons/chips/cat_targeting.png"}, {1, "assets/icons/chips/cat_movement.png"},
      {2, "assets/icons/chips/cat_emergency.png"}, {3, "assets/icons/chips/cat_trigger.png"},
      {4, ""},                                     {-1, ""},
  };
  // The temporary root holds none of these files, so the category table must answer without
  // looking at the disk. Numbers outside 0 to 3 give an empty path.
  for (auto [cat, path] : cats) EXPECT_EQ(IconLibrary::texture_for_category(cat), path) << cat;
  const std::pair<const char*, const char*> stats[] = {
      {"Health", "assets/icons/stats/health.svg"}, {"Damage", "assets/icons/stats/damage.svg"},
      {"Speed", "assets/icons/stats/speed.svg"},   {"Range", "assets/icons/stats/range.svg"},
      {"health", ""},                              {"Armor", ""},
      {"", ""},
  };
  // Stat names match by exact case: "Health" has an icon and "health" has none.
  for (auto [stat, path] : stats) EXPECT_EQ(IconLibrary::texture_for_stat(stat), path) << stat;
}

TEST_F(IconLibraryTest, ChipTextureUsesExistingIconPathElseCategory) {
  touch("assets/icons/chips/emergency/low_hp_flee.png");
  auto flee = ChipLibrary::find_by_behavior(Behavior::LOW_HP_FLEE);
  EXPECT_EQ(IconLibrary::texture_for_chip(flee), "assets/icons/chips/emergency/low_hp_flee.png");
  // Emergency Shield names an icon that is missing here: the category icon stands in.
  auto shield = ChipLibrary::find_by_behavior(Behavior::EMERGENCY_SHIELD);
  EXPECT_EQ(IconLibrary::texture_for_chip(shield), "assets/icons/chips/cat_emergency.png");
  auto burst = ChipLibrary::find_by_behavior(Behavior::ON_HIT_BURST);
  // On Hit Burst has no icon path of its own, so it goes straight to the icon of its category.
  EXPECT_EQ(IconLibrary::texture_for_chip(burst), "assets/icons/chips/cat_trigger.png");
  EXPECT_EQ(IconLibrary::texture_for_chip(nullptr), "");
  auto odd = burst->duplicate();
  // With neither an icon path nor a known category both steps come up empty, and so must the
  // result. The change is made on a copy of the chip.
  odd->category = static_cast<Category>(9);
  EXPECT_EQ(IconLibrary::texture_for_chip(odd), "");
}

TEST_F(IconLibraryTest, TintsAreWhite) {
  EXPECT_EQ(IconLibrary::modulate_for_chip(nullptr), eng::Color::white());
  for (const auto& c : ChipLibrary::all()) {
    EXPECT_EQ(IconLibrary::modulate_for_chip(c), eng::Color::white()) << c->chip_name;
  }
  // Runs one step past the valid categories at each end, so out-of-range numbers must give white
  // too.
  for (int cat = -1; cat <= CATEGORY_COUNT; ++cat) {
    EXPECT_EQ(IconLibrary::modulate_for_category(cat), eng::Color::white());
  }
}
