// A developer scene that cannot keep the player's files aside does not start: it says so, exits
// non-zero and writes nothing, where it used to play on over files it could not put back. A
// meta file larger than the process may write stands in for a nearly full disk: the copy fails,
// while the scene's small writes would still go through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/save_guards.h"
#include "sims/sim_process.h"
#include "support/file_limit.h"
#include "support/player_files.h"
#include "support/temp_dir.h"

namespace {

constexpr rlim_t WRITE_LIMIT = 16 * 1024;

// A valid record, padded past the write limit.
std::string large_meta() {
  std::string text = sample_meta_text();
  text.insert(text.size() - 1, std::string(4 * WRITE_LIMIT, ' '));
  return text;
}

}  // namespace

TEST(GuardRefusal, AGuardedSceneThatCannotCopyThePlayersFilesDoesNotStart) {
  struct Case {
    const char* scene;
    const char* user_args;
    const char* warning;
  } cases[] = {
      {"HudPreview", "--seconds=1", "could not keep the player's files aside"},
      {"ShopPreview", "--seconds=1", "could not keep the player's files aside"},
      {"SetupPreview", "--seconds=1", "could not keep the player's files aside"},
      {"CampaignSimulation", "--runs=1", "Meta backup failed"},
      {"IRSimulation", "--runs=1", "Meta backup failed"},
      {"BossGauntletSim", "--reps=1", "Meta backup failed"},
      {"AchievementFlawlessSim", "", "Meta backup failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TempDir user;
    seed_player_files(user.path());
    write_text(std::filesystem::path(user.path()) / "meta.json", large_meta());
    const auto before = files_in(user.path());
    SceneRun r;
    {
      FileSizeLimit nearly_full(WRITE_LIMIT);  // passed on to the scene's process
      r = run_scene(c.scene, user.path(), c.user_args, "--quit-after=5");
    }
    EXPECT_EQ(r.exit_code, SaveGuards::NOT_KEPT_EXIT_CODE) << r.output;
    EXPECT_TRUE(r.has(c.warning)) << r.output;
    EXPECT_EQ(files_in(user.path()), before) << r.output;
  }
}
