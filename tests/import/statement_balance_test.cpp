// A statement adds up when closing minus opening is the sum of its rows and
// each running balance follows from the one before.
#include <gtest/gtest.h>

#include <limits>

#include "import/statement_balance.h"

namespace {

TEST(StatementBalance, TotalsAddUpOrGiveWhatTheRowsLack) {
  EXPECT_TRUE(CheckTotals({-123400, 19999000, -501000}, 10000000, 29374600).adds_up);
  // A deposit of 1,999.90 lost on the way.
  const TotalsCheck lost = CheckTotals({-123400, -501000}, 10000000, 29374600);
  EXPECT_FALSE(lost.adds_up);
  EXPECT_EQ(lost.difference, 19999000);
  EXPECT_TRUE(CheckTotals({}, 5, 5).adds_up);
}

TEST(StatementBalance, TotalsOfExtremeAmountsDoNotWrap) {
  const Money max = std::numeric_limits<Money>::max();
  const TotalsCheck check = CheckTotals({max, max}, 0, max);
  EXPECT_FALSE(check.adds_up);
  EXPECT_EQ(check.difference, -static_cast<__int128>(max));
  EXPECT_TRUE(CheckTotals({max, -max}, std::numeric_limits<Money>::min(), std::numeric_limits<Money>::min()).adds_up);
}

TEST(StatementBalance, RunningBalancesOldestFirstNameTheFirstBreak) {
  const std::vector<Money> amounts = {-100, 500, -50, 20};
  EXPECT_FALSE(CheckRunningBalances(amounts, {900, 1400, 1350, 1370}, RowOrder::kOldestFirst, 1000));
  // The third balance is 10 off: that row breaks, not the ones after it.
  const auto broken = CheckRunningBalances(amounts, {900, 1400, 1360, 1380}, RowOrder::kOldestFirst, 1000);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->row, 2u);
  EXPECT_EQ(broken->difference, 10);
  // Against the opening balance, the first row already breaks.
  const auto first = CheckRunningBalances(amounts, {900, 1400, 1350, 1370}, RowOrder::kOldestFirst, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->row, 0u);
  EXPECT_EQ(first->difference, 1000);
}

TEST(StatementBalance, RunningBalancesNewestFirstAndRowsWithoutABalance) {
  // Newest on top, as bank web exports list them: 1370 after +20 after 1350...
  const std::vector<Money> amounts = {20, -50, 500, -100};
  EXPECT_FALSE(CheckRunningBalances(amounts, {1370, 1350, 1400, 900}, RowOrder::kNewestFirst, std::nullopt));
  const auto broken = CheckRunningBalances(amounts, {1370, 1350, 1401, 900}, RowOrder::kNewestFirst, std::nullopt);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->row, 2u);
  EXPECT_EQ(broken->difference, 1);
  // A row without a balance: the next balance takes up its amount.
  EXPECT_FALSE(CheckRunningBalances(amounts, {1370, std::nullopt, 1400, 900}, RowOrder::kNewestFirst, 1000));
  const auto gap = CheckRunningBalances(amounts, {1300, std::nullopt, 1400, 900}, RowOrder::kNewestFirst, 1000);
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->row, 0u);
  EXPECT_EQ(gap->difference, -70);
}

}  // namespace
