// The statement's balance checks, in 128-bit arithmetic so that no sum of
// amounts can wrap.
#include "import/statement_balance.h"

TotalsCheck CheckTotals(const std::vector<Money>& amounts, Money opening, Money closing) {
  __int128 sum = 0;
  for (Money a : amounts) sum += a;
  TotalsCheck check;
  check.difference = (static_cast<__int128>(closing) - opening) - sum;
  check.adds_up = check.difference == 0;
  return check;
}

std::optional<BalanceBreak> CheckRunningBalances(const std::vector<Money>& amounts,
                                                 const std::vector<std::optional<Money>>& balances,
                                                 RowOrder order, std::optional<Money> opening) {
  const size_t n = amounts.size() < balances.size() ? amounts.size() : balances.size();
  // Walk from the oldest row; the index in the file is reported.
  std::optional<__int128> before;
  if (opening) before = *opening;
  __int128 pending = 0;  // the amounts since the last known balance
  for (size_t k = 0; k < n; ++k) {
    const size_t i = order == RowOrder::kOldestFirst ? k : n - 1 - k;
    pending += amounts[i];
    if (!balances[i]) continue;
    if (before && *balances[i] != *before + pending) {
      return BalanceBreak{i, static_cast<__int128>(*balances[i]) - (*before + pending)};
    }
    before = *balances[i];
    pending = 0;
  }
  return std::nullopt;
}
