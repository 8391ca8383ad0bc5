// Chaos verification scenes for growing the squad and for enemy entry: a pause never offers
// Recruit and Reinforce of one kind, the recruit pool follows the meta record's unlocks, and
// back-line holders enter further in from their portal than brawlers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "devscenes/chaos_verify_scenes.h"
#include "engine/core/log.h"
#include "chaos/chaos_director_test_access.h"

using eng::strprintf;
using verify::list_text;
using verify::tf;
using verify::verdict;

namespace {
bool has(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
// Searching backwards from position 0 can match at index 0 only, so this tests the prefix without
// scanning the rest of the string.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

// ---- Recruit and Reinforce apart ----

ChaosRecruitReinforceOverlapVerifySim::ChaosRecruitReinforceOverlapVerifySim()
    : ChaosVerifyScene("ChaosRecruitReinforceOverlapVerifySim", "[ChaosRecruitReinforceOverlapVerify]",
                       "Checks over 40 choice pauses that none offers Recruit and Reinforce of the same unit "
                       "kind.") {}

// Sets up the case where both offers could name one kind: a barbarian is fielded, then the recruit
// pool is cut down to that same kind. Each pause takes two steps, so its cards are read a frame
// after it opened and it is closed before the next one opens; 40 pauses queue 80 steps.
void ChaosRecruitReinforceOverlapVerifySim::script() {
  then([this] {
    // If the library has no such chip, the barbarian is fielded with an empty chip list rather
    // than with a null entry.
    ChipRef burst = ChipLibrary::find_by_behavior(Behavior::ON_HIT_BURST);
    field("prehistoric_barbarian", burst ? std::vector<ChipRef>{burst} : std::vector<ChipRef>{});
  });
  then([this] {
    // Both a Recruit and a Reinforce would name the barbarian.
    ChaosAccess::recruitable_pool(*director()) = {"prehistoric_barbarian"};
  });
  for (int pause = 0; pause < PAUSES_TO_CHECK; ++pause) {
    then([this] { ChaosAccess::open_choice_pause(*director()); });
    // The pause number is captured by value, because the loop has long ended by the time this step
    // runs.
    then([this, pause] {
      ChaosDirector* d = director();
      std::vector<std::string> titles;
      bool recruit = false;
      bool reinforce = false;
      for (const ChaosOffer& card : ChaosAccess::screens(*d).choice_box.cards) {
        titles.push_back(card.title);
        recruit = recruit || starts_with(card.title, "Recruit:");
        reinforce = reinforce || starts_with(card.title, "Reinforce:");
      }
      // Both flags start at false for each pause, so a Recruit in one pause and a Reinforce in the
      // next do not count as a collision.
      if (recruit && reinforce) {
        ++_collisions;
        say(strprintf("COLLISION at pause %d: %s", pause, list_text(titles).c_str()));
      }
      ChaosAccess::close_choice_pause(*d);
    });
  }
  then([this] {
    say(strprintf("%d/%d pauses collided (expect 0)", _collisions, PAUSES_TO_CHECK));
    check(_collisions == 0);
    finish();
  });
}

// ---- Recruit pool and unlocks ----

ChaosRecruitUnlockPoolVerifySim::ChaosRecruitUnlockPoolVerifySim()
    : ChaosVerifyScene("ChaosRecruitUnlockPoolVerifySim", "[ChaosRecruitUnlockPoolVerify]",
                       "Checks that the chaos recruit pool follows the meta record's unlocks, and that recruits "
                       "are drawn only from it. Only reads the meta record.") {}

// The pool is first computed for two records built here, one fresh and one with a single unlock,
// so those results do not depend on the save. Only then is the director started, by hand because
// restarts() is false for this scene, and its own pool sampled a frame after a unit was requested.
void ChaosRecruitUnlockPoolVerifySim::script() {
  then([this] {
    const char* harvester = "gauntlet_harvester";
    const MetaProgress fresh;
    const std::vector<std::string> baseline = ChaosAccess::compute_recruitable_pool(fresh);
    say(strprintf("baseline pool (nothing unlocked): %s", list_text(baseline).c_str()));
    const bool absent = !has(baseline, harvester);
    say(strprintf("gauntlet_harvester correctly ABSENT when locked = %s (expect true)", tf(absent)));
    check(absent);
    say(strprintf("baseline pool non-empty (always-unlocked basics still present) = %s (expect true)",
                  tf(!baseline.empty())));
    check(!baseline.empty());

    MetaProgress granted;
    granted.grant_unlock(harvester);
    const std::vector<std::string> unlocked = ChaosAccess::compute_recruitable_pool(granted);
    say(strprintf("pool after unlocking Harvester: %s", list_text(unlocked).c_str()));
    const bool present = has(unlocked, harvester);
    say(strprintf("gauntlet_harvester correctly PRESENT once unlocked = %s (expect true)", tf(present)));
    check(present);

    // The size comparison is what makes the superset strict: the loop alone would also accept a
    // pool that the unlock left unchanged.
    bool superset = unlocked.size() > baseline.size();
    for (const std::string& id : baseline) superset = superset && has(unlocked, id);
    say(strprintf("unlocked pool is a strict superset of the baseline = %s (expect true)", tf(superset)));
    check(superset);

    director()->start();
  });
  then([this] { field("prehistoric_barbarian"); });
  then([this] {
    ChaosDirector* d = director();
    say(strprintf("real run's _recruitable_pool (this dev save's actual unlocks): %s",
                  list_text(ChaosAccess::recruitable_pool(*d)).c_str()));
    bool from_pool = true;
    for (int i = 0; i < 50; ++i) {
      const std::string id = ChaosAccess::pick_recruit_id(*d);
      // An empty id is taken as no pick and is not looked up in the pool.
      if (!id.empty() && !has(ChaosAccess::recruitable_pool(*d), id)) from_pool = false;
    }
    say(strprintf("50 _pick_recruit_id() samples all came from _recruitable_pool = %s (expect true)", tf(from_pool)));
    check(from_pool);
    finish();
  });
}

// ---- Back-line holders enter further in ----

HolderBacklinePortalOffsetVerifySim::HolderBacklinePortalOffsetVerifySim()
    : ChaosVerifyScene("HolderBacklinePortalOffsetVerifySim", "[HolderBacklinePortalOffsetVerify]",
                       "Checks that brawlers enter the chaos arena at a portal and back-line holders 180 px "
                       "further in toward the arena centre.") {}

// Asks the director directly for one spawn position per enemy kind and compares it with the
// arena's portals. No squad is fielded and no enemy is spawned by the script, so a single step is
// enough.
void HolderBacklinePortalOffsetVerifySim::script() {
  then([this] {
    ChaosDirector* d = director();
    const std::vector<eng::Vec2> portals = d->arena()->get_enemy_spawn_points();
    std::vector<std::string> texts;
    for (const eng::Vec2& p : portals) texts.push_back(verify::vec_text(p));
    say(strprintf("real theme portals=%s", list_text(texts).c_str()));

    const eng::Vec2 brawler = ChaosAccess::pick_enemy_spawn_position(*d, "prehistoric_nomad");
    // Which portal the director picked is not reported, so a match with any of them counts.
    const bool at_portal =
        std::any_of(portals.begin(), portals.end(), [&](eng::Vec2 p) { return verify::approx(brawler, p, 1e-6); });
    say(strprintf("BRAWLER (prehistoric_nomad) spawn=%s matches some real portal exactly -- %s",
                  verify::vec_text(brawler).c_str(), verdict(at_portal)));

    const eng::Vec2 holder = ChaosAccess::pick_enemy_spawn_position(*d, "medieval_dark_wizard");
    const eng::Vec2 center = Arena::ARENA_SIZE * 0.5;
    const double offset = ChaosDirector::HOLDER_BACKLINE_PORTAL_OFFSET;
    bool matches = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (const eng::Vec2& p : portals) {
      const eng::Vec2 to_center = center - p;
      // Moves the portal point straight toward the centre by the offset. With an offset of 180, a
      // portal 500 px left of the centre at the same height gives a point 320 px left of it. A
      // portal within 0.001 of the centre has no usable direction to normalize, so it is kept as
      // it is.
      const eng::Vec2 expected = to_center.length() > 0.001 ? p + to_center.normalized() * offset : p;
      matches = matches || verify::approx(holder, expected, 1e-6);
      // The nearest distance goes into the printed line only; the verdict rests on the match with
      // an expected point.
      nearest = std::min(nearest, holder.distance_to(p));
    }
    say(strprintf("HOLDER_BACKLINE (medieval_dark_wizard) spawn=%s matches offset-from-some-portal formula=%s, "
                  "distance to nearest real portal=%.1f (expect %.1f) -- %s",
                  verify::vec_text(holder).c_str(), tf(matches), nearest, offset, verdict(matches)));

    const bool pass = at_portal && matches;
    check(pass);
    say(strprintf("PASS=%s", tf(pass)));
    say("=== DONE ===");
    // Quits directly instead of through finish(), as the scene prints its own closing lines. The
    // record is still put back, and the code agrees with the base flag because this step's single
    // check() received the same value.
    quit_with(pass ? 0 : 1);
  });
}
