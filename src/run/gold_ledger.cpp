/*
 * Keeps the gold balance and the per-shop counters apart: paying never touches a counter, so the
 * caller pairs a spend with the matching register call. Balance changes end in set_amount or
 * spend, and both emit the new balance. What remains of heals and upgrades is derived on demand as
 * cap plus bonus minus used.
 */
#include "run/gold_ledger.h"

#include <algorithm>
#include <climits>
#include <cmath>

void GoldLedger::set_amount(int amount) {
  gold = std::max(0, amount);
  changed.emit(gold);
}

void GoldLedger::add(int amount) {
  // Wide sum so a huge grant cannot wrap the balance negative.
  long long sum = static_cast<long long>(gold) + amount;
  // Clamped before narrowing: 2,000,000,000 plus 200,000,000 stops at 2,147,483,647.
  set_amount(static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX)));
}

bool GoldLedger::spend(int amount) {
  if (amount > gold) return false;
  // A negative price would be a grant in disguise; the balance may only fall here.
  if (amount < 0) return false;
  gold -= amount;
  changed.emit(gold);
  return true;
}

// Only the used count restarts; the free allowance carries over to the next shop.
void GoldLedger::reset_rerolls() { _rerolls_this_shop = 0; }
void GoldLedger::register_reroll() { ++_rerolls_this_shop; }
void GoldLedger::set_free_rerolls_per_shop(int count) { _free_rerolls_per_shop = std::max(0, count); }

int GoldLedger::current_reroll_cost() const {
  if (_rerolls_this_shop < _free_rerolls_per_shop) return 0;
  // Priced by paid rerolls only. With one free reroll the prices run 0, 3, 5, 7.
  return REROLL_COST_BASE + REROLL_COST_STEP * (_rerolls_this_shop - _free_rerolls_per_shop);
}

void GoldLedger::reset_heals() {
  _heals_this_shop = 0;
  _bonus_heals_this_shop = 0;
}
void GoldLedger::register_heal() { ++_heals_this_shop; }
void GoldLedger::unregister_heal() { _heals_this_shop = std::max(0, _heals_this_shop - 1); }
void GoldLedger::grant_bonus_heal(int count) {
  if (count > 0) _bonus_heals_this_shop += count;
}
int GoldLedger::heals_total() const { return HEAL_CAP_PER_SHOP + _bonus_heals_this_shop; }
// Floored at 0 because register_heal does not check the cap.
int GoldLedger::heals_remaining() const { return std::max(0, heals_total() - _heals_this_shop); }

void GoldLedger::reset_upgrades() {
  _upgrades_this_shop = 0;
  _bonus_upgrades_this_shop = 0;
}
void GoldLedger::register_upgrade() { ++_upgrades_this_shop; }
void GoldLedger::unregister_upgrade() { _upgrades_this_shop = std::max(0, _upgrades_this_shop - 1); }
void GoldLedger::grant_bonus_upgrade(int count) {
  if (count > 0) _bonus_upgrades_this_shop += count;
}
int GoldLedger::upgrades_total() const { return UPGRADE_CAP_PER_SHOP + _bonus_upgrades_this_shop; }
int GoldLedger::upgrades_remaining() const {
  return std::max(0, upgrades_total() - _upgrades_this_shop);
}

void GoldLedger::restore_shop_counters(int upgrades_used_val, int rerolls_used_val,
                                       int heals_used_val, int bonus_upgrades_val,
                                       int bonus_heals_val) {
  _upgrades_this_shop = std::max(0, upgrades_used_val);
  _rerolls_this_shop = std::max(0, rerolls_used_val);
  _heals_this_shop = std::max(0, heals_used_val);
  _bonus_upgrades_this_shop = std::max(0, bonus_upgrades_val);
  _bonus_heals_this_shop = std::max(0, bonus_heals_val);
}

int GoldLedger::heal_cost_for_missing(double missing_ratio) {
  // NaN (a unit with no maximum health) heals for free rather than for an undefined price.
  if (!(missing_ratio > 0.0)) return 0;
  double ratio = std::min(missing_ratio, 1.0);
  // The small slack keeps exact multiples (50% -> 4) from rounding up on float noise.
  int cost = static_cast<int>(std::ceil(ratio * MAX_HEAL_COST - 1e-9));
  // A tiny wound can round to 0 after the slack, so the floor keeps it at 1. A ratio of 0.3 gives
  // 2.4 and costs 3.
  return std::max(1, cost);
}

int GoldLedger::wave_income(int wave, int64_t gold_per_wave_offset) {
  // Widened first so the sum cannot overflow int. Wave 5 without offset pays 6 + 2 * 5 = 16; wave
  // 0 counts as wave 1 and pays 8.
  long long w = std::max(1, wave);
  long long sum = GOLD_PER_WAVE_BASE + GOLD_PER_WAVE_SCALE * w + gold_per_wave_offset;
  return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}
