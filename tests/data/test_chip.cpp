// Chip record: fixed behaviour indices, upgrade arithmetic, formatting, description split,
// equip conflicts, icon resolution and the save round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "data/chip.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"

namespace {

// Collects warnings for the duration of a test and keeps them off stderr.
struct WarningCapture {
  std::vector<std::string> warnings;
  // The sink holds a pointer to this object, so a capture has to stay where it was built until its
  // destructor runs; copying or moving one would leave the sink filling the old object.
  WarningCapture() {
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel lvl, const std::string& msg) {
      // Other log levels are dropped, so a test can count warnings exactly without informational
      // messages upsetting the number.
      if (lvl == eng::LogLevel::WARNING) warnings.push_back(msg);
    });
  }
  // An empty function takes the sink out. Without this the next log message would write into a
  // vector that no longer exists.
  ~WarningCapture() {
    eng::set_log_sink({});
    eng::set_log_quiet(false);
  }
};

// Builds a chip with three upgrades priced 5, 8 and 12. The level is written directly and not
// reached by upgrading, so a test can start at any level, the maximum of 3 included.
ChipRef upgradeable(Behavior b, double param, double step, int level) {
  auto c = Chip::make("Test", "", Category::TRIGGER, b, eng::Color::white(), param, 5);
  c->max_level = 3;
  c->param_step = step;
  c->upgrade_costs = {5, 8, 12};
  c->level = level;
  return c;
}

ChipRef chip(const char* name, Category cat, Behavior b) {
  return Chip::make(name, "", cat, b, eng::Color::white());
}

}  // namespace

TEST(ChipBehavior, IndicesAndNamesAreFixed) {
  // These indices are stored in run saves and statistics; a change breaks old saves.
  struct Row { Behavior b; int index; const char* name; };
  // The numbers are typed out on purpose and not taken from the enum. Inserting or reordering an
  // enumerator then fails here, where a derived table would move along with it.
  const Row rows[] = {
      {Behavior::CLOSEST_ENEMY, 0, "CLOSEST_ENEMY"},
      {Behavior::LOWEST_HP_ENEMY, 1, "LOWEST_HP_ENEMY"},
      {Behavior::SECOND_CLOSEST, 2, "SECOND_CLOSEST"},
      {Behavior::HIGHEST_HP_ENEMY, 3, "HIGHEST_HP_ENEMY"},
      {Behavior::AGGRESSIVE, 4, "AGGRESSIVE"},
      {Behavior::KEEP_DISTANCE, 5, "KEEP_DISTANCE"},
      {Behavior::HIT_AND_RUN, 6, "HIT_AND_RUN"},
      {Behavior::LOW_HP_FLEE, 7, "LOW_HP_FLEE"},
      {Behavior::EMERGENCY_SHIELD, 8, "EMERGENCY_SHIELD"},
      {Behavior::ON_HIT_BURST, 9, "ON_HIT_BURST"},
      {Behavior::ON_KILL_HEAL, 10, "ON_KILL_HEAL"},
      {Behavior::ON_HIT_LIFESTEAL, 11, "ON_HIT_LIFESTEAL"},
      {Behavior::ON_DEATH_EXPLODE, 12, "ON_DEATH_EXPLODE"},
      {Behavior::ON_DEATH_SPLIT, 13, "ON_DEATH_SPLIT"},
      {Behavior::SKIRMISHER, 14, "SKIRMISHER"},
      {Behavior::HOLD_GROUND, 15, "HOLD_GROUND"},
      {Behavior::PANIC_BURST, 16, "PANIC_BURST"},
      {Behavior::EXECUTE, 17, "EXECUTE"},
      {Behavior::PERIODIC_PULSE, 18, "PERIODIC_PULSE"},
      {Behavior::TAUNT, 19, "TAUNT"},
      {Behavior::FIRST_STRIKE, 20, "FIRST_STRIKE"},
      {Behavior::SPLASH, 21, "SPLASH"},
      {Behavior::BEAM_PIERCE, 22, "BEAM_PIERCE"},
      {Behavior::AEGIS, 23, "AEGIS"},
      {Behavior::UNSTOPPABLE, 24, "UNSTOPPABLE"},
      {Behavior::POISON, 25, "POISON"},
      {Behavior::SUMMON, 26, "SUMMON"},
      {Behavior::ON_HIT_CHAIN, 27, "ON_HIT_CHAIN"},
      {Behavior::PERIODIC_AURA_PULSE, 28, "PERIODIC_AURA_PULSE"},
      {Behavior::HEAL_AURA_PULSE, 29, "HEAL_AURA_PULSE"},
      {Behavior::TARGET_RANDOM, 30, "TARGET_RANDOM"},
      {Behavior::PACK_FOLLOW, 31, "PACK_FOLLOW"},
      {Behavior::TARGET_SUMMONER, 32, "TARGET_SUMMONER"},
      {Behavior::TARGET_SUPPORT, 33, "TARGET_SUPPORT"},
      {Behavior::TARGET_RIFT_ANCHOR, 34, "TARGET_RIFT_ANCHOR"},
      {Behavior::ON_DEATH_REANIMATE, 35, "ON_DEATH_REANIMATE"},
      {Behavior::CLEANSE_PULSE, 36, "CLEANSE_PULSE"},
      {Behavior::ON_DEATH_PLAGUE, 37, "ON_DEATH_PLAGUE"},
      {Behavior::RAISE_DEAD, 38, "RAISE_DEAD"},
      {Behavior::IRON_SKIN, 39, "IRON_SKIN"},
      {Behavior::GLASS_CANNON, 40, "GLASS_CANNON"},
      {Behavior::MOMENTUM, 41, "MOMENTUM"},
      {Behavior::LAST_STAND, 42, "LAST_STAND"},
      {Behavior::FRENZY, 43, "FRENZY"},
      {Behavior::HEX, 44, "HEX"},
      {Behavior::RICOCHET, 45, "RICOCHET"},
      {Behavior::FREEZE, 46, "FREEZE"},
      {Behavior::TELEPORT, 47, "TELEPORT"},
      {Behavior::KNOCKBACK, 48, "KNOCKBACK"},
      {Behavior::HARVEST, 49, "HARVEST"},
      {Behavior::SECOND_WIND, 50, "SECOND_WIND"},
      {Behavior::PARRY, 51, "PARRY"},
  };
  // A new behaviour raises BEHAVIOR_COUNT and stops the test here until it gets its own row.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(BEHAVIOR_COUNT));
  std::set<std::string> names;
  for (const Row& r : rows) {
    EXPECT_EQ(behavior_index(r.b), r.index) << r.name;
    EXPECT_STREQ(behavior_name(r.b), r.name);
    // Goes from the number back to a name, the direction a loaded save takes. With the size check
    // below, this proves that each index from 0 to 51 has a name of its own.
    names.insert(behavior_name(static_cast<Behavior>(r.index)));
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(BEHAVIOR_COUNT));
  // The first value past each end answers "?", so a name can be printed even for a number that is
  // no behaviour.
  EXPECT_STREQ(behavior_name(static_cast<Behavior>(BEHAVIOR_COUNT)), "?");
  EXPECT_STREQ(behavior_name(static_cast<Behavior>(-1)), "?");
  // Categories are saved as numbers too, so their values are as fixed as the behaviour indices.
  EXPECT_EQ(static_cast<int>(Category::TARGETING), 0);
  EXPECT_EQ(static_cast<int>(Category::MOVEMENT), 1);
  EXPECT_EQ(static_cast<int>(Category::EMERGENCY), 2);
  EXPECT_EQ(static_cast<int>(Category::TRIGGER), 3);
}

TEST(ChipMake, SetsGivenFieldsAndDefaultsTheRest) {
  auto c = Chip::make("Hit and Run", "Retreat.", Category::MOVEMENT, Behavior::HIT_AND_RUN,
                      eng::Color(0.45f, 0.75f, 0.95f), 0.45, 5);
  EXPECT_EQ(c->chip_name, "Hit and Run");
  EXPECT_EQ(c->description, "Retreat.");
  EXPECT_EQ(c->category, Category::MOVEMENT);
  EXPECT_EQ(c->behavior, Behavior::HIT_AND_RUN);
  EXPECT_EQ(c->color, eng::Color(0.45f, 0.75f, 0.95f));
  EXPECT_DOUBLE_EQ(c->param, 0.45);
  EXPECT_EQ(c->cost, 5);
  EXPECT_EQ(c->level, 0);
  EXPECT_EQ(c->max_level, 0);
  EXPECT_EQ(c->param_step, 0.0);
  EXPECT_TRUE(c->upgrade_costs.empty());
  EXPECT_TRUE(c->icon_path.empty());
  EXPECT_TRUE(c->summon_unit_id.empty());
  EXPECT_EQ(c->summon_max, 0);
  // Unlike the other numeric defaults this one is 1.0, not zero. A record that leaves it out must
  // also load as 1.0, which the missing-keys test below checks.
  EXPECT_EQ(c->hp_unlock_frac, 1.0);
  EXPECT_TRUE(c->unlock_id.empty());

  // Param and cost may be left out of the call and are then zero.
  auto d = Chip::make("X", "", Category::TRIGGER, Behavior::SPLASH, eng::Color::white());
  EXPECT_EQ(d->param, 0.0);
  EXPECT_EQ(d->cost, 0);
}

TEST(ChipUpgrade, ArithmeticAcrossLevels) {
  // The effective value is param + level * param_step, and the next value is one step more. A
  // next_cost of -1 means there is no price to show.
  struct Case {
    const char* what;
    int max_level;
    std::vector<int> costs;
    int level;
    bool can_upgrade;
    int next_cost;
    double effective;
    double next_param;
  };
  // Keep Distance-like chip: 220 + 30 per level.
  const Case cases[] = {
      {"not upgradeable", 0, {}, 0, false, -1, 220.0, 250.0},
      {"level 0", 3, {5, 8, 12}, 0, true, 5, 220.0, 250.0},
      {"level 1", 3, {5, 8, 12}, 1, true, 8, 250.0, 280.0},
      {"level 2", 3, {5, 8, 12}, 2, true, 12, 280.0, 310.0},
      {"maxed", 3, {5, 8, 12}, 3, false, -1, 310.0, 340.0},
      {"price list too short", 3, {5}, 1, true, -1, 250.0, 280.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = Chip::make("Keep Distance", "", Category::MOVEMENT, Behavior::KEEP_DISTANCE,
                        eng::Color::white(), 220.0, 5);
    c->max_level = k.max_level;
    c->param_step = 30.0;
    c->upgrade_costs = k.costs;
    c->level = k.level;
    EXPECT_EQ(c->can_upgrade(), k.can_upgrade);
    EXPECT_EQ(c->next_upgrade_cost(), k.next_cost);
    EXPECT_DOUBLE_EQ(c->effective_param(), k.effective);
    EXPECT_DOUBLE_EQ(c->next_upgrade_param(), k.next_param);
  }
}

TEST(ChipFormat, FormatParamByBehavior) {
  struct Case { Behavior b; double v; const char* text; };
  // Three formats, chosen by behaviour and not by the size of the value: a percentage for
  // fractions, a whole number for keep distance, burst and knockback, two decimals for the rest.
  // Values are rounded, not cut: 69.6 gives 70 and 69.4 gives 69. The 0.005 row fixes halves: it
  // scales to 0.5 and must give 1%, where rounding halves to the even number would print 0%.
  const Case cases[] = {
      {Behavior::LOW_HP_FLEE, 0.25, "25%"},       {Behavior::EMERGENCY_SHIELD, 0.333, "33%"},
      {Behavior::PANIC_BURST, 0.74, "74%"},       {Behavior::ON_KILL_HEAL, 0.35, "35%"},
      {Behavior::GLASS_CANNON, 0.8, "80%"},       {Behavior::EXECUTE, 0.4, "40%"},
      {Behavior::TELEPORT, 0.45, "45%"},          {Behavior::TELEPORT, 0.005, "1%"},
      {Behavior::KEEP_DISTANCE, 220.0, "220"},    {Behavior::ON_HIT_BURST, 130.0, "130"},
      {Behavior::KNOCKBACK, 69.6, "70"},          {Behavior::KNOCKBACK, 69.4, "69"},
      {Behavior::HIT_AND_RUN, 2.7, "2.70"},       {Behavior::SPLASH, 2.5, "2.50"},
      {Behavior::PARRY, 2.1, "2.10"},             {Behavior::PACK_FOLLOW, 55.0, "55.00"},
      {Behavior::IRON_SKIN, 0.2, "0.20"},
  };
  for (const Case& k : cases) {
    auto c = chip("X", Category::TRIGGER, k.b);
    EXPECT_EQ(c->format_param(k.v), k.text) << behavior_name(k.b) << " " << k.v;
  }
}

TEST(ChipFormat, UpgradePreview) {
  EXPECT_EQ(upgradeable(Behavior::KEEP_DISTANCE, 220.0, 30.0, 0)->upgrade_preview(),
            "220 → 250");
  EXPECT_EQ(upgradeable(Behavior::KEEP_DISTANCE, 220.0, 30.0, 2)->upgrade_preview(),
            "280 → 310");
  // At level 1 the current value is 0.3 + 0.05 = 0.35, and both sides go through the percentage
  // format.
  EXPECT_EQ(upgradeable(Behavior::LOW_HP_FLEE, 0.3, 0.05, 1)->upgrade_preview(), "35% → 40%");
  // A negative step is valid: the value then falls with each level.
  EXPECT_EQ(upgradeable(Behavior::PARRY, 3.0, -0.3, 0)->upgrade_preview(), "3.00 → 2.70");
  // At the maximum the preview is empty, even though next_upgrade_param would still answer a
  // number. A chip that was never upgradeable gives the same empty text below.
  EXPECT_EQ(upgradeable(Behavior::KEEP_DISTANCE, 220.0, 30.0, 3)->upgrade_preview(), "");
  auto flat = chip("Executioner", Category::TARGETING, Behavior::LOWEST_HP_ENEMY);
  EXPECT_EQ(flat->upgrade_preview(), "");
}

TEST(ChipDescription, SplitDescription) {
  struct Case { const char* text; const char* body; const char* pairs; };
  // The text is cut at a line break followed by "Pairs:", and both halves are trimmed. The order
  // matters for the pairs: outer spaces go first, then one full stop, or the stop in "Heal.  "
  // would not be the last character and would stay. Without the marker the whole text is body and
  // pairs is empty.
  const Case cases[] = {
      {"Kite at preferred range.", "Kite at preferred range.", ""},
      {"x\nPairs: A, B.", "x", "A, B"},
      {"x\nPairs: A, B", "x", "A, B"},
      {"  Body text.  \nPairs:   Execute, On Kill Heal.  ", "Body text.", "Execute, On Kill Heal"},
      {"Target lowest-HP enemy. +30% damage vs targets below 30% HP.\nPairs: Execute, On Kill "
       "Heal.",
       "Target lowest-HP enemy. +30% damage vs targets below 30% HP.", "Execute, On Kill Heal"},
      {"x\nPairs: A..", "x", "A."},  // only one full stop comes off
      {"x\nPairs:", "x", ""},
      {"Pairs: A.", "Pairs: A.", ""},  // the marker needs its line break
      {"", "", ""},
  };
  for (const Case& k : cases) {
    auto parts = Chip::split_description(k.text);
    EXPECT_EQ(parts.body, k.body) << k.text;
    EXPECT_EQ(parts.pairs, k.pairs) << k.text;
  }
}

TEST(ChipConflict, RulesInOrder) {
  auto exec = chip("Executioner", Category::TARGETING, Behavior::LOWEST_HP_ENEMY);
  auto buster = chip("Tank Buster", Category::TARGETING, Behavior::HIGHEST_HP_ENEMY);
  auto keep = chip("Keep Distance", Category::MOVEMENT, Behavior::KEEP_DISTANCE);
  auto hold = chip("Hold Ground", Category::MOVEMENT, Behavior::HOLD_GROUND);
  // A second object with the same contents as hold, so a check that compared pointers would miss
  // the duplicate.
  auto hold2 = chip("Hold Ground", Category::MOVEMENT, Behavior::HOLD_GROUND);
  auto burst = chip("On Hit Burst", Category::TRIGGER, Behavior::ON_HIT_BURST);
  const std::string one_move = "Only one Movement skill per unit.";

  struct Case {
    const char* what;
    std::vector<ChipRef> equipped;
    ChipRef candidate;
    std::vector<ChipRef> signature;
    std::string reason;
  };
  // The first rule that applies gives the reason: a match in the signature list, then a match
  // among the equipped chips, then the limit of one movement chip. Rows that break two rules at
  // once fix this order. With hold equipped and hold2 offered, both the duplicate rule and the
  // movement rule apply, and the duplicate is reported. The movement limit counts both lists
  // together. A null candidate has no conflict, and null entries in either list are passed over.
  const Case cases[] = {
      {"free slot", {}, exec, {}, ""},
      {"null candidate", {exec}, nullptr, {exec}, ""},
      {"null entries skipped", {nullptr, burst}, exec, {nullptr}, ""},
      {"two targeting chips coexist", {exec}, buster, {}, ""},
      {"same behaviour equipped", {burst, exec}, exec, {}, "Executioner is already equipped."},
      {"signature wins over equipped", {exec}, exec, {exec},
       "Executioner is already this unit's signature move."},
      {"second movement among equipped", {keep}, hold, {}, one_move},
      {"second movement among signature", {}, hold, {keep}, one_move},
      {"duplicate movement reports the duplicate", {hold}, hold2, {},
       "Hold Ground is already equipped."},
      {"movement behaviour in signature", {}, hold2, {hold},
       "Hold Ground is already this unit's signature move."},
      {"movement next to a trigger", {burst}, keep, {exec}, ""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Chip::conflict_reason(k.equipped, k.candidate, k.signature), k.reason) << k.what;
  }
  // The signature list defaults to none.
  EXPECT_EQ(Chip::conflict_reason({keep}, hold), one_move);
}

TEST(ChipLabels, CategoryLabel) {
  // Takes plain ints, so numbers that are no category can be tried as well; each of them answers
  // "?".
  const std::pair<int, const char*> cases[] = {
      {0, "Targeting"}, {1, "Movement"}, {2, "Emergency"}, {3, "Trigger"},
      {4, "?"},         {7, "?"},        {-1, "?"},
  };
  for (auto [index, label] : cases) EXPECT_EQ(Chip::category_label(index), label) << index;
  EXPECT_EQ(Chip::category_label(Category::MOVEMENT), "Movement");
}

TEST(ChipLabels, TradeoffHint) {
  EXPECT_EQ(Chip::tradeoff_hint(nullptr), "");
  EXPECT_EQ(Chip::tradeoff_hint(chip("A", Category::TARGETING, Behavior::LOWEST_HP_ENEMY)),
            "weak opener, strong finisher");
  EXPECT_EQ(Chip::tradeoff_hint(chip("A", Category::EMERGENCY, Behavior::TELEPORT)),
            "the hit still lands -- only escape, not immunity");
  EXPECT_EQ(Chip::tradeoff_hint(chip("A", Category::EMERGENCY, Behavior::PARRY)),
            "only blocks one hit - a fast follow-up still lands");
  EXPECT_EQ(Chip::tradeoff_hint(chip("A", Category::EMERGENCY, Behavior::LAST_STAND)),
            "once per battle");
  EXPECT_EQ(Chip::tradeoff_hint(chip("A", Category::TRIGGER, Behavior::SPLASH)), "");
  EXPECT_EQ(Chip::tradeoff_hint(chip("A", Category::TARGETING, Behavior::CLOSEST_ENEMY)), "");
  // Every behaviour answers something (possibly empty) without failing.
  int with_hint = 0;
  // The category stays at TRIGGER for the whole walk, so the count rests on the behaviours alone.
  // Giving a hint to a behaviour that had none means raising the 20 below.
  for (int i = 0; i < BEHAVIOR_COUNT; ++i) {
    if (!Chip::tradeoff_hint(chip("A", Category::TRIGGER, static_cast<Behavior>(i))).empty())
      ++with_hint;
  }
  EXPECT_EQ(with_hint, 20);
}

// Points the asset root at a temporary directory of its own for each test, so icon lookups find
// only the files a test makes with touch(). The asset root is global state, which is why it is
// saved in SetUp and put back in TearDown.
class ChipIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep apart test programs running at the same time and the
    // tests within one run.
    root_ = std::filesystem::temp_directory_path() /
            ("chip_icons_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "assets/icons/skills");
    // Has to be read before the root is replaced, or TearDown would restore the temporary
    // directory.
    old_root_ = eng::fs::asset_root();
    eng::fs::set_asset_root(root_.string());
  }
  void TearDown() override {
    // The root goes back before the directory is removed, so it never names a deleted place. The
    // error_code form of remove_all reports a failure instead of throwing, so leftover files
    // cannot fail a test.
    eng::fs::set_asset_root(old_root_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Creates a file at a path relative to the temporary root, with any directories it needs. The
  // content is not a real image, since the lookup only needs the file to exist. The stream is a
  // temporary and closes at the end of its statement, so the file is complete when this returns.
  void touch(const std::string& rel) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "png";
  }
  std::filesystem::path root_;
  std::string old_root_;
};

TEST_F(ChipIconTest, PrefersCategoryAndNameIcon) {
  touch("assets/icons/skills/movement__hit_and_run.png");
  auto c = chip("Hit and Run", Category::MOVEMENT, Behavior::HIT_AND_RUN);
  // A second candidate that would also be accepted, so the result shows which one takes
  // precedence.
  c->icon_path = "assets/icons/chips/other.png";
  // The answer is relative to the asset root, in the same form as icon_path, and does not contain
  // the temporary directory.
  EXPECT_EQ(Chip::resolve_icon_path(c), "assets/icons/skills/movement__hit_and_run.png");
}

TEST_F(ChipIconTest, FallsBackToExplicitPathThenEmpty) {
  auto c = chip("Low HP Flee", Category::EMERGENCY, Behavior::LOW_HP_FLEE);
  // No file was made in this test, so the name-based candidate is absent and there is no explicit
  // path to fall back on.
  EXPECT_EQ(Chip::resolve_icon_path(c), "");
  c->icon_path = "assets/icons/chips/emergency/low_hp_flee.png";
  // The explicit path is returned as is; the caller decides whether it loads.
  EXPECT_EQ(Chip::resolve_icon_path(c), "assets/icons/chips/emergency/low_hp_flee.png");
  EXPECT_EQ(Chip::resolve_icon_path(nullptr), "");
}

TEST_F(ChipIconTest, UnknownCategoryOrEmptyNameSkipsTheCandidate) {
  // Exactly the file names that would result from joining the label "?" or an empty name without a
  // check. Because both files exist, the results below prove that the candidates were skipped and
  // not merely missing.
  touch("assets/icons/skills/?__odd.png");
  touch("assets/icons/skills/trigger__.png");
  auto odd = chip("Odd", static_cast<Category>(7), Behavior::SPLASH);
  odd->icon_path = "assets/icons/fallback.png";
  EXPECT_EQ(Chip::category_label(static_cast<int>(odd->category)), "?");
  EXPECT_EQ(Chip::resolve_icon_path(odd), "assets/icons/fallback.png");
  auto unnamed = chip("", Category::TRIGGER, Behavior::SPLASH);
  EXPECT_EQ(Chip::resolve_icon_path(unnamed), "");
}

TEST_F(ChipIconTest, NameIsLowerCasedWithUnderscores) {
  // The file name is the category label, two underscores and the chip name, all in lower case with
  // spaces turned into underscores.
  touch("assets/icons/skills/trigger__vampiric_strikes.png");
  auto c = chip("Vampiric Strikes", Category::TRIGGER, Behavior::ON_HIT_LIFESTEAL);
  EXPECT_EQ(Chip::resolve_icon_path(c), "assets/icons/skills/trigger__vampiric_strikes.png");
  // Same name under another category does not borrow the icon.
  auto other = chip("Vampiric Strikes", Category::EMERGENCY, Behavior::ON_HIT_LIFESTEAL);
  // The lookup here is for emergency__vampiric_strikes.png, which does not exist.
  EXPECT_EQ(Chip::resolve_icon_path(other), "");
}

TEST(ChipCopy, DuplicateIsIndependent) {
  auto a = upgradeable(Behavior::KEEP_DISTANCE, 220.0, 30.0, 0);
  a->upgrade_costs = {5, 8, 12};
  // A ChipRef is a shared handle, so plain assignment would give two names for one chip.
  // duplicate() makes a second chip, and the vector is changed below to show that it was copied as
  // well.
  auto b = a->duplicate();
  ASSERT_NE(a.get(), b.get());
  b->level = 2;
  b->upgrade_costs.push_back(99);
  b->chip_name = "Changed";
  EXPECT_EQ(a->level, 0);
  EXPECT_EQ(a->upgrade_costs.size(), 3u);
  EXPECT_EQ(a->chip_name, "Test");
}

TEST(ChipJson, RoundTripKeepsEveryField) {
  // Every field gets a value other than its default. A field left out of to_json or from_json
  // would come back as the default and fail its comparison, so a new field needs a line here and
  // one below.
  auto c = Chip::make("Summoner Call", "Calls.\nPairs: A.", Category::EMERGENCY,
                      Behavior::RAISE_DEAD, eng::Color(0.1f, 0.2f, 0.3f, 0.4f), 3.25, 7);
  c->icon_path = "assets/icons/x.png";
  c->level = 2;
  c->max_level = 3;
  c->param_step = -0.3;
  c->upgrade_costs = {5, 8, 12};
  c->summon_unit_id = "undead_walker";
  c->summon_max = 4;
  c->hp_unlock_frac = 0.6;
  c->unlock_id = "chip_raise";

  eng::Json j = c->to_json();
  // Enums are written as their numbers, which is why the index table at the top of this file may
  // not change.
  EXPECT_EQ(j["behavior"], 38);
  EXPECT_EQ(j["category"], 2);
  auto back = Chip::from_json(j);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->chip_name, c->chip_name);
  EXPECT_EQ(back->description, c->description);
  EXPECT_EQ(back->category, c->category);
  EXPECT_EQ(back->behavior, c->behavior);
  EXPECT_EQ(back->color, c->color);
  EXPECT_EQ(back->icon_path, c->icon_path);
  // Compared exactly and not within a tolerance: a save and load must not shift a value at all.
  EXPECT_EQ(back->param, c->param);
  EXPECT_EQ(back->cost, c->cost);
  EXPECT_EQ(back->level, c->level);
  EXPECT_EQ(back->max_level, c->max_level);
  EXPECT_EQ(back->param_step, c->param_step);
  EXPECT_EQ(back->upgrade_costs, c->upgrade_costs);
  EXPECT_EQ(back->summon_unit_id, c->summon_unit_id);
  EXPECT_EQ(back->summon_max, c->summon_max);
  EXPECT_EQ(back->hp_unlock_frac, c->hp_unlock_frac);
  EXPECT_EQ(back->unlock_id, c->unlock_id);
  // Through text too, as the save file stores it.
  auto reparsed = Chip::from_json(eng::Json::parse(j.dump()));
  ASSERT_TRUE(reparsed);
  // Comparing the written form again covers every saved field in one step, including the decimals
  // after their trip through text.
  EXPECT_EQ(reparsed->to_json(), j);
}

TEST(ChipJson, MissingKeysTakeDefaults) {
  // A record with two keys is enough to load. The rest take defaults, among them category 0, which
  // is TARGETING.
  auto c = Chip::from_json(eng::Json{{"chip_name", "Bare"}, {"behavior", 5}});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->chip_name, "Bare");
  EXPECT_EQ(c->behavior, Behavior::KEEP_DISTANCE);
  EXPECT_EQ(c->category, Category::TARGETING);
  EXPECT_EQ(c->color, eng::Color::white());
  EXPECT_EQ(c->hp_unlock_frac, 1.0);
  EXPECT_EQ(c->max_level, 0);
}

TEST(ChipJson, LevelIsClampedIntoRange) {
  struct Case { int level; int max_level; int want_level; int want_max; };
  // The maximum is brought up to at least 0 first, then the level is fitted between 0 and that
  // maximum. For {1, -4} the maximum becomes 0 and the level follows it to 0; the other way round,
  // the level would be fitted into a range whose top lies below its bottom. An out-of-range level
  // is corrected, not refused.
  const Case cases[] = {{5, 3, 3, 3}, {-2, 3, 0, 3}, {2, 0, 0, 0}, {1, -4, 0, 0}};
  for (const Case& k : cases) {
    // Starts from a complete valid record each time, so only the two numbers under test differ.
    auto j = Chip::make("A", "", Category::TRIGGER, Behavior::SPLASH, eng::Color::white())
                 ->to_json();
    j["level"] = k.level;
    j["max_level"] = k.max_level;
    auto c = Chip::from_json(j);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->level, k.want_level) << k.level << "/" << k.max_level;
    EXPECT_EQ(c->max_level, k.want_max);
  }
}

TEST(ChipJson, WrongShapeIsRefusedWithWarning) {
  const eng::Json good =
      Chip::make("A", "", Category::TRIGGER, Behavior::SPLASH, eng::Color::white())->to_json();
  struct Case { const char* what; eng::Json json; };
  std::vector<Case> cases = {
      {"not an object", eng::Json::array({1, 2})},
      {"null", eng::Json()},
      {"string", eng::Json("chip")},
  };
  // Changes one key in a copy of the valid record. Each case then has a single fault, and a
  // refusal can only come from that key.
  auto with = [&](const char* key, eng::Json v) {
    eng::Json j = good;
    j[key] = std::move(v);
    return j;
  };
  cases.push_back({"category too high", with("category", 4)});
  cases.push_back({"category negative", with("category", -1)});
  // The last index is 51, so 52 is the first value that must be refused.
  cases.push_back({"behaviour too high", with("behavior", 52)});
  // Cut to 32 bits this number becomes 0, which is a valid behaviour. The range therefore has to
  // be checked on the full value before it is narrowed.
  cases.push_back({"behaviour huge", with("behavior", 1LL << 40)});
  cases.push_back({"behaviour negative", with("behavior", -1)});
  cases.push_back({"behaviour as text", with("behavior", "SPLASH")});
  // A conversion to int would turn 3.5 into 3 and load a different chip without a word, so a real
  // number is refused even though it lies in range.
  cases.push_back({"behaviour as real", with("behavior", 3.5)});
  cases.push_back({"name not text", with("chip_name", 3)});
  cases.push_back({"param not a number", with("param", "x")});
  cases.push_back({"colour not a list", with("color", "red")});
  cases.push_back({"colour too short", with("color", eng::Json::array({1, 1}))});
  // One wrong entry refuses the whole chip; the list is not loaded without it.
  cases.push_back({"costs not whole numbers", with("upgrade_costs", eng::Json::array({5, "8"}))});
  for (const Case& k : cases) {
    // Built anew for each case, so the count below starts at zero.
    WarningCapture cap;
    EXPECT_EQ(Chip::from_json(k.json), nullptr) << k.what;
    // One refusal must give exactly one warning. The ASSERT also guards the access to the first
    // entry on the next line.
    ASSERT_EQ(cap.warnings.size(), 1u) << k.what;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(cap.warnings[0].rfind("Chip: from_json", 0), 0u) << cap.warnings[0];
  }
}

TEST(ChipJson, UnsafeIconPathIsDropped) {
  auto j = Chip::make("A", "", Category::TRIGGER, Behavior::SPLASH, eng::Color::white())->to_json();
  // A path that climbs out of the asset directory costs the chip only its icon. The record still
  // loads, with one warning, unlike the wrongly shaped values above, which refuse the chip
  // altogether.
  j["icon_path"] = "../../etc/passwd";
  WarningCapture cap;
  auto c = Chip::from_json(j);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->icon_path, "");
  EXPECT_EQ(cap.warnings.size(), 1u);
}
