// Shared fixture for the run controller tests: a temporary user folder, reset save and flag
// state, a scene tree holding an arena, a camera and a bound GameManager, the log captured,
// and helpers that step frames and shape the fight.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/achievements.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/loadout.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "devsupport/game_manager_test_access.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "run/game_manager.h"
#include "run/run_world.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "support/test_loadout.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"

using Phase = GameManager::Phase;

class GmTest : public ::testing::Test {
 protected:
  static constexpr double FRAME = 1.0 / 60.0;

  void SetUp() override {
    test_state::enter(tmp_.path());
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings_.push_back(msg);
    });
    eng::global_rng().seed(20240611);
    eng::SceneTree::set_current(&tree);
    const RunWorld world = assemble_run_world(*tree.get_root(), RunWorldOptions::bare(424242));
    arena = world.arena;
    camera = world.camera;
    gm = world.manager;
  }

  void TearDown() override { test_state::leave(); }

  MetaProgressRef meta() { return SaveSystem::ensure_meta(); }
  void complete_tutorial() {
    auto m = meta();
    m->tutorial_complete = true;
    SaveSystem::save_meta(m);
  }

  // A loadout of these kinds, each with the library chips of the given behaviours.
  static Loadout squad(const std::vector<std::string>& ids,
                       const std::vector<Behavior>& chips = {}) {
    return squad_of(ids, chips);
  }

  static RunConfigRef campaign() { return RunConfig::campaign(); }
  // A plain endless run: fixed theme, no meta, no progressive squad.
  static RunConfigRef plain_endless() {
    auto c = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
    c->apply_meta = false;
    return c;
  }

  void frame() {
    tree.process_frame(FRAME);
    if (keep_pacified) pacify_all();
  }
  // Steps frames until `done` holds; false when `max_frames` ran out first.
  bool run_until(const std::function<bool()>& done, int max_frames = 200000) {
    for (int i = 0; i < max_frames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Steps about `seconds` of game time.
  void advance(double seconds) {
    const double end = tree.get_game_time() + seconds;
    while (tree.get_game_time() < end - 1e-9) frame();
  }

  std::vector<Unit*> enemies() const {
    std::vector<Unit*> out;
    for (const auto& h : arena->enemy_units)
      if (Unit* u = h.get(); u && !u->is_queued_for_deletion() && u->hp > 0.0) out.push_back(u);
    return out;
  }
  void kill_enemies() {
    for (Unit* u : enemies()) u->take_damage(u->max_hp * 100.0, nullptr, true);
  }
  void kill_heroes() {
    for (Unit* u : gm->live_squad()) u->take_damage(u->max_hp * 100.0, nullptr, true);
  }
  // Units that neither move nor act: the fight lasts as long as the test wants.
  void pacify_all() {
    for (auto* list : {&arena->player_units, &arena->enemy_units})
      for (const auto& h : *list)
        if (Unit* u = h.get()) {
          u->attack_damage = 0.0;
          u->speed = 0.0;
          u->chips.clear();
          u->signature_chips.clear();
        }
  }
  // Waits for the wave's queue (after the settle) and for every queued enemy to be spawned.
  void wait_for_full_wave() {
    ASSERT_TRUE(
        run_until([&] { return GameManagerTestAccess::wave_queue_exhausted(*gm) && !enemies().empty(); }, 20000));
  }

  // Kills every enemy as it enters until the wave ends; true when the shop opened. `killer`
  // (optional) is named as the source of each killing blow.
  bool reach_shop(Unit* killer = nullptr) {
    kills_ = 0;
    bool ok = run_until(
        [&] {
          for (Unit* u : enemies()) {
            u->take_damage(u->max_hp * 100.0, killer, true);
            if (u->hp <= 0.0) ++kills_;  // some states (a blink) shrug a hit off
          }
          if (gm->awaiting_evo_pick()) gm->pick_evolution("tank");
          if (gm->phase() == Phase::BATTLE) gold_before_shop_ = gm->gold();
          return gm->phase() != Phase::BATTLE;
        },
        40000);
    return ok && gm->phase() == Phase::SHOP;
  }

  bool warned(const std::string& fragment) const {
    for (const auto& w : warnings_)
      if (w.find(fragment) != std::string::npos) return true;
    return false;
  }

  int kills_ = 0;  // enemies killed by the last reach_shop
  int gold_before_shop_ = 0;  // the balance when the wave's last enemy had fallen
  bool keep_pacified = false;  // pacify every unit after each frame
  TempDir tmp_;
  std::vector<std::string> warnings_;
  eng::SceneTree tree;
  Arena* arena = nullptr;
  eng::Camera2D* camera = nullptr;
  GameManager* gm = nullptr;
};
