// A scene tree with an arena whose presenter records what combat asks it to show, units built
// through UnitFactory (catalogue kinds, or a plain test kind with round numbers), the arena's
// achievement reports recorded instead of granted, and stepping at 60 ticks a second.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/achievement_sink.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/chip.h"
#include "data/unit_catalog.h"
#include "data/unit_def.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"

struct ShownNumber {
  eng::Vec2 position;
  double amount = 0.0;
};

struct ShownVfx {
  std::string dir;
  eng::Vec2 position;
  double scale = 0.0;
};

struct Shown {
  std::vector<ShownNumber> numbers;
  std::vector<ShownVfx> vfx;
};

class RecordingPresenter : public ArenaPresenter {
 public:
  explicit RecordingPresenter(Shown* shown) : shown_(shown) {}
  void spawn_damage_number(Arena&, eng::Vec2 position, double amount, DamageNumber::Style) override {
    shown_->numbers.push_back({position, amount});
  }
  void spawn_oneshot_vfx(Arena&, const std::string& dir, eng::Vec2 position, double scale,
                         const std::string&) override {
    shown_->vfx.push_back({dir, position, scale});
  }

 private:
  Shown* shown_;
};

// Every report as it came (`batches`) and all their ids in order (`ids`).
struct RecordingAchievements : AchievementSink {
  RecordingAchievements(std::vector<std::string>& i, std::vector<std::vector<std::string>>& b) : ids(i), batches(b) {}
  void report(const std::vector<std::string>& reported) override {
    batches.push_back(reported);
    ids.insert(ids.end(), reported.begin(), reported.end());
  }
  std::vector<std::string>& ids;
  std::vector<std::vector<std::string>>& batches;
};

class EffectsTest : public ::testing::Test {
 public:
  static ChipRef chip(Behavior b, double param = 0.0) {
    return Chip::make(behavior_name(b), "", Category::TRIGGER, b, eng::Color::white(), param);
  }

  // Round numbers for exact expectations: 100 health, 10 damage, radius 16, reach 40, and
  // speed 0, so it stays where it is put and swings only at what stands within its reach.
  static UnitDefRef plain_def() {
    auto d = std::make_shared<UnitDef>();
    d->id = "test_dummy";
    d->display_name = "Dummy";
    d->max_hp = 100.0;
    d->speed = 0.0;
    d->attack_damage = 10.0;
    d->attack_cooldown = 1.0;
    d->attack_range = 40.0;
    d->body_radius = 16.0;
    return d;
  }

 protected:
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
    arena->set_presenter(std::make_unique<RecordingPresenter>(&shown));
    arena->set_achievement_sink(&recorded);
    eng::global_rng().seed(20240611);
  }
  void TearDown() override {
    if (arena) arena->set_achievement_sink(nullptr);
    eng::SceneTree::set_current(nullptr);
  }

  // Builds `def` for `team` at `pos`, lets `tweak` adjust it before set-up (as a real creator
  // does), sets it up with the player chips and registers it. A unit that does not tick is
  // driven by calling its operations directly.
  Unit* place(const UnitDefRef& def, Unit::Team team, eng::Vec2 pos,
              std::vector<ChipRef> player_chips = {}, const std::function<void(Unit&)>& tweak = {},
              bool ticking = true) {
    std::unique_ptr<Unit> u = UnitFactory::build(def, team);
    EXPECT_TRUE(u) << "no unit for the definition";
    if (!u) return nullptr;
    u->position = pos;
    if (tweak) tweak(*u);
    u->setup(arena, team, player_chips);
    if (!ticking) u->set_physics_process(false);
    return arena->register_unit(std::move(u));
  }
  Unit* plain(Unit::Team team, eng::Vec2 pos, std::vector<ChipRef> player_chips = {},
              const std::function<void(Unit&)>& tweak = {}, bool ticking = true) {
    return place(plain_def(), team, pos, std::move(player_chips), tweak, ticking);
  }
  Unit* still(Unit::Team team, eng::Vec2 pos, std::vector<ChipRef> player_chips = {},
              const std::function<void(Unit&)>& tweak = {}) {
    return plain(team, pos, std::move(player_chips), tweak, false);
  }
  Unit* kind(const std::string& id, Unit::Team team, eng::Vec2 pos,
             const std::function<void(Unit&)>& tweak = {}, bool ticking = true) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    EXPECT_TRUE(def) << id;
    if (!def) return nullptr;
    return place(def, team, pos, {}, tweak, ticking);
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) tree.process_frame(eng::PHYSICS_TICK);
  }
  static int ticks_in(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

  // Behaviours of every chip_fired of `u`, in order.
  std::vector<Behavior>& record_fired(Unit* u) {
    fired_lists.push_back(std::make_unique<std::vector<Behavior>>());
    std::vector<Behavior>* out = fired_lists.back().get();
    u->chip_fired.connect([out](ChipRef c) { out->push_back(c ? c->behavior : Behavior::SECOND_CLOSEST); });
    return *out;
  }
  static int count_of(const std::vector<Behavior>& fired, Behavior b) {
    int n = 0;
    for (Behavior f : fired) n += f == b ? 1 : 0;
    return n;
  }

  // Arena children of a class (by get_class), in tree order, skipping those queued for freeing.
  template <class T>
  std::vector<T*> children_of_type() const {
    std::vector<T*> out;
    for (eng::Node* n : arena->get_children()) {
      if (n->is_queued_for_deletion()) continue;
      if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    }
    return out;
  }
  std::vector<Unit*> units_of(Unit::Team team) const {
    std::vector<Unit*> out;
    for (Unit* u : children_of_type<Unit>())
      if (u->team == team) out.push_back(u);
    return out;
  }

  eng::SceneTree tree;
  Arena* arena = nullptr;
  Shown shown;
  std::vector<std::string> achievements;
  std::vector<std::vector<std::string>> batches;
  RecordingAchievements recorded{achievements, batches};
  std::vector<std::unique_ptr<std::vector<Behavior>>> fired_lists;
};

constexpr eng::Vec2 CENTER{900.0, 500.0};
