// A scene tree with an arena whose presenter records what combat asks it to show, plus helpers
// that build units with chosen stats and chips and step the tree at 60 Hz.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/achievement_sink.h"
#include "combat/unit.h"
#include "data/chip.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "devsupport/unit_test_access.h"

struct ShownNumber {
  eng::Vec2 position;
  double amount = 0.0;
  DamageNumber::Style style = DamageNumber::Style::NORMAL;
};

class RecordingPresenter : public ArenaPresenter {
 public:
  explicit RecordingPresenter(std::vector<ShownNumber>* numbers, int* projectiles)
      : numbers_(numbers), projectiles_(projectiles) {}
  void spawn_damage_number(Arena&, eng::Vec2 position, double amount,
                           DamageNumber::Style style) override {
    numbers_->push_back({position, amount, style});
  }
  void spawn_projectile(Arena&, const std::string&, eng::Vec2, eng::Vec2, double, double, bool,
                        const std::string&, double, double) override {
    ++*projectiles_;
  }

 private:
  std::vector<ShownNumber>* numbers_;
  int* projectiles_;
};

// The ids of every achievement report, in order.
struct RecordingAchievements : AchievementSink {
  explicit RecordingAchievements(std::vector<std::string>& out) : ids(out) {}
  void report(const std::vector<std::string>& reported) override {
    ids.insert(ids.end(), reported.begin(), reported.end());
  }
  std::vector<std::string>& ids;
};

class CombatTest : public ::testing::Test {
 public:
  static ChipRef chip(Behavior b, double param = 0.0, int level = 0, int max_level = 0) {
    ChipRef c = Chip::make(behavior_name(b), "", Category::TRIGGER, b, eng::Color::white(), param);
    c->level = level;
    c->max_level = max_level;
    return c;
  }

 protected:
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
    arena->set_presenter(std::make_unique<RecordingPresenter>(&numbers, &projectiles));
    arena->set_achievement_sink(&recorded);
    eng::global_rng().seed(20240607);
  }
  void TearDown() override {
    if (arena) arena->set_achievement_sink(nullptr);
    eng::SceneTree::set_current(nullptr);
  }

  // A plain unit (100 health, 10 damage, radius 16, speed 120) set up and registered. `tweak`
  // runs before setup, as a real creator's adjustments do. Still units (ticking = false) are
  // driven by calling their operations directly.
  Unit* spawn(Unit::Team team, eng::Vec2 pos, std::vector<ChipRef> player_chips = {},
              const std::function<void(Unit&)>& tweak = {}, bool ticking = true) {
    auto u = std::make_unique<Unit>();
    u->position = pos;
    if (tweak) tweak(*u);
    u->setup(arena, team, player_chips);
    if (!ticking) u->set_physics_process(false);
    return arena->register_unit(std::move(u));
  }
  Unit* still(Unit::Team team, eng::Vec2 pos, std::vector<ChipRef> player_chips = {},
              const std::function<void(Unit&)>& tweak = {}) {
    return spawn(team, pos, std::move(player_chips), tweak, false);
  }

  // Makes the unit's next decision step fall on its scheduled frame.
  void put_on_schedule(Unit* u) {
    uint64_t f = tree.get_physics_frames() % Unit::AI_THROTTLE_INTERVAL;
    UnitTestAccess::set_ai_stagger_phase(*u, static_cast<int64_t>((Unit::AI_THROTTLE_INTERVAL - f) % Unit::AI_THROTTLE_INTERVAL));
  }
  void put_off_schedule(Unit* u) {
    put_on_schedule(u);
    UnitTestAccess::set_ai_stagger_phase(*u, (UnitTestAccess::ai_stagger_phase(*u) + 1) % Unit::AI_THROTTLE_INTERVAL);
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) tree.process_frame(eng::PHYSICS_TICK);
  }

  // Behaviours of every chip_fired of `u`, in order.
  std::vector<Behavior>* record_fired(Unit* u) {
    auto* out = new std::vector<Behavior>();
    fired_lists.emplace_back(out);
    u->chip_fired.connect([out](ChipRef c) { out->push_back(c ? c->behavior : Behavior::SECOND_CLOSEST); });
    return out;
  }

  eng::SceneTree tree;
  Arena* arena = nullptr;
  std::vector<ShownNumber> numbers;
  int projectiles = 0;
  std::vector<std::string> achievements;
  RecordingAchievements recorded{achievements};
  std::vector<std::unique_ptr<std::vector<Behavior>>> fired_lists;
};

constexpr eng::Vec2 CENTER{900.0, 500.0};
