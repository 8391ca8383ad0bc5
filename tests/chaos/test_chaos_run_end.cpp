// The end of a chaos run: essence, the records, the end panel, and leaving without a record.
#include <algorithm>
#include <filesystem>

#include "chaos_fixture.h"
#include "support/scene_process.h"
#include "ui/in_run/combat_hud.h"
#include "ui/menus/records_screen.h"
#include "chaos/chaos_director_test_access.h"

namespace {

// Plays runs to their end and checks what is paid, shown and stored. The essence formula and the
// clock text are first tested as plain functions; the remaining tests use the fixture, where a
// squad is killed and the next frame notices the wipe, fills the end panel and saves the meta
// record. Counters are written into the run after the fight has begun, because starting resets
// them. SaveSystem's record is shared by the runs within a test, so counts and essence add up
// there.
struct EssenceCase {
  int kills;
  int bosses;
  double elapsed;
  int focus_rank;
  int essence;
};

// Needs no director: the formula is called with plain numbers.
class ChaosEssence : public ::testing::TestWithParam<EssenceCase> {};

// The yield is not written in the table but worked out from the talent rank, so a change to the
// talent's strength shows up here as well.
TEST_P(ChaosEssence, PaysKillsAndBossesScaledByTimeAndYieldWithAFloor) {
  const EssenceCase& c = GetParam();
  TalentRanks ranks;
  if (c.focus_rank) ranks["essence_focus"] = c.focus_rank;
  const double yield = TalentLibrary::compute_run_modifiers(ranks).essence_yield_mult;
  EXPECT_EQ(ChaosAccess::essence_earned(c.kills, c.bosses, c.elapsed, yield), c.essence);
}

// Pairs of rows separate the parts: 250 kills pay 10 at 0 s and 11 at 300 s, which shows the time
// factor. No kills, or 5 kills in 20 s, still pay 10, which is the floor. The first row puts
// kills, bosses, time and a talent together.
INSTANTIATE_TEST_SUITE_P(WorkedCases, ChaosEssence,
                         ::testing::Values(EssenceCase{2900, 248, 1800.0, 2, 323}, EssenceCase{5, 0, 20.0, 0, 10},
                                           EssenceCase{300, 4, 420.0, 0, 14}, EssenceCase{250, 0, 300.0, 0, 11},
                                           EssenceCase{0, 0, 0.0, 0, 10}, EssenceCase{250, 0, 0.0, 0, 10},
                                           EssenceCase{500, 0, 0.0, 1, 23}));

// Seconds are rounded before they are split into fields, so 59.9 becomes 1:00 and not 0:60. 3700 s
// is 3600 + 60 + 40 and gains an hour field, 1:01:40. Negative times read as zero.
TEST(ChaosClock, ReadsLikeTheHudRunClockRoundedToTheNearestSecond) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{754.0, "12:34"}, {754.9, "12:35"}, {168.8, "2:49"}, {59.9, "1:00"},
               {3700.0, "1:01:40"}, {0.0, "0:00"}, {-3.0, "0:00"}, {60.0, "1:00"}};
  for (const auto& c : cases) EXPECT_EQ(ChaosAccess::fmt_time(c.seconds), c.text) << c.seconds;
}

class ChaosRunEnd : public ChaosTest {
 protected:
  // A finished run of `seconds` with these kinds fielded and kills counted.
  int finish_run(double seconds, int kills, int bosses, const std::vector<std::string>& kinds) {
    director->start();
    start_fight(kinds);
    // Must come after start_fight(), since a new run begins with its clock and counters at zero.
    ChaosAccess::run(*director).elapsed = seconds;
    ChaosAccess::run(*director).enemies_killed = kills;
    ChaosAccess::run(*director).bosses_killed = bosses;
    for (Unit* u : squad()) kill(u);
    // The wipe is noticed by the director's update and not by the deaths themselves, so one frame
    // has to pass.
    frame();
    EXPECT_FALSE(director->is_running());
    EXPECT_TRUE(ChaosAccess::screens(*director).end_panel.visible);
    // Essence is the last row of the panel. Its text has a leading plus, which std::stoi accepts,
    // so "+10" returns 10; -1 means that the panel has no rows.
    return ChaosAccess::screens(*director).end_stats_box.rows.empty() ? -1 : std::stoi(ChaosAccess::screens(*director).end_stats_box.rows.back().value);
  }
  int save_lines() const {
    // Saves are counted by the log lines they print, so callers compare the number before and
    // after an action.
    return static_cast<int>(std::count_if(printed.begin(), printed.end(), [](const std::string& l) {
      return l.find("[SaveSystem] saved meta") != std::string::npos;
    }));
  }
};

TEST_F(ChaosRunEnd, AWipeFillsTheEndPanelPrintsItsLineAndSavesOnce) {
  director->start();
  start_fight({"prehistoric_barbarian"});
  ChaosAccess::run(*director).elapsed = 754.2;
  ChaosAccess::run(*director).enemies_killed = 40;
  ChaosAccess::run(*director).bosses_killed = 2;
  ChaosAccess::run(*director).peak_squad_size = 3;
  ChaosAccess::run(*director).picks_heal = 2;
  ChaosAccess::run(*director).picks_boost = 3;
  // Opens and closes a choice pause, so the check for a hidden choice panel follows a real use of
  // it.
  ChaosAccess::open_choice_pause(*director);
  ChaosAccess::close_choice_pause(*director);
  const int saves = save_lines();
  for (Unit* u : squad()) kill(u);
  // One frame would show the panel. The extra ones give the director the chance to end the run
  // again, which would show as a second save or a second run counted.
  frame(5);

  EXPECT_FALSE(ChaosAccess::screens(*director).choice_panel.visible);
  EXPECT_TRUE(ChaosAccess::screens(*director).end_panel.visible);
  EXPECT_EQ(ChaosAccess::screens(*director).end_label.text, "Wiped at 12:34");
  // The order matters as well as the values. Choices Made is the sum of the picks set above, 2 +
  // 3, and 40 kills with 2 bosses are still paid the floor of 10.
  const std::vector<std::pair<std::string, std::string>> want = {{"Enemies Defeated", "40"},
                                                                  {"Bosses Defeated", "2"},
                                                                  {"Peak Squad Size", "3"},
                                                                  {"Choices Made", "5"},
                                                                  {"Essence Earned", "+10"}};
  // Stops the test on a wrong size, since the loop below indexes the rows by the expected length.
  ASSERT_EQ(ChaosAccess::screens(*director).end_stats_box.rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(ChaosAccess::screens(*director).end_stats_box.rows[i].name, want[i].first);
    EXPECT_EQ(ChaosAccess::screens(*director).end_stats_box.rows[i].value, want[i].second);
  }
  EXPECT_TRUE(printed_line("[ChaosMode] wiped -- survived 754.2s, killed 40 (2 bosses), peak squad 3, 5 picks"));
  EXPECT_EQ(save_lines(), saves + 1);
  EXPECT_EQ(SaveSystem::ensure_meta()->chaos_run_count, 1);
  // Time does not stop behind the end panel.
  EXPECT_GT(tree.time_scale, 0.0);

  // A second run's panel has five rows again.
  finish_run(10.0, 1, 0, {"prehistoric_barbarian"});
  EXPECT_EQ(ChaosAccess::screens(*director).end_stats_box.rows.size(), 5u);
}

// One run, one time: the end panel, the HUD's clock and the records screen say the same.
TEST_F(ChaosRunEnd, TheEndPanelTheHudAndTheRecordsShowOneTime) {
  director->start();
  start_fight({"prehistoric_barbarian"});
  // Chosen to expose a difference in rounding: 168.8 s is 2:49 rounded but 2:48 cut off.
  ChaosAccess::run(*director).elapsed = 168.8;
  frame();  // the HUD's clock follows the fight
  for (Unit* u : squad()) kill(u);
  frame();
  ASSERT_TRUE(ChaosAccess::screens(*director).end_panel.visible);
  auto* clock = dynamic_cast<eng::Label*>(ChaosAccess::combat_hud(*director)->find_child("RunValue", true));
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->get_text(), "2:49");
  EXPECT_EQ(ChaosAccess::screens(*director).end_label.text, "Wiped at 2:49");
  // Created outside the tree and filled from the stored record directly, so no menu has to be
  // opened.
  auto records = std::make_unique<RecordsScreen>();
  records->refresh_from_meta(*SaveSystem::ensure_meta());
  EXPECT_EQ(records->_chaos_best_time_val->get_text(), "2:49");
}

// Three runs in a row on one record: a first best, a tie in time with more kills, and a run that
// is worse in both.
TEST_F(ChaosRunEnd, RecordsAreReplacedOnlyByStrictlyBetterResults) {
  EXPECT_EQ(finish_run(300.0, 250, 0, {"prehistoric_barbarian", "medieval_knight"}), 11);
  auto meta = SaveSystem::ensure_meta();
  EXPECT_EQ(meta->chaos_run_count, 1);
  // The wipe is seen on the next frame, which still counts as fight.
  const double best = meta->best_chaos_seconds;
  EXPECT_NEAR(best, 300.0, 0.1);
  EXPECT_EQ(meta->best_chaos_squad, (std::vector<std::string>{"prehistoric_barbarian", "medieval_knight"}));
  EXPECT_EQ(meta->best_chaos_enemies_defeated, 250);
  EXPECT_EQ(meta->essence, 11);
  EXPECT_EQ(meta->total_essence_earned, 11);
  EXPECT_TRUE(ChaosAccess::screens(*director).end_best_label.visible);
  EXPECT_EQ(ChaosAccess::screens(*director).end_best_label.text, "New Best Survival Time!");

  // As long, with more kills: the kill record moves, the best time and its squad do not.
  finish_run(300.0, 260, 0, {"medieval_archer"});
  meta = SaveSystem::ensure_meta();
  EXPECT_FALSE(ChaosAccess::screens(*director).end_best_label.visible);
  EXPECT_DOUBLE_EQ(meta->best_chaos_seconds, best);
  EXPECT_EQ(meta->best_chaos_squad.size(), 2u);
  EXPECT_EQ(meta->best_chaos_enemies_defeated, 260);

  // Shorter and fewer kills: only the count and the essence change.
  finish_run(20.0, 5, 0, {"medieval_archer"});
  meta = SaveSystem::ensure_meta();
  EXPECT_EQ(meta->chaos_run_count, 3);
  EXPECT_DOUBLE_EQ(meta->best_chaos_seconds, best);
  EXPECT_EQ(meta->best_chaos_enemies_defeated, 260);
  // The second run pays 11 like the first, the third gets the floor of 10, and together that is
  // 32. Nothing has been spent, so the lifetime total equals the balance.
  EXPECT_EQ(meta->essence, 11 + 11 + 10);
  EXPECT_EQ(meta->total_essence_earned, meta->essence);

  // What is on disk is what the record says.
  SaveSystem::reset_for_tests();
  ChaosAccess::owned_meta(*director).reset();
  meta.reset();
  auto stored = SaveSystem::load_meta();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->chaos_run_count, 3);
  EXPECT_EQ(stored->best_chaos_squad, (std::vector<std::string>{"prehistoric_barbarian", "medieval_knight"}));
}

TEST_F(ChaosRunEnd, TalentsRaiseTheEssenceYield) {
  auto meta = SaveSystem::ensure_meta();
  meta->grant_talent_rank("essence_focus", 2);
  SaveSystem::save_meta(meta);
  // 2900 kills and 248 bosses in 30 minutes at +30 %.
  EXPECT_EQ(finish_run(1800.0, 2900, 248, {"prehistoric_barbarian"}), 323);
}

// Leaves once before the fight and once during it, and compares the stored file with its contents
// from before.
TEST_F(ChaosRunEnd, LeavingBeforeTheWipeWritesNothing) {
  director->start();
  const std::string meta_file = SaveSystem::_meta_path();
  // Read after start(), so anything written while starting is already part of the text compared at
  // the end.
  const std::string before = read_text(meta_file);
  ASSERT_FALSE(before.empty());
  int returned = 0;
  // Counts the signal, so a request sent twice would be noticed too.
  director->return_to_menu_requested.connect([&] { ++returned; });

  // From the set-up screen's Main Menu.
  ChaosAccess::setup_ui(*director)->main_menu_requested.emit();
  EXPECT_EQ(returned, 1);
  EXPECT_DOUBLE_EQ(tree.time_scale, 1.0);

  // And from the pause screen, mid-fight.
  director->start();
  start_fight({"prehistoric_barbarian", "medieval_archer"});
  advance(8.0);
  // Leaves with the tree paused at scale 0. The menu must still get the normal scale of 1.0 back,
  // or it would stand still.
  ASSERT_TRUE(ChaosAccess::on_cancel_or_back(*director));
  ChaosAccess::return_to_menu(*director);
  EXPECT_FALSE(director->is_running());
  EXPECT_EQ(returned, 2);
  EXPECT_DOUBLE_EQ(tree.time_scale, 1.0);
  EXPECT_TRUE(director->arena()->player_units.empty() && director->arena()->enemy_units.empty());
  // A few frames more, in case something put off until later would still write the file.
  frame(3);
  EXPECT_EQ(read_text(meta_file), before);
  EXPECT_EQ(SaveSystem::ensure_meta()->chaos_run_count, 0);
}

// With nobody fielded the squad counts as wiped on the first update, so the run ends instead of
// going on without units. At most a frame of time has passed, which rounds to 0:00.
TEST_F(ChaosRunEnd, ASquadThatCouldNotBeFieldedEndsOnTheFirstFrameAtZero) {
  director->start();
  start_fight({"no_such_unit"});
  frame();
  EXPECT_TRUE(ChaosAccess::screens(*director).end_panel.visible);
  EXPECT_EQ(ChaosAccess::screens(*director).end_label.text, "Wiped at 0:00");
  EXPECT_TRUE(ChaosAccess::run(*director).run_fielded_ids.empty());
}

}  // namespace
