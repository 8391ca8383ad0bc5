// Run controller: squad evolution at the campaign's evolution waves, and the branch pick.
#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_veteran.h"
#include "data/achievements.h"
#include "data/evolution_ladder.h"
#include "data/save_system.h"
#include "run/game_manager.h"

// Evolves the squad when a campaign reaches one of four set waves; other modes leave at once. The
// second of those waves needs a branch: with none chosen, a request is emitted and the code waits
// until pick_evolution stores the answer, applies its tier and calls _arm_wave_settle. The two
// later waves derive their tier from the stored branch. Each path applies its tier through
// _apply_evolution_to_squad, which changes the living units and emits evolution_applied.
void GameManager::_handle_evolution_at_wave_start() {
  if (!_config->is_campaign()) return;
  switch (_current_wave) {
    case EvolutionLadder::EVO_1_WAVE:
      _apply_evolution_to_squad(EvolutionLadder::TIER_EVO_1);
      break;
    case EvolutionLadder::EVO_2_WAVE:
      if (_evo_branch.empty()) {
        _awaiting_evo_pick = true;
        evolution_pick_required.emit({EvolutionLadder::BRANCH_A, EvolutionLadder::BRANCH_B});
      } else {
        _apply_evolution_to_squad(EvolutionLadder::tier_for_branch(_evo_branch));
      }
      break;
    case EvolutionLadder::EVO_3_WAVE: {
      const std::string tier = EvolutionLadder::tier_for_wave(_current_wave, false, _evo_branch);
      if (!tier.empty()) _apply_evolution_to_squad(tier);
      break;
    }
    case EvolutionLadder::EVO_4_WAVE: {
      const std::string tier = EvolutionLadder::tier_for_wave(_current_wave, false, _evo_branch);
      if (!tier.empty()) _apply_evolution_to_squad(tier);
      MetaProgressRef meta = SaveSystem::ensure_meta();
      if (AchievementLibrary::grant_now(meta, "evolved")) SaveSystem::save_meta(meta);
      break;
    }
    default:
      break;
  }
}

void GameManager::_apply_evolution_to_squad(const std::string& tier) {
  // Stored before the arena is looked up, so the tier is recorded and announced even when there is
  // no unit to change.
  _current_evo_tier = tier;
  if (Arena* ar = arena()) {
    for (const auto& h : ar->player_units) {
      Unit* u = h.get();
      if (!u || u->is_queued_for_deletion() || u->hp <= 0.0) continue;
      EvolutionRow row = EvolutionLadder::row_for(u->def_id);
      auto it = row.find(tier);
      if (it != row.end()) apply_evolution(*u, it->second);
    }
  }
  evolution_applied.emit(tier, _evo_branch);
}

void GameManager::pick_evolution(const std::string& branch) {
  if (!_awaiting_evo_pick) return;
  // An unknown branch name falls back to BRANCH_A, so a pick that was awaited always ends the
  // wait.
  const std::string chosen =
      (branch == EvolutionLadder::BRANCH_A || branch == EvolutionLadder::BRANCH_B)
          ? branch
          : EvolutionLadder::BRANCH_A;
  // Must be set before the tier is applied, because evolution_applied carries _evo_branch.
  _evo_branch = chosen;
  _awaiting_evo_pick = false;
  _apply_evolution_to_squad(EvolutionLadder::tier_for_branch(chosen));
  _arm_wave_settle();
}
