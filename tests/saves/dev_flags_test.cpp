// Developer flag parsing, the start values written into a run configuration, and the store
// settings file.
#include <gtest/gtest.h>

#include "data/dev_flags.h"
#include "data/run_config.h"
#include "saves_fixture.h"

namespace {

// One row holds the arguments of a fresh parse and what the getters must return afterwards. With
// no flag given the values are wave 0, gold -1, an empty branch and 3 anchors. Gold uses -1 for
// "not given" because 0 is a valid start gold.
struct FlagCase {
  const char* name;
  std::vector<std::string> args;
  int start_wave;
  int start_gold;
  std::string branch;
  int anchors;
  bool warns;
};

}  // namespace

TEST_F(SavesTest, DevFlagParsingTable) {
  // Numbers that parse but lie out of range are mostly pulled to the nearest limit with a warning:
  // gold -5 becomes 0, not -1, and 9 anchors become 5. A chapter out of range is dropped instead.
  // The start wave only rises, whichever flag asks for it, so chapter 2 after wave 20 leaves 20.
  // Gold of 4294967296 is 2 to the 32nd: cut to 32 bits it would read as a plausible 0, so the row
  // expects -1.
  const std::vector<FlagCase> table = {
      {"nothing", {}, 0, -1, "", 3, false},
      {"wave only grows", {"--dev-wave=5", "--dev-wave=3"}, 5, -1, "", 3, false},
      {"negative wave", {"--dev-wave=-4"}, 0, -1, "", 3, true},
      {"chapter 3", {"--dev-chapter=3"}, 13, -1, "", 3, false},
      {"chapter out of range", {"--dev-chapter=9"}, 0, -1, "", 3, true},
      {"chapter far out of range", {"--dev-chapter=99"}, 0, -1, "", 3, true},
      {"chapter below wave", {"--dev-wave=20", "--dev-chapter=2"}, 20, -1, "", 3, false},
      {"branch", {"--dev-branch=striker"}, 0, -1, "striker", 3, false},
      {"unknown branch", {"--dev-branch=mage"}, 0, -1, "", 3, true},
      {"bogus branch", {"--dev-branch=bogus"}, 0, -1, "", 3, true},
      {"gold", {"--dev-gold=250"}, 0, 250, "", 3, false},
      {"negative gold", {"--dev-gold=-5"}, 0, 0, "", 3, true},
      {"later gold wins", {"--dev-gold=7", "--dev-gold=9"}, 0, 9, "", 3, false},
      {"anchors clamp high", {"--dev-w30-anchors=9"}, 0, -1, "", 5, true},
      {"anchors clamp low", {"--dev-w30-anchors=1"}, 0, -1, "", 2, true},
      {"unknown flags ignored", {"--dev-wave", "--dev-wavey=4", "--dev-wave=x=3", "wave=9"}, 0, -1, "", 3, true},
      {"mistyped flag", {"--dev-wav=5"}, 0, -1, "", 3, true},
      {"other options pass quietly", {"--runs=3", "--jobs=2"}, 0, -1, "", 3, false},
      // A start wave past what an endless run's numbers can carry is held to the highest one.
      {"wave beyond the game", {"--dev-wave=100000"}, DevFlags::MAX_START_WAVE, -1, "", 3, true},
      {"wave at the int limit", {"--dev-wave=2147483647"}, DevFlags::MAX_START_WAVE, -1, "", 3, true},
      {"highest wave is fine", {"--dev-wave=10000"}, DevFlags::MAX_START_WAVE, -1, "", 3, false},
      {"gold beyond the purse", {"--dev-gold=2000000000"}, 0, DevFlags::MAX_START_GOLD, "", 3, true},
      // Values that are no number, or do not fit, warn and leave the flag without effect.
      {"wave not a number", {"--dev-wave=abc"}, 0, -1, "", 3, true},
      {"wave trailing text", {"--dev-wave=12abc"}, 0, -1, "", 3, true},
      {"wave empty", {"--dev-wave="}, 0, -1, "", 3, true},
      {"wave overflow", {"--dev-wave=99999999999999999999"}, 0, -1, "", 3, true},
      {"bad wave keeps earlier", {"--dev-wave=8", "--dev-wave=zz"}, 8, -1, "", 3, true},
      {"gold not a number", {"--dev-gold=lots"}, 0, -1, "", 3, true},
      {"gold overflow", {"--dev-gold=4294967296"}, 0, -1, "", 3, true},
      {"chapter overflow", {"--dev-chapter=-99999999999"}, 0, -1, "", 3, true},
      {"anchors not a number", {"--dev-w30-anchors=four"}, 0, -1, "", 3, true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    // Without the reset, each row after the first would still see the first row's flags, since a
    // second parse reads nothing.
    DevFlags::reset_for_tests();
    warnings_.clear();
    DevFlags::parse(c.args);
    EXPECT_EQ(DevFlags::start_wave(), c.start_wave);
    EXPECT_EQ(DevFlags::start_gold(), c.start_gold);
    EXPECT_EQ(DevFlags::start_branch(), c.branch);
    EXPECT_EQ(DevFlags::w30_anchors(), c.anchors);
    // Only the presence of a warning is compared, not the count, because a row such as "unknown
    // flags ignored" passes several odd arguments at once.
    EXPECT_EQ(!warnings_.empty(), c.warns);
  }
}

// Both ends of the range are accepted, and a later scale replaces an earlier one even when it is
// smaller. A bad later value also discards the good one before it: 1.4 followed by 9 ends with no
// scale, whereas a bad --dev-wave keeps the earlier wave. The nan row matters because nan compares
// false with both limits, so a plain "below 1 or above 2" test would let it pass.
TEST_F(SavesTest, TheUiScaleArgumentTakesScalesFromOneToTwoAndWarnsOnceForAnythingElse) {
  const struct {
    std::vector<std::string> args;
    std::optional<double> scale;
    int warnings;
  } table[] = {
      {{}, std::nullopt, 0},
      {{"--ui-scale=1.4"}, 1.4, 0},
      {{"--ui-scale=1.0"}, 1.0, 0},
      {{"--ui-scale=2"}, 2.0, 0},
      {{"--ui-scale=1.4", "--ui-scale=1.0"}, 1.0, 0},
      {{"--ui-scale=0.5"}, std::nullopt, 1},
      {{"--ui-scale=2.5"}, std::nullopt, 1},
      {{"--ui-scale=big"}, std::nullopt, 1},
      {{"--ui-scale=1.4x"}, std::nullopt, 1},
      {{"--ui-scale="}, std::nullopt, 1},
      {{"--ui-scale=nan"}, std::nullopt, 1},
      {{"--ui-scale=1.4", "--ui-scale=9"}, std::nullopt, 1},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    DevFlags::reset_for_tests();
    warnings_.clear();
    DevFlags::parse(c.args);
    EXPECT_EQ(DevFlags::ui_scale(), c.scale);
    // The exact count catches a value that is reported twice, say once as unreadable and once as
    // out of range.
    EXPECT_EQ(static_cast<int>(warnings_.size()), c.warnings);
    EXPECT_FALSE(DevFlags::is_active()) << "the scale alone makes no developer session";
  }
  // The flags are static state that outlives this test, so the last row's parse is wiped here.
  DevFlags::reset_for_tests();
}

TEST_F(SavesTest, DevFlagSwitchesAndSecondParse) {
  // Every switch goes into one parse, so the checks below also show that none of them cancels
  // another.
  DevFlags::parse({"--dev-skip-story", "--dev-no-steam", "--dev-w30-quickstart",
                   "--dev-w30-formation", "--dev-ir-ondrith", "--dev-reset-tutorial",
                   "--dev-unlock-ir", "--dev-no-resilience"});
  EXPECT_TRUE(DevFlags::is_parsed());
  // Force story is on by default, so skip story alone shows the pages.
  EXPECT_FALSE(DevFlags::should_skip_story());
  EXPECT_TRUE(DevFlags::no_steam_active());
  EXPECT_FALSE(DevFlags::force_unlock_achievements_active());
  EXPECT_TRUE(DevFlags::w30_quickstart_active());
  EXPECT_TRUE(DevFlags::w30_formation());
  EXPECT_TRUE(DevFlags::ir_ondrith_active());
  EXPECT_TRUE(DevFlags::should_reset_tutorial());
  EXPECT_TRUE(DevFlags::should_unlock_ir());
  EXPECT_FALSE(DevFlags::resilience_enabled());
  EXPECT_TRUE(DevFlags::is_active());

  // Only the first parse of a process reads anything.
  DevFlags::parse({"--dev-wave=9", "--dev-force-resilience"});
  // The wave is still 0 and resilience still off from the first parse, so the second list was
  // dropped whole rather than merged.
  EXPECT_EQ(DevFlags::start_wave(), 0);
  EXPECT_FALSE(DevFlags::resilience_enabled());
  EXPECT_FALSE(DevFlags::dev_full_roster_active());

  DevFlags::reset_for_tests();
  // Forcing resilience beats switching it off even though the off switch comes later, so the order
  // of the two does not decide. The force flag alone also turns on the full roster.
  DevFlags::parse({"--dev-force-resilience", "--dev-no-resilience", "--dev-wave=2"});
  EXPECT_TRUE(DevFlags::resilience_enabled());
  EXPECT_TRUE(DevFlags::dev_full_roster_active());
  EXPECT_TRUE(DevFlags::is_active());

  DevFlags::reset_for_tests();
  DevFlags::parse({});
  EXPECT_FALSE(DevFlags::is_active());
  // The session mark is set by a call, not by a flag, and must not switch on the full roster or
  // the xeno unlock by itself.
  DevFlags::set_ir_session(true);
  // The compile-time switches are off in this build.
  EXPECT_FALSE(DevFlags::ir_full_roster_active());
  EXPECT_FALSE(DevFlags::force_xeno_unlocked_active());
  EXPECT_TRUE(DevFlags::is_ir_session());
}

TEST_F(SavesTest, DevFlagsApplyStartValues) {
  struct Case {
    std::vector<std::string> args;
    int64_t start_wave;
    std::string branch;
    int64_t gold;
  };
  // Wave 1 is the ordinary start, so it is not written: the configuration keeps 0, and a branch
  // given with it is dropped too. From wave 12 a run needs a branch, and "tank" is filled in when
  // none was named; wave 11 still leaves it empty. Gold 0 is passed on as 0, distinct from the
  // untouched -1.
  const std::vector<Case> table = {
      {{"--dev-wave=1"}, 0, "", -1},
      {{"--dev-wave=12"}, 12, "tank", -1},
      {{"--dev-wave=11"}, 11, "", -1},
      {{"--dev-wave=5", "--dev-branch=striker"}, 5, "striker", -1},
      {{"--dev-wave=1", "--dev-branch=striker"}, 0, "", -1},
      {{"--dev-gold=0"}, 0, "", 0},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.args.front());
    DevFlags::reset_for_tests();
    DevFlags::parse(c.args);
    // Each row needs a configuration of its own, because apply_to writes into the one it is handed
    // and values of an earlier row would otherwise remain.
    auto config = RunConfig::campaign();
    DevFlags::apply_to(config);
    EXPECT_EQ(config->start_wave, c.start_wave);
    EXPECT_EQ(config->start_evo_branch, c.branch);
    EXPECT_EQ(config->start_gold, c.gold);
  }
  DevFlags::apply_to(RunConfigRef{});  // nothing happens for none
}

TEST_F(SavesTest, DemoConstantsAndStoreSettings) {
  // IS_DEMO is fixed when the program is built, so the expectations are written in terms of it and
  // hold for both editions.
  EXPECT_EQ(DemoBuild::is_demo_cutoff_wave(12), DemoBuild::IS_DEMO);
  EXPECT_FALSE(DemoBuild::is_demo_cutoff_wave(11));
  EXPECT_EQ(DemoBuild::save_prefix(), DemoBuild::IS_DEMO ? "demo_" : "");

  // The asset root is shared by the whole process, so it is remembered here and put back at the
  // end, followed by a reload that drops this test's settings.
  const std::string old_root = eng::fs::asset_root();
  eng::fs::set_asset_root(dir_);
  // The settings are held in memory, so a change of folder or file shows only after a reload. This
  // first one finds no settings and must give empty addresses and id 0.
  DemoBuild::reload_store_config();
  EXPECT_EQ(DemoBuild::steam_url(), "");
  EXPECT_EQ(DemoBuild::itch_url(), "");
  EXPECT_EQ(DemoBuild::steam_app_id(), 0);

  ASSERT_TRUE(eng::fs::write_file_atomic(
      path("store.cfg"),
      "[store]\nsteam_url=\"https://store.example/app/1\"\nsteam_app_id=480\n"
      "steam_demo_app_id=not-an-id\n"));
  DemoBuild::reload_store_config();
  EXPECT_EQ(DemoBuild::steam_url(), "https://store.example/app/1");
  EXPECT_EQ(DemoBuild::steam_app_id(), 480);
  // An id that is no number reads as 0, the same as a missing one, and the warning names the key.
  // The good id beside it is still taken.
  EXPECT_EQ(DemoBuild::steam_demo_app_id(), 0);
  EXPECT_TRUE(warned("steam_demo_app_id"));
  EXPECT_EQ(DemoBuild::edition_app_id(), DemoBuild::IS_DEMO ? 0 : 480);
  EXPECT_EQ(DemoBuild::itch_name(), "itch.io");

  eng::fs::set_asset_root(old_root);
  DemoBuild::reload_store_config();
}
