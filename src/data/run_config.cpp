// Run configuration factories and the save-mode name.
#include "data/run_config.h"

#include "data/gauntlet_waves.h"

// Sets only what defines the mode; the seed, multipliers and start values keep their defaults from
// the struct.
RunConfigRef RunConfig::campaign() {
  auto c = std::make_shared<RunConfig>();
  c->preset = Preset::CAMPAIGN;
  c->total_waves = 30;
  c->show_story = true;
  c->apply_meta = false;
  c->arena_theme_id = "prehistoric";
  c->arena_mode = "fixed";
  c->pulse_size = 4;
  c->pulse_gap = 6.0;
  return c;
}

RunConfigRef RunConfig::infinite_run(const std::string& theme_id, const std::string& theme_mode,
                                     int64_t ascension_tier, bool progressive, bool squad_run) {
  auto c = std::make_shared<RunConfig>();
  c->preset = Preset::INFINITE_RUN;
  c->total_waves = -1;
  c->show_story = false;
  c->apply_meta = true;
  c->arena_theme_id = theme_id;
  c->arena_mode = theme_mode;
  c->pulse_size = 4;
  c->pulse_gap = 6.0;
  c->selected_ascension_tier = ascension_tier;
  c->progressive_squad = progressive;
  c->standalone_squad_run = squad_run;
  return c;
}

// Shares the INFINITE_RUN preset, so is_ir() holds, yet it ends after the gauntlet's own number of
// waves. standalone_boss_gauntlet is what tells it apart.
RunConfigRef RunConfig::boss_gauntlet() {
  auto c = std::make_shared<RunConfig>();
  c->preset = Preset::INFINITE_RUN;
  c->total_waves = BossGauntletWaves::length();
  c->show_story = false;
  c->apply_meta = true;
  c->arena_theme_id = "prehistoric";
  c->arena_mode = "fixed";
  c->pulse_size = 4;
  c->pulse_gap = 6.0;
  c->selected_ascension_tier = 0;
  c->progressive_squad = false;
  c->standalone_boss_gauntlet = true;
  return c;
}

// The two standalone modes share a preset with the plain infinite run, so their flags must be
// tested before "infinite" is returned. If both were set, the gauntlet would win.
std::string RunConfig::slot_name() const {
  switch (preset) {
    case Preset::CAMPAIGN:
      return "campaign";
    case Preset::INFINITE_RUN:
      if (standalone_boss_gauntlet) return "boss_gauntlet";
      if (standalone_squad_run) return "squad_run";
      return "infinite";
  }
  // Reached only when preset holds a value outside the enum, such as one cast from a bad number.
  return {};
}
