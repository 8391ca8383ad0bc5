// Generated waves (infinite and full-squad runs, and campaign waves no table describes): an
// archetype is drawn with fixed weights, narrows the enemy pool by cost and tag and sets the
// budget, and the budget is spent on random kinds of that pool. Also the base budget authored
// waves use, the campaign roles' generic texts, and the next-wave preview card. Stateless but
// for the cached infinite-run pool; all randomness comes from the caller's generator.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/campaign_waves.h"
#include "data/run_config.h"

namespace eng {
class Rng;
}

struct WaveArchetype {
  std::string id;
  std::string display_name;
  std::string hint;
  double budget_mult = 1.0;
  std::optional<int> fixed_budget = {};  // set: used instead of the scaled base budget
  std::vector<std::string> must_include = {};
  std::string tag_required = "";  // empty: none
  int max_cost = 99;
  int min_cost = 0;
  bool empty() const { return id.empty(); }
};

struct GeneratedWave {
  std::string archetype_id;
  std::vector<std::string> unit_ids;  // in placement order
};

// One enemy kind on the preview card, copied from its definition.
struct EnemyLine {
  std::string id;
  std::string display_name;
  std::string flavor;
  std::string portrait_path;
  bool operator==(const EnemyLine&) const = default;
};

// The next-wave card. Every preview is a fresh value the caller may change.
struct WavePreview {
  std::string display_name;
  std::string hint;
  std::vector<EnemyLine> enemy_lines;
  std::string archetype_id;  // set when the card is an archetype's row
  bool empty() const { return display_name.empty() && hint.empty() && enemy_lines.empty(); }
};

// Generic label and hint of each campaign wave role.
struct WaveRole {
  std::string id;
  std::string label;
  std::string hint;
  bool empty() const { return id.empty(); }
};

class WaveRoleLibrary {
 public:
  static const std::vector<WaveRole>& ROLES();
  // The role's row, or an empty one.
  static WaveRole by_id(const std::string& role_id);
  // The wave's own label when set; else the role's; else the role id itself.
  static std::string label_for(const CampaignWaveSpec& spec);
  // The wave's own hint when set; else the role's; else "".
  static std::string hint_for(const CampaignWaveSpec& spec);
};

class WaveArchetypeLibrary {
 public:
  static constexpr int BUDGET_W1 = 6;
  static constexpr int BUDGET_PER_WAVE = 2;
  static constexpr const char* HERO_MINION_EXCLUDE_IDS[3] = {
      "prehistoric_minion_elite", "medieval_minion_elite", "undead_minion_elite"};
  static constexpr const char* PARKED_UNIT_EXCLUDE_IDS[1] = {"xeno_rider"};
  static constexpr int MAX_PRIESTS_PER_WAVE = 1;
  static constexpr int MAX_WITCHDOCTORS_PER_WAVE = 1;
  static constexpr const char* PRIEST_ID = "undead_priest";
  static constexpr const char* WITCHDOCTOR_ID = "prehistoric_witchdoctor";
  static constexpr int PREVIEW_ENEMY_CAP = 20;
  static constexpr const char* BOSS_ARCHETYPE = "boss";

  using Weights = std::vector<std::pair<std::string, int>>;

  // The archetype rows, in table order.
  static const std::vector<WaveArchetype>& ARCHETYPES();
  static const Weights& DEFAULT_WEIGHTS();
  // The weight list that replaces the defaults on a wave, or null.
  static const Weights* weight_override(int wave);

  static int base_budget(int wave);
  // Campaign-preset run with a chapter pool for the wave: that pool; else the infinite pool.
  static std::vector<std::string> pool_for_wave(int wave, const RunConfig* config = nullptr);
  static std::vector<std::string> pool_for_wave(int wave, const RunConfigRef& config) {
    return pool_for_wave(wave, config.get());
  }
  // Every catalogue kind no player may field, not a boss and not excluded; built once.
  static const std::vector<std::string>& infinite_run_pool();

  // The row, or an empty one.
  static WaveArchetype archetype(const std::string& id);
  static std::string display_name(const std::string& id);  // the id when unknown
  static std::string hint(const std::string& id);          // "" when unknown
  static std::vector<std::string> filtered_pool(int wave, const std::string& archetype_id,
                                                const RunConfig* config = nullptr);
  static std::vector<std::string> filtered_pool(int wave, const std::string& archetype_id,
                                                const RunConfigRef& config) {
    return filtered_pool(wave, archetype_id, config.get());
  }

  static std::string pick_archetype(int wave, eng::Rng& rng, const RunConfig* config = nullptr);
  static std::string pick_archetype(int wave, eng::Rng& rng, const RunConfigRef& config) {
    return pick_archetype(wave, rng, config.get());
  }
  static GeneratedWave generate(int wave, eng::Rng& rng, const RunConfig* config = nullptr);
  static GeneratedWave generate(int wave, eng::Rng& rng, const RunConfigRef& config) {
    return generate(wave, rng, config.get());
  }

  // ---- Next-wave preview ----
  static WavePreview BOSS_PREVIEW();
  static WavePreview ONBOARDING_PREVIEW();
  static WavePreview preview(const std::string& archetype_name, int wave = -1,
                             const RunConfig* config = nullptr);
  static WavePreview preview(const std::string& archetype_name, int wave,
                             const RunConfigRef& config) {
    return preview(archetype_name, wave, config.get());
  }
  static std::vector<EnemyLine> peek_generated_enemy_lines(int wave, int64_t run_seed,
                                                           const RunConfig* config = nullptr);
  static std::vector<EnemyLine> peek_generated_enemy_lines(int wave, int64_t run_seed,
                                                           const RunConfigRef& config) {
    return peek_generated_enemy_lines(wave, run_seed, config.get());
  }
  // One line per known kind, first occurrence only, at most PREVIEW_ENEMY_CAP.
  static std::vector<EnemyLine> enemy_lines_for(const std::vector<std::string>& kinds);
};
