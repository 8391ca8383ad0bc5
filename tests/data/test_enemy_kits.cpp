// Enemy chip kits: role kits, the role table and the fallbacks.
#include <gtest/gtest.h>

#include <set>

#include "data/enemy_chip_kits.h"
#include "engine/core/log.h"

namespace {

// Checks the chip kits that enemies receive by role, the table from unit kind to role, and the two
// fallbacks. The expected kits are written out by hand and compared with the built ones chip by
// chip, in order. A capture object collects the warnings logged while it lives, so a test can
// demand silence or one exact message. It must be created before the calls it watches, and because
// the log sink is process-wide and holds a pointer to the object, it must not be copied and only
// one should be alive at a time.
struct WarningCapture {
  std::vector<std::string> warnings;
  WarningCapture() {
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel lvl, const std::string& msg) {
      if (lvl == eng::LogLevel::WARNING) warnings.push_back(msg);
    });
  }
  ~WarningCapture() {
    eng::set_log_sink({});
    eng::set_log_quiet(false);
  }
};

// Only what differs between kit chips is kept here; the values common to all of them, such as zero
// cost and level, are checked in expect_kit.
struct KitChip {
  const char* name;
  Category category;
  Behavior behavior;
  double param;
};

// Gives the expected kit for a role, with distances as plain numbers so that a changed library
// constant shows up. An unknown role gives an empty list, which fails the size check against a
// built kit, so a new role must be added here too.
std::vector<KitChip> kit_of(const std::string& role) {
  const KitChip closest{"Closest Enemy", Category::TARGETING, Behavior::CLOSEST_ENEMY, 0.0};
  const KitChip exec{"Executioner", Category::TARGETING, Behavior::LOWEST_HP_ENEMY, 0.0};
  const KitChip buster{"Tank Buster", Category::TARGETING, Behavior::HIGHEST_HP_ENEMY, 0.0};
  const KitChip aggro{"Aggressive", Category::MOVEMENT, Behavior::AGGRESSIVE, 0.0};
  const KitChip hold{"Hold Ground", Category::MOVEMENT, Behavior::HOLD_GROUND, 0.0};
  const KitChip flee{"Flee", Category::EMERGENCY, Behavior::LOW_HP_FLEE, 0.4};
  auto keep = [](double d) {
    return KitChip{"Keep Distance", Category::MOVEMENT, Behavior::KEEP_DISTANCE, d};
  };
  // Order matters because kits are compared by index: the targeting chip first, then movement,
  // then the emergency chip if there is one.
  if (role == "brawler") return {closest, aggro};
  if (role == "ranged_kiter") return {closest, keep(150.0)};
  if (role == "executioner") return {exec, aggro};
  if (role == "holder_backline") return {closest, hold};
  if (role == "support_healer") return {closest, aggro, flee};
  if (role == "boss_tyrant") return {buster, aggro};
  if (role == "boss_gunner") return {buster, keep(220.0)};
  return {};
}

void expect_kit(const std::vector<ChipRef>& got, const std::vector<KitChip>& want,
                const std::string& what) {
  // The size must match before the loop, which reads want at the positions of got. A failed ASSERT
  // leaves only this helper, so the calling test goes on to its next kit.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_TRUE(got[i]) << what;
    EXPECT_EQ(got[i]->chip_name, want[i].name) << what;
    EXPECT_EQ(got[i]->category, want[i].category) << what;
    EXPECT_EQ(got[i]->behavior, want[i].behavior) << what;
    EXPECT_DOUBLE_EQ(got[i]->param, want[i].param) << what;
    EXPECT_FALSE(got[i]->description.empty()) << what;
    // Kit chips are free and never upgrade.
    EXPECT_EQ(got[i]->cost, 0) << what;
    EXPECT_EQ(got[i]->level, 0) << what;
    EXPECT_EQ(got[i]->max_level, 0) << what;
    EXPECT_FALSE(got[i]->can_upgrade()) << what;
    EXPECT_TRUE(got[i]->unlock_id.empty()) << what;
  }
}

}  // namespace

TEST(EnemyChipKits, EveryRoleBuildsItsKit) {
  const auto& roles = EnemyChipLibrary::all_roles();
  // Pins the order of the roles as well as their names.
  ASSERT_EQ(roles, (std::vector<std::string>{"brawler", "ranged_kiter", "executioner",
                                             "holder_backline", "support_healer", "boss_tyrant",
                                             "boss_gunner"}));
  WarningCapture cap;
  for (const auto& role : roles) expect_kit(EnemyChipLibrary::for_role(role), kit_of(role), role);
  EXPECT_TRUE(cap.warnings.empty());
}

TEST(EnemyChipKits, RoleTableSweep) {
  const auto& table = EnemyChipLibrary::ROLE_BY_DEF_ID;
  EXPECT_EQ(table.size(), 37u);
  const auto& roles = EnemyChipLibrary::all_roles();
  std::set<std::string> role_set(roles.begin(), roles.end());
  WarningCapture cap;
  for (const auto& [def_id, role] : table) {
    // Each row is followed both ways: role_for must return the role in the table, and for_unit
    // must build that role's kit. A misspelt role would also show up as a fallback warning in cap.
    EXPECT_TRUE(role_set.count(role)) << def_id << " -> " << role;
    EXPECT_EQ(EnemyChipLibrary::role_for(def_id), role);
    expect_kit(EnemyChipLibrary::for_unit(def_id), kit_of(role), def_id);
  }
  EXPECT_TRUE(cap.warnings.empty());

  const std::pair<const char*, const char*> samples[] = {
      {"prehistoric_witchdoctor", "support_healer"}, {"undead_priest", "support_healer"},
      {"modern_riot_captain", "boss_gunner"},        {"ondrith_unmaker", "boss_tyrant"},
      {"medieval_dark_wizard", "holder_backline"},   {"undead_walker", "executioner"},
      {"undead_spitter", "ranged_kiter"},            {"modern_shotgunner", "brawler"},
  };
  // The loop above takes its expected role from the table itself, so a kind given the wrong but
  // valid role would pass there. These fixed pairs catch that for a few kinds.
  for (auto [def_id, role] : samples) EXPECT_EQ(EnemyChipLibrary::role_for(def_id), role);
}

TEST(EnemyChipKits, UnlistedKindIsABrawlerWithoutWarning) {
  WarningCapture cap;
  // A kind that is not in the table, an empty id, and a listed id in capitals. "undead_priest" is
  // a support_healer, so getting a brawler for the capitals shows that the match depends on case.
  for (const char* id : {"xeno_rider", "", "UNDEAD_PRIEST"}) {
    EXPECT_EQ(EnemyChipLibrary::role_for(id), EnemyChipLibrary::BRAWLER) << id;
    expect_kit(EnemyChipLibrary::for_unit(id), kit_of("brawler"), id);
  }
  EXPECT_TRUE(cap.warnings.empty());
}

TEST(EnemyChipKits, UnknownRoleWarnsOnceAndFallsBack) {
  WarningCapture cap;
  expect_kit(EnemyChipLibrary::for_role("sniper"), kit_of("brawler"), "sniper");
  // An unknown role name is reported once, unlike an unlisted kind, which gets the same brawler
  // kit in silence.
  ASSERT_EQ(cap.warnings.size(), 1u);
  EXPECT_EQ(cap.warnings[0], "EnemyChipLibrary: unknown role 'sniper'; falling back to BRAWLER.");
}

TEST(EnemyChipKits, CallsReturnIndependentChips) {
  auto a = EnemyChipLibrary::for_role(EnemyChipLibrary::RANGED_KITER);
  auto b = EnemyChipLibrary::for_role(EnemyChipLibrary::RANGED_KITER);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i].get(), b[i].get());
  // Index 1 is the Keep Distance chip, whose param is the kiting distance. Changing it in one kit
  // must leave the other at KITE_DISTANCE.
  a[1]->param = 999.0;
  a[1]->level = 2;
  EXPECT_DOUBLE_EQ(b[1]->param, EnemyChipLibrary::KITE_DISTANCE);
  EXPECT_EQ(b[1]->level, 0);
  // A kit built after the edits still has 150, reached here through a kind whose role is
  // ranged_kiter, so the change did not get into what later kits are built from.
  EXPECT_DOUBLE_EQ(EnemyChipLibrary::for_unit("undead_spitter")[1]->param, 150.0);
}
