// Run slot record: its stored form and the configuration rebuilt from it on continue.
#include "data/save_data.h"

#include <algorithm>

#include "data/ascension_library.h"
#include "data/campaign_waves.h"
#include "engine/core/log.h"

// Takes over the settings that define the run. The difficulty and economy multipliers are not
// among them, because to_run_config derives them again from the tier. run_seed is not copied
// either and has to be set on the record separately.
void SaveData::copy_config_fields(const RunConfig& c) {
  preset = c.preset;
  total_waves = c.total_waves;
  show_story = c.show_story;
  apply_meta = c.apply_meta;
  arena_theme_id = c.arena_theme_id;
  arena_mode = c.arena_mode;
  pulse_size = c.pulse_size;
  pulse_gap = c.pulse_gap;
  selected_ascension_tier = c.selected_ascension_tier;
  progressive_squad = c.progressive_squad;
  standalone_squad_run = c.standalone_squad_run;
  standalone_boss_gauntlet = c.standalone_boss_gauntlet;
}

// Mirror of copy_config_fields, with run_seed added. A field added to one must be added to the
// other and to both JSON methods, or it falls back to its default when a run is continued.
RunConfigRef SaveData::to_run_config() const {
  auto c = std::make_shared<RunConfig>();
  c->preset = preset;
  c->total_waves = total_waves;
  c->show_story = show_story;
  c->apply_meta = apply_meta;
  c->run_seed = run_seed;
  c->arena_theme_id = arena_theme_id;
  c->arena_mode = arena_mode;
  c->pulse_size = pulse_size;
  c->pulse_gap = pulse_gap;
  c->progressive_squad = progressive_squad;
  c->standalone_squad_run = standalone_squad_run;
  c->standalone_boss_gauntlet = standalone_boss_gauntlet;
  // The tier goes through apply instead of being assigned like the other fields. It works on a
  // config whose multipliers are still at their defaults, so changes made during the earlier
  // session are not carried over or stacked.
  AscensionLibrary::apply(*c, selected_ascension_tier);
  return c;
}

eng::Json SaveData::to_json() const {
  using save_fields::real_value;
  eng::Json j = eng::Json::object();
  j["version"] = version;
  // Stored as a plain index, which is why the enum's order is fixed: swapping the values would
  // turn saved campaigns into infinite runs.
  j["preset"] = static_cast<int>(preset);
  j["total_waves"] = total_waves;
  j["show_story"] = show_story;
  j["apply_meta"] = apply_meta;
  j["run_seed"] = run_seed;
  j["arena_theme_id"] = arena_theme_id;
  j["arena_mode"] = arena_mode;
  j["pulse_size"] = pulse_size;
  j["pulse_gap"] = real_value(pulse_gap);
  j["selected_ascension_tier"] = selected_ascension_tier;
  j["progressive_squad"] = progressive_squad;
  j["standalone_squad_run"] = standalone_squad_run;
  j["standalone_boss_gauntlet"] = standalone_boss_gauntlet;
  j["current_wave"] = current_wave;
  j["active_theme_id"] = active_theme_id;
  j["theme_rng_state"] = theme_rng_state;  // stored as an unsigned JSON integer, exact
  j["gold"] = gold;
  j["loadout"] = loadout_to_json(loadout);
  eng::Json offer = eng::Json::array();
  // An empty shop slot is written as null instead of being skipped, so the remaining chips keep
  // their positions when the offer is read back.
  for (const auto& chip : shop_offer) offer.push_back(chip ? chip->to_json() : eng::Json());
  j["shop_offer"] = std::move(offer);
  j["evo_branch"] = evo_branch;
  j["current_evo_tier"] = current_evo_tier;
  j["essence_banked_this_run"] = essence_banked_this_run;
  j["essence_lifetime_credited_this_run"] = essence_lifetime_credited_this_run;
  eng::Json stats = eng::Json::array();
  for (const auto& row : run_stats_slots) stats.push_back(row);
  j["run_stats_slots"] = std::move(stats);
  j["run_stats_waves_aggregated"] = run_stats_waves_aggregated;
  j["retry_count"] = retry_count;
  j["last_failed_wave"] = last_failed_wave;
  j["retry_bonus_applied"] = retry_bonus_applied;
  j["retry_revive_applied"] = retry_revive_applied;
  j["shop_is_wipe_recovery"] = shop_is_wipe_recovery;
  j["shop_counters_saved"] = shop_counters_saved;
  j["upgrades_this_shop"] = upgrades_this_shop;
  j["rerolls_this_shop"] = rerolls_this_shop;
  j["heals_this_shop"] = heals_this_shop;
  j["bonus_upgrades_this_shop"] = bonus_upgrades_this_shop;
  j["bonus_heals_this_shop"] = bonus_heals_this_shop;
  j["run_seconds"] = real_value(run_seconds);
  j["run_seconds_total"] = real_value(run_seconds_total);
  j["saved_at_unix"] = saved_at_unix;
  j["shown_transition_narrations"] = shown_transition_narrations;
  return j;
}

// Reads into a new record and returns it only if no field failed. Order matters in one place:
// preset and total_waves must be read and corrected before current_wave, whose limits depend on
// them.
SaveDataRef SaveData::from_json(const eng::Json& json) {
  if (!json.is_object()) {
    eng::log_warning("SaveData: from_json expected an object, got %s", json.type_name());
    return nullptr;
  }
  using namespace save_fields;
  auto d = std::make_shared<SaveData>();
  Reader r(json, "SaveData");
  r.i64("version", d->version);
  // Starts from the record's default, so a save without this key keeps the default preset.
  int preset_index = static_cast<int>(d->preset);
  r.i32("preset", preset_index);
  // The range is checked on the integer, before the cast, so that an unknown index is caught; only
  // 0 and 1 pass. PRESET_COUNT has to grow with the enum, or saves with a new preset would be
  // rejected.
  if (r.ok() && (preset_index < 0 || preset_index >= PRESET_COUNT)) r.fail("preset");
  d->preset = static_cast<Preset>(preset_index);
  // Read without limits because the valid values are -1 and anything from 1 to MAX_WAVE, and a
  // single range can't leave out 0. The two steps below handle each side: 0 or -7 becomes -1,
  // while a positive count is capped.
  r.i64("total_waves", d->total_waves);
  // A count below one wave stands for the endless run it most likely was.
  if (d->total_waves < 1 && d->total_waves != -1)
    clamp_field("SaveData", "total_waves", d->total_waves, -1, -1);
  if (d->total_waves > 0) clamp_field("SaveData", "total_waves", d->total_waves, 1, MAX_WAVE);
  r.flag("show_story", d->show_story);
  r.flag("apply_meta", d->apply_meta);
  r.i64("run_seed", d->run_seed);
  r.str("arena_theme_id", d->arena_theme_id);
  r.str("arena_mode", d->arena_mode);
  r.i64("pulse_size", d->pulse_size, 1, MAX_PULSE_SIZE);
  r.real("pulse_gap", d->pulse_gap, 0.0, MAX_PULSE_GAP);
  r.i64("selected_ascension_tier", d->selected_ascension_tier, 0, AscensionLibrary::top_tier());
  r.flag("progressive_squad", d->progressive_squad);
  r.flag("standalone_squad_run", d->standalone_squad_run);
  r.flag("standalone_boss_gauntlet", d->standalone_boss_gauntlet);
  r.i64("current_wave", d->current_wave);
  {
    // The run resumes in the shop before wave current_wave + 1, which must exist: within the
    // campaign's table (tutorial waves included), a finite run's length, or the longest
    // endless run the engine's numbers carry.
    const bool campaign = d->preset == Preset::CAMPAIGN;
    // The limits are one below the wave numbers because current_wave is the last wave done and the
    // next one is played on resuming.
    const int64_t lo = campaign ? CampaignWaves::FIRST_WAVE - 1 : 0;
    int64_t hi = campaign ? CampaignWaves::LAST_WAVE - 1 : MAX_WAVE;
    // A finite run lowers the upper limit: with 10 waves outside the campaign, hi is 9, so the
    // last possible resume leads into wave 10. The outer max keeps hi from falling below lo when
    // the wave total is small, which would leave the clamp an empty range.
    if (d->total_waves > 0) hi = std::max(lo, std::min(hi, d->total_waves - 1));
    clamp_field("SaveData", "current_wave", d->current_wave, lo, hi);
  }
  r.str("active_theme_id", d->active_theme_id);
  r.u64("theme_rng_state", d->theme_rng_state);
  r.i64("gold", d->gold, 0, MAX_GOLD);
  if (const eng::Json* v = r.find("loadout"); v && r.ok()) {
    auto loadout = loadout_from_json(*v);
    if (loadout) d->loadout = std::move(*loadout);
    else r.fail("loadout");
  }
  if (const eng::Json* v = r.find("shop_offer"); v && r.ok()) {
    if (!v->is_array()) {
      r.fail("shop_offer");
    } else {
      for (const auto& c : *v) {
        // Null marks an empty slot and must be handled before Chip::from_json, whose null result
        // is treated as a damaged chip and fails the whole record.
        if (c.is_null()) {
          d->shop_offer.push_back(nullptr);
          continue;
        }
        ChipRef chip = Chip::from_json(c);
        if (!chip) {
          r.fail("shop_offer");
          break;
        }
        d->shop_offer.push_back(std::move(chip));
      }
    }
  }
  r.str("evo_branch", d->evo_branch);
  r.str("current_evo_tier", d->current_evo_tier);
  r.i64("essence_banked_this_run", d->essence_banked_this_run, 0, MAX_TALLY);
  r.i64("essence_lifetime_credited_this_run", d->essence_lifetime_credited_this_run, 0, MAX_TALLY);
  if (const eng::Json* v = r.find("run_stats_slots")) {
    if (!v->is_array()) {
      r.fail("run_stats_slots");
    } else {
      for (const auto& row : *v) {
        if (!row.is_object()) {
          r.fail("run_stats_slots");
          break;
        }
        // Only the outer shape is checked. The row is kept as raw JSON, so code that reads the
        // statistics must cope with missing or odd members.
        d->run_stats_slots.push_back(row);
      }
    }
  }
  r.i64("run_stats_waves_aggregated", d->run_stats_waves_aggregated, 0, MAX_WAVE);
  r.i64("retry_count", d->retry_count, 0, MAX_COUNT);
  // The lower bound is the marker for no failed wave, so that value passes through the clamp
  // unchanged.
  r.i64("last_failed_wave", d->last_failed_wave, NO_FAILED_WAVE, MAX_WAVE);
  r.flag("retry_bonus_applied", d->retry_bonus_applied);
  r.flag("retry_revive_applied", d->retry_revive_applied);
  r.flag("shop_is_wipe_recovery", d->shop_is_wipe_recovery);
  r.flag("shop_counters_saved", d->shop_counters_saved);
  r.i64("upgrades_this_shop", d->upgrades_this_shop, 0, MAX_COUNT);
  r.i64("rerolls_this_shop", d->rerolls_this_shop, 0, MAX_COUNT);
  r.i64("heals_this_shop", d->heals_this_shop, 0, MAX_COUNT);
  r.i64("bonus_upgrades_this_shop", d->bonus_upgrades_this_shop, 0, MAX_COUNT);
  r.i64("bonus_heals_this_shop", d->bonus_heals_this_shop, 0, MAX_COUNT);
  r.real("run_seconds", d->run_seconds, 0.0, MAX_SECONDS);
  r.real("run_seconds_total", d->run_seconds_total, 0.0, MAX_SECONDS);
  r.i64("saved_at_unix", d->saved_at_unix);
  r.str_list("shown_transition_narrations", d->shown_transition_narrations);
  // Failures above are only recorded, so this check has to stay after the last read. The warning
  // gives the field's name and the partly filled record is discarded.
  if (!r.ok()) {
    eng::log_warning("SaveData: from_json field '%s' is invalid", r.bad());
    return nullptr;
  }
  return d;
}

// Copying the struct copies the references to the shop chips, not the chips, so both records would
// share them. The loadout and the chips are therefore duplicated afterwards, and empty slots stay
// empty.
SaveDataRef SaveData::duplicate() const& {
  auto copy = std::make_shared<SaveData>(*this);
  copy->loadout = duplicate_loadout(loadout);
  for (auto& chip : copy->shop_offer)
    if (chip) chip = chip->duplicate();
  return copy;
}

// For a record that is about to go away: strings and lists are moved instead of copied, and the
// source must not be relied on afterwards. The loadout and chips are still duplicated, because
// other holders may refer to the same objects.
SaveDataRef SaveData::duplicate() && {
  auto copy = std::make_shared<SaveData>(std::move(*this));
  // Reads from the copy, not from this record, whose loadout has just been moved out.
  copy->loadout = duplicate_loadout(copy->loadout);
  for (auto& chip : copy->shop_offer)
    if (chip) chip = chip->duplicate();
  return copy;
}

// Goes through the stored form, so chips and loadouts are compared by what they would save and not
// by whether they are the same objects. A record therefore equals its duplicate.
bool SaveData::operator==(const SaveData& other) const { return to_json() == other.to_json(); }
