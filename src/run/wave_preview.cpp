// The next-wave card of the shop and the campaign roles' generic texts.
#include <algorithm>

#include "data/campaign_chapters.h"
#include "data/campaign_waves.h"
#include "data/gauntlet_waves.h"
#include "data/unit_catalog.h"
#include "engine/core/rng.h"
#include "run/wave_archetypes.h"
#include "run/wave_queue.h"

// ---- Roles --------------------------------------------------------------------------------

const std::vector<WaveRole>& WaveRoleLibrary::ROLES() {
  // These ids also tell preview that a name is a campaign role rather than an archetype, so an id
  // added here takes precedence over an archetype row with the same id.
  static const std::vector<WaveRole> roles = {
      {"opener", "Opening Skirmish",
       "A light wave to learn the new enemy types. Study their range and speed."},
      {"pressure", "Sustained Push",
       "More enemies, same types. Test your squad's sustain and positioning."},
      {"gauntlet", "The Test",
       "A dangerous new enemy joins the roster. Identify and prioritize the biggest threat."},
      {"reveal", "New Arrival",
       "A new enemy type appears for the first time. Watch how it fights before committing."},
      {"surge", "Final Push",
       "The full enemy roster at high numbers. Manage your priorities or get overwhelmed."},
      {"boss", "Boss",
       "Chapter boss. Massive HP pool and unique abilities. Check the preview for details."},
  };
  return roles;
}

WaveRole WaveRoleLibrary::by_id(const std::string& role_id) {
  for (const WaveRole& r : ROLES())
    if (r.id == role_id) return r;
  return {};
}

std::string WaveRoleLibrary::label_for(const CampaignWaveSpec& spec) {
  if (!spec.label.empty()) return spec.label;
  WaveRole r = by_id(spec.role);
  if (!r.empty()) return r.label;
  // An unknown role shows its raw id as the label, whereas hint_for gives an empty hint for it.
  return spec.role;
}

std::string WaveRoleLibrary::hint_for(const CampaignWaveSpec& spec) {
  if (!spec.hint.empty()) return spec.hint;
  return by_id(spec.role).hint;
}

// ---- Preview ------------------------------------------------------------------------------

WavePreview WaveArchetypeLibrary::BOSS_PREVIEW() {
  WavePreview p;
  p.display_name = "Boss";
  p.hint = "Chapter boss. Massive HP pool and unique abilities. Spread out, stay mobile, and "
           "focus fire.";
  return p;
}

WavePreview WaveArchetypeLibrary::ONBOARDING_PREVIEW() {
  WavePreview p;
  p.display_name = "Onboarding";
  p.hint = "A small group of weak melee enemies. Use this fight to learn your squad's range and "
           "positioning.";
  return p;
}

std::vector<EnemyLine> WaveArchetypeLibrary::enemy_lines_for(const std::vector<std::string>& kinds) {
  std::vector<EnemyLine> lines;
  for (const std::string& id : kinds) {
    // The limit counts finished lines, not input ids, so duplicates and unknown kinds take up no
    // room on the card.
    if (static_cast<int>(lines.size()) >= PREVIEW_ENEMY_CAP) break;
    if (std::any_of(lines.begin(), lines.end(), [&id](const EnemyLine& l) { return l.id == id; }))
      continue;
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) continue;
    lines.push_back({def->id, def->display_name, def->flavor, def->portrait_path});
  }
  return lines;
}

namespace {

// Starts from the generic boss card and replaces only what the run can supply. A campaign wave
// with a named boss is tried first, then the standalone gauntlet; with neither, the generic text
// is returned without enemy lines.
WavePreview boss_preview(int wave, const RunConfig* config) {
  WavePreview p = WaveArchetypeLibrary::BOSS_PREVIEW();
  if (config && config->is_campaign() && wave > 0) {
    const CampaignWaveSpec& spec = CampaignWaves::get_spec(wave);
    if (!spec.boss_id.empty()) {
      // The boss goes first so that the line cap cuts escorts before it.
      std::vector<std::string> kinds{spec.boss_id};
      kinds.insert(kinds.end(), spec.escorts.begin(), spec.escorts.end());
      if (!spec.hint.empty()) p.hint = spec.hint;
      if (!spec.label.empty()) p.display_name = spec.label;
      p.enemy_lines = WaveArchetypeLibrary::enemy_lines_for(kinds);
      return p;
    }
  }
  if (config && config->standalone_boss_gauntlet && wave > 0) {
    std::vector<std::string> bosses = BossGauntletWaves::bosses_for_wave(wave);
    // Only the enemy lines change for a gauntlet; the generic name and hint stay.
    if (!bosses.empty()) p.enemy_lines = WaveArchetypeLibrary::enemy_lines_for(bosses);
  }
  return p;
}

}  // namespace

// The order of the tests matters: "boss" is also a role id, so it must be caught before the role
// lookup to get its boss and escort lines. An empty name gives the onboarding card, while a name
// matching neither a role nor an archetype gives an empty one.
WavePreview WaveArchetypeLibrary::preview(const std::string& archetype_name, int wave,
                                          const RunConfig* config) {
  if (archetype_name == BOSS_ARCHETYPE) return boss_preview(wave, config);
  if (archetype_name.empty()) return ONBOARDING_PREVIEW();

  if (!WaveRoleLibrary::by_id(archetype_name).empty()) {
    // Works on a local copy, so filling in the role below leaves the campaign table untouched.
    CampaignWaveSpec spec;
    if (wave > 0 && CampaignWaves::has(wave)) spec = CampaignWaves::get_spec(wave);
    // With no spec for the wave, the name itself serves as the role, which yields that role's
    // generic label and hint.
    if (spec.empty()) spec.role = archetype_name;
    WavePreview p;
    p.display_name = WaveRoleLibrary::label_for(spec);
    p.hint = WaveRoleLibrary::hint_for(spec);
    const std::vector<std::string>* kinds = &spec.pool_ids;
    // The default wave of -1 skips the chapter lookup, so such a card has text but no enemy lines.
    if (kinds->empty() && wave > 0) kinds = &ChapterLibrary::for_wave(wave).enemy_pool_ids;
    p.enemy_lines = enemy_lines_for(*kinds);
    return p;
  }

  WaveArchetype row = archetype(archetype_name);
  if (row.empty()) return {};
  WavePreview p;
  p.display_name = row.display_name;
  p.hint = row.hint;
  // Archetype cards leave enemy_lines empty, because the kinds depend on random draws;
  // peek_generated_enemy_lines works them out from a run seed.
  p.archetype_id = row.id;
  return p;
}

std::vector<EnemyLine> WaveArchetypeLibrary::peek_generated_enemy_lines(int wave, int64_t run_seed,
                                                                        const RunConfig* config) {
  if (wave <= 0) return {};
  // Runs the real generator on a private Rng, so peeking advances no one else's random sequence.
  // The lines match a wave generated from the same seed and configuration, with repeated kinds
  // merged: three nomads and a witch doctor give two lines.
  eng::Rng rng(static_cast<uint64_t>(WaveQueue::seed_for_wave(run_seed, wave)));
  return enemy_lines_for(generate(wave, rng, config).unit_ids);
}
