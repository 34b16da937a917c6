// Whether a statement adds up: its closing balance minus its opening one
// must be the sum of its rows, and each running balance must follow from
// the one before by the row's amount. A row lost between the bank and the
// ledger shows here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/money.h"
#include "import/statement.h"

/// The outcome of the totals check.
struct TotalsCheck {
  bool adds_up = false;
  /// (closing - opening) - sum of the rows: what the rows lack (a missing
  /// deposit gives a positive difference). Wide, as the sum may leave the
  /// 64-bit range.
  __int128 difference = 0;
};

/// Closing minus opening against the sum of the amounts.
TotalsCheck CheckTotals(const std::vector<Money>& amounts, Money opening, Money closing);

/// The order of the rows whose running balances are checked.
enum class RowOrder {
  kOldestFirst,  // each balance is the one above plus its row
  kNewestFirst,  // each balance is the one below plus its row (most banks' web export)
};

/// Where a running balance breaks.
struct BalanceBreak {
  size_t row = 0;          // the index of the first row whose balance does not follow
  __int128 difference = 0;  // its balance minus the balance that follows from the row before
};

/// Each row's amount and the balance after it. When opening is given, the
/// oldest row's balance must follow from it too. Empty when every balance
/// follows; rows without a balance (nullopt) are passed, the next balance
/// then taking up the amounts of the rows in between.
std::optional<BalanceBreak> CheckRunningBalances(const std::vector<Money>& amounts,
                                                 const std::vector<std::optional<Money>>& balances,
                                                 RowOrder order, std::optional<Money> opening);

/// An amount of any width as a message writes it: a minus sign when below
/// zero, thousands marked by commas, two decimals (four when the
/// ten-thousandths are not zero): "-1,234.50".
std::string WideAmountText(__int128 value);

/// The rows of one statement part as the import holds them: each row's
/// amount, the running balance the statement gives after it, and its line.
struct PartRows {
  std::vector<Money> amounts;
  std::vector<std::optional<Money>> balances;
  std::vector<long> lines;
};

/// Whether one part of a statement adds up: closing minus opening against
/// the sum of its rows when it gives both, and its running balances (oldest
/// row first or newest first, as the order of their days shows; either
/// when the days do not say), the oldest one following from the opening
/// and the closing being the newest one. False, with why saying the
/// difference and the first row where it breaks, when it does not.
bool CheckPartAddsUp(const StatementPart& part, const PartRows& rows,
                     const std::vector<StatementDate>& dates, std::string* why);
