// The next-wave card and the campaign roles' texts.
#include <gtest/gtest.h>

#include "data/campaign_waves.h"
#include "data/gauntlet_waves.h"
#include "data/run_config.h"
#include "data/unit_catalog.h"
#include "run/wave_archetypes.h"

namespace {
// Checks the card that announces the next wave: its title, its hint and its enemy lines. preview
// picks texts by role or archetype name and, with a campaign configuration, prefers what the
// wave's own specification says; enemy_lines_for turns unit ids into display lines. ids_of reduces
// those lines to ids so that tests can compare content and order together. Enemies of generated
// waves come from a separate peek that needs the run's seed.
std::vector<std::string> ids_of(const std::vector<EnemyLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.id);
  return out;
}
}  // namespace

TEST(WavesPreview, InfiniteRunWaveTwoIsOnboardingWithItsTwoKinds) {
  auto cfg = RunConfig::infinite_run();
  WavePreview p = WaveArchetypeLibrary::preview("", 2, cfg);
  EXPECT_EQ(p.display_name, "Onboarding");
  EXPECT_EQ(p.hint, WaveArchetypeLibrary::hint("onboarding_w1"));
  // The card itself lists no enemies here; they come from the peek, which can generate the wave
  // because it receives the seed.
  EXPECT_TRUE(p.enemy_lines.empty());
  auto lines = WaveArchetypeLibrary::peek_generated_enemy_lines(2, 31337, cfg);
  // The wave holds four units, but the three nomads share one line, placed where the first of them
  // appears.
  EXPECT_EQ(ids_of(lines), (std::vector<std::string>{"prehistoric_witchdoctor", "prehistoric_nomad"}));
  auto def = UnitCatalog::get_by_id("prehistoric_nomad");
  EXPECT_EQ(lines[1].display_name, def->display_name);
  EXPECT_EQ(lines[1].flavor, def->flavor);
  EXPECT_EQ(lines[1].portrait_path, def->portrait_path);
  // Wave 0 yields no lines even though a seed and a configuration are given.
  EXPECT_TRUE(WaveArchetypeLibrary::peek_generated_enemy_lines(0, 31337, cfg).empty());
}

TEST(WavesPreview, CampaignFinalBossCardUsesTheWavesTexts) {
  auto cfg = RunConfig::campaign();
  const CampaignWaveSpec& spec = CampaignWaves::get_spec(30);
  WavePreview p = WaveArchetypeLibrary::preview("boss", 30, cfg);
  EXPECT_EQ(p.display_name, spec.label);
  EXPECT_EQ(p.hint, spec.hint);
  // The boss heads the list and the escorts follow in specification order, giving 1 + 4 = 5 lines.
  std::vector<std::string> expected{spec.boss_id};
  expected.insert(expected.end(), spec.escorts.begin(), spec.escorts.end());
  EXPECT_EQ(ids_of(p.enemy_lines), expected);
  EXPECT_EQ(p.enemy_lines.size(), 5u);
}

TEST(WavesPreview, BossCardsOutsideTheCampaign) {
  WavePreview plain = WaveArchetypeLibrary::preview("boss", 12, RunConfig::infinite_run());
  EXPECT_EQ(plain.display_name, "Boss");
  EXPECT_EQ(plain.hint, WaveArchetypeLibrary::BOSS_PREVIEW().hint);
  // An infinite run names no particular boss, so the generic card has no one to list.
  EXPECT_TRUE(plain.enemy_lines.empty());
  auto gauntlet = RunConfig::boss_gauntlet();
  WavePreview g = WaveArchetypeLibrary::preview("boss", 7, gauntlet);
  EXPECT_EQ(g.display_name, "Boss");
  auto bosses = BossGauntletWaves::bosses_for_wave(7);
  // A gauntlet wave may name a boss twice, so the expected list keeps first appearances, as the
  // card does.
  std::vector<std::string> distinct;
  for (const auto& b : bosses)
    if (std::find(distinct.begin(), distinct.end(), b) == distinct.end()) distinct.push_back(b);
  EXPECT_EQ(ids_of(g.enemy_lines), distinct);
}

TEST(WavesPreview, RoleCardsPreferTheWavesOwnTexts) {
  auto cfg = RunConfig::campaign();
  const CampaignWaveSpec& s5 = CampaignWaves::get_spec(5);
  // The rest relies on wave 5 being a surge wave, so a change in the campaign data stops the test
  // here.
  ASSERT_EQ(s5.role, "surge");
  WavePreview own = WaveArchetypeLibrary::preview("surge", 5, cfg);
  EXPECT_EQ(own.display_name, s5.label);
  EXPECT_EQ(own.hint, s5.hint);
  EXPECT_EQ(ids_of(own.enemy_lines), ids_of(WaveArchetypeLibrary::enemy_lines_for(s5.pool_ids)));
  // Wave -1 has no specification to take texts from, so the role's generic title and hint show and
  // the enemy list stays empty.
  WavePreview generic = WaveArchetypeLibrary::preview("surge", -1, cfg);
  EXPECT_EQ(generic.display_name, "Final Push");
  EXPECT_EQ(generic.hint, WaveRoleLibrary::by_id("surge").hint);
  EXPECT_TRUE(generic.enemy_lines.empty());
}

TEST(WavesPreview, RoleLibraryFallbacks) {
  CampaignWaveSpec s;
  s.role = "gauntlet";
  // The label is looked up in order: the wave's own text, then the role's title, then the raw role
  // id. A hint has no such last resort and ends up empty.
  EXPECT_EQ(WaveRoleLibrary::label_for(s), "The Test");
  s.role = "mystery";
  EXPECT_EQ(WaveRoleLibrary::label_for(s), "mystery");
  EXPECT_EQ(WaveRoleLibrary::hint_for(s), "");
  s.label = "Own";
  s.hint = "Own hint";
  EXPECT_EQ(WaveRoleLibrary::label_for(s), "Own");
  EXPECT_EQ(WaveRoleLibrary::hint_for(s), "Own hint");
  EXPECT_TRUE(WaveRoleLibrary::by_id("mystery").empty());
}

TEST(WavesPreview, ArchetypeCardsAndUnknownNames) {
  WavePreview p = WaveArchetypeLibrary::preview("vanguard", 9);
  EXPECT_EQ(p.display_name, "Vanguard");
  EXPECT_EQ(p.archetype_id, "vanguard");
  // A name that is neither a role nor an archetype gives an empty card instead of one titled with
  // the name.
  EXPECT_TRUE(WaveArchetypeLibrary::preview("no_such_archetype", 9).empty());
}

TEST(WavesPreview, EnemyLinesCapSkipDuplicatesAndUnknowns) {
  std::vector<std::string> kinds;
  const auto& all = UnitCatalog::all();
  // Guards the indexing below, which reads the first 25 catalogue entries.
  ASSERT_GE(all.size(), 25u);
  for (size_t i = 0; i < 25; ++i) kinds.push_back(all[i]->id);
  std::vector<std::string> wave = {"ghost_kind", kinds[0]};
  // The index wraps after 25, so the first five kinds come round again; of 32 entries, 25 are
  // distinct known kinds and the first 20 of those are kept.
  for (size_t i = 0; i < 30; ++i) wave.push_back(kinds[i % 25]);
  auto lines = WaveArchetypeLibrary::enemy_lines_for(wave);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(ids_of(lines), std::vector<std::string>(kinds.begin(), kinds.begin() + 20));
}

TEST(WavesPreview, ReturnedCardsAreIndependentCopies) {
  WavePreview a = WaveArchetypeLibrary::preview("");
  // Changing one card must not leak into the stored template behind it, or a later wave would show
  // the altered text.
  a.enemy_lines.push_back({"x", "X", "", ""});
  a.hint = "changed";
  WavePreview b = WaveArchetypeLibrary::preview("");
  EXPECT_TRUE(b.enemy_lines.empty());
  EXPECT_EQ(b.hint, WaveArchetypeLibrary::ONBOARDING_PREVIEW().hint);
  WavePreview boss = WaveArchetypeLibrary::preview("boss");
  boss.display_name = "changed";
  EXPECT_EQ(WaveArchetypeLibrary::preview("boss").display_name, "Boss");
}
