// Gold ledger: balance rules, signal discipline, per-shop counters and the price formulas.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "run/gold_ledger.h"

namespace {

// Checks the gold balance, the counters kept for one shop visit and the static price formulas. The
// probe ties a ledger to a list of the values its changed signal sends, so tests can compare both
// the balance and the exact sequence of announcements. Counter tests use a bare ledger and follow
// the shop's order: ask for the price, register the action, then reset for the next visit.
struct LedgerProbe {
  GoldLedger ledger;
  std::vector<int> emitted;
  LedgerProbe() {
    // The handler captures this, so a probe has to stay where it was built; a copy's ledger would
    // not be tied to the copy's list.
    ledger.changed.connect([this](int v) { emitted.push_back(v); });
  }
};

}  // namespace

TEST(WavesLedger, BalanceNeverNegativeAndSignalsEveryChange) {
  LedgerProbe p;
  p.ledger.set_amount(30);
  p.ledger.add(-100);
  EXPECT_EQ(p.ledger.gold, 0);
  p.ledger.set_amount(0);  // unchanged value still announces itself
  p.ledger.set_amount(-5);
  EXPECT_EQ(p.ledger.gold, 0);
  // Four calls give four signals, each carrying the balance after clamping and not the requested
  // amount.
  EXPECT_EQ(p.emitted, (std::vector<int>{30, 0, 0, 0}));
}

TEST(WavesLedger, SpendExactBalanceSucceedsOneMoreFailsSilently) {
  LedgerProbe p;
  p.ledger.set_amount(12);
  // Drops the signal from the setup so that the list holds only what spend sends.
  p.emitted.clear();
  EXPECT_FALSE(p.ledger.spend(13));
  EXPECT_TRUE(p.emitted.empty());
  EXPECT_EQ(p.ledger.gold, 12);
  // Spending nothing succeeds and still signals the unchanged 12.
  EXPECT_TRUE(p.ledger.spend(0));
  EXPECT_TRUE(p.ledger.spend(12));
  EXPECT_EQ(p.ledger.gold, 0);
  EXPECT_EQ(p.emitted, (std::vector<int>{12, 0}));
}

TEST(WavesLedger, NegativeSpendIsRefusedAndHugeGrantsDoNotWrap) {
  LedgerProbe p;
  p.ledger.set_amount(10);
  // Accepting a negative price would raise the balance, so it counts as a failed purchase.
  EXPECT_FALSE(p.ledger.spend(-50));
  EXPECT_EQ(p.ledger.gold, 10);
  // 10 + INT_MAX does not fit an int, so the sum has to stop at the maximum.
  p.ledger.add(INT_MAX);
  EXPECT_EQ(p.ledger.gold, INT_MAX);
}

TEST(WavesLedger, RerollPricesWithAndWithoutFreeRerolls) {
  struct Case {
    int free;
    std::vector<int> prices;
  };
  // Free rerolls cost 0, then the price starts at 3 and rises by 2 per paid reroll; with one free,
  // the fourth costs 3 + 2 x 2 = 7.
  const Case cases[] = {
      {0, {3, 5, 7, 9}},
      {1, {0, 3, 5, 7}},
      {2, {0, 0, 3, 5}},
      {-3, {3, 5, 7, 9}},  // stored as 0
  };
  for (const Case& c : cases) {
    GoldLedger l;
    l.set_free_rerolls_per_shop(c.free);
    std::vector<int> got;
    for (size_t i = 0; i < c.prices.size(); ++i) {
      got.push_back(l.current_reroll_cost());
      l.register_reroll();
    }
    EXPECT_EQ(got, c.prices) << "free rerolls " << c.free;
    l.reset_rerolls();
    // A reset clears the used count but keeps the free allowance, so the first price returns.
    EXPECT_EQ(l.current_reroll_cost(), c.prices.front()) << "after reset, free " << c.free;
  }
}

TEST(WavesLedger, HealAndUpgradeCapsWithBonusesAndRefunds) {
  GoldLedger l;
  l.grant_bonus_heal();
  l.grant_bonus_heal();
  l.grant_bonus_heal(0);
  l.grant_bonus_heal(-2);
  // Base 3 plus two grants of one; grants of zero or less are ignored. A reset later removes the
  // bonus together with the use.
  EXPECT_EQ(l.heals_total(), 5);
  l.register_heal();
  EXPECT_EQ(l.heals_remaining(), 4);
  l.reset_heals();
  EXPECT_EQ(l.heals_total(), 3);
  EXPECT_EQ(l.heals_remaining(), 3);

  l.unregister_upgrade();
  EXPECT_EQ(l.upgrades_used(), 0);
  EXPECT_EQ(l.upgrades_remaining(), GoldLedger::UPGRADE_CAP_PER_SHOP);
  l.register_upgrade();
  l.register_upgrade();
  EXPECT_EQ(l.upgrades_remaining(), 0);  // never below 0
  l.grant_bonus_upgrade(2);
  EXPECT_EQ(l.upgrades_total(), 3);
  // The used count kept both upgrades although the cap was 1, so after the bonus 3 - 2 leaves one.
  EXPECT_EQ(l.upgrades_remaining(), 1);
}

TEST(WavesLedger, RestoreShopCountersInSaveOrder) {
  GoldLedger l;
  l.set_free_rerolls_per_shop(1);
  // The order is upgrades, rerolls, heals, bonus upgrades, bonus heals; the free reroll allowance
  // is set separately and survives.
  l.restore_shop_counters(1, 2, 3, 0, 1);
  EXPECT_EQ(l.upgrades_used(), 1);
  EXPECT_EQ(l.rerolls_used(), 2);
  EXPECT_EQ(l.heals_used(), 3);
  EXPECT_EQ(l.bonus_upgrades(), 0);
  EXPECT_EQ(l.bonus_heals(), 1);
  EXPECT_EQ(l.heals_remaining(), 1);
  EXPECT_EQ(l.free_rerolls_per_shop(), 1);
  EXPECT_EQ(l.current_reroll_cost(), 3 + 2 * (2 - 1));

  l.restore_shop_counters(-1, -2, -3, -4, -5);
  EXPECT_EQ(l.upgrades_used() + l.rerolls_used() + l.heals_used() + l.bonus_upgrades() +
                l.bonus_heals(),
            0);
}

TEST(WavesLedger, HealCostTable) {
  struct Case {
    double ratio;
    int cost;
  };
  // The cost is the missing share times 8, rounded up and held within 0 to 8: 0.3 gives 2.4, so 3,
  // and 0.51 gives 4.08, so 5.
  const Case cases[] = {{0.0, 0}, {-0.2, 0}, {0.001, 1}, {0.05, 1}, {0.125, 1}, {0.3, 3},
                        {0.5, 4}, {0.51, 5}, {0.75, 6}, {0.999, 8}, {1.0, 8},   {1.7, 8}};
  for (const Case& c : cases)
    EXPECT_EQ(GoldLedger::heal_cost_for_missing(c.ratio), c.cost) << "ratio " << c.ratio;
  EXPECT_EQ(GoldLedger::heal_cost_for_missing(std::nan("")), 0);
  // Exact multiples computed from real health values do not round up on float noise.
  EXPECT_EQ(GoldLedger::heal_cost_for_missing(30.0 / 80.0), 3);
  EXPECT_EQ(GoldLedger::heal_cost_for_missing(70.0 / 80.0), 7);
}

TEST(WavesLedger, WaveIncomeTable) {
  struct Case {
    int wave;
    int offset;
    int income;
  };
  // Income is 6 + 2 x wave plus the offset, with the wave raised to at least 1 and the sum to at
  // least 0: wave 5 with offset 3 pays 16 + 3 = 19.
  const Case cases[] = {{1, 0, 8},   {10, 0, 26}, {30, 0, 66}, {0, 0, 8},  {-4, 0, 8},
                        {1, -1, 7},  {5, 3, 19},  {1, -8, 0},  {1, -50, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(GoldLedger::wave_income(c.wave, c.offset), c.income)
        << "wave " << c.wave << " offset " << c.offset;
  // A negative sum pays nothing and never lowers the balance.
  GoldLedger l;
  l.set_amount(20);
  l.add(GoldLedger::wave_income(1, -50));
  EXPECT_EQ(l.gold, 20);
}
