// A run's gold balance and the per-shop purchase counters (rerolls with free ones, heals and
// chip upgrades with caps that boss waves can raise), plus the economy's tuning constants and
// the heal-price formula. The run controller owns one ledger for its whole life and is the
// only one that changes it.
#pragma once
#include <cstdint>

#include "engine/core/signal.h"

class GoldLedger {
 public:
  static constexpr int STARTING_GOLD = 16;
  static constexpr int GOLD_PER_KILL = 1;
  static constexpr int GOLD_PER_WAVE_BASE = 6;
  static constexpr int GOLD_PER_WAVE_SCALE = 2;
  static constexpr int MAX_HEAL_COST = 8;
  static constexpr int HEAL_CAP_PER_SHOP = 3;
  static constexpr int REROLL_COST_BASE = 3;
  static constexpr int REROLL_COST_STEP = 2;
  static constexpr int UPGRADE_CAP_PER_SHOP = 1;

  // The balance; never negative. Change it only through the operations below.
  int gold = 0;

  // New balance, after every set_amount, add and successful spend (even when unchanged).
  eng::Signal<int> changed;

  // ---- Balance ----
  void set_amount(int amount);  // below 0 becomes 0
  void add(int amount);         // a negative amount stops at 0
  // False (and nothing changes, no signal) when the amount exceeds the balance.
  bool spend(int amount);

  // ---- Rerolls ----
  void reset_rerolls();
  void register_reroll();
  void set_free_rerolls_per_shop(int count);
  int free_rerolls_per_shop() const { return _free_rerolls_per_shop; }
  // Price of the next reroll of this shop before the run's reroll multiplier.
  int current_reroll_cost() const;

  // ---- Heals ----
  void reset_heals();  // used and bonus
  void register_heal();
  void unregister_heal();  // refund of an undone purchase; not below 0
  void grant_bonus_heal(int count = 1);
  int heals_total() const;
  int heals_remaining() const;

  // ---- Upgrades ----
  void reset_upgrades();
  void register_upgrade();
  void unregister_upgrade();
  void grant_bonus_upgrade(int count = 1);
  int upgrades_total() const;
  int upgrades_remaining() const;

  // ---- Counters for the run save ----
  int upgrades_used() const { return _upgrades_this_shop; }
  int rerolls_used() const { return _rerolls_this_shop; }
  int heals_used() const { return _heals_this_shop; }
  int bonus_upgrades() const { return _bonus_upgrades_this_shop; }
  int bonus_heals() const { return _bonus_heals_this_shop; }
  // Each value raised to 0 when negative; the free-reroll count is left alone.
  void restore_shop_counters(int upgrades_used_val, int rerolls_used_val, int heals_used_val,
                             int bonus_upgrades_val, int bonus_heals_val);

  // Price of healing a unit missing this fraction of its health: 0 for none, else the
  // fraction of MAX_HEAL_COST rounded up, at least 1.
  static int heal_cost_for_missing(double missing_ratio);
  // Income after clearing `wave`: base + scale * max(wave, 1) + offset, never below 0.
  static int wave_income(int wave, int64_t gold_per_wave_offset = 0);

 private:
  int _rerolls_this_shop = 0;
  int _free_rerolls_per_shop = 0;
  int _heals_this_shop = 0;
  int _bonus_heals_this_shop = 0;
  int _upgrades_this_shop = 0;
  int _bonus_upgrades_this_shop = 0;
};
