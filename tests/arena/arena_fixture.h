// A scene tree with an arena under its root, and helpers that build minimal units through the
// real Unit. Test units do not tick, so only the arena's own rules act on them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "arena/arena_portal.h"
#include "arena/era_obelisk.h"
#include "combat/unit.h"
#include "engine/core/scene_tree.h"

// gtest builds a new fixture object for each test, so tests share no tree, arena or units. The
// tree owns whatever the helpers add under it, and the pointers they return are borrowed: they go
// stale once the node is freed.
class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
  }
  // Runs before the tree member is destroyed, so the global pointer does not outlast the tree.
  void TearDown() override { eng::SceneTree::set_current(nullptr); }

  // Slot, position and tags are set before setup() and registration, so handlers of the
  // registration already see them. A slot of -1 marks a unit that is no hero.
  Unit* add_unit(Unit::Team team, int64_t slot, eng::Vec2 pos = {},
                 std::vector<std::string> tags = {}) {
    auto u = std::make_unique<Unit>();
    u->loadout_slot = slot;
    u->position = pos;
    u->tags = std::move(tags);
    u->setup(arena, team, {});
    u->set_physics_process(false);
    return arena->register_unit(std::move(u));
  }
  Unit* add_hero(int64_t slot, eng::Vec2 pos = {}) { return add_unit(Unit::Team::PLAYER, slot, pos); }
  Unit* add_enemy(eng::Vec2 pos = {}, std::vector<std::string> tags = {}) {
    return add_unit(Unit::Team::ENEMY, -1, pos, std::move(tags));
  }
  Unit* add_summon(eng::Vec2 pos = {}) { return add_unit(Unit::Team::PLAYER, -1, pos); }

  // What a unit's death does as far as the arena sees it.
  static void kill(Unit* u) {
    // Health drops first, so that handlers of died see a unit that is already dead. Nothing is
    // freed here.
    u->hp = 0.0;
    u->died.emit(u);
  }

  // One frame of one physics tick, then the end-of-frame frees.
  void frame() { tree.process_frame(eng::PHYSICS_TICK); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  eng::Node2D* add_backdrop() {
    auto* b = arena->add_new<eng::Node2D>(Arena::BACKDROP_NAME);
    // Index 0 puts the backdrop ahead of its siblings in tree order, whenever it is added.
    arena->move_child(b, 0);
    return b;
  }
  static ArenaPortal* add_portal(eng::Node* parent, eng::Vec2 pos, std::string era = {},
                                 bool boss = false, bool visible = true) {
    auto p = std::make_unique<ArenaPortal>();
    p->position = pos;
    p->era = std::move(era);
    p->is_boss_entry = boss;
    p->visible = visible;
    return parent->add_child(std::move(p));
  }
  static EraObelisk* add_obelisk(eng::Node* parent, eng::Vec2 pos, std::string era) {
    auto o = std::make_unique<EraObelisk>();
    o->position = pos;
    o->era = std::move(era);
    return parent->add_child(std::move(o));
  }

  static ArenaThemeRef theme(const std::string& id) {
    auto t = std::make_shared<ArenaTheme>();
    t->theme_id = id;
    return t;
  }

  // Tests compare ids, since a handle still gives the id of a freed unit. This overload
  // dereferences its pointers, so they must be alive.
  static std::vector<eng::ObjectId> ids(const std::vector<Unit*>& v) {
    std::vector<eng::ObjectId> out;
    for (Unit* u : v) out.push_back(u->get_instance_id());
    return out;
  }
  static std::vector<eng::ObjectId> ids(const std::vector<eng::Handle<Unit>>& v) {
    std::vector<eng::ObjectId> out;
    for (const auto& h : v) out.push_back(h.id());
    return out;
  }
  static std::vector<eng::ObjectId> ids(std::initializer_list<const Unit*> v) {
    std::vector<eng::ObjectId> out;
    for (const Unit* u : v) out.push_back(u->get_instance_id());
    return out;
  }

  eng::SceneTree tree;
  Arena* arena = nullptr;
};
