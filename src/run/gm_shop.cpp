// Run controller: the shop between waves. The opening sequence that settles the wave just
// ended (achievements, statistics, veteran experience, revival, income, essence), the chip
// offer with rerolls, refills and restores, and the heal and veteran-level services.
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_veteran.h"
#include "data/achievements.h"
#include "data/ascension_library.h"
#include "data/chip_library.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "run/gold_ledger.h"
#include "run/tutorial_config.h"
#include "run/wave_queue.h"

namespace {

// Runs the shop phase between waves. _open_shop settles the finished wave in a fixed order, then
// rolls an offer, enters the phase, saves and signals. The offer functions draw from one filtered
// chip pool, change _current_shop_offer and save the slot after each change, while the paid
// services act on a live unit and charge gold. The ledger holds the use counts, and most player
// actions are refused outside the shop phase. Helpers here shuffle a list in place with the global
// generator, filter chips and build one unlock row.
template <class T>
void shuffle_global(std::vector<T>& list) {
  eng::Rng& rng = eng::global_rng();
  for (int i = static_cast<int>(list.size()) - 1; i > 0; --i) {
    const int j = static_cast<int>(rng.randi_range(0, i));
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

// Reads the chip without a null test, so the caller must rule out null first, as
// _eligible_shop_chips does.
bool is_excluded_from_rolls(const ChipRef& c) {
  for (Behavior b : GameManager::SHOP_ROLL_EXCLUDE_BEHAVIORS)
    if (c->behavior == b) return true;
  return false;
}

// Built by hand for the award list that _apply_boss_wave_shop_bonus extends. The trigger value
// shares its constant with the test there, but the chapter numbers in the text are fixed and must
// be changed by hand if that wave moves.
UnlockDef ir_early_unlock_row() {
  UnlockDef row;
  row.id = "infinite_run_unlocked";
  row.display_name = "Infinite Run";
  row.description =
      "Chapter 3 cleared - Infinite Run is unlocked early. Find it from the Main Menu whenever "
      "you're ready; Campaign still has 2 chapters left with more units and skills to unlock.";
  row.trigger_kind = "campaign_wave";
  row.trigger_value = GameManager::IR_EARLY_UNLOCK_CAMPAIGN_WAVE;
  row.skip_cross_mode_note = true;
  return row;
}

}  // namespace

// ---- Opening ----

void GameManager::_open_shop() {
  Arena* ar = arena();
  // Taken before _revive_dead_slots runs, since a revived hero would hide the wipe. Later steps
  // use it to withhold income, essence and clear-time achievements, and abandon_run reads the
  // stored flag.
  const bool recovery = !_any_player_alive();
  _shop_is_wipe_recovery = recovery;
  if constexpr (SHOP_DEBUG)
    eng::print_line("[SHOP-DBG][mgr] open wave=%d recovery=%d gold=%d", _current_wave,
                    recovery ? 1 : 0, _gold);

  AchievementContext ctx;
  ctx.is_campaign = _config->is_campaign();
  ctx.wipe_recovery_shop = recovery;
  ctx.loadout_size = static_cast<int>(_player_loadout.size());
  ctx.squad_spans_all_four_eras = _squad_spans_all_four_eras();
  if (ar) {
    ctx.hero_died_this_wave = ar->hero_died_this_wave;
    ctx.hero_died_this_run = ar->hero_died_this_run;
    ctx.hero_poisoned_this_wave = ar->hero_poisoned_this_wave;
  }

  // Clear-time achievements.
  if (!recovery) {
    MetaProgressRef meta = SaveSystem::ensure_meta();
    if (!AchievementLibrary::grant_for_shop_open(meta.get(), ctx).empty())
      SaveSystem::save_meta(meta);
  }

  // A cleared failed wave ends the retry.
  if (_current_wave == _last_failed_wave) _clear_retry_state();
  _last_retry_bonus_gold = 0;

  // Statistics and defeated kinds.
  if (!recovery) {
    _run_stats->fold_in_snapshot(_telemetry->snapshot());
    if (!_telemetry->enemies_killed_this_wave.empty()) {
      ctx.enemy_kinds_killed = _telemetry->enemies_killed_this_wave;
      MetaProgressRef meta = SaveSystem::ensure_meta();
      // The kinds reach the file with the next save of the record when nothing was granted.
      if (!AchievementLibrary::grant_for_wave_kills(meta.get(), ctx).empty())
        SaveSystem::save_meta(meta);
    }
  }

  // Comes before the revival, so heroes who fell in the wave are passed over and earn no
  // experience for it.
  if (_veterancy_active) _grant_vet_xp();
  _revive_dead_slots();
  if (!recovery) _grant_wave_income();

  // The counters are reset before the boss-wave bonus is granted; the other way round, the reset
  // would wipe the extra heal and upgrade.
  _ledger->reset_rerolls();
  _ledger->reset_heals();
  _ledger->reset_upgrades();
  _apply_boss_wave_shop_bonus();

  if (!recovery) _bank_per_wave_essence();

  // Covers a wave that was cleared with some player unit alive but no loadout hero. It is tested
  // after revival and income, since either may still save the run. A recovery shop skips it
  // because _resolve_wipe_outcome has already compared gold with the recruit price.
  if (!recovery && !_any_loadout_hero_alive() && _gold < recruit_cost_for(_current_wave)) {
    _end_battle(false);
    return;
  }

  _current_shop_offer = _roll_chip_offer(effective_offer_count());
  _maybe_force_anchor_breaker_offer();
  // The offer and the phase are in place before the save and the signal, so both work from the
  // opened shop.
  set_phase(Phase::SHOP);
  _save_run_slot();
  shop_opened.emit(_current_wave, _current_shop_offer);
}

void GameManager::_clear_retry_state() {
  _retry_count = 0;
  // Stands for no failed wave: it lies outside the wave numbers, so the comparison in _open_shop
  // cannot match it.
  _last_failed_wave = -99;
  _retry_bonus_applied_for_failure = false;
  _retry_revive_applied_for_failure = false;
  _resilience_stacks = 0;
  _pending_resilience_retry = false;
  _shop_action_taken = false;
  _resilience_active = false;
  _resilience_mult = 1.0;
}

void GameManager::_grant_wave_income() {
  const int income = GoldLedger::wave_income(_current_wave, _config->gold_per_wave_offset);
  // The configured offset may bring income down to zero or below; gold is then left alone, not
  // reduced.
  if (income > 0) add_gold(income);
}

void GameManager::_grant_vet_xp() {
  Arena* ar = arena();
  if (!ar) return;
  // Adds up kills per loadout slot, including those made through summons, because several
  // telemetry rows may share a slot.
  std::map<int, int> kills_by_slot;
  for (const auto& row : _telemetry->snapshot().rows)
    if (row) kills_by_slot[row->slot] += row->kills + row->kills_via_summons;
  for (Unit* u : live_squad()) {
    if (u->hp <= 0.0) continue;
    const int slot = static_cast<int>(u->loadout_slot);
    // One point for surviving and one more for any kill at all: 0 kills give 1, while 1 kill and 7
    // kills both give 2.
    const int gain = 1 + (kills_by_slot[slot] > 0 ? 1 : 0);
    const int64_t old_level = u->vet_level;
    grant_vet_xp(*u, gain);
    apply_vet_bonuses(*u);
    if (slot < static_cast<int>(_player_loadout.size())) {
      // The loadout entry keeps its own copy of the progress, so it must follow each change to the
      // unit.
      LoadoutEntry& e = _player_loadout[static_cast<size_t>(slot)];
      e.vet_level = static_cast<int>(u->vet_level);
      e.vet_xp = static_cast<int>(u->vet_xp);
      e.vet_peak_level = static_cast<int>(u->vet_peak_level);
    }
    if (u->vet_level > old_level) {
      const std::string title = vet_title_for(u->vet_level);
      // Several levels can share a title, so a level gained within the same rank stays silent.
      if (title != vet_title_for(old_level)) vet_rank_up.emit(u->display_name, title);
    }
  }
}

void GameManager::_apply_boss_wave_shop_bonus() {
  if (!_config->is_campaign()) return;
  const auto& boss_waves = WaveQueue::CAMPAIGN_BOSS_WAVES;
  if (std::find(std::begin(boss_waves), std::end(boss_waves), _current_wave) == std::end(boss_waves))
    return;
  _ledger->grant_bonus_heal();
  _ledger->grant_bonus_upgrade();

  MetaProgressRef meta = SaveSystem::ensure_meta();
  AchievementContext ctx;
  ctx.is_campaign = true;
  if (Arena* ar = arena()) ctx.hero_died_this_wave = ar->hero_died_this_wave;
  bool changed = !AchievementLibrary::grant_for_campaign_boss_wave(meta.get(), _current_wave, ctx).empty();
  // The flag in the saved record makes this a one-time award, even when later campaigns clear the
  // same wave. The result of grant_now can be ignored because changed is set anyway.
  if (_current_wave == IR_EARLY_UNLOCK_CAMPAIGN_WAVE && !meta->ir_early_unlocked) {
    meta->ir_early_unlocked = true;
    AchievementLibrary::grant_now(meta, "into_the_rift");
    _last_unlocks_awarded.push_back(ir_early_unlock_row());
    changed = true;
  }
  if (changed) SaveSystem::save_meta(meta);
}

// ---- Essence ----

int64_t GameManager::_compute_essence_target(int waves_cleared) const {
  // Returns the essence due for the whole run up to this wave, not for one wave, so callers
  // subtract what is already banked. Suppose 1.5 per wave: 7 waves give 10.5, cut to 10 before
  // bonuses and the multiplier.
  if (waves_cleared <= 0) return 0;
  const int64_t per_wave =
      static_cast<int64_t>(std::floor(waves_cleared * ESSENCE_PER_WAVE_CLEARED));
  int64_t bonus = 0;
  // Compares with the best wave from before the run, because _bank_per_wave_essence raises
  // highest_wave_reached before it asks for the target. For a bonus at wave 10, an earlier best of
  // 9 still pays and a best of 10 does not.
  for (const EssenceBonus& b : ESSENCE_FIRST_CLEAR_BONUSES)
    if (waves_cleared >= b.wave && _meta_run_prev_high < b.wave) bonus += b.bonus;
  const double mult = _meta_run_modifiers.essence_yield_mult * (_config ? _config->essence_mult : 1.0);
  // A hair of slack so products that are whole in decimals stay whole.
  return static_cast<int64_t>(std::floor((per_wave + bonus) * mult + 1e-9));
}

// Pays meta progress at each cleared wave, so it is kept whatever happens later in the run. The
// steps collect their effect in changed, and the record is written at most once, at the end.
void GameManager::_bank_per_wave_essence() {
  if (!_config->apply_meta) return;
  MetaProgressRef meta = _meta_record();
  const int w = std::max(0, _current_wave);
  bool changed = false;
  if (w > meta->highest_wave_reached) {
    meta->highest_wave_reached = w;
    changed = true;
  }
  // Needs the raised highest wave from above, or an unlock tied to this wave would come one shop
  // late.
  for (const UnlockDef& row : UnlockLibrary::check_and_grant(meta)) {
    _last_unlocks_awarded.push_back(row);
    changed = true;
  }
  const int64_t tier = _config->selected_ascension_tier;
  if (_config->standalone_squad_run) {
    if (w > meta->best_squad_run_wave) {
      meta->best_squad_run_wave = w;
      meta->best_squad_run_squad = capture_live_loadout();
      changed = true;
    }
  } else {
    auto it = meta->best_ir_wave_per_tier.find(tier);
    const int64_t best = it == meta->best_ir_wave_per_tier.end() ? 0 : it->second;
    if (w > best) {
      meta->best_ir_wave_per_tier[tier] = w;
      changed = true;
    }
    // The wave test comes first, so the tier is marked only once its clear wave is reached. The
    // result of the call then tells whether a save is needed.
    if (w >= AscensionLibrary::clear_wave_for_tier(tier) && meta->mark_ascension_cleared(tier))
      changed = true;
  }
  const int64_t target = _compute_essence_target(w);
  // Only the difference is paid: with 6 banked and a target of 9, 3 are added. An equal or lower
  // target changes nothing. Lifetime earnings are credited later, in _grant_meta_for_run.
  if (target > _essence_banked_this_run) {
    meta->essence += target - _essence_banked_this_run;
    _essence_banked_this_run = target;
    changed = true;
  }
  if (!AchievementLibrary::check_and_grant(meta).empty()) changed = true;
  if constexpr (SHOP_DEBUG)
    eng::print_line("[SHOP-DBG][mgr] essence banked=%lld target=%lld",
                    static_cast<long long>(_essence_banked_this_run), static_cast<long long>(target));
  if (changed) SaveSystem::save_meta(meta);
}

bool GameManager::_squad_spans_all_four_eras() const {
  static const char* const ERAS[] = {"Prehistoric", "Medieval", "Undead", "Modern"};
  std::set<std::string> factions;
  for (size_t i = 0; i < _player_loadout.size(); ++i) {
    const Unit* hero = _find_player_unit_by_slot(static_cast<int>(i));
    // Prefers the live hero's definition, but a summoned unit found in the slot does not count and
    // the loadout entry is used instead.
    const std::string def_id = (hero && !hero->is_summoned()) ? hero->def_id : _player_loadout[i].def_id;
    if (UnitDefRef def = UnitCatalog::get_by_id(def_id)) factions.insert(def->faction);
  }
  // Every listed era must be present. A definition carries a single faction, so fewer than four
  // heroes can never pass.
  for (const char* era : ERAS)
    if (!factions.count(era)) return false;
  return true;
}

// ---- Offers ----

int GameManager::effective_offer_count() const {
  // The penalty cannot empty the shop: with a base count of 5, a penalty of 2 leaves 3 chips and a
  // penalty of 9 still leaves 1.
  const int64_t penalty = _config ? _config->shop_offer_penalty : 0;
  return static_cast<int>(std::max<int64_t>(1, SHOP_OFFER_COUNT - penalty));
}

std::vector<ChipRef> GameManager::_eligible_shop_chips(const MetaProgress* meta) const {
  std::vector<ChipRef> out;
  for (const ChipRef& c : ChipLibrary::all()) {
    if (!c || is_excluded_from_rolls(c)) continue;
    if (!ChipLibrary::is_available_chip(c, meta)) continue;
    out.push_back(c);
  }
  return out;
}

std::vector<ChipRef> GameManager::_roll_chip_offer(int count) const {
  MetaProgressRef meta =
      (_config && _config->apply_meta && _meta_for_run) ? _meta_for_run : SaveSystem::ensure_meta();
  std::vector<ChipRef> pool = _eligible_shop_chips(meta.get());
  // Shuffling the whole pool and keeping its front draws without putting back, so no pool entry is
  // offered twice. A pool smaller than the count gives a shorter offer.
  shuffle_global(pool);
  if (static_cast<int>(pool.size()) > count) pool.resize(static_cast<size_t>(std::max(0, count)));
  return pool;
}

// In the shop just before the final campaign wave, makes sure that a chip with the
// TARGET_RIFT_ANCHOR behavior is on offer. It has to run again after each roll or refill, since
// either may remove that chip.
void GameManager::_maybe_force_anchor_breaker_offer() {
  if (!_config->is_campaign() || _current_wave != FINAL_CAMPAIGN_WAVE - 1) return;
  // Also protects the modulo below, which would divide by zero on an empty offer.
  if (_current_shop_offer.empty()) return;
  for (const ChipRef& c : _current_shop_offer)
    if (c && c->behavior == Behavior::TARGET_RIFT_ANCHOR) return;
  ChipRef breaker = ChipLibrary::find_by_behavior(Behavior::TARGET_RIFT_ANCHOR);
  if (!breaker) return;
  // Draws from the controller's own generator, while the shuffles use the global one.
  const size_t idx = _rng.randi() % _current_shop_offer.size();
  _current_shop_offer[idx] = breaker;
}

int GameManager::current_reroll_cost() const {
  const int base = _ledger->current_reroll_cost();
  // Rounds up, so a fractional price never favors the player: a base of 3 at 1.5 is 4.5 and costs
  // 5.
  if (!_config || _config->reroll_cost_mult == 1.0) return base;
  // Slack against products such as 3 x 2.0 landing a hair above a whole number.
  return static_cast<int>(std::ceil(base * _config->reroll_cost_mult - 1e-9));
}

std::vector<ChipRef> GameManager::reroll_shop_offer() {
  if (_phase != Phase::SHOP) return {};
  // Payment comes first, and without enough gold the old offer stays. The reroll is registered
  // only afterwards, because the ledger's count feeds the price.
  if (!spend_gold(current_reroll_cost())) return {};
  _ledger->register_reroll();
  _current_shop_offer = _roll_chip_offer(effective_offer_count());
  _maybe_force_anchor_breaker_offer();
  _save_run_slot();
  shop_offer_rerolled.emit(_current_shop_offer);
  return _current_shop_offer;
}

// Refills one slot at no charge. A null result means that nothing was changed.
ChipRef GameManager::replace_offer_slot(int slot_idx) {
  if (_phase != Phase::SHOP) return nullptr;
  if (slot_idx < 0 || slot_idx >= static_cast<int>(_current_shop_offer.size())) return nullptr;
  // Holds the names in the other slots so the refill cannot duplicate them. The slot's own chip is
  // left out of the set and may therefore be drawn again.
  std::set<std::string> others;
  for (size_t i = 0; i < _current_shop_offer.size(); ++i)
    if (static_cast<int>(i) != slot_idx && _current_shop_offer[i])
      others.insert(_current_shop_offer[i]->chip_name);
  MetaProgressRef meta =
      (_config->apply_meta && _meta_for_run) ? _meta_for_run : SaveSystem::ensure_meta();
  std::vector<ChipRef> pool;
  for (const ChipRef& c : _eligible_shop_chips(meta.get()))
    if (!others.count(c->chip_name)) pool.push_back(c);
  if (pool.empty()) return nullptr;
  shuffle_global(pool);
  _current_shop_offer[static_cast<size_t>(slot_idx)] = pool.front();
  _maybe_force_anchor_breaker_offer();
  _save_run_slot();
  shop_offer_rerolled.emit(_current_shop_offer);
  // Read back from the offer instead of the pool, because the forced chip may have landed in this
  // very slot.
  return _current_shop_offer[static_cast<size_t>(slot_idx)];
}

// Puts a given chip into a slot without a roll, a charge or the forced-chip check. A null chip or
// a bad index leaves the offer as it was.
void GameManager::restore_offer_slot(int slot_idx, const ChipRef& chip) {
  if (_phase != Phase::SHOP || !chip) return;
  if (slot_idx < 0 || slot_idx >= static_cast<int>(_current_shop_offer.size())) return;
  _current_shop_offer[static_cast<size_t>(slot_idx)] = chip;
  _save_run_slot();
  shop_offer_rerolled.emit(_current_shop_offer);
}

// Lets a caller save after actions such as buy_heal and buy_vet_level, which do not call
// _save_run_slot themselves.
void GameManager::checkpoint_shop_state() {
  if (_phase == Phase::SHOP) _save_run_slot();
}

// ---- Services ----

int GameManager::heal_cost_for(const Unit* u) const {
  // Zero means that no heal is for sale, whether the unit is missing, dead or at full health.
  // buy_heal relies on this and refuses such a price.
  if (!u || u->is_queued_for_deletion() || u->max_hp <= 0.0 || u->hp <= 0.0 || u->hp >= u->max_hp)
    return 0;
  // The price follows the missing share of health, not the points: 30 of 120 gives 90 / 120 =
  // 0.75.
  return GoldLedger::heal_cost_for_missing((u->max_hp - u->hp) / u->max_hp);
}

int GameManager::heals_remaining() const { return _ledger->heals_remaining(); }
int GameManager::heals_total() const { return _ledger->heals_total(); }
// Returns the use only; the gold is not handed back here.
void GameManager::refund_heal_slot() { _ledger->unregister_heal(); }
int GameManager::upgrades_remaining() const { return _ledger->upgrades_remaining(); }
int GameManager::upgrades_total() const { return _ledger->upgrades_total(); }
void GameManager::register_upgrade() { _ledger->register_upgrade(); }
void GameManager::refund_upgrade_slot() { _ledger->unregister_upgrade(); }

bool GameManager::buy_heal(Unit* u) {
  if (_phase != Phase::SHOP) return false;
  if (!u || u->is_queued_for_deletion() || u->hp <= 0.0) return false;
  if (u->hp >= u->max_hp) return false;
  if (_ledger->heals_remaining() <= 0) return false;
  // Priced before healing, since the cost depends on the health still missing.
  const int price = heal_cost_for(u);
  if (price <= 0 || price > _gold) return false;
  const double missing = u->max_hp - u->hp;
  // The multiplier can weaken a heal but not lift it past full: with 40 missing, 0.5 restores 20
  // and 1.5 still restores 40. The price does not depend on it.
  const double amount = std::min(missing * _config->healing_mult, missing);
  if constexpr (SHOP_DEBUG)
    eng::print_line("[SHOP-DBG][mgr] heal %s %.1f/%.1f +%.1f for %d", u->def_id.c_str(), u->hp,
                    u->max_hp, amount, price);
  u->heal(amount);
  _ledger->register_heal();
  // The result needs no check, because the price was compared with the gold above.
  spend_gold(price);
  return true;
}

int GameManager::vet_levelup_cost_for(const Unit* u) const {
  // Levels are sold in IR only. As with heals, zero means not for sale, which also covers null,
  // dead and fully leveled units.
  if (!_config || !_config->is_ir()) return 0;
  if (!u || u->is_queued_for_deletion() || u->hp <= 0.0) return 0;
  if (u->vet_level >= Unit::VET_MAX_LEVEL) return 0;
  // Grows by a fixed step per level: with a base of 10 and a step of 5, a level 2 unit pays 20.
  return VET_LEVELUP_BASE_COST + VET_LEVELUP_COST_PER_LEVEL * static_cast<int>(u->vet_level);
}

bool GameManager::buy_vet_level(Unit* u) {
  if (_phase != Phase::SHOP) return false;
  // This call also filters out a null unit by pricing it at zero, so the lines below may use the
  // pointer.
  const int price = vet_levelup_cost_for(u);
  if (price <= 0 || price > _gold) return false;
  // Grants just what is missing to the next level, so experience already earned counts: if that
  // level needs 12 and the unit has 9, it receives 3.
  const int64_t xp = std::max<int64_t>(0, vet_xp_for_level(u->vet_level + 1) - u->vet_xp);
  grant_vet_xp(*u, xp);
  apply_vet_bonuses(*u);
  spend_gold(price);
  return true;
}
