// The infinite-run simulation's shop bot: heal, recruit at most one unit, buy the best-scored
// chip, reroll once when nothing new turned up, take the cheap upgrades, heal again; and
// between runs, spend essence on the cheapest talents. Every decision reads the engine, the
// arena and the saved meta record afresh.
#include <algorithm>
#include <limits>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "devscenes/ir_simulation.h"
#include "engine/core/rng.h"
#include "run/game_manager.h"

namespace {

// A null definition counts as having no tag, so callers can pass a catalog lookup straight in.
bool def_has_tag(const UnitDefRef& def, const std::string& tag) {
  return def && std::find(def->tags.begin(), def->tags.end(), tag) != def->tags.end();
}

}  // namespace

std::vector<Unit*> IRShopBot::_living() const {
  return _arena ? sim::living(_arena->player_units) : std::vector<Unit*>{};
}

std::vector<Unit*> IRShopBot::_existing() const {
  return _arena ? sim::existing(_arena->player_units) : std::vector<Unit*>{};
}

// Availability is judged against the meta record on each call, so unlocks saved after one run can
// widen the pool for the next. The order is the catalog's, which _find_tagged_candidate relies on
// to pick its first match.
std::vector<std::string> IRShopBot::_eligible_unit_pool() {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  std::vector<std::string> out;
  for (const std::string& id : UnitCatalog::player_eligible_ids())
    if (UnitCatalog::is_available_def(UnitCatalog::get_by_id(id), meta.get())) out.push_back(id);
  return out;
}

std::vector<ChipRef> IRShopBot::_eligible_chip_pool() {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  std::vector<ChipRef> out;
  for (const ChipRef& c : ChipLibrary::all())
    if (ChipLibrary::is_available_chip(c, meta.get())) out.push_back(c);
  return out;
}

// The order decides who gets the gold: healing comes first, then a recruit, then chips, and
// upgrades take from what is left. The closing heal pass can still use gold that the upgrades did
// not take.
void IRShopBot::run_shop(const std::vector<ChipRef>& offer) {
  _ir_heal_pass();
  _ir_add_unit_pass();
  // False does not mean that nothing was bought: a chip at or below the baseline score is still
  // paid for. The reroll may then lead to a second chip in the same shop.
  const bool situational = _ir_chip_pass(offer);
  if (!situational) {
    const int cost = _gm->current_reroll_cost();
    if (cost > 0 && cost <= _gm->gold()) {
      const std::vector<ChipRef> fresh = _gm->reroll_shop_offer();
      if (!fresh.empty()) _ir_chip_pass(fresh);
    }
  }
  _ir_upgrade_pass();
  _ir_heal_pass();
}

void IRShopBot::_ir_heal_pass() { sim::heal_most_hurt(_gm, _arena, HEAL_THRESHOLD, MAX_HEALS_PER_PASS); }

std::string IRShopBot::_find_tagged_candidate(const std::string& tag) const {
  for (const std::string& id : _eligible_unit_pool())
    if (def_has_tag(UnitCatalog::get_by_id(id), tag)) return id;
  return "";
}

std::string IRShopBot::_random_eligible_candidate() const {
  const std::vector<std::string> pool = _eligible_unit_pool();
  if (pool.empty()) return "";
  eng::Rng rng;
  return pool[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1))];
}

// Living units alone are looked at, so a fallen ranged unit leaves that role open again. Ranged is
// sought before support, and a random pick fills in when both roles are covered or no available
// unit has the tag.
bool IRShopBot::_ir_add_unit_pass() {
  if (!_gm->has_room_for_new_recruit()) return false;
  const int cost = GameManager::recruit_cost_for(_gm->current_wave());
  // The surplus must remain after paying, so gold equal to the bare cost is not enough.
  if (cost <= 0 || _gm->gold() < cost + RECRUIT_SURPLUS_GOLD) return false;

  bool has_ranged = false, has_support = false;
  for (Unit* u : _living()) {
    UnitDefRef def = UnitCatalog::get_by_id(u->def_id);
    if (!def) continue;
    if (def_has_tag(def, "ranged")) has_ranged = true;
    if (def_has_tag(def, "support") || def->is_healer) has_support = true;
  }
  const std::string wanted = !has_ranged ? "ranged" : (!has_support ? "support" : "");
  std::string candidate = wanted.empty() ? "" : _find_tagged_candidate(wanted);
  if (candidate.empty()) candidate = _random_eligible_candidate();
  if (candidate.empty()) return false;
  // Gold is spent only once the recruit was accepted; an empty result leaves the purse untouched.
  if (_gm->apply_new_recruit(candidate).empty()) return false;
  _gm->spend_gold(cost);
  return true;
}

double IRShopBot::chip_score(const Chip& chip, bool behavior_new_to_squad) {
  return BASELINE_SCORE + (behavior_new_to_squad ? NEW_BEHAVIOR_BONUS : 0.0) -
         PRICE_PENALTY_PER_GOLD * chip.cost;
}

bool IRShopBot::_squad_has_behavior(Behavior b) const {
  for (Unit* u : _existing())
    for (const ChipRef& c : u->get_player_chips())
      if (c && c->behavior == b) return true;
  return false;
}

// The first living unit with a free chip slot receives the purchase, and without one nothing is
// bought. Returns true only if the chosen chip was paid for and scored above the baseline.
bool IRShopBot::_ir_chip_pass(const std::vector<ChipRef>& offer) {
  if (offer.empty()) return false;
  Unit* receiver = nullptr;
  for (Unit* u : _living())
    if (u->player_chip_count() < Unit::MAX_PLAYER_CHIPS) {
      receiver = u;
      break;
    }
  if (!receiver) return false;

  ChipRef best;
  double best_score = -std::numeric_limits<double>::infinity();
  for (const ChipRef& c : offer) {
    if (!c || c->cost > _gm->gold()) continue;
    const double s = chip_score(*c, !_squad_has_behavior(c->behavior));
    // The strict comparison keeps the earlier chip of the offer on a tie.
    if (s > best_score) {
      best_score = s;
      best = c;
    }
  }
  if (!best) return false;
  if (!_gm->spend_gold(best->cost)) return false;
  receiver->add_player_chip(best);
  return best_score > BASELINE_SCORE;
}

void IRShopBot::_ir_upgrade_pass() { sim::buy_cheapest_upgrades(_gm, _arena, MAX_UPGRADES_PER_PASS); }

// Greedy by price: each round looks up the next rank's cost of every talent again, since the last
// purchase changed both the essence and one rank. With 10 essence and next ranks at 3 and 5, the
// one at 3 goes first, leaving 7 for the following round. The record is changed in memory only;
// saving is left to the caller.
int IRShopBot::invest_in(MetaProgress& meta) {
  int bought = 0;
  const std::vector<std::string> ids = TalentLibrary::ids();
  for (int round = 0; round < MAX_TALENT_PURCHASES; ++round) {
    std::string pick;
    int64_t pick_cost = std::numeric_limits<int64_t>::max();
    for (const std::string& id : ids) {
      const int64_t cost = TalentLibrary::next_cost(id, meta.talent_rank(id));
      // A cost of zero or less counts as nothing to buy, which also keeps a talent from being
      // taken for free.
      if (cost <= 0 || cost > meta.essence) continue;
      if (cost < pick_cost) {
        pick_cost = cost;
        pick = id;
      }
    }
    if (pick.empty()) break;
    meta.essence -= pick_cost;
    meta.grant_talent_rank(pick, meta.talent_rank(pick) + 1);
    ++bought;
  }
  return bought;
}

int IRShopBot::_invest_essence_in_talents() {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const int bought = invest_in(*meta);
  // The record is written only when a rank was bought, so a run with too little essence causes no
  // save here.
  if (bought > 0) SaveSystem::save_meta(meta);
  return bought;
}
