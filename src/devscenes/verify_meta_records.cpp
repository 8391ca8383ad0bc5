// Report scenes over the stored meta record: the prepared developer state, and the gate that
// keeps xeno_rider out of the player's roster and the infinite-run enemy pool. Both only read
// the record (ensure_meta creates a fresh one when none exists).
#include <algorithm>
#include <string>
#include <vector>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "devscenes/verify_meta_scenes.h"
#include "engine/core/log.h"
#include "run/wave_archetypes.h"

using verify::tf;

// ---- MetaSaveVerifySim ----

MetaSaveVerifySim::MetaSaveVerifySim() : eng::Node("MetaSaveVerifySim") {}

// Prints each stored value beside the expected one and gives no verdict: a mismatch shows in the
// text only, never in the exit code.
void MetaSaveVerifySim::_ready() {
  if (verify::help_requested("MetaSaveVerifySim",
                             "Reports the stored meta record against the prepared developer "
                             "state (tutorial done, 13 unlocks, every player unit available, "
                             "essence 3, highest wave 1, a five-unit best squad run). Always "
                             "exits 0.")) {
    verify::quit(this, 0);
    return;
  }
  // Thirteen ids, matching the count in the size line and in the help text. Adding or removing one
  // means changing those two texts as well.
  static const char* const EXPECTED_UNLOCKS[] = {
      "medieval_knight", "medieval_mage",   "undead_archer", "undead_wizard",   "modern_slayer",
      "modern_riot_shield", "modern_marksman", "gauntlet_harvester", "xeno_beamer", "xeno_assassin",
      "xeno_splitter", "xeno_frost_mage", "xeno_hex_weaver"};

  MetaProgressRef meta = SaveSystem::ensure_meta();
  // The formatted string is a temporary that lives until the end of this statement, so its c_str()
  // is valid for the print but must not be kept. The cast matches %lld whatever integer type the
  // version has.
  eng::print_line("%s loaded meta=%s", TAG,
                  meta ? eng::strprintf("MetaProgress(version=%lld)", static_cast<long long>(meta->version)).c_str()
                       : "null");
  // Everything below reads through meta, so a null record ends the report here, still with the
  // DONE line and exit code 0.
  if (!meta) {
    eng::print_line("%s === DONE ===", TAG);
    verify::quit(this, 0);
    return;
  }
  eng::print_line("%s tutorial_complete=%s (expect true)", TAG, tf(meta->tutorial_complete));
  eng::print_line("%s unlocks=%s", TAG, verify::list_text(meta->unlocks).c_str());
  eng::print_line("%s unlocks.size()=%d (expect 13)", TAG, static_cast<int>(meta->unlocks.size()));
  // Checked by id as well as by size: a record with thirteen entries, one of them a wrong id,
  // would pass the size line but show one false here.
  for (const char* id : EXPECTED_UNLOCKS)
    eng::print_line("%s has_unlock(%s)=%s", TAG, id, tf(meta->has_unlock(id)));

  // Starts true and falls at the first locked unit. The loop goes on after that, so each locked
  // unit gets its own line; an empty roster would leave it true.
  bool all_available = true;
  for (const std::string& id : UnitCatalog::player_eligible_ids()) {
    if (UnitCatalog::is_available_def(UnitCatalog::get_by_id(id), meta)) continue;
    all_available = false;
    eng::print_line("%s STILL LOCKED: %s", TAG, id.c_str());
  }
  eng::print_line("%s all player-eligible units available=%s (expect true)", TAG, tf(all_available));

  eng::print_line("%s essence=%lld (expect 3) highest_wave_reached=%lld (expect 1)", TAG,
                  static_cast<long long>(meta->essence), static_cast<long long>(meta->highest_wave_reached));
  eng::print_line("%s steam_achievements_unlocked=%s", TAG,
                  verify::list_text(meta->steam_achievements_unlocked).c_str());
  eng::print_line("%s best_squad_run_squad.size()=%d (expect 5)", TAG,
                  static_cast<int>(meta->best_squad_run_squad.size()));
  eng::print_line("%s === DONE ===", TAG);
  verify::quit(this, 0);
}

// ---- RiderGateVerifySim ----

RiderGateVerifySim::RiderGateVerifySim() : eng::Node("RiderGateVerifySim") {}

// Looks at the gate from three sides: the flag in the definition, the player's list of eligible
// ids and the enemy pools of sampled waves. The stored record is read as well, but only to show
// that an unlock entry does not open the gate.
void RiderGateVerifySim::_ready() {
  if (verify::help_requested("RiderGateVerifySim",
                             "Reports that xeno_rider exists, is never offered to the player and "
                             "never enters the infinite-run enemy pool. Always exits 0.")) {
    verify::quit(this, 0);
    return;
  }
  static constexpr const char* RIDER = "xeno_rider";
  // The pool result speaks for these seven waves only; a new pool band that starts between two of
  // them needs its own sample here.
  static constexpr int SAMPLE_WAVES[] = {1, 5, 10, 20, 30, 50, 100};

  // May be null. The print and the gate below both test it before they read player_eligible, so a
  // missing definition shows as "N/A" and a closed gate.
  UnitDefRef def = UnitCatalog::get_by_id(RIDER);
  eng::print_line("%s xeno_rider def found=%s player_eligible=%s (expect true/false)", TAG, tf(def != nullptr),
                  def ? tf(def->player_eligible) : "N/A");

  const std::vector<std::string> eligible = UnitCatalog::player_eligible_ids();
  // The list holds strings and RIDER is a plain character pointer; the comparison goes by text,
  // not by address.
  const bool in_eligible = std::find(eligible.begin(), eligible.end(), RIDER) != eligible.end();
  eng::print_line("%s player_eligible_ids().has(xeno_rider)=%s (expect false)", TAG, tf(in_eligible));

  MetaProgressRef meta = SaveSystem::ensure_meta();
  // A null record prints false here, as the && stops before has_unlock is called.
  eng::print_line("%s real save has_unlock(xeno_rider)=%s (informational -- may be true, a leftover entry)",
                  TAG, tf(meta && meta->has_unlock(RIDER)));

  const bool available = UnitCatalog::is_available_def(def, meta);
  // Both halves are needed. With a leftover unlock entry, available may be true, but
  // player_eligible=false still makes the gate false, which is the expected outcome.
  const bool pool_gate = def && def->player_eligible && available;
  eng::print_line("%s is_available_def=%s but pool-gate (player_eligible AND available)=%s (expect false "
                  "regardless of is_available_def)",
                  TAG, tf(available), tf(pool_gate));

  bool absent = true;
  // The loop does not stop at the first hit, so the output names each sampled wave whose pool
  // holds the rider.
  for (int wave : SAMPLE_WAVES) {
    const std::vector<std::string> pool = WaveArchetypeLibrary::pool_for_wave(wave);
    // Reaching end() means the id is not in this pool, which is the good case; only a hit falls
    // through to the LEAK line.
    if (std::find(pool.begin(), pool.end(), RIDER) == pool.end()) continue;
    absent = false;
    eng::print_line("%s LEAK: xeno_rider present in IR enemy pool at wave %d", TAG, wave);
  }
  eng::print_line("%s xeno_rider absent from IR enemy pool across all sampled waves=%s (expect true)", TAG,
                  tf(absent));
  eng::print_line("%s === DONE ===", TAG);
  verify::quit(this, 0);
}
