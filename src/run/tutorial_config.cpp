// Tutorial table and queries.
#include "run/tutorial_config.h"

#include "data/meta_progress.h"
#include "data/run_config.h"

// Built on the first call and shared by every query. A wave counts as a tutorial wave exactly when
// it has a row here.
const std::map<int, TutorialConfig::Constraint>& TutorialConfig::CONSTRAINTS() {
  static const std::map<int, Constraint> table = {
      {-4, {.squad_slots = 1, .rune_cap = 1, .skip_shop = true, .skip_stats = true}},
      {-3, {.squad_slots = 2, .rune_cap = 1, .skip_shop = true, .skip_stats = true}},
      {-2, {.squad_slots = 3, .rune_cap = 1, .skip_shop = true, .skip_stats = true}},
      {-1, {.squad_slots = 4, .rune_cap = 2, .skip_shop = true, .skip_stats = true}},
      {0, {.squad_slots = 5, .rune_cap = 2, .skip_shop = false, .skip_stats = false}},
  };
  return table;
}

// A null config is treated as a campaign and a null meta as an unfinished tutorial, so with both
// null the table alone decides: wave -2 is active, wave 1 is not.
bool TutorialConfig::is_active(int wave, const MetaProgress* meta, const RunConfig* config) {
  if (config && !config->is_campaign()) return false;
  if (meta && meta->tutorial_complete) return false;
  return CONSTRAINTS().count(wave) != 0;
}

int TutorialConfig::squad_slots(int wave, const MetaProgress* meta, const RunConfig* config) {
  // Infinite runs grow their squad by recruiting, starting from one hero.
  if (config && config->progressive_squad) return 1;
  if (!is_active(wave, meta, config)) return SQUAD_SIZE;
  // at() would throw on a wave without a row; the is_active test above has already ruled that out.
  return CONSTRAINTS().at(wave).squad_slots;
}

// Wave -1 gives 2 while the tutorial is active; wave 1, or a completed tutorial, gives 3.
int TutorialConfig::rune_cap(int wave, const MetaProgress* meta, const RunConfig* config) {
  if (config && config->progressive_squad) return MAX_PLAYER_CHIPS;
  if (!is_active(wave, meta, config)) return MAX_PLAYER_CHIPS;
  return CONSTRAINTS().at(wave).rune_cap;
}

// The && must keep this order, since at() throws for waves outside the table.
bool TutorialConfig::skip_shop(int wave, const MetaProgress* meta, const RunConfig* config) {
  return is_active(wave, meta, config) && CONSTRAINTS().at(wave).skip_shop;
}

bool TutorialConfig::skip_stats(int wave, const MetaProgress* meta, const RunConfig* config) {
  return is_active(wave, meta, config) && CONSTRAINTS().at(wave).skip_stats;
}

bool TutorialConfig::is_graduation_wave(int wave, const MetaProgress* meta,
                                        const RunConfig* config) {
  return is_active(wave, meta, config) && wave == GRADUATION_WAVE;
}
