// The run controller's internals that the verification scenes set and call by hand: the run's
// meta record and the values the run-end grants derive from, the arena of a controller that was
// never bound, and the squad queries behind the full-roster, glass-cannon and united-front
// achievements.
#pragma once
#include <memory>
#include <vector>

#include "arena/arena.h"
#include "data/meta_progress.h"
#include "data/talent_library.h"
#include "run/game_manager.h"

class GameManagerDevAccess {
 public:
  static MetaProgressRef& meta_for_run(GameManager& gm) { return gm._meta_for_run; }
  static int64_t& meta_run_prev_high(GameManager& gm) { return gm._meta_run_prev_high; }
  static TalentRunModifiers& meta_run_modifiers(GameManager& gm) { return gm._meta_run_modifiers; }
  static void set_arena(GameManager& gm, Arena* arena) { gm._arena = arena; }
  // The offer a bound shop shows (the trailer stages its own).
  static std::vector<ChipRef>& shop_offer(GameManager& gm) { return gm._current_shop_offer; }
  static void grant_meta_for_run(GameManager& gm, bool victory) { gm._grant_meta_for_run(victory); }
  static bool squad_spans_all_four_eras(const GameManager& gm) { return gm._squad_spans_all_four_eras(); }
  static bool squad_has_glass_cannon_equipped(const GameManager& gm) {
    return gm._squad_has_glass_cannon_equipped();
  }
};
