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

namespace {

constexpr Money kCent = kMoneyUnit / 100;

TEST(StatementBalance, APartSaysItsDifferenceAndWhereItBreaks) {
  StatementPart part;
  part.account = "DE02";
  part.opening = StatementBalance{1000 * kMoneyUnit, std::nullopt};
  part.closing = StatementBalance{2937 * kMoneyUnit + 46 * kCent, std::nullopt};
  PartRows rows;
  rows.amounts = {-1234 * kCent, -5010 * kCent};  // the 1,999.90 of the statement lost
  rows.balances = {std::nullopt, std::nullopt};
  rows.lines = {19, 45};
  std::string why;
  EXPECT_FALSE(CheckPartAddsUp(part, rows, {{2026, 1, 5}, {2026, 1, 31}}, &why));
  EXPECT_EQ(why,
            "the statement of DE02 does not add up: closing 2,937.46 minus opening 1,000.00 is 1,937.46, its rows "
            "add up to -62.44: a difference of 1,999.90 (its rows start at line 19)");

  // Running balances, newest row first as the days show; the second row's
  // balance is off by a cent.
  StatementPart csv;
  PartRows running;
  running.amounts = {-10 * kMoneyUnit, 500 * kMoneyUnit, -100 * kMoneyUnit};
  running.balances = {1390 * kMoneyUnit, 1400 * kMoneyUnit + kCent, 900 * kMoneyUnit};
  running.lines = {2, 3, 4};
  const std::vector<StatementDate> newest_first = {{2026, 3, 9}, {2026, 3, 5}, {2026, 3, 1}};
  EXPECT_FALSE(CheckPartAddsUp(csv, running, newest_first, &why));
  EXPECT_EQ(why, "the statement does not add up: the balance 1,400.01 at line 3 does not follow from the one "
                 "before: a difference of 0.01");
  running.balances[1] = 1400 * kMoneyUnit;
  EXPECT_TRUE(CheckPartAddsUp(csv, running, newest_first, &why)) << why;
  // Rows of one day: either order may hold.
  EXPECT_TRUE(CheckPartAddsUp(csv, running, {{2026, 3, 1}, {2026, 3, 1}, {2026, 3, 1}}, &why)) << why;
  // A closing balance that is not the newest running balance.
  csv.closing = StatementBalance{1391 * kMoneyUnit, std::nullopt};
  EXPECT_FALSE(CheckPartAddsUp(csv, running, newest_first, &why));
  EXPECT_EQ(why, "the statement does not add up: its last running balance 1,390.00 is not its closing balance "
                 "1,391.00: a difference of 1.00");
}

TEST(StatementBalance, WideAmountsAreWrittenWhole) {
  EXPECT_EQ(WideAmountText(0), "0.00");
  EXPECT_EQ(WideAmountText(-5), "-0.0005");
  EXPECT_EQ(WideAmountText(static_cast<__int128>(std::numeric_limits<Money>::min()) * 4),
            "-3,689,348,814,741,910.3232");
}

}  // namespace
