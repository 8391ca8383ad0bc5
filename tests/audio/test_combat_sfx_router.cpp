// The combat sound router: chip firings and heals of both teams become pooled sounds at the
// unit, through the real arena, units and audio service on the null output.
#include "arena/arena.h"
#include "audio/audio_director.h"
#include "audio/audio_fixture.h"
#include "arena/combat_sfx_router.h"
#include "combat/unit.h"

namespace {

using S = SfxLibrary;

// Fixture that runs the router against a live arena and audio service under one scene tree. The
// router starts unwired: a test calls wire_arena itself, because the moment of that call, before
// or after units join, is part of what is tested.
class CombatSfxRouterTest : public AudioTestBase {
 protected:
  void SetUp() override {
    AudioTestBase::SetUp();
    AudioDirector::_reset_sfx_cache_for_tests();
    // Five seconds outlasts a whole test, so a sound that started stays visible to played(). The
    // sound files are written before the audio service is installed.
    for (const std::string& id : S::all_ids()) asset_wav(S::entry(id)->path, 5.0);
    asset_wav(AudioDirector::MENU_MUSIC_PATH, 1.0);
    audio = AudioDirector::install(&tree);
    arena = tree.get_root()->add_new<Arena>();
    router = tree.get_root()->add_new<CombatSfxRouter>();
  }
  void TearDown() override {
    AudioDirector::_reset_sfx_cache_for_tests();
    AudioTestBase::TearDown();
  }

  Unit* add_unit(Unit::Team team, eng::Vec2 pos) {
    auto u = std::make_unique<Unit>();
    u->position = pos;
    u->setup(arena, team, {});
    // Frames run by later() must not make the unit act by itself; the signals come from the test.
    u->set_physics_process(false);
    // The arena takes ownership and the returned pointer is borrowed. A router that is already
    // wired to the arena wires the unit during this call.
    return arena->register_unit(std::move(u));
  }
  static ChipRef chip(Behavior b) {
    return Chip::make("Test", "", Category::TRIGGER, b, eng::Color::white());
  }
  // The sound ids that started, in order, with where they were placed.
  struct Played {
    std::string id;
    eng::Vec2 at;
    double volume_db;
  };
  // Voices are read by pool index, not by start time. The last entry is therefore the newest sound
  // only while no earlier voice has been freed for reuse, which the five-second files ensure.
  std::vector<Played> played() const {
    std::vector<Played> out;
    for (int i = 0; i < AudioDirector::SFX_POOL_VOICES; ++i) {
      eng::AudioPlayer2D* v = audio->pool_voice(i);
      if (v->is_playing()) out.push_back({audio->voice_tag(i), v->get_global_position(), v->volume_db});
    }
    return out;
  }
  void later() { frame(0.25); }  // past every router sound's cooldown

  AudioDirector* audio = nullptr;
  Arena* arena = nullptr;
  CombatSfxRouter* router = nullptr;
};

TEST_F(CombatSfxRouterTest, ChipFiringsPlayTheBehavioursSoundAtTheUnit) {
  router->wire_arena(arena);
  Unit* hero = add_unit(Unit::Team::PLAYER, {400, 500});
  Unit* enemy = add_unit(Unit::Team::ENEMY, {1500, 500});

  struct Case {
    Unit* unit;
    Behavior behavior;
    const char* sfx;  // empty: no sound
  };
  const Case cases[] = {
      {hero, Behavior::SUMMON, "sfx_chip_summon"},
      {enemy, Behavior::ON_DEATH_EXPLODE, "sfx_chip_explode"},
      {hero, Behavior::ON_HIT_BURST, ""},
      {enemy, Behavior::EMERGENCY_SHIELD, "sfx_chip_shield"},
      {hero, Behavior::CLEANSE_PULSE, "sfx_chip_heal_aura"},
      {enemy, Behavior::PANIC_BURST, "sfx_chip_panic"},
      {hero, Behavior::TAUNT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(behavior_name(c.behavior));
    // Sounds of earlier cases are still playing, so each case compares with the count just before
    // it instead of expecting an empty pool.
    const size_t before = played().size();
    c.unit->chip_fired.emit(chip(c.behavior));
    auto now = played();
    if (c.sfx[0] == '\0') {
      EXPECT_EQ(now.size(), before);
    } else {
      ASSERT_EQ(now.size(), before + 1);
      const Played& p = now.back();
      EXPECT_EQ(p.id, c.sfx);
      EXPECT_EQ(p.at, c.unit->get_global_position());
      EXPECT_DOUBLE_EQ(p.volume_db, 0.0);
    }
    later();
  }
  // No assertion follows: the check is that the router's handler copes with a null chip.
  hero->chip_fired.emit(nullptr);  // a missing chip: nothing
}

TEST_F(CombatSfxRouterTest, HealsThatRestoreHealthPlayTheHealSoundSofter) {
  router->wire_arena(arena);
  Unit* enemy = add_unit(Unit::Team::ENEMY, {900, 300});
  // The signal is emitted by hand here, so the router itself must drop zero and negative amounts.
  enemy->healed.emit(enemy, 0.0);
  enemy->healed.emit(enemy, -5.0);
  EXPECT_TRUE(played().empty());

  // Lowered first so that heal() has missing health to restore and reports a positive amount.
  enemy->hp = 10.0;
  enemy->heal(25.0);
  auto p = played();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, S::SFX_HEAL);
  EXPECT_EQ(p[0].at, (eng::Vec2{900, 300}));
  // Three decibels down is a linear gain of about 0.71.
  EXPECT_DOUBLE_EQ(p[0].volume_db, -3.0);
}

TEST_F(CombatSfxRouterTest, EveryUnitIsWiredOnceWhenAndHoweverItArrives) {
  Unit* early = add_unit(Unit::Team::PLAYER, {100, 100});
  // Other listeners may already be connected, so the baseline is recorded and the router must add
  // exactly one link to each signal.
  const int fired_links = early->chip_fired.connection_count();
  const int healed_links = early->healed.connection_count();
  router->wire_arena(arena);
  router->wire_arena(arena);
  EXPECT_EQ(arena->unit_registered.connection_names(), (std::vector<std::string>{"wire_unit"}))
      << "subscribed once";
  EXPECT_TRUE(router->is_wired(early));
  EXPECT_EQ(early->chip_fired.connection_count(), fired_links + 1);
  EXPECT_EQ(early->healed.connection_count(), healed_links + 1);

  // Neither a repeated announcement nor a direct call may add a second link, or one firing would
  // be handled twice.
  arena->unit_registered.emit(early);  // announced again
  router->wire_unit(early);
  EXPECT_EQ(early->chip_fired.connection_count(), fired_links + 1);
  EXPECT_EQ(early->healed.connection_count(), healed_links + 1);

  // Registered after wiring, so only the arena's signal can have brought this unit to the router.
  Unit* late = add_unit(Unit::Team::ENEMY, {200, 200});
  EXPECT_TRUE(router->is_wired(late));
  late->chip_fired.emit(chip(Behavior::RAISE_DEAD));
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].id, S::SFX_CHIP_SUMMON);

  router->wire_arena(nullptr);
  router->wire_unit(nullptr);
}

TEST_F(CombatSfxRouterTest, WithoutAnAudioServiceTheRouterIsSilent) {
  router->wire_arena(arena);
  // remove_child hands back ownership and reset() destroys the service. The fixture's audio
  // pointer dangles from here on, so this test must not call played().
  tree.get_root()->remove_child(audio).reset();
  ASSERT_EQ(AudioDirector::instance(), nullptr);
  Unit* u = add_unit(Unit::Team::PLAYER, {300, 300});
  u->chip_fired.emit(chip(Behavior::SUMMON));
  u->hp = 1.0;
  u->heal(10.0);
  EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
}

}  // namespace
