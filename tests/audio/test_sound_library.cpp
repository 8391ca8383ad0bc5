// The sound table and the rules that turn combat events into sound ids.
#include <set>

#include "audio/audio_director.h"
#include "audio/audio_fixture.h"
#include "audio/sound_library.h"
#include "combat/unit.h"

namespace {

using S = SfxLibrary;

// Checks the sound table in two passes: rules that hold for every row, then exact values for a
// sample of rows from different groups.
TEST(SfxTable, RowsCarryTheirFileCooldownCapAndJitter) {
  const auto& ids = S::all_ids();
  // An exact count, so adding or removing a sound means changing this number too.
  EXPECT_EQ(ids.size(), 48u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "ids are unique";
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const SfxEntry* e = S::entry(id);
    ASSERT_NE(e, nullptr);
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    EXPECT_EQ(id.rfind("sfx_", 0), 0u);
    EXPECT_EQ(e->path.rfind("assets/audio/sfx/", 0), 0u);
    // A cap of zero would leave a sound without a voice to play on, whereas a cooldown of zero is
    // valid and used by the ambient rows.
    EXPECT_GE(e->voice_cap, 1);
    EXPECT_GE(e->cooldown_ms, 0);
  }

  struct Row {
    const char* id;
    const char* file;
    int cooldown_ms;
    int voice_cap;
    double jitter;
  };
  // File paths are given relative to the common sound folder, which the loop puts in front.
  // Cooldowns are in milliseconds.
  const Row rows[] = {
      {"sfx_attack_default", "actions/attack/default.mp3", 60, 4, 0.04},
      {"sfx_ambient_modern", "ambient/modern_background_music.mp3", 0, 1, 0.0},
      {"sfx_death_default", "events/death/generic/prehistoric/death.mp3", 60, 4, 0.04},
      {"sfx_death_death_lord", "death/boss_death_lord.mp3", 200, 1, 0.0},
      {"sfx_death_ogre", "events/death/beasts/ogre.mp3", 120, 2, 0.0},
      {"sfx_heal", "actions/heal/heal.mp3", 80, 2, 0.0},
      {"sfx_projectile_arrow", "actions/attack/arrow/arrow.mp3", 30, 6, 0.0},
      {"sfx_projectile_acid", "actions/attack/acid/acid.mp3", 40, 5, 0.0},
      {"sfx_chip_heal_aura", "chips/heal_aura/heal.mp3", 200, 2, 0.0},
      {"sfx_boss_intro_ondrith", "events/boss_intro/ondrith.mp3", 1000, 1, 0.0},
      {"sfx_ui_click", "menu/ui_menu_click.mp3", 30, 6, 0.0},
      {"sfx_shop_recruit", "shop/ui_shop_recruit.mp3", 200, 1, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const SfxEntry* e = S::entry(r.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->path, std::string("assets/audio/sfx/") + r.file);
    EXPECT_EQ(e->cooldown_ms, r.cooldown_ms);
    EXPECT_EQ(e->voice_cap, r.voice_cap);
    EXPECT_DOUBLE_EQ(e->pitch_jitter, r.jitter);
  }
  // Unknown and empty ids give null instead of a default row, so callers have to check the result
  // before using it.
  EXPECT_EQ(S::entry(""), nullptr);
  EXPECT_EQ(S::entry("sfx_nope"), nullptr);
  // Every id the lookup tables hand out has a row.
  for (const auto& [unit, sfx] : S::DEATH_BY_UNIT_ID) EXPECT_NE(S::entry(sfx), nullptr) << unit;
  for (const auto& [key, sfx] : S::BOSS_INTRO_BY_TAG_KEY) EXPECT_NE(S::entry(sfx), nullptr) << key;
}

TEST(SfxResolvers, ProjectileLaunchAndImpactByFolder) {
  struct Case {
    const char* dir;
    const char* launch;
    const char* impact;
  };
  // The two resolvers fall back differently: an unmatched folder launches with the arrow sound but
  // has an empty impact id. Matching ignores case, and the impact rule also accepts a longer name
  // such as FIRE_AOE_big.
  const Case cases[] = {
      {"assets/projectiles/fire_spell/", "sfx_projectile_fireball", ""},
      {"assets/projectiles/death_spell/", "sfx_projectile_death_spell", ""},
      {"assets/projectiles/acid/", "sfx_projectile_acid", ""},
      {"assets/projectiles/grenade/", "sfx_projectile_grenade", ""},
      {"assets/projectiles/arrow/", "sfx_projectile_arrow", ""},
      {"assets/projectiles/FireBall/", "sfx_projectile_fireball", ""},
      {"assets/projectiles/acid_arrow/", "sfx_projectile_arrow", ""},
      {"assets/projectiles/rock/", "sfx_projectile_arrow", ""},
      {"", "sfx_projectile_arrow", ""},
      {"assets/projectiles/fire_aoe/", "sfx_projectile_arrow", "sfx_impact_fire_aoe"},
      {"assets/projectiles/FIRE_AOE_big/", "sfx_projectile_arrow", "sfx_impact_fire_aoe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S::resolve_projectile(c.dir), c.launch) << c.dir;
    EXPECT_EQ(S::resolve_projectile_impact(c.dir), c.impact) << c.dir;
  }
}

TEST(SfxResolvers, ChipBehaviourSounds) {
  // Lists just the behaviours that have a sound. The loop below visits every value under
  // BEHAVIOR_COUNT and expects an empty id for the rest, so a new behaviour with a sound must be
  // added here as well.
  const std::map<Behavior, std::string> sounding = {
      {Behavior::ON_DEATH_EXPLODE, "sfx_chip_explode"},
      {Behavior::SUMMON, "sfx_chip_summon"},
      {Behavior::RAISE_DEAD, "sfx_chip_summon"},
      {Behavior::ON_DEATH_REANIMATE, "sfx_chip_summon"},
      {Behavior::EMERGENCY_SHIELD, "sfx_chip_shield"},
      {Behavior::PANIC_BURST, "sfx_chip_panic"},
      {Behavior::HEAL_AURA_PULSE, "sfx_chip_heal_aura"},
      {Behavior::CLEANSE_PULSE, "sfx_chip_heal_aura"},
  };
  for (int i = 0; i < BEHAVIOR_COUNT; ++i) {
    const auto b = static_cast<Behavior>(i);
    auto it = sounding.find(b);
    EXPECT_EQ(S::resolve_chip(b), it == sounding.end() ? std::string() : it->second)
        << behavior_name(b);
  }
}

TEST(SfxResolvers, AmbientBedPerTheme) {
  // Theme names are matched with their exact case, unlike projectile folders: "Medieval" finds
  // nothing. An unknown theme gives an empty id, with no default bed.
  const std::pair<const char*, const char*> cases[] = {
      {"prehistoric", "sfx_ambient_prehistoric"}, {"medieval", "sfx_ambient_medieval"},
      {"undead", "sfx_ambient_undead"},           {"modern", "sfx_ambient_modern"},
      {"ondrith", "sfx_ambient_ondrith"},         {"", ""},
      {"xeno", ""},                               {"Medieval", ""},
  };
  for (const auto& [theme, id] : cases) EXPECT_EQ(S::combat_ambient_id_for(theme), id) << theme;
}

// Death and boss stings fall back when their own file does not load.
class SfxFallbackTest : public AudioTestBase {
 protected:
  // The cache is shared by the whole process and also remembers files that failed to load. Without
  // the reset, a result from an earlier test would decide which fallback is taken here.
  void SetUp() override {
    AudioTestBase::SetUp();
    AudioDirector::_reset_sfx_cache_for_tests();
  }
  void TearDown() override {
    AudioDirector::_reset_sfx_cache_for_tests();
    AudioTestBase::TearDown();
  }
  // Writes a short file for one id, which must be in the table because the entry is used
  // unchecked. Sounds not provided this way count as missing.
  void provide(const char* sfx_id) { asset_wav(S::entry(sfx_id)->path, 0.1); }
};

TEST_F(SfxFallbackTest, DeathSoundByUnitThenEraTagThenDefault) {
  provide(S::SFX_DEATH_OGRE);
  struct Case {
    const char* def_id;
    std::vector<std::string> tags;
    const char* expected;
  };
  // The unit's own sound comes first, if its file loads. Otherwise the first era tag in list order
  // decides: the golem skips "boss" and lands on "prehistoric", and the caster's "undead" wins
  // over the later "medieval". Without an era tag the default remains. The era and default ids are
  // returned although their files are missing here too, so only the unit's own sound depends on a
  // file.
  const Case cases[] = {
      {"prehistoric_ogre", {"prehistoric", "melee"}, "sfx_death_ogre"},
      {"prehistoric_golem", {"boss", "prehistoric"}, "sfx_death_prehistoric"},  // no file
      {"undead_caster", {"ranged", "undead", "medieval"}, "sfx_death_undead"},
      {"modern_soldier", {"modern"}, "sfx_death_modern"},
      {"medieval_knight", {"medieval", "undead"}, "sfx_death_medieval"},
      {"ondrith_unmaker", {"boss"}, "sfx_death_default"},
      {"xeno_stalker", {"unlocked", "melee"}, "sfx_death_default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S::resolve_death_for(c.def_id, c.tags), c.expected) << c.def_id;
    // A bare unit is enough, as its id and tags are all these resolvers need: no arena, no setup.
    Unit u;
    u.def_id = c.def_id;
    u.tags = c.tags;
    EXPECT_EQ(S::resolve_death(&u), c.expected) << c.def_id;
    EXPECT_EQ(S::resolve_one_shot(&u, "die"), c.expected) << c.def_id;
    EXPECT_EQ(S::resolve_one_shot(&u, "attack"), "sfx_attack_default");
    EXPECT_EQ(S::resolve_attack(&u), "sfx_attack_default");
    // Only "die" and "attack" map to a sound among the names tried; the others give an empty id.
    EXPECT_EQ(S::resolve_one_shot(&u, "hurt"), "");
    EXPECT_EQ(S::resolve_one_shot(&u, "idle"), "");
  }
  // A null unit is accepted and gets the default sounds.
  EXPECT_EQ(S::resolve_death(nullptr), "sfx_death_default");
  EXPECT_EQ(S::resolve_one_shot(nullptr, "attack"), "sfx_attack_default");
  // The missing golem file warned once, however often it was asked for.
  EXPECT_EQ(count_warnings("AudioDirector: SFX asset missing for id=sfx_death_golem"), 1);
}

TEST_F(SfxFallbackTest, BossStingFallsBackToThePrehistoricOne) {
  provide(S::SFX_BOSS_INTRO_UNDEAD);
  // A known boss whose file is missing, an unknown key and an empty key all end at the prehistoric
  // sting. That last fallback is returned without its file being present, so the result is never
  // empty.
  const std::pair<const char*, const char*> cases[] = {
      {"boss_undead_world", "sfx_boss_intro_undead"},
      {"boss_modern_world", "sfx_boss_intro_prehistoric"},  // its file is missing
      {"boss_nowhere", "sfx_boss_intro_prehistoric"},
      {"", "sfx_boss_intro_prehistoric"},
  };
  for (const auto& [key, id] : cases) EXPECT_EQ(S::resolve_boss_intro(key), id) << key;
}

}  // namespace
