// The chaos simulations, flow and records checks and the chaos clip, run as the developer runs
// them: the real program, headless on the frame clock, seeded, each in a user folder of its own
// that holds a record, preferences and settings of the player's, which must come back byte for
// byte. Plus the bot's card choice, which decides what the simulations measure.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "devscenes/chaos_flow_scenes.h"
#include "devscenes/chaos_short_director.h"
#include "devscenes/chaos_sim_scenes.h"
#include "ui/in_run/combat_hud.h"
#include "ui/nudge_manager.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/scene_tree.h"
#include "engine/core/log.h"
#include "support/game_state.h"
#include "support/player_files.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"
#include "chaos/chaos_director_test_access.h"

namespace stdfs = std::filesystem;

namespace {

// ---- The bot's card choice ----

struct ChoiceCase {
  const char* what;
  // The offered cards from left to right; the expected index points into this list.
  std::vector<std::string> titles;
  // How many cards of each kind were taken before this choice. They decide which kind is looked
  // for first.
  int growth_picks, power_picks;
  int index;
  // The kind the pick must be counted as, which follows the card taken and not the kind preferred.
  bool growth;
};

// In these cases growth is looked for first while its count is no higher than that of power, and
// power once growth is ahead. With 1 growth and 2 power the Recruit card at index 1 wins; with 2
// and 1 it is Battle Fury at index 2. If the preferred kind is not offered, the other is taken.
TEST(ChaosSimBot, TakesCardsByPreferenceAndCountsThemByKind) {
  const std::vector<ChoiceCase> cases = {
      {"growth preferred, none offered: first power card in prefix order",
       {"Field Medic", "Upgrade: Toxin", "Adrenaline"}, 0, 0, 1, false},
      {"a Reinforce card wins over a Recruit card left of it",
       {"Recruit: Archer", "Reinforce: +1 Knight", "Battle Fury"}, 1, 1, 1, true},
      {"two power and one growth: growth", {"Battle Fury", "Recruit: Shaman", "Field Medic"}, 1, 2, 1, true},
      {"two growth and one power: power", {"Recruit: Shaman", "Vitality Surge", "Battle Fury"}, 2, 1, 2, false},
      {"power preferred, only growth: growth counted",
       {"Recruit: Shaman", "Reinforce: +2 Knight"}, 3, 1, 1, true},
      {"nothing matches: the first card, counted as power", {"Mystery", "Other"}, 0, 0, 0, false},
  };
  for (const ChoiceCase& c : cases) {
    const chaos_sim::CardChoice got = chaos_sim::choose_card(c.titles, c.growth_picks, c.power_picks);
    EXPECT_EQ(got.index, c.index) << c.what;
    EXPECT_EQ(got.growth, c.growth) << c.what;
  }
  // With no cards there is no valid index, so -1 comes back and has to be checked before it is
  // used.
  EXPECT_EQ(chaos_sim::choose_card({}, 0, 0).index, -1);
}

TEST(ChaosSimBot, ReportsTimesAsTheRunClockReadsAndTotalsOverRuns) {
  EXPECT_EQ(chaos_sim::fmt_time(900.0), "15:00");
  // Pins rounding to the nearest second: 189.9 becomes 190, which is 3:10, where cutting off the
  // fraction would give 3:09.
  EXPECT_EQ(chaos_sim::fmt_time(189.9), "3:10");
  // Two runs of 100 and 200 seconds with squads of 5 and 8. The averages are 300 / 2 = 150 and 13
  // / 2 = 6.5, so the squad average must not be cut to a whole number.
  const chaos_sim::Totals t = chaos_sim::totals({{100.0, 5, {}, 0, 0}, {200.0, 8, {}, 0, 0}});
  EXPECT_DOUBLE_EQ(t.avg_elapsed, 150.0);
  EXPECT_EQ(t.min_squad, 5);
  EXPECT_EQ(t.max_squad, 8);
  EXPECT_DOUBLE_EQ(t.avg_squad, 6.5);
}

// The clip's choice goes by the kind of card and not by its place: Reinforce wins from the third
// position and Vitality Surge from the second. Unknown titles fall back to the first card and an
// empty offer gives -1.
TEST(ChaosShortClip, PicksGrowthFirstAndCaptionsByPhase) {
  EXPECT_EQ(ChaosShortDirector::_first_matching({"Vitality Surge", "Recruit: Archer", "Reinforce: +1 Knight"}), 2);
  EXPECT_EQ(ChaosShortDirector::_first_matching({"Battle Fury", "Vitality Surge"}), 1);
  EXPECT_EQ(ChaosShortDirector::_first_matching({"Mystery", "Other"}), 0);
  EXPECT_EQ(ChaosShortDirector::_first_matching({}), -1);
  EXPECT_EQ(ChaosShortDirector::_caption_for_phase(0, false), "CHAOS MODE\nOne endless fight.");
  EXPECT_EQ(ChaosShortDirector::_caption_for_phase(3, false), "Every few seconds:\npick one of three.");
  EXPECT_EQ(ChaosShortDirector::_caption_for_phase(4, false), "Squad grows.\nHorde never stops.");
  // With the second argument true, the caption is empty.
  EXPECT_EQ(ChaosShortDirector::_caption_for_phase(2, true), "");
}

// ---- The chaos clip on a fresh user folder ----

// Nothing but the arena, the panels and the caption: at 2, 10 and 25 s of the clip no welcome
// tip covers the fight and the battle HUD is off; the tip is kept away without a word to the
// player's settings.cfg.
TEST(ChaosShortClip, ShowsNoWelcomeTipAndNoBattleHud) {
  // Declared first so that the folder outlives the tree and everything that may still write to it.
  TempDir user;
  test_state::enter(user.path());
  NudgeManager& nudges = NudgeManager::instance();
  // The manager is shared by the whole test program, so tips seen or showing from an earlier test
  // are dropped before the clip starts.
  nudges.reset_for_tests();
  {
    // The inner scope ends the tree, and the clip with it, before the settings are read and the
    // test state is left.
    eng::SceneTree tree;
    eng::SceneTree::set_current(&tree);
    auto* clip = tree.get_root()->add_child(std::make_unique<ChaosShortDirector>());
    // Carries on across the three marks, so each one is a time from the start of the clip. At 30
    // frames a second they fall at frames 60, 300 and 750, and the passes run 60, 240 and 450
    // frames.
    int frame = 0;
    for (const double at : {2.0, 10.0, 25.0}) {
      for (; frame < static_cast<int>(at * ChaosShortDirector::FIXED_FPS); ++frame)
        tree.process_frame(1.0 / ChaosShortDirector::FIXED_FPS);
      EXPECT_FALSE(nudges.is_showing()) << "a tip at " << at << " s: " << nudges.active_key();
      ASSERT_NE(clip->chaos(), nullptr);
      CombatHUD* hud = ChaosAccess::combat_hud(*clip->chaos()).get();
      ASSERT_NE(hud, nullptr);
      EXPECT_FALSE(hud->is_visible_in_tree()) << "the battle HUD at " << at << " s";
    }
    // Another tip saved now still leaves the welcome key out of the file.
    nudges.mark_seen("battle_zoom");
    // Cleared while the tree is still alive, so the global pointer is not left dangling when the
    // scope ends.
    eng::SceneTree::set_current(nullptr);
  }
  eng::ConfigFile settings;
  ASSERT_TRUE(settings.load(NudgeManager::settings_path()));
  // Finding this key first shows that the right file and section were read, which gives the
  // absence of the next key its meaning.
  EXPECT_TRUE(settings.get_bool("nudges", "battle_zoom", false));
  EXPECT_FALSE(settings.has_key("nudges", ChaosDirector::CHAOS_WELCOME_NUDGE_KEY));
  nudges.reset_for_tests();
  test_state::leave();
}

// ---- The scenes ----

struct SceneCase {
  const char* scene;
  // The prefix that each line of the scene's own output must begin with, followed by a space.
  const char* tag;
  // Pieces of text that must each occur somewhere in the output. Their order is not checked.
  std::vector<std::string> must_print;
  std::string engine_args = "--fixed-fps=60";
  // Set for a scene that keeps the record it makes in an empty folder: what that record holds.
  std::function<bool(const MetaProgress&)> kept_record = {};
};

// Points the program's user folder at the given one and leaves it there, so later code must set
// its own. The save system is reset before the load so that no earlier progress is returned, and
// after it so that this record does not reach the next reader. A failed load gives a default
// record.
MetaProgress meta_in(const std::string& dir) {
  eng::fs::set_user_dir(dir);
  SaveSystem::reset_for_tests();
  MetaProgressRef m = SaveSystem::load_meta();
  SaveSystem::reset_for_tests();
  return m ? *m : MetaProgress{};
}

// GoogleTest finds this by argument lookup and uses it to name the case in its messages; otherwise
// it would print the raw bytes of the struct.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

// The player's files, as the game stores them, with a record of chaos runs.
void store_player_files(const std::string& dir) {
  // The values differ from a new record, so a scene that replaced the file with a fresh one would
  // be noticed. The count of 2 also shows in the output of scenes that add a run to it.
  MetaProgress m;
  m.essence = 41;
  m.unlocks = {"medieval_knight"};
  m.chaos_run_count = 2;
  m.best_chaos_seconds = 95.5;
  m.best_chaos_squad = {"prehistoric_barbarian"};
  seed_player_files(dir, m);
}

// Maps each file name to its content, so comparing two results finds added, missing and changed
// files alike. It looks at the top level only and skips the run log, which every run may write
// differently.
std::map<std::string, std::string> folder_bytes(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : stdfs::directory_iterator(dir))
    if (!is_run_log(e.path().filename())) out[e.path().filename().string()] = read_text(e.path());
  return out;
}

class ChaosDevScene : public ::testing::TestWithParam<SceneCase> {};

// Runs the scene three times as a separate process: over a player's files, in an empty folder, and
// with --help. Each run has its own folder, so none can hide what another left behind.
TEST_P(ChaosDevScene, PrintsItsFindingsAndLeavesThePlayersFilesAsTheyWere) {
  const SceneCase& c = GetParam();
  TempDir dir;
  store_player_files(dir.path());
  // Taken after the files are stored and before the scene runs; it is the state the folder has to
  // return to.
  const auto before = folder_bytes(dir.path());
  const bool shoots = std::string(c.scene) == "ChaosModeVerifySim";
  const std::string user_args = shoots ? "--screenshot-dir=shots" : "";
  // A fixed seed with a fixed frame rate makes the run repeatable, which the exact texts in the
  // case table depend on.
  SceneRun r = run_scene(c.scene, dir.path(), user_args, c.engine_args + " --seed=4242");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  if (shoots) {
    // Its three pictures, in the folder named inside the user folder.
    const stdfs::path shots = stdfs::path(dir.path()) / "shots";
    for (const char* n : {"chaos_mode_combat.png", "chaos_mode_choice.png", "chaos_mode_end.png"})
      EXPECT_TRUE(stdfs::exists(shots / n)) << n;
    // The pictures are wanted output, so they are removed before the folder is compared with its
    // earlier state.
    stdfs::remove_all(shots);
  }
  for (const std::string& text : c.must_print) EXPECT_TRUE(r.has(text)) << "missing: " << text << "\n" << r.output;
  // Apart from the known prefixes of the game's own systems, each line must start with the scene's
  // tag, so an unexpected message fails the test even when the scene exits with 0.
  for (const std::string& line : r.lines) {
    if (line.rfind("[Audio]", 0) == 0 || line.rfind("[SaveSystem]", 0) == 0 || line.rfind("[ChaosMode]", 0) == 0 ||
        line.rfind("[Capture]", 0) == 0 || line.rfind("[Main]", 0) == 0)
      continue;
    EXPECT_EQ(line.rfind(std::string(c.tag) + " ", 0), 0u) << line;
  }
  EXPECT_EQ(folder_bytes(dir.path()), before) << "the player's folder changed";

  // Where the player has nothing yet, nothing is left behind; the records checks keep the record
  // they made, since there was none to put back.
  TempDir empty;
  // Another seed is used here, and the expected texts are not checked again; this run is about the
  // exit code and the files left.
  SceneRun fresh = run_scene(c.scene, empty.path(), user_args, c.engine_args + " --seed=7");
  EXPECT_EQ(fresh.exit_code, 0) << fresh.output;
  if (shoots) stdfs::remove_all(stdfs::path(empty.path()) / "shots");
  if (c.kept_record) {
    // Counted before the record is loaded, so the load itself cannot affect the number of files.
    EXPECT_EQ(folder_bytes(empty.path()).size(), 1u) << "only the record the scene made";
    EXPECT_TRUE(c.kept_record(meta_in(empty.path()))) << "the record the scene made";
  } else {
    EXPECT_TRUE(holds_only_the_log(empty.path())) << "the scene left files in an empty user folder";
  }

  // --help prints the usage and does nothing else.
  TempDir help;
  // The seed and the screenshot folder are left out, as the scene should stop after printing its
  // usage.
  SceneRun h = run_scene(c.scene, help.path(), "--help", c.engine_args);
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_TRUE(h.has("Usage:")) << h.output;
  // Two spellings are checked because the clip ends with a lower-case line and the simulations
  // with an upper-case one.
  EXPECT_FALSE(h.has("DONE") || h.has(" done --")) << h.output;
  EXPECT_TRUE(holds_only_the_log(help.path()));
}

// One case per scene. Numbers in the output belong to the run over the player's files, those in
// the record checks to the run in an empty folder. The records scene thus prints a run count of 3,
// the stored 2 plus its own, but leaves 1 in an empty folder. Its best time of 754 seconds is 12 x
// 60 + 34, the 12:34 in the label. The essence scene earns 323 and 10 in two runs, hence the 333
// it keeps.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ChaosDevScene,
    ::testing::Values(
        SceneCase{"ChaosModeAutoPlaytestSim",
                  "[AutoPlaytest]",
                  {"[AutoPlaytest] === run 1/5 ===", "[AutoPlaytest] === run 5/5 ===", "[AutoPlaytest] === SUMMARY ===",
                   "[AutoPlaytest] run 5: survived=", "[AutoPlaytest] survived: avg=", "[AutoPlaytest] max_squad: avg=",
                   "[AutoPlaytest] === DONE ==="}},
        SceneCase{"ChaosPacingProfileSim",
                  "[PacingProfile]",
                  {"[PacingProfile] === profile: fresh (no talents, base Recruit pool) ===",
                   "[PacingProfile]   run 5/5: survived=",
                   "[PacingProfile] === profile: veteran (maxed Vigor+Edge, Harvester unlocked) ===",
                   "[PacingProfile] veteran (maxed Vigor+Edge, Harvester unlocked) -- survived: avg=",
                   "[PacingProfile] === DONE ==="}},
        SceneCase{"ChaosSetupFlowVerifySim",
                  "[SetupFlowVerify]",
                  {"players_before_start=0 running=false", "after start_requested: setup_ui visible=false running=true players=5",
                   "after hud signal drive: speed_idx=1 time_scale=2.0", "main_menu_requested connections: [_return_to_menu]",
                   "after _open_pause: panel_visible=true time_scale=0.0 (expect 0.0)",
                   "after _on_pause_continue: panel_visible=false time_scale=2.0 (expect 2.0, restored)",
                   "after back-button continue: panel_visible=false time_scale=2.0 (expect 2.0, restored)",
                   "[SetupFlowVerify] === DONE, no crashes ==="}},
        SceneCase{"ChaosReentryVerifySim",
                  "[ChaosReentryVerify]",
                  {"initial mount, hidden: _ui_layer.visible=false (expect false)",
                   "return_to_menu_requested fired=true, Main-mirrored handler set visible=false=true, players=0 (expect 0)",
                   "hidden for 10 frames: elapsed unchanged=true",
                   "round 2 start(): elapsed=0.0 (expect 0.0) enemies_spawned=0 (expect 0) enemies_killed=0 (expect 0) "
                   "running=false (expect false) players=0",
                   "round 2 setup step=0 (expect 0", "[ChaosReentryVerify] === DONE ==="}},
        SceneCase{"MainArenaChaosBleedVerifySim",
                  "[MainArenaChaosBleedVerify]",
                  {"[MainArenaChaosBleedVerify] before Chaos: arena.visible=true (expect true)",
                   "[MainArenaChaosBleedVerify] *** after entering Chaos: arena.visible=false (expect false -- this "
                   "is the bleed-through bug check) ***",
                   "[MainArenaChaosBleedVerify] after returning to menu: arena.visible=true (expect true, restored)",
                   "[MainArenaChaosBleedVerify] === DONE ==="}},
        SceneCase{"ChaosMenuWiringVerifySim",
                  "[ChaosMenuWiringVerify]",
                  {"hub found=true", "chaos_card found=true visible=true disabled=false text='Chaos Mode'",
                   // the hub's relay and the click sound, as the main scene wires them
                   "chaos_card.pressed connections: [chaos_mode_pressed, _on_button_pressed]",
                   "hub.chaos_mode_pressed connections: [_on_chaos_mode_pressed]", "scene-swap target exists=true",
                   "[ChaosMenuWiringVerify] === DONE ==="}},
        SceneCase{"ChaosModeVerifySim",
                  "[ChaosModeVerify]",
                  {"players=0 after spawn", "aoe-weight: 0/0 upgrade picks", "after ~4s: players=0 enemies=0 elapsed=0.0",
                   "choice panel visible=false cards=0",
                   "after pick: panel visible=false time_scale=2.0 running=false hp_mult=1.00 dmg_mult=1.00 speed_mult=1.00",
                   "after wipe: end panel visible=false text=''", "chaos_mode_end.png",
                   "[ChaosModeVerify] === DONE, no crashes ==="}},
        SceneCase{"ChaosStatsRecordsVerifySim",
                  "[ChaosStatsRecordsVerify]",
                  {"end_label='Wiped at 12:34' (expect 'Wiped at 12:34')", "end panel visible=true stat rows=5 (expect true/4)",
                   "chaos_run_count=3 best_chaos_squad.size=2", "new-best label visible=true text='New Best Survival Time!'",
                   "ChaosRunsVal='3' ChaosBestTimeVal='12:34' ChaosBestKillsVal='42' squad_section_visible=true",
                   "strength_mult@0s spawned=0: 1.000 (expect 1.000)", "(time axis only): 17.45 (old linear",
                   "(both axes): 5920.6", "choice panel visible=true cards=3 (expect true/3)",
                   "card size=(280.0, 340.0) (base (280.0, 340.0) * UI_SCALE=1.00)", "[ChaosStatsRecordsVerify] === DONE ==="},
                  "--fixed-fps=60",
                  [](const MetaProgress& m) { return m.chaos_run_count == 1 && m.best_chaos_seconds == 754.0; }},
        SceneCase{"ChaosEssenceFormulaVerifySim",
                  "[ChaosEssenceFormulaVerify]",
                  {"earned=323 (expect 323, was 150", "short/unlucky run earned=10 (expect 10, the floor)",
                   "[ChaosEssenceFormulaVerify] === DONE ==="},
                  "--fixed-fps=60",
                  [](const MetaProgress& m) { return m.chaos_run_count == 2 && m.essence == 333; }},
        SceneCase{"ChaosRecordsOverflowDiagSim",
                  "[ChaosRecordsOverflowDiag]",
                  {"UIStyle.UI_SCALE=1.40 is_mobile=true", "StatsRow found=true vertical=true", "child_count=8",
                   "[ChaosRecordsOverflowDiag] === DONE ==="}},
        SceneCase{"ChaosUnlockGateVerifySim",
                  "[ChaosUnlockGateVerify]",
                  {"at T8 cleared: has_unlock(chaos_mode)=false (expect false)",
                   "at T9 cleared: has_unlock(chaos_mode)=false granted_ids=[] (expect true, contains chaos_mode)",
                   "real save (chaos_mode granted): chaos_card.disabled=false tooltip='' (expect false / empty)",
                   "[ChaosUnlockGateVerify] === DONE ==="},
                  "--fixed-fps=60",
                  [](const MetaProgress& m) { return m.has_unlock("chaos_mode"); }},
        SceneCase{"ChaosShortDirector",
                  "[ChaosShort]",
                  {"[ChaosShort] done -- video=", " showcased=4 "},
                  "--fixed-fps=30"}));

}  // namespace

namespace {

// A screenshot that cannot be written says so, and a folder named outside the user folder is
// refused for one inside it.
TEST(ChaosModeVerifyScreenshots, ReportFailuresAndStayInsideTheUserFolder) {
  TempDir dir, outside;
  // A plain file already holds the name, so a folder of that name cannot be made and each picture
  // fails to save.
  write_text(stdfs::path(dir.path()) / "blocked", "a file where the folder would go");
  SceneRun blocked = run_scene("ChaosModeVerifySim", dir.path(), "--screenshot-dir=blocked", "--fixed-fps=60 --seed=3");
  // A failed picture is reported in the output but does not fail the run, so the message is the
  // only sign of it.
  EXPECT_EQ(blocked.exit_code, 0) << blocked.output;
  EXPECT_TRUE(blocked.has("screenshot FAILED, not saved:")) << blocked.output;
  EXPECT_FALSE(blocked.has("[ChaosModeVerify] saved ")) << blocked.output;

  // The first value names an existing folder elsewhere, the second climbs out of the user folder
  // by a relative path; both must be refused.
  for (const std::string& bad : {outside.path(), std::string("../escape")}) {
    TempDir user;
    // Quoted because the temporary path may contain characters, such as spaces, that would split
    // the argument.
    SceneRun r = run_scene("ChaosModeVerifySim", user.path(), quoted_args({"--screenshot-dir=" + bad}),
                           "--fixed-fps=60 --seed=3");
    EXPECT_TRUE(r.has("--screenshot-dir must name a folder inside the user folder")) << r.output;
    // A refused folder does not stop the scene: the pictures go to the default folder inside the
    // user folder, and the last one proves that it got to the end.
    EXPECT_TRUE(stdfs::exists(stdfs::path(user.path()) / ChaosModeVerifySim::DEFAULT_SCREENSHOT_DIR /
                              "chaos_mode_end.png"))
        << r.output;
  }
  EXPECT_TRUE(stdfs::is_empty(outside.path()));
  // The user folder of the loop is gone by now, so the place that the relative path would have
  // reached is worked out from the first folder. This relies on both temporary folders having the
  // same parent.
  EXPECT_FALSE(stdfs::exists(stdfs::path(dir.path()).parent_path() / "escape"));
}

}  // namespace
