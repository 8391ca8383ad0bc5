// The table of every sound effect the game plays, keyed by sound id, and the rules that turn a
// combat event (attack, death, projectile launch and impact, chip firing, boss introduction,
// arena ambience) into a sound id. Data and pure lookups only: the audio service plays the
// sounds and enforces each row's cooldown, voice cap and pitch jitter. An empty id is silence.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/chip.h"

class Unit;

// One row of the table.
struct SfxEntry {
  std::string path;       // "assets/audio/sfx/..." file
  int cooldown_ms = 0;    // a second start within this many ms of the last start is dropped
  int voice_cap = 1;      // at most this many voices of the id at once
  double pitch_jitter = 0.0;  // pitch drawn uniformly from 1 - jitter .. 1 + jitter
};

class SfxLibrary {
 public:
  static constexpr const char* ASSET_DIR = "assets/audio/sfx/";
  static constexpr int _DEFAULT_COOLDOWN_MS = 60;
  static constexpr int _DEFAULT_VOICE_CAP = 4;
  static constexpr double _DEFAULT_PITCH_JITTER = 0.0;
  static constexpr double _COMBAT_PITCH_JITTER = 0.04;

  static constexpr const char* SFX_ATTACK_DEFAULT = "sfx_attack_default";
  static constexpr const char* SFX_AMBIENT_PREHISTORIC = "sfx_ambient_prehistoric";
  static constexpr const char* SFX_AMBIENT_MEDIEVAL = "sfx_ambient_medieval";
  static constexpr const char* SFX_AMBIENT_UNDEAD = "sfx_ambient_undead";
  static constexpr const char* SFX_AMBIENT_MODERN = "sfx_ambient_modern";
  static constexpr const char* SFX_AMBIENT_ONDRITH = "sfx_ambient_ondrith";
  static constexpr const char* SFX_DEATH_PREHISTORIC = "sfx_death_prehistoric";
  static constexpr const char* SFX_DEATH_MEDIEVAL = "sfx_death_medieval";
  static constexpr const char* SFX_DEATH_UNDEAD = "sfx_death_undead";
  static constexpr const char* SFX_DEATH_MODERN = "sfx_death_modern";
  static constexpr const char* SFX_DEATH_DEFAULT = "sfx_death_default";
  static constexpr const char* SFX_DEATH_GOLEM = "sfx_death_golem";
  static constexpr const char* SFX_DEATH_DARK_LORD = "sfx_death_dark_lord";
  static constexpr const char* SFX_DEATH_DEATH_LORD = "sfx_death_death_lord";
  static constexpr const char* SFX_DEATH_RIOT_CAPTAIN = "sfx_death_riot_captain";
  static constexpr const char* SFX_DEATH_DINO = "sfx_death_dino";
  static constexpr const char* SFX_DEATH_OGRE = "sfx_death_ogre";
  static constexpr const char* SFX_DEATH_DARK_SPIRIT = "sfx_death_dark_spirit";
  static constexpr const char* SFX_DEATH_GHOST_ARCHER = "sfx_death_ghost_archer";
  static constexpr const char* SFX_DEATH_REVENANT = "sfx_death_revenant";
  static constexpr const char* SFX_DEATH_EXPLODER = "sfx_death_exploder";
  static constexpr const char* SFX_DEATH_BRUTE = "sfx_death_brute";
  static constexpr const char* SFX_HEAL = "sfx_heal";
  static constexpr const char* SFX_PROJECTILE_ARROW = "sfx_projectile_arrow";
  static constexpr const char* SFX_PROJECTILE_FIREBALL = "sfx_projectile_fireball";
  static constexpr const char* SFX_PROJECTILE_DEATH_SPELL = "sfx_projectile_death_spell";
  static constexpr const char* SFX_PROJECTILE_ACID = "sfx_projectile_acid";
  static constexpr const char* SFX_PROJECTILE_GRENADE = "sfx_projectile_grenade";
  static constexpr const char* SFX_IMPACT_FIRE_AOE = "sfx_impact_fire_aoe";
  static constexpr const char* SFX_CHIP_EXPLODE = "sfx_chip_explode";
  static constexpr const char* SFX_CHIP_SUMMON = "sfx_chip_summon";
  static constexpr const char* SFX_CHIP_SHIELD = "sfx_chip_shield";
  static constexpr const char* SFX_CHIP_PANIC = "sfx_chip_panic";
  static constexpr const char* SFX_CHIP_HEAL_AURA = "sfx_chip_heal_aura";
  static constexpr const char* SFX_BOSS_INTRO_PREHISTORIC = "sfx_boss_intro_prehistoric";
  static constexpr const char* SFX_BOSS_INTRO_MEDIEVAL = "sfx_boss_intro_medieval";
  static constexpr const char* SFX_BOSS_INTRO_UNDEAD = "sfx_boss_intro_undead";
  static constexpr const char* SFX_BOSS_INTRO_MODERN = "sfx_boss_intro_modern";
  static constexpr const char* SFX_BOSS_INTRO_ONDRITH = "sfx_boss_intro_ondrith";
  static constexpr const char* SFX_UI_HOVER = "sfx_ui_hover";
  static constexpr const char* SFX_UI_CLICK = "sfx_ui_click";
  static constexpr const char* SFX_UI_DENIED = "sfx_ui_denied";
  static constexpr const char* SFX_UI_CONFIRM = "sfx_ui_confirm";
  static constexpr const char* SFX_SHOP_REROLL = "sfx_shop_reroll";
  static constexpr const char* SFX_SHOP_BUY = "sfx_shop_buy";
  static constexpr const char* SFX_SHOP_HEAL = "sfx_shop_heal";
  static constexpr const char* SFX_SHOP_UNDO = "sfx_shop_undo";
  static constexpr const char* SFX_SHOP_RECRUIT = "sfx_shop_recruit";

  // Unit definition id -> its own death sound.
  static inline const std::map<std::string, std::string> DEATH_BY_UNIT_ID = {
      {"prehistoric_golem", SFX_DEATH_GOLEM},
      {"medieval_dark_lord", SFX_DEATH_DARK_LORD},
      {"undead_death_lord", SFX_DEATH_DEATH_LORD},
      {"modern_riot_captain", SFX_DEATH_RIOT_CAPTAIN},
      {"prehistoric_minion_elite", SFX_DEATH_DINO},
      {"prehistoric_minion1_enemy", SFX_DEATH_DINO},
      {"prehistoric_minion2_enemy", SFX_DEATH_DINO},
      {"prehistoric_ogre", SFX_DEATH_OGRE},
      {"medieval_minion_elite", SFX_DEATH_DARK_SPIRIT},
      {"medieval_minion1_enemy", SFX_DEATH_DARK_SPIRIT},
      {"medieval_ghost_archer", SFX_DEATH_GHOST_ARCHER},
      {"medieval_revenant", SFX_DEATH_REVENANT},
      {"undead_exploder", SFX_DEATH_EXPLODER},
      {"undead_brute", SFX_DEATH_BRUTE},
  };
  // Story key of a boss introduction -> its sting.
  static inline const std::map<std::string, std::string> BOSS_INTRO_BY_TAG_KEY = {
      {"boss_prehistoric_world", SFX_BOSS_INTRO_PREHISTORIC},
      {"boss_medieval_world", SFX_BOSS_INTRO_MEDIEVAL},
      {"boss_undead_world", SFX_BOSS_INTRO_UNDEAD},
      {"boss_modern_world", SFX_BOSS_INTRO_MODERN},
      {"boss_ondrith", SFX_BOSS_INTRO_ONDRITH},
  };

  // The row of a sound id, or nullptr when the id has none. The table is built on first use.
  static const SfxEntry* entry(const std::string& sfx_id);
  // Every sound id, in table order.
  static const std::vector<std::string>& all_ids();

  // "attack" -> resolve_attack, "die" -> resolve_death, any other state -> empty. The three
  // unit overloads are defined in combat, next to the unit.
  static std::string resolve_one_shot(const Unit* unit, const std::string& anim_state);
  static std::string resolve_attack(const Unit* unit);
  // The unit's own death sound when usable, else its first era tag's, else the default.
  static std::string resolve_death(const Unit* unit);
  static std::string resolve_death_for(const std::string& def_id,
                                       const std::vector<std::string>& tags);
  // The key's sting when usable, else the prehistoric one.
  static std::string resolve_boss_intro(const std::string& story_key);
  static std::string combat_ambient_id_for(const std::string& theme_id);
  // Projectile launch by folder name; never empty (arrows by default).
  static std::string resolve_projectile(const std::string& projectile_dir);
  // Only fire-area impacts make a sound.
  static std::string resolve_projectile_impact(const std::string& impact_dir);
  static std::string resolve_chip(Behavior behavior);
};
