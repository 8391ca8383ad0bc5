// The record that parameterises one run: kind of run, wave total, story and meta switches,
// seed, arena theme, difficulty and economy multipliers, ascension tier and the developer start
// values. Shared by reference (RunConfigRef): the run controller changes some multipliers in
// place during a run and every holder sees it. Pure data, no I/O.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Stored by index in run saves; never reorder.
enum class Preset : int { CAMPAIGN = 0, INFINITE_RUN = 1 };
constexpr int PRESET_COUNT = 2;

struct RunConfig;
using RunConfigRef = std::shared_ptr<RunConfig>;

struct RunConfig {
  Preset preset = Preset::INFINITE_RUN;
  bool progressive_squad = false;
  bool standalone_squad_run = false;
  bool standalone_boss_gauntlet = false;
  int64_t total_waves = -1;  // -1: endless
  bool show_story = false;
  bool apply_meta = false;
  int64_t run_seed = 0;  // 0: the run controller draws one at start
  std::string arena_theme_id = "prehistoric";
  std::string arena_mode = "fixed";  // "fixed", "mixed" or "random"
  double player_hp_mult = 1.0;
  double player_dmg_mult = 1.0;
  double enemy_hp_mult = 1.0;
  double enemy_dmg_mult = 1.0;
  double enemy_budget_mult = 1.0;
  int64_t selected_ascension_tier = 0;
  int64_t enemy_count_bonus = 0;
  double boss_hp_mult = 1.0;
  double essence_mult = 1.0;
  double reroll_cost_mult = 1.0;
  double healing_mult = 1.0;
  int64_t gold_per_wave_offset = 0;
  int64_t summoner_cap_bonus = 0;
  int64_t shop_offer_penalty = 0;
  double enemy_hp_bonus_mult = 1.0;
  double enemy_attack_speed_mult = 1.0;  // multiplies enemy cooldowns
  bool enemy_affix_lifesteal = false;
  bool enemy_affix_explode = false;
  int64_t pulse_size = 4;
  double pulse_gap = 6.0;  // seconds
  int64_t start_wave = 0;  // below 2: normal start
  std::string start_evo_branch;
  int64_t start_gold = -1;  // negative: none set

  static RunConfigRef campaign();
  // The tier is only recorded; its modifiers are applied when the run starts.
  static RunConfigRef infinite_run(const std::string& theme_id = "prehistoric",
                                   const std::string& theme_mode = "mixed", int64_t ascension_tier = 0,
                                   bool progressive = true, bool squad_run = false);
  static RunConfigRef boss_gauntlet();

  bool is_campaign() const { return preset == Preset::CAMPAIGN; }
  // Also true for the full-squad run and the boss gauntlet.
  bool is_ir() const { return preset == Preset::INFINITE_RUN; }
  // Save mode: "campaign", "boss_gauntlet", "squad_run" or "infinite"; empty for an unknown
  // preset (the save service refuses it).
  std::string slot_name() const;

  bool operator==(const RunConfig& other) const = default;
};
