// The library of unit kinds: builds every unit definition once per process (in table order,
// each with fresh signature chips) and answers lookups by id, the player roster, availability
// under the meta record's unlocks, the roster's faction order and the basic minion of an era.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/unit_def.h"
#include "engine/core/math.h"

struct MetaProgress;

class UnitCatalog {
 public:
  // Asset roots and shared sprite scales the table's looks are built from.
  static constexpr const char* CHARACTERS_ROOT = "assets/characters/";
  static constexpr const char* PROJECTILES_ROOT = "assets/projectiles/";
  static constexpr double COMMON_SCALE_FACTOR = 1.5;
  static constexpr double CUSTOMIZER_SCALE_FACTOR = 2.0;
  static constexpr double DINO_ELITE_ANIM_SCALE = 2.0;
  static constexpr const char* RIFT_ANCHOR_VISUAL = "scripts/combat/RiftAnchorVisual";

  // Signature chip parameters shared by several rows.
  static constexpr double SIG_CHAIN_HOPS = 2.0;
  static constexpr double SIG_SAVAGE_SWING_RADIUS = 70.0;
  static constexpr double SIG_SUMMON_SECONDS = 6.0;
  static constexpr double SIG_TAUNT_DURATION_SECONDS = 1.5;
  static constexpr double SIG_FIRST_STRIKE_DMG_MULTIPLIER = 1.8;
  static constexpr double SIG_SPLASH_RADIUS = 42.0;
  static constexpr double SIG_UNSTOPPABLE_HP_THRESHOLD_ENEMY = 0.3;
  static constexpr double SIG_UNSTOPPABLE_HP_THRESHOLD_HERO = 0.5;
  static constexpr double SIG_POISON_DAMAGE_ENEMY = 20.0;
  static constexpr double SIG_POISON_DAMAGE_HERO = 40.0;
  static constexpr double SIG_REANIMATE_HP_FRACTION = 0.5;
  static constexpr double SIG_PLAGUE_RADIUS = 110.0;
  static constexpr double SIG_BLOODTHIRST_FRACTION = 0.2;
  static constexpr double SIG_LIFESTEAL_FRACTION = 0.2;
  static constexpr double SIG_HEAL_AURA_INTERVAL_SECONDS = 1.0;
  static constexpr double SIG_AEGIS_RADIUS = 100.0;
  static constexpr double SIG_BEAM_PIERCE_FRACTION = 0.6;
  static constexpr int SIG_SPLIT_COPIES = 2;
  static constexpr double SIG_FREEZE_RADIUS = 90.0;
  static constexpr double SIG_RIDER_KNOCKBACK_DISTANCE = 130.0;
  static constexpr double SIG_HARVEST_INTERVAL = 4.0;
  static constexpr double SIG_SECOND_WIND_THRESHOLD = 0.5;
  static constexpr int PREHISTORIC_MINIONS_SUMMON_COUNT = 3;
  static constexpr int MEDIEVAL_MINIONS_SUMMON_COUNT = 1;
  static constexpr int UNDEAD_MINIONS_SUMMON_COUNT = 1;

  // Era tag -> basic minion kind, used only for a Summon chip that names no kind. The values
  // deliberately name no table row, so such a chip summons nothing.
  static const std::map<std::string, std::string> BASIC_MINION_BY_TAG;

  // "Prehistoric", "Medieval", "Undead", "Modern", "Unlocked": the roster's group order.
  static std::vector<std::string> faction_order();
  // Every definition in table order; built on first call, the same list ever after.
  static const std::vector<UnitDefRef>& all();
  // Null for an unknown or empty id.
  static UnitDefRef get_by_id(const std::string& id);
  // Ids of the kinds a player may field, in table order.
  static std::vector<std::string> player_eligible_ids();
  // Whether the player may use the kind under the meta record's unlocks (and the developer
  // roster switches). No meta record means no restriction; player_eligible is not consulted.
  static bool is_available_def(const UnitDefRef& def, const MetaProgress* meta);
  static bool is_available_def(const UnitDefRef& def, const std::shared_ptr<MetaProgress>& meta) {
    return is_available_def(def, meta.get());
  }
  // False for an id no row has.
  static bool is_available_id(const std::string& id, const MetaProgress* meta);
  static bool is_available_id(const std::string& id, const std::shared_ptr<MetaProgress>& meta) {
    return is_available_id(id, meta.get());
  }
  // The minion of the first era tag in the given order; empty when none is an era tag.
  static std::string basic_minion_for_tags(const std::vector<std::string>& tags);

  // Signature chip builders: each call makes a new chip record.
  static ChipRef _sig_taunt(double seconds);
  static ChipRef _sig_savage_swing(double radius);
  static ChipRef _sig_chain(double hops);
  static ChipRef _sig_explode(double radius);
  static ChipRef _sig_lifesteal(double fraction);
  static ChipRef _sig_kill_heal(double fraction);
  static ChipRef _sig_heal_aura(double interval_seconds);
  static ChipRef _sig_split(int copies);
  static ChipRef _sig_periodic_pulse(double interval_seconds);
  static ChipRef _sig_first_strike(double multiplier);
  static ChipRef _sig_charge_knockback(double distance);
  static ChipRef _sig_harvest(double interval_seconds);
  static ChipRef _sig_second_wind(double hp_threshold);
  static ChipRef _sig_splash(double radius);
  static ChipRef _sig_beam_pierce(double fraction);
  static ChipRef _sig_aegis(double radius);
  static ChipRef _sig_unstoppable(double hp_threshold);
  static ChipRef _sig_reanimate(double hp_fraction);
  static ChipRef _sig_plague(double radius);
  static ChipRef _sig_poison(double total_damage);
  static ChipRef _sig_summon(double interval_seconds, const std::string& unit_id, int max_alive);
  static ChipRef _sig_hex(double damage_cut);
  static ChipRef _sig_freeze(double radius);

 private:
  static std::vector<UnitDefRef> _build_all();
  // What every row of the table gives, each value by name; the rest of a record keeps its
  // defaults until the row's looks and extras are set.
  struct Row {
    std::string id;
    std::string display_name;
    std::string faction;
    std::string flavor;
    double max_hp = 0.0;
    double speed = 0.0;
    double attack_damage = 0.0;
    double attack_cooldown = 0.0;
    double attack_range = 0.0;
    double body_radius = 0.0;
    eng::Color body_color;
    std::vector<std::string> tags;
    bool player_eligible = false;
    bool is_healer = false;
    std::vector<ChipRef> signature_chips = {};
  };
  static UnitDefRef _def(Row row);
};
