// Shared pieces of the run-simulation tests: a temporary user folder with the save and flag
// state reset, a scene tree with an arena and a bound run controller for the shop bot, and a
// runner that starts the game binary on a developer scene in its own user folder.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "run/game_manager.h"
#include "run/run_world.h"
#include "support/game_state.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"
#include "support/test_loadout.h"

namespace runsims {

using ::read_text;
using ::SceneRun;
using ::split_lines;

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Starts the game on a scene, headless on the frame clock, in `user_dir`.
inline SceneRun run_scene(const std::string& scene, const std::string& user_dir,
                          const std::vector<std::string>& user_args = {}) {
  return ::run_scene(scene, user_dir, quoted_args(user_args));
}

// A test in its own temporary user folder, with the game-wide state reset around it.
class UserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { test_state::enter(tmp_.path()); }
  void TearDown() override { test_state::leave(); }
  TempDir tmp_;
};

// A scene played in-process in the test's own tree, with everything it logs kept.
class InProcessSceneTest : public UserFolderTest {
 protected:
  void SetUp() override {
    UserFolderTest::SetUp();
    eng::set_log_sink([this](eng::LogLevel, const std::string& msg) { log_.push_back(msg); });
    eng::SceneTree::set_current(&tree);
  }
  void TearDown() override {
    eng::os::set_user_args({});
    UserFolderTest::TearDown();
  }
  bool logged(const std::string& part) const {
    for (const std::string& l : log_)
      if (contains(l, part)) return true;
    return false;
  }
  eng::SceneTree tree;
  std::vector<std::string> log_;
};

// A run controller bound to an arena in a scene tree of the test's own, in a temporary user
// folder; reach_shop plays the current wave to its shop by killing every enemy that enters.
class LiveShopTest : public UserFolderTest {
 protected:
  static constexpr double FRAME = 1.0 / 60.0;

  void SetUp() override {
    UserFolderTest::SetUp();
    eng::global_rng().seed(777);
    eng::SceneTree::set_current(&tree);
    const RunWorld world = assemble_run_world(*tree.get_root(), RunWorldOptions::bare(99));
    arena = world.arena;
    camera = world.camera;
    gm = world.manager;
  }

  static Loadout squad(const std::vector<std::string>& ids, const std::vector<Behavior>& chips = {}) {
    return squad_of(ids, chips);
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
      return gm->phase() != GameManager::Phase::BATTLE;
    });
    return ok && gm->phase() == GameManager::Phase::SHOP;
  }

  void set_gold(int amount) {
    if (amount > gm->gold())
      gm->add_gold(amount - gm->gold());
    else if (amount < gm->gold())
      gm->spend_gold(gm->gold() - amount);
  }

  std::vector<Unit*> heroes() const { return gm->live_squad(); }

  eng::SceneTree tree;
  Arena* arena = nullptr;
  eng::Camera2D* camera = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace runsims
