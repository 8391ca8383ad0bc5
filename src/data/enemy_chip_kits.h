// Enemy chip kits: every enemy kind plays one AI role, and each role has a fixed kit of two
// or three chips that the enemy spawner hands the unit (its signature chips come on top).
// Stateless; every call builds fresh chips.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/chip.h"

class EnemyChipLibrary {
 public:
  static inline const std::string BRAWLER = "brawler";
  static inline const std::string RANGED_KITER = "ranged_kiter";
  static inline const std::string EXECUTIONER = "executioner";
  static inline const std::string HOLDER_BACKLINE = "holder_backline";
  static inline const std::string SUPPORT_HEALER = "support_healer";
  static inline const std::string BOSS_TYRANT = "boss_tyrant";
  static inline const std::string BOSS_GUNNER = "boss_gunner";

  static constexpr double KITE_DISTANCE = 150.0;
  static constexpr double HEALER_FLEE_THRESHOLD = 0.4;
  static constexpr double BOSS_GUNNER_KITE_DISTANCE = 220.0;

  // Role of every listed enemy kind; a kind not listed is a brawler. Some entries name kinds
  // the catalogue does not define; they never match and change nothing.
  static inline const std::map<std::string, std::string> ROLE_BY_DEF_ID = {
      {"prehistoric_nomad", BRAWLER},
      {"prehistoric_ogre", BRAWLER},
      {"prehistoric_minion", BRAWLER},
      {"prehistoric_minion_elite", BRAWLER},
      {"prehistoric_minion1_enemy", BRAWLER},
      {"medieval_minion", BRAWLER},
      {"medieval_minion_elite", BRAWLER},
      {"medieval_paladin", BRAWLER},
      {"medieval_minion_dark_spirit", BRAWLER},
      {"medieval_boss_minion_revenant", BRAWLER},
      {"modern_looter", BRAWLER},
      {"modern_shotgunner", BRAWLER},
      {"undead_minion_elite", BRAWLER},
      {"undead_exploder", BRAWLER},
      {"undead_dark_knight", BRAWLER},
      {"undead_plague_brute", BRAWLER},
      {"undead_mini_spider", BRAWLER},
      {"prehistoric_bowman", RANGED_KITER},
      {"medieval_ghost_archer", RANGED_KITER},
      {"modern_hazmat", RANGED_KITER},
      {"modern_grenadier", RANGED_KITER},
      {"modern_marksman", RANGED_KITER},
      {"modern_minion", RANGED_KITER},
      {"undead_spitter", RANGED_KITER},
      {"prehistoric_minion2_enemy", EXECUTIONER},
      {"undead_walker", EXECUTIONER},
      {"medieval_druid", HOLDER_BACKLINE},
      {"medieval_dark_wizard", HOLDER_BACKLINE},
      {"prehistoric_witchdoctor", SUPPORT_HEALER},
      {"undead_priest", SUPPORT_HEALER},
      {"prehistoric_golem", BOSS_TYRANT},
      {"medieval_dark_lord", BOSS_TYRANT},
      {"undead_death_lord", BOSS_TYRANT},
      {"undead_giant_spider", BOSS_TYRANT},
      {"ondrith_unmaker", BOSS_TYRANT},
      {"gauntlet_harvester_boss", BOSS_TYRANT},
      {"modern_riot_captain", BOSS_GUNNER},
  };

  // The seven role ids, in table order.
  static const std::vector<std::string>& all_roles();
  // The kit of the kind's role (the brawler kit for an unlisted kind).
  static std::vector<ChipRef> for_unit(const std::string& def_id);
  // The role's kit; an unknown role warns and falls back to the brawler kit.
  static std::vector<ChipRef> for_role(const std::string& role);
  // The role of a kind (BRAWLER when unlisted).
  static const std::string& role_for(const std::string& def_id);
};
