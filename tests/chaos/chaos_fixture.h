// A chaos scene in a scene tree of its own, in a temporary user folder: frames stepped on the
// 60 Hz clock, the process-wide generator seeded, warnings and printed lines captured, and
// helpers that field squad units and shape the fight.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/arena.h"
#include "chaos/chaos_director.h"
#include "chaos/chaos_director_test_access.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "support/game_state.h"
#include "ui/nudge_manager.h"
#include "support/temp_dir.h"

class ChaosTest : public ::testing::Test {
 protected:
  static constexpr double FRAME = 1.0 / 60.0;

  void SetUp() override {
    test_state::enter(tmp_.path());
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      (level == eng::LogLevel::INFO ? printed : warnings).push_back(msg);
    });
    eng::global_rng().seed(20240611);
    // The one-time welcome hint would take the first taps; the tests that want it ask for it.
    NudgeManager::instance().reset_for_tests();
    NudgeManager::instance()._seen[ChaosDirector::CHAOS_WELCOME_NUDGE_KEY] = true;
    eng::SceneTree::set_current(&tree);
    director = tree.get_root()->add_child(ChaosDirector::instantiate());
    ChaosAccess::rng(*director).seed(77);
  }
  void TearDown() override {
    NudgeManager::instance().reset_for_tests();
    test_state::leave();
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tree.process_frame(FRAME);
      if (keep_pacified) pacify();
    }
  }
  // Steps about `seconds` of game time at the current time scale; stops early while time
  // stands still (a choice pause), since game time would never get there.
  void advance(double seconds) {
    const double end = tree.get_game_time() + seconds;
    while (tree.get_game_time() < end - 1e-9 && tree.time_scale > 0.0) frame();
  }

  // Fields one squad unit the way the set-up does, with these chips.
  Unit* field(const std::string& def_id, const std::vector<ChipRef>& chips = {}) {
    return ChaosAccess::spawn_player_with_chips(*director, def_id, chips);
  }
  void start_fight(const std::vector<std::string>& ids) {
    Loadout l;
    for (const std::string& id : ids) l.emplace_back(id);
    ChaosAccess::setup_ui(*director)->start_requested.emit(l);
  }
  std::vector<Unit*> living(const std::vector<eng::Handle<Unit>>& list) const {
    std::vector<Unit*> out;
    for (const auto& h : list)
      if (Unit* u = h.get(); u && !u->is_queued_for_deletion() && u->hp > 0.0) out.push_back(u);
    return out;
  }
  std::vector<Unit*> squad() const { return living(director->arena()->player_units); }
  std::vector<Unit*> enemies() const { return living(director->arena()->enemy_units); }
  static void kill(Unit* u) { u->take_damage(u->max_hp * 1000.0, nullptr, true); }
  // Units that neither move nor hurt: the fight lasts as long as the test wants.
  void pacify() {
    for (auto* list : {&director->arena()->player_units, &director->arena()->enemy_units})
      for (const auto& h : *list)
        if (Unit* u = h.get()) {
          u->attack_damage = 0.0;
          u->speed = 0.0;
        }
  }
  static ChipRef library(const std::string& name) {
    for (const ChipRef& c : ChipLibrary::all())
      if (c->chip_name == name) return c;
    return nullptr;
  }
  bool printed_line(const std::string& text) const {
    for (const std::string& l : printed)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  TempDir tmp_;
  eng::SceneTree tree;
  ChaosDirector* director = nullptr;
  bool keep_pacified = true;
  std::vector<std::string> printed;
  std::vector<std::string> warnings;
};
