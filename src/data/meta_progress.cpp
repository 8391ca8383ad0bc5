// Meta progress helpers and the stored form of the record.
#include "data/meta_progress.h"

#include <charconv>

#include "data/ascension_library.h"
#include "data/talent_library.h"
#include "engine/core/log.h"

using save_fields::add_unique;
using save_fields::contains;

// Uses find instead of operator[], so asking about a talent that was never granted leaves the map
// as it was; an entry created by a mere query would end up in the saved record.
int64_t MetaProgress::talent_rank(const std::string& talent_id) const {
  auto it = unlocked_talents.find(talent_id);
  return it == unlocked_talents.end() ? 0 : it->second;
}

void MetaProgress::grant_talent_rank(const std::string& talent_id, int64_t rank) {
  // The rank is an absolute value, not an increment. Because talent_rank reports 0 for an absent
  // talent, granting rank 0 or less to one stores nothing. With rank 3 owned, a grant of 2 or 3
  // changes nothing and a grant of 5 stores 5.
  if (rank > talent_rank(talent_id)) unlocked_talents[talent_id] = rank;
}

bool MetaProgress::has_unlock(const std::string& id) const { return contains(unlocks, id); }
// The result of add_unique is passed on because UnlockLibrary::check_and_grant uses it to report
// just the unlocks that were new.
bool MetaProgress::grant_unlock(const std::string& id) { return add_unique(unlocks, id); }

bool MetaProgress::has_steam_achievement(const std::string& id) const {
  return contains(steam_achievements_unlocked, id);
}
bool MetaProgress::grant_steam_achievement(const std::string& id) {
  return add_unique(steam_achievements_unlocked, id);
}

bool MetaProgress::has_equipped_chip(const std::string& name) const {
  return contains(chips_ever_equipped, name);
}
void MetaProgress::record_chip_equipped(const std::string& name) {
  add_unique(chips_ever_equipped, name);
}

bool MetaProgress::has_completed_branch(const std::string& branch) const {
  return contains(campaign_branches_completed, branch);
}
void MetaProgress::record_branch_completed(const std::string& branch) {
  add_unique(campaign_branches_completed, branch);
}

bool MetaProgress::has_defeated_enemy(const std::string& def_id) const {
  return contains(enemies_defeated, def_id);
}
void MetaProgress::record_enemy_defeated(const std::string& def_id) {
  add_unique(enemies_defeated, def_id);
}

bool MetaProgress::has_resolved_gate(const std::string& chapter_id) const {
  return contains(resolved_unlock_gates, chapter_id);
}
void MetaProgress::mark_gate_resolved(const std::string& chapter_id) {
  add_unique(resolved_unlock_gates, chapter_id);
}

int64_t MetaProgress::max_selectable_ascension_tier() const { return highest_ascension_cleared + 1; }

// Accepts the tiers already cleared plus the next one. With highest_ascension_cleared at 2, tiers
// 0 to 3 pass and 4 is refused; on a fresh record (-1) only tier 0 passes.
bool MetaProgress::can_select_ascension_tier(int64_t tier) const {
  return tier >= 0 && tier <= max_selectable_ascension_tier();
}

// Clearing the same tier again returns false, so a repeat is not reported as progress. Lower tiers
// need not have been cleared first: going from 1 straight to 4 stores 4, which makes tier 5
// selectable.
bool MetaProgress::mark_ascension_cleared(int64_t tier) {
  if (tier <= highest_ascension_cleared) return false;
  highest_ascension_cleared = tier;
  return true;
}

// The key names must match the ones from_json reads, since a key missing there falls back to its
// default on load. operator== compares this output too, so a field left out here is lost on saving
// and also ignored in comparisons.
eng::Json MetaProgress::to_json() const {
  using save_fields::real_value;
  eng::Json j = eng::Json::object();
  j["version"] = version;
  j["essence"] = essence;
  // Built as an explicit object so that a record without talents still writes {}, the shape
  // from_json insists on, and not a null.
  eng::Json talents = eng::Json::object();
  for (const auto& [id, rank] : unlocked_talents) talents[id] = rank;
  j["unlocked_talents"] = std::move(talents);
  j["unlocks"] = unlocks;
  j["highest_ascension_cleared"] = highest_ascension_cleared;
  j["selected_ascension_tier"] = selected_ascension_tier;
  j["run_count"] = run_count;
  j["highest_wave_reached"] = highest_wave_reached;
  j["boss_gauntlet_cleared"] = boss_gauntlet_cleared;
  j["best_campaign_seconds"] = real_value(best_campaign_seconds);
  j["best_campaign_squad"] = loadout_to_json(best_campaign_squad);
  j["campaign_clears"] = campaign_clears;
  // JSON object keys are text: tiers are written as decimal numbers.
  eng::Json per_tier = eng::Json::object();
  for (const auto& [tier, waves] : best_ir_wave_per_tier) per_tier[std::to_string(tier)] = waves;
  j["best_ir_wave_per_tier"] = std::move(per_tier);
  j["best_squad_run_wave"] = best_squad_run_wave;
  j["squad_run_count"] = squad_run_count;
  j["best_squad_run_squad"] = loadout_to_json(best_squad_run_squad);
  j["best_chaos_seconds"] = real_value(best_chaos_seconds);
  j["best_chaos_enemies_defeated"] = best_chaos_enemies_defeated;
  j["chaos_run_count"] = chaos_run_count;
  eng::Json chaos_squad = eng::Json::array();
  // Wraps the id in a small object, and from_json accepts only that shape: a bare string in the
  // array makes it reject the whole record.
  for (const auto& def_id : best_chaos_squad) chaos_squad.push_back({{"def_id", def_id}});
  j["best_chaos_squad"] = std::move(chaos_squad);
  j["total_essence_earned"] = total_essence_earned;
  j["tutorial_complete"] = tutorial_complete;
  j["ir_early_unlocked"] = ir_early_unlocked;
  j["ondrith_arena_seen"] = ondrith_arena_seen;
  j["resolved_unlock_gates"] = resolved_unlock_gates;
  j["steam_achievements_unlocked"] = steam_achievements_unlocked;
  j["chips_ever_equipped"] = chips_ever_equipped;
  j["campaign_branches_completed"] = campaign_branches_completed;
  j["enemies_defeated"] = enemies_defeated;
  return j;
}

namespace {

// Succeeds only when the whole text is one decimal number that fits 64 bits. "12" and "-3" pass;
// "", "+5", " 5" and "12a" do not. Use `out` only after a true result, because "12a" has already
// written 12 into it by the time the leftover letter is noticed.
bool parse_int64(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Both tests are needed: ec catches text with no number or one out of range, while the pointer
  // comparison catches trailing characters after a valid number.
  return ec == std::errc() && p == text.data() + text.size();
}

// An absent key leaves `out` at its default. The loadout is parsed into a temporary and moved over
// only on success, so a failed parse never leaves `out` half filled.
void read_loadout(save_fields::Reader& r, const char* key, Loadout& out) {
  const eng::Json* v = r.find(key);
  // Once an earlier field has failed the record will be thrown away, so parsing another loadout
  // would be wasted work.
  if (!v || !r.ok()) return;
  auto loadout = loadout_from_json(*v);
  if (!loadout) return r.fail(key);
  out = std::move(*loadout);
}

}  // namespace

// Fills a new record field by field while the Reader remembers failures, and decides once at the
// end whether to hand it out. A value of the wrong type costs the whole record, whereas a number
// that is merely out of range is pulled back into range and kept.
std::shared_ptr<MetaProgress> MetaProgress::from_json(const eng::Json& json) {
  if (!json.is_object()) {
    eng::log_warning("MetaProgress: from_json expected an object, got %s", json.type_name());
    return nullptr;
  }
  using namespace save_fields;
  const int64_t top_tier = AscensionLibrary::top_tier();
  auto m = std::make_shared<MetaProgress>();
  Reader r(json, "MetaProgress");
  r.i64("version", m->version);
  r.i64("essence", m->essence, 0, MAX_TALLY);
  if (const eng::Json* talents = r.find("unlocked_talents")) {
    if (!talents->is_object()) {
      r.fail("unlocked_talents");
    } else {
      for (const auto& [id, rank] : talents->items()) {
        // JSON integers can be held as unsigned, and get<int64_t> on one above INT64_MAX would
        // wrap: 9223372036854775808 would turn into the lowest negative number and then be clamped
        // to 0. Testing the unsigned value first rejects the record instead of quietly wiping the
        // rank.
        if (!rank.is_number_integer() ||
            (rank.is_number_unsigned() && rank.get<uint64_t>() > INT64_MAX)) {
          r.fail("unlocked_talents");
          break;
        }
        int64_t owned = rank.get<int64_t>();
        // Works on the local copy before it is stored, so the map only receives ranks within the
        // limit; a stored -4 becomes 0.
        clamp_field("MetaProgress", "unlocked_talents", owned, 0, TalentLibrary::UNCAPPED_RANK_LIMIT);
        m->unlocked_talents[id] = owned;
      }
    }
  }
  r.str_list("unlocks", m->unlocks);
  // The lower bound is -1, not 0, because -1 is the mark for no tier cleared. A floor of 0 would
  // turn a fresh record into one with tier 0 cleared and open tier 1.
  r.i64("highest_ascension_cleared", m->highest_ascension_cleared, -1, top_tier);
  r.i64("selected_ascension_tier", m->selected_ascension_tier, 0, top_tier);
  r.i64("run_count", m->run_count, 0, MAX_TALLY);
  r.i64("highest_wave_reached", m->highest_wave_reached, 0, MAX_WAVE);
  r.flag("boss_gauntlet_cleared", m->boss_gauntlet_cleared);
  r.real("best_campaign_seconds", m->best_campaign_seconds, 0.0, MAX_SECONDS);
  read_loadout(r, "best_campaign_squad", m->best_campaign_squad);
  r.i64("campaign_clears", m->campaign_clears, 0, MAX_TALLY);
  if (const eng::Json* per_tier = r.find("best_ir_wave_per_tier")) {
    if (!per_tier->is_object()) {
      r.fail("best_ir_wave_per_tier");
    } else {
      for (const auto& [key, waves] : per_tier->items()) {
        int64_t tier = 0;
        // Keys arrive as text, so each must parse back into a tier number before its value counts.
        // The wave count gets the same overflow test as the talent ranks above.
        if (!parse_int64(key, tier) || !waves.is_number_integer() ||
            (waves.is_number_unsigned() && waves.get<uint64_t>() > INT64_MAX)) {
          r.fail("best_ir_wave_per_tier");
          break;
        }
        int64_t best = waves.get<int64_t>();
        clamp_field("MetaProgress", "best_ir_wave_per_tier", best, 0, MAX_WAVE);
        m->best_ir_wave_per_tier[tier] = best;
      }
    }
  }
  r.i64("best_squad_run_wave", m->best_squad_run_wave, 0, MAX_WAVE);
  r.i64("squad_run_count", m->squad_run_count, 0, MAX_TALLY);
  read_loadout(r, "best_squad_run_squad", m->best_squad_run_squad);
  r.real("best_chaos_seconds", m->best_chaos_seconds, 0.0, MAX_SECONDS);
  r.i64("best_chaos_enemies_defeated", m->best_chaos_enemies_defeated, 0, MAX_TALLY);
  r.i64("chaos_run_count", m->chaos_run_count, 0, MAX_TALLY);
  if (const eng::Json* squad = r.find("best_chaos_squad")) {
    if (!squad->is_array()) {
      r.fail("best_chaos_squad");
    } else {
      for (const auto& entry : *squad) {
        // find is meaningful only on an object, so other entries get end() as a placeholder. The
        // next line tests is_object() again first, which stops the evaluation before the iterator
        // is compared or dereferenced.
        auto it = entry.is_object() ? entry.find("def_id") : entry.end();
        if (!entry.is_object() || it == entry.end() || !it->is_string()) {
          r.fail("best_chaos_squad");
          break;
        }
        // Appending keeps the stored order and any repeated ids, so a squad with two units of one
        // definition reads back as two entries.
        m->best_chaos_squad.push_back(it->get<std::string>());
      }
    }
  }
  r.i64("total_essence_earned", m->total_essence_earned, 0, MAX_TALLY);
  r.flag("tutorial_complete", m->tutorial_complete);
  r.flag("ir_early_unlocked", m->ir_early_unlocked);
  r.flag("ondrith_arena_seen", m->ondrith_arena_seen);
  r.str_list("resolved_unlock_gates", m->resolved_unlock_gates);
  r.str_list("steam_achievements_unlocked", m->steam_achievements_unlocked);
  r.str_list("chips_ever_equipped", m->chips_ever_equipped);
  r.str_list("campaign_branches_completed", m->campaign_branches_completed);
  r.str_list("enemies_defeated", m->enemies_defeated);
  // Must follow the last read, because a failure in any field above is only acted on here. The
  // partly filled record is dropped and the caller gets null.
  if (!r.ok()) {
    eng::log_warning("MetaProgress: from_json field '%s' is invalid", r.bad());
    return nullptr;
  }
  return m;
}

// Compares the stored forms, so two records are equal when they would be saved alike. Each
// comparison builds two complete JSON trees, which makes it costly for frequent use.
bool MetaProgress::operator==(const MetaProgress& other) const {
  return to_json() == other.to_json();
}
