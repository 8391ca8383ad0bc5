// Shared pieces of the run-simulation tests: a temporary user folder with the save and flag
// state reset, a scene tree with an arena and a bound run controller for the shop bot, and a
// runner that starts the game binary on a developer scene in its own user folder.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/achievements.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/camera.h"
#include "engine/fs.h"
#include "engine/log.h"
#include "engine/rng.h"
#include "engine/scene_tree.h"
#include "run/game_manager.h"
#include "support/temp_dir.h"
#include "ui/ui_style.h"

namespace runsims {

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct SceneRun {
  int code = -1;
  std::string output;  // stdout and stderr
};

// Starts the game on a scene, headless on the frame clock, in `user_dir`.
inline SceneRun run_scene(const std::string& scene, const std::string& user_dir,
                          const std::vector<std::string>& user_args = {}) {
  std::string cmd = std::string("'") + RIFTSQUAD_BIN + "' --headless --fixed-fps=60 --scene=" + scene +
                    " '--user-dir=" + user_dir + "'";
  if (!user_args.empty()) {
    cmd += " --";
    for (const std::string& a : user_args) cmd += " '" + a + "'";
  }
  cmd += " 2>&1";
  SceneRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A run controller bound to an arena in a scene tree of the test's own, in a temporary user
// folder; reach_shop plays the current wave to its shop by killing every enemy that enters.
class LiveShopTest : public ::testing::Test {
 protected:
  static constexpr double FRAME = 1.0 / 60.0;

  void SetUp() override {
    eng::fs::set_user_dir(tmp_.path());
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    UserPrefs::reset_for_tests();
    AchievementLibrary::reset_for_tests();
    UIStyle::reset_for_tests();
    eng::set_log_quiet(true);
    eng::global_rng().seed(777);
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
    camera = tree.get_root()->add_new<eng::Camera2D>();
    gm = tree.get_root()->add_new<GameManager>();
    gm->bind(arena, camera);
    gm->seed_rng(99);
  }

  void TearDown() override {
    eng::SceneTree::set_current(nullptr);
    eng::set_log_quiet(false);
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    AchievementLibrary::reset_for_tests();
  }

  static Loadout squad(const std::vector<std::string>& ids, const std::vector<Behavior>& chips = {}) {
    Loadout l;
    for (const auto& id : ids) {
      LoadoutEntry e(id);
      for (Behavior b : chips)
        if (ChipRef c = ChipLibrary::find_by_behavior(b)) e.chips.push_back(c);
      l.push_back(e);
    }
    return l;
  }

  // An endless run without meta progression, so nothing but the shop rules acts.
  void start_endless(const Loadout& loadout) {
    auto cfg = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
    cfg->apply_meta = false;
    gm->start_run(cfg, loadout, 4);
  }

  bool run_until(const std::function<bool()>& done, int max_frames = 40000) {
    for (int i = 0; i < max_frames; ++i) {
      if (done()) return true;
      tree.process_frame(FRAME);
    }
    return done();
  }

  bool reach_shop() {
    const bool ok = run_until([&] {
      for (const auto& h : arena->enemy_units)
        if (Unit* u = h.get(); u && u->hp > 0.0) u->take_damage(u->max_hp * 100.0, nullptr, true);
      return gm->phase != GameManager::Phase::BATTLE;
    });
    return ok && gm->phase == GameManager::Phase::SHOP;
  }

  void set_gold(int amount) {
    if (amount > gm->gold)
      gm->add_gold(amount - gm->gold);
    else if (amount < gm->gold)
      gm->spend_gold(gm->gold - amount);
  }

  std::vector<Unit*> heroes() const { return gm->live_squad(); }

  TempDir tmp_;
  eng::SceneTree tree;
  Arena* arena = nullptr;
  eng::Camera2D* camera = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace runsims
