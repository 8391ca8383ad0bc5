// Achievement verification scenes: the rules behind full_roster, full_squad, the final wave's
// anchor counter, united_front, gauntlet_conqueror, gauntlet_flawless and glass_cannon_gambit,
// exercised on hand-set controller and arena state without playing a run.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "data/achievements.h"
#include "data/chip_library.h"
#include "data/gauntlet_waves.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_guards.h"
#include "devsupport/game_manager_test_access.h"
#include "devscenes/verify_meta_scenes.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "run/game_manager.h"

using verify::tf;
using verify::verdict;
using Access = GameManagerTestAccess;

namespace {

// Exact match on the whole id; an empty list gives false.
bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// One hero per era, in slot order. The modern hero sits in the last slot, so the era check below
// can leave out its unit or cut its entry without shifting the others. Four entries are also one
// short of the full squad that the size check expects.
Loadout four_era_loadout() {
  return {LoadoutEntry("prehistoric_barbarian"), LoadoutEntry("medieval_knight"),
          LoadoutEntry("undead_wizard"), LoadoutEntry("modern_marksman")};
}

}  // namespace

// ---- AchievementFixesVerifySim ----

AchievementFixesVerifySim::AchievementFixesVerifySim() : eng::Node("AchievementFixesVerifySim") {}

// Prints each observed value beside the expected one and compares nothing itself, so a wrong value
// shows only in the output and the exit code stays 0. Parts 2 to 4 each build their own manager or
// arena, so no part sees state left by another.
void AchievementFixesVerifySim::_ready() {
  if (verify::help_requested("AchievementFixesVerifySim",
                             "Reports the core hero list of full_roster, the full-squad size "
                             "comparison, the anchor counter reset between final-wave attempts "
                             "and the united-front era fallback. Always exits 0.")) {
    // quit() only asks the tree to end, so the return is what keeps the checks from running after
    // the help text.
    verify::quit(this, 0);
    return;
  }
  // 1. The twelve core heroes behind full_roster.
  const auto& core = AchievementLibrary::_CORE_HERO_IDS;
  // Only these two ids are looked up; the length of the list and its other heroes are not
  // reported.
  eng::print_line("%s _CORE_HERO_IDS contains modern_marksman=%s modern_paramedic=%s (expect true/false)",
                  TAG, tf(contains(core, "modern_marksman")), tf(contains(core, "modern_paramedic")));

  // 2. The comparison by which the run end grants full_squad.
  GameManager* squad_gm = add_new<GameManager>();
  squad_gm->set_name("SquadSizeManager");
  Access::set_player_loadout(*squad_gm, four_era_loadout());
  const int squad_size = AchievementLibrary::FULL_SQUAD_SIZE;
  // Reads the loadout anew on each call, so the entry appended between the two calls counts. The
  // expected answers fit a full squad of five: 4 >= 5 is false, 5 >= 5 is true. The expect text is
  // only printed.
  auto report_size = [&](const char* expect) {
    const int n = static_cast<int>(squad_gm->player_loadout().size());
    eng::print_line("%s %d-slot loadout: %d >= SQUAD_SIZE(%d) = %s (expect %s)", TAG, n, n, squad_size,
                    tf(n >= squad_size), expect);
  };
  report_size("false");
  // Repeats the prehistoric era on purpose: only the number of entries matters here.
  Access::player_loadout(*squad_gm).emplace_back("prehistoric_shaman");
  report_size("true");

  // 3. Broken anchors must not carry over into another attempt of the final wave.
  Arena* anchor_arena = add_new<Arena>();
  anchor_arena->set_name("AnchorArena");
  // Set by hand to a nonzero value, because a counter already at 0 would read 0 whether or not the
  // reset ran.
  anchor_arena->anchors_broken_this_wave = 2;
  eng::print_line("%s anchors_broken_this_wave before reset: %d", TAG, anchor_arena->anchors_broken_this_wave);
  anchor_arena->clear_enemy_remnants();
  eng::print_line("%s anchors_broken_this_wave after clear_enemy_remnants(): %d (expect 0)", TAG,
                  anchor_arena->anchors_broken_this_wave);
  // Same arena, second round: the reset has to work again after the counter has been refilled.
  anchor_arena->anchors_broken_this_wave = 4;
  anchor_arena->clear_enemy_remnants();
  eng::print_line("%s simulating a second W30 attempt after breaking 4 already: %d (expect 0, was "
                  "previously carried over as a false-positive risk)",
                  TAG, anchor_arena->anchors_broken_this_wave);

  // 4. A slot whose hero fell still counts its era from the loadout entry.
  GameManager* era_gm = add_new<GameManager>();
  era_gm->set_name("UnitedFrontManager");
  Arena* era_arena = add_new<Arena>();
  era_arena->set_name("UnitedFrontArena");
  Access::set_arena(*era_gm, era_arena);
  Access::set_player_loadout(*era_gm, four_era_loadout());
  era_arena->player_units.clear();
  // Slots 0 to 2 get a live unit. Slot 3, the modern marksman, gets none but keeps its loadout
  // entry, which is how a fallen hero looks to the query.
  for (int slot = 0; slot < 3; ++slot) {
    // build_unit() with attach() skips setup() and register_unit(), which spawn_unit() would call,
    // so the unit is put on player_units by hand below. An id that cannot be built gives null and
    // its slot is left out.
    Unit* u = verify::attach(era_arena, verify::build_unit(era_gm->player_loadout()[slot].def_id,
                                                           Unit::Team::PLAYER, {960.0, 540.0}));
    if (!u) continue;
    u->loadout_slot = slot;
    era_arena->player_units.push_back(u);
  }
  eng::print_line("%s United Front, 1 dead hero (Modern), still fielded all wave: result=%s (expect true)",
                  TAG, tf(Access::squad_spans_all_four_eras(*era_gm)));
  // Cuts slot 3, the only modern entry, while the three live units stay. Now neither a unit nor an
  // entry supplies the fourth era, so the answer must turn to false.
  Access::player_loadout(*era_gm).resize(3);
  eng::print_line("%s United Front, never fielded Modern: result=%s (expect false)", TAG,
                  tf(Access::squad_spans_all_four_eras(*era_gm)));

  eng::print_line("%s === DONE ===", TAG);
  verify::quit(this, 0);
}

// ---- AchievementFlawlessSim ----

AchievementFlawlessSim::AchievementFlawlessSim() : verify::ArenaScene("AchievementFlawlessSim") {}

// The arena, the base's child, outlives this scene's sink.
AchievementFlawlessSim::~AchievementFlawlessSim() {
  // A derived class's members are destroyed before its base, so without this the arena would keep
  // a dangling pointer to _achievements while the base is torn down.
  if (Arena* a = arena()) a->set_achievement_sink(nullptr);
}

// The base _ready() runs first to centre the camera. The sink must be in place and the meta file
// backed up before a scenario runs, because the third one kills a hero.
void AchievementFlawlessSim::_ready() {
  verify::ArenaScene::_ready();
  if (verify::help_requested("AchievementFlawlessSim",
                             "Checks the gauntlet_conqueror checker, the one-time grant of "
                             "gauntlet_flawless and the arena's per-wave and per-run hero-death "
                             "flags.")) {
    verify::quit(this, 0);
    return;
  }
  // Combat grants go to the real record; this scene's hero dies, so keep the player's file.
  arena()->set_achievement_sink(&_achievements);
  verify::MetaFileGuard guard(TAG, "achievement_flawless_sim_meta_backup.json");
  // Without a kept copy no scenario runs, and the exit code differs from the one for a failed
  // check by its own constant.
  if (!guard.backup()) {
    verify::quit(this, SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  // Each result is stored before they are combined; chaining the calls with && would skip the
  // later scenarios, and their output, after the first failure.
  const bool a = _run_conqueror_checker_scenario();
  const bool b = _run_flawless_grant_now_scenario();
  const bool c = _run_hero_died_this_run_scenario();
  // Puts the file back before quitting is requested. The guard is then disarmed, so its destructor
  // does nothing more.
  guard.restore();
  const bool pass = a && b && c;
  eng::print_line("%s === RESULT: %s ===", TAG, verdict(pass));
  verify::quit(this, pass ? 0 : 1);
}

// Works on a fresh record. The first check_and_grant() is the baseline, in which the achievement
// must not appear; then only the cleared flag changes, so its grant in the second call comes from
// that flag. Both the returned rows and the record itself must show it.
bool AchievementFlawlessSim::_run_conqueror_checker_scenario() {
  auto meta = std::make_shared<MetaProgress>();
  AchievementLibrary::check_and_grant(meta);
  const bool has_before = meta->has_steam_achievement("gauntlet_conqueror");
  meta->boss_gauntlet_cleared = true;
  std::vector<std::string> ids_after;
  for (const AchievementDef& row : AchievementLibrary::check_and_grant(meta)) ids_after.push_back(row.id);
  const bool has_after = meta->has_steam_achievement("gauntlet_conqueror");
  const bool pass = !has_before && contains(ids_after, "gauntlet_conqueror") && has_after;
  eng::print_line("%s CONQUEROR: has_before=%s ids_after=%s has_after=%s -- %s", TAG, tf(has_before),
                  verify::list_text(ids_after).c_str(), tf(has_after), verdict(pass));
  return pass;
}

// The return value tells whether this call made the grant: true the first time, false the second,
// while the record still holds the achievement. A repeated true would mean that one achievement is
// granted twice.
bool AchievementFlawlessSim::_run_flawless_grant_now_scenario() {
  auto meta = std::make_shared<MetaProgress>();
  const bool first = AchievementLibrary::grant_now(meta, "gauntlet_flawless");
  const bool second = AchievementLibrary::grant_now(meta, "gauntlet_flawless");
  const bool has = meta->has_steam_achievement("gauntlet_flawless");
  const bool pass = first && !second && has;
  eng::print_line("%s FLAWLESS grant_now: first=%s second=%s has=%s -- %s", TAG, tf(first), tf(second),
                  tf(has), verdict(pass));
  return pass;
}

// Follows the two death flags through one life cycle. The kill sets both wave and run;
// clear_enemy_remnants() drops the wave flag but must keep the run flag; clear_all() drops the run
// flag too. The run flag must also be false at the start, or the kill would prove nothing.
bool AchievementFlawlessSim::_run_hero_died_this_run_scenario() {
  Arena* a = arena();
  // Unlike the era check, this needs a unit registered with the arena, since its death has to
  // reach the arena's flags. The tweak sets the slot before registration.
  Unit* hero = verify::spawn_unit(a, "prehistoric_barbarian", Unit::Team::PLAYER, {960.0, 540.0}, {},
                                  [](Unit& u) { u.loadout_slot = 0; });
  if (!hero) {
    eng::print_line("%s HERO_DIED_THIS_RUN: could not build the hero -- FAIL", TAG);
    return false;
  }
  const bool before = a->hero_died_this_run;
  // Ten times full health leaves a wide margin: with 200 max_hp the hit is 2000, so even a cut of
  // 80 percent would leave 400, still enough to kill.
  hero->take_damage(hero->max_hp * 10.0, nullptr, true);
  // The flags are copied after each step because the next call changes them.
  const bool kill_wave = a->hero_died_this_wave;
  const bool kill_run = a->hero_died_this_run;
  a->clear_enemy_remnants();
  const bool rem_wave = a->hero_died_this_wave;
  const bool rem_run = a->hero_died_this_run;
  a->clear_all();
  const bool clear_run = a->hero_died_this_run;
  const bool pass = !before && kill_wave && kill_run && !rem_wave && rem_run && !clear_run;
  eng::print_line("%s HERO_DIED_THIS_RUN: before=%s after_kill(wave=%s run=%s) after_remnants(wave=%s "
                  "run=%s) after_clear_all(run=%s) -- %s",
                  TAG, tf(before), tf(kill_wave), tf(kill_run), tf(rem_wave), tf(rem_run), tf(clear_run),
                  verdict(pass));
  return pass;
}

// ---- GauntletFlawlessIntegrationSim ----

GauntletFlawlessIntegrationSim::GauntletFlawlessIntegrationSim()
    : eng::Node2D("GauntletFlawlessIntegrationSim"), _meta_guard(TAG, META_BACKUP_NAME) {
  _arena = add_new<Arena>();
  _arena->set_name("Arena");
  _gm = add_new<GameManager>();
  _gm->set_name("GameManager");
  _camera = std::make_unique<eng::Camera2D>("SimCamera");
}

// Destroying _meta_guard calls its restore(), so the player's file is also put back when the scene
// is torn down between backup() and the explicit restore().
GauntletFlawlessIntegrationSim::~GauntletFlawlessIntegrationSim() = default;

void GauntletFlawlessIntegrationSim::_ready() {
  if (verify::help_requested("GauntletFlawlessIntegrationSim",
                             "Checks the run-end grants of a boss-gauntlet victory: clear, "
                             "gauntlet_conqueror and gauntlet_flawless without a hero death, no "
                             "flawless after one. The player's meta file is put back afterwards.")) {
    verify::quit(this, 0);
    return;
  }
  // Ownership of the sink moves to the manager; the arena and the camera stay with this scene and
  // are passed as plain pointers.
  _gm->bind(_arena, _camera.get(), std::make_unique<MetaAchievementSink>());
  // The run end stores the record it worked on over the player's.
  if (!_meta_guard.backup()) {
    verify::quit(this, SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  // Both scenarios run even if the first fails, so the output always covers both.
  const bool a = _run_flawless_scenario();
  const bool b = _run_death_scenario();
  _meta_guard.restore();
  const bool pass = a && b;
  eng::print_line("%s === RESULT: %s ===", TAG, verdict(pass));
  verify::quit(this, pass ? 0 : 1);
}

// Both victories share one manager and one arena, so whatever the first run left must be reset
// before the second. clear_all() also clears hero_died_this_run, so a caller that wants the flag
// set must do so afterwards.
void GauntletFlawlessIntegrationSim::_reset_run_state() {
  _arena->clear_all();
  Access::set_config(*_gm, RunConfig::boss_gauntlet());
  Access::set_current_wave(*_gm, BossGauntletWaves::length());
  Access::set_essence_this_run(*_gm, 0, 0);
  Access::set_meta_run_prev_high(*_gm, 0);
  Access::set_meta_run_modifiers(*_gm, TalentRunModifiers{});
}

// Plays only the end of a run: reset, new record, death flag, then the grants, whose results are
// read back from the record. The record is new for each call, so an achievement granted in one
// scenario cannot show up in the other.
void GauntletFlawlessIntegrationSim::_run_victory(bool hero_died, bool& cleared, bool& conqueror,
                                                  bool& flawless) {
  _reset_run_state();
  auto meta = std::make_shared<MetaProgress>();
  Access::set_meta_for_run(*_gm, meta);
  // Must follow _reset_run_state(), whose clear_all() would wipe the flag and turn the death
  // scenario into a flawless one.
  _arena->hero_died_this_run = hero_died;
  Access::grant_meta_for_run(*_gm, true);
  cleared = meta->boss_gauntlet_cleared;
  conqueror = meta->has_steam_achievement("gauntlet_conqueror");
  flawless = meta->has_steam_achievement("gauntlet_flawless");
}

bool GauntletFlawlessIntegrationSim::_run_flawless_scenario() {
  bool cleared = false, conqueror = false, flawless = false;
  _run_victory(false, cleared, conqueror, flawless);
  const bool pass = cleared && conqueror && flawless;
  eng::print_line("%s NO-DEATH victory: cleared=%s conqueror=%s flawless=%s -- %s", TAG, tf(cleared),
                  tf(conqueror), tf(flawless), verdict(pass));
  return pass;
}

// Only the death flag differs from the scenario above, so a missing gauntlet_flawless can be put
// down to the death alone. The clear and gauntlet_conqueror must still be granted.
bool GauntletFlawlessIntegrationSim::_run_death_scenario() {
  bool cleared = false, conqueror = false, flawless = false;
  _run_victory(true, cleared, conqueror, flawless);
  const bool pass = cleared && conqueror && !flawless;
  eng::print_line("%s WITH-DEATH victory: cleared=%s conqueror=%s flawless=%s (should be false) -- %s",
                  TAG, tf(cleared), tf(conqueror), tf(flawless), verdict(pass));
  return pass;
}

// ---- GlassCannonAchievementVerifySim ----

GlassCannonAchievementVerifySim::GlassCannonAchievementVerifySim()
    : eng::Node("GlassCannonAchievementVerifySim") {}

// Asks the same query of three squads: chip only in the loadout entry, chip only on a live unit,
// chip nowhere. As in the first scene, results are printed and not judged.
void GlassCannonAchievementVerifySim::_ready() {
  if (verify::help_requested("GlassCannonAchievementVerifySim",
                             "Reports the glass-cannon query for a fallen bearer's loadout entry, "
                             "a live bearer and a squad without the chip. Always exits 0.")) {
    verify::quit(this, 0);
    return;
  }
  GameManager* gm = add_new<GameManager>();
  Arena* arena = add_new<Arena>();
  arena->set_name("Arena");
  Access::set_arena(*gm, arena);

  ChipRef glass;
  // Takes the first match. If there is none, glass stays null, the helpers below hand out no
  // chips, and cases A and B print false against an expected true.
  for (const ChipRef& c : ChipLibrary::all()) {
    if (c && c->behavior == Behavior::GLASS_CANNON) {
      glass = c;
      break;
    }
  }
  eng::print_line("%s found glass_cannon chip=%s", TAG, glass ? glass->chip_name.c_str() : "null");
  // Each holder gets its own duplicate, so the library's shared chip is not handed to a unit or
  // loadout.
  auto copy = [&glass]() { return glass ? glass->duplicate() : ChipRef{}; };
  // Without a chip this gives an empty list, not a list holding a null entry.
  auto chips_of = [&copy]() {
    std::vector<ChipRef> out;
    if (ChipRef c = copy()) out.push_back(c);
    return out;
  };

  // A: the bearer fell; only its loadout entry remembers the chip.
  Access::set_player_loadout(*gm, {LoadoutEntry("undead_wizard", chips_of()), LoadoutEntry("medieval_knight")});
  // With no live units, nothing but the entry in slot 0 can supply the chip.
  arena->player_units.clear();
  eng::print_line("%s Case A (bearer died, no live units): result=%s (expect true)", TAG,
                  tf(Access::squad_has_glass_cannon_equipped(*gm)));

  // B: a live bearer's chips count instead of its loadout entry.
  std::unique_ptr<Unit> built = verify::build_unit("undead_wizard", Unit::Team::PLAYER, {960.0, 540.0});
  Unit* bearer = nullptr;
  if (built) {
    built->loadout_slot = 0;
    // attach() does not call setup(), so the chips are given to the unit here, before it enters
    // the tree.
    built->setup(arena, Unit::Team::PLAYER, chips_of());
    bearer = verify::attach(arena, std::move(built));
  }
  arena->player_units.clear();
  if (bearer) arena->player_units.push_back(bearer);
  // This entry carries no chips, so a true result can only come from the live unit in slot 0.
  Access::set_player_loadout(*gm, {LoadoutEntry("undead_wizard")});
  eng::print_line("%s Case B (bearer alive, live chip): result=%s (expect true)", TAG,
                  tf(Access::squad_has_glass_cannon_equipped(*gm)));

  // C: nobody ever carried it.
  Access::set_player_loadout(*gm, {LoadoutEntry("medieval_knight")});
  // Takes the bearer of case B off the list, though it remains a child of the arena. Left there,
  // its live chip could still make the answer true.
  arena->player_units.clear();
  eng::print_line("%s Case C (never equipped): result=%s (expect false)", TAG,
                  tf(Access::squad_has_glass_cannon_equipped(*gm)));

  eng::print_line("%s === DONE ===", TAG);
  verify::quit(this, 0);
}
