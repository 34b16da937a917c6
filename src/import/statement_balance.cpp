// The statement's balance checks, in 128-bit arithmetic so that no sum of
// amounts can wrap.
#include "import/statement_balance.h"

#include <cstdio>

TotalsCheck CheckTotals(const std::vector<Money>& amounts, Money opening, Money closing) {
  __int128 sum = 0;
  for (Money a : amounts) sum += a;
  TotalsCheck check;
  // Closing is widened before the subtraction, so neither step is done in 64 bits. With opening
  // 100, closing 150 and a single row of 30, the difference is 20.
  check.difference = (static_cast<__int128>(closing) - opening) - sum;
  check.adds_up = check.difference == 0;
  return check;
}

// The walk keeps the last known balance and the amounts since then. With opening 100, amounts 10,
// 20, -5 and balances none, 130, 125, the first check is 100 + 30 against 130 and the next 130 - 5
// against 125.
std::optional<BalanceBreak> CheckRunningBalances(const std::vector<Money>& amounts,
                                                 const std::vector<std::optional<Money>>& balances,
                                                 RowOrder order, std::optional<Money> opening) {
  const size_t n = amounts.size() < balances.size() ? amounts.size() : balances.size();
  // Walk from the oldest row; the index in the file is reported.
  std::optional<__int128> before;
  // Without an opening, the first balance met has nothing to follow from: it is taken unchecked as
  // the base for the next.
  if (opening) before = *opening;
  __int128 pending = 0;  // the amounts since the last known balance
  for (size_t k = 0; k < n; ++k) {
    // For newest first the walk runs from the last index up to 0, while i stays the index in the
    // file that a break reports.
    const size_t i = order == RowOrder::kOldestFirst ? k : n - 1 - k;
    pending += amounts[i];
    if (!balances[i]) continue;
    if (before && *balances[i] != *before + pending) {
      return BalanceBreak{i, static_cast<__int128>(*balances[i]) - (*before + pending)};
    }
    // Both must change together, or the amounts already in this balance would count again in the
    // next check.
    before = *balances[i];
    pending = 0;
  }
  return std::nullopt;
}

std::string WideAmountText(__int128 value) {
  const bool negative = value < 0;
  // The lowest 128-bit value has no positive counterpart, so 1 is added before the negation and
  // given back once the value is unsigned.
  unsigned __int128 v = negative ? static_cast<unsigned __int128>(-(value + 1)) + 1 : value;
  const unsigned __int128 unit = kMoneyUnit;
  unsigned __int128 whole = v / unit;
  const auto fraction = static_cast<unsigned>(v % unit);
  std::string digits;
  // The body runs at least once, so an amount below one unit still gets its "0" before the point.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole != 0);
  // Commas go in from the right, so the positions still to come do not shift: "1234567" becomes
  // "1234,567" and then "1,234,567".
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  char decimals[8];
  // The fraction is in ten-thousandths: 5000 is written ".50" and 5025 ".5025".
  if (fraction % 100 == 0)
    std::snprintf(decimals, sizeof decimals, ".%02u", fraction / 100);
  else
    std::snprintf(decimals, sizeof decimals, ".%04u", fraction);
  return (negative ? "-" : "") + digits + decimals;
}

namespace {

// Falls back to the row's place, counted from 1, when no line above zero is recorded for it.
std::string LineText(const PartRows& rows, size_t i) {
  return i < rows.lines.size() && rows.lines[i] > 0 ? "line " + std::to_string(rows.lines[i])
                                                    : "row " + std::to_string(i + 1);
}

}  // namespace

bool CheckPartAddsUp(const StatementPart& part, const PartRows& rows,
                     const std::vector<StatementDate>& dates, std::string* why) {
  const std::string of = part.account.empty() ? "the statement" : "the statement of " + part.account;
  // The totals do not depend on the order of the rows, so they are checked before any order is
  // chosen. A part lacking either balance skips this step.
  if (part.opening && part.closing) {
    const TotalsCheck totals = CheckTotals(rows.amounts, part.opening->amount, part.closing->amount);
    if (!totals.adds_up) {
      __int128 sum = 0;
      for (Money a : rows.amounts) sum += a;
      *why = of + " does not add up: closing " + WideAmountText(part.closing->amount) + " minus opening " +
             WideAmountText(part.opening->amount) + " is " +
             WideAmountText(static_cast<__int128>(part.closing->amount) - part.opening->amount) +
             ", its rows add up to " + WideAmountText(sum) + ": a difference of " +
             WideAmountText(totals.difference) +
             (rows.amounts.empty() ? std::string() : " (its rows start at " + LineText(rows, 0) + ")");
      return false;
    }
  }
  bool any_balance = false;
  for (const auto& b : rows.balances) any_balance = any_balance || b.has_value();
  // With no running balance there is nothing more to compare, and the totals alone decide.
  if (!any_balance) return true;

  // The order the rows' days show; both are tried when they do not say.
  const bool newest_first = !dates.empty() && dates.back() < dates.front();
  const bool oldest_first = !dates.empty() && dates.front() < dates.back();
  std::vector<RowOrder> orders;
  // Each order is dropped only when the first and last days contradict it. Equal days, or no days,
  // leave both in the list, oldest first at the front.
  if (!newest_first) orders.push_back(RowOrder::kOldestFirst);
  if (!oldest_first) orders.push_back(RowOrder::kNewestFirst);
  std::optional<Money> opening;
  if (part.opening) opening = part.opening->amount;
  std::string first_why;
  for (RowOrder order : orders) {
    const std::optional<BalanceBreak> broken = CheckRunningBalances(rows.amounts, rows.balances, order, opening);
    std::string reason;
    if (broken) {
      // This balance can be read without a test, as a break is reported only at a row that has
      // one.
      reason = of + " does not add up: the balance " + WideAmountText(*rows.balances[broken->row]) + " at " +
               LineText(rows, broken->row) + " does not follow from the one before: a difference of " +
               WideAmountText(broken->difference);
    } else if (part.closing) {
      // The newest row's balance must be the closing one.
      std::optional<Money> newest;
      const size_t n = rows.balances.size();
      for (size_t k = 0; k < n && !newest; ++k) {
        const size_t i = order == RowOrder::kOldestFirst ? n - 1 - k : k;
        if (rows.balances[i]) newest = rows.balances[i];
      }
      if (newest && *newest != part.closing->amount)
        reason = of + " does not add up: its last running balance " + WideAmountText(*newest) +
                 " is not its closing balance " + WideAmountText(part.closing->amount) + ": a difference of " +
                 WideAmountText(static_cast<__int128>(part.closing->amount) - *newest);
    }
    // One order that fits is enough. When none does, the reason given is that of the first order
    // tried.
    if (reason.empty()) return true;
    if (first_why.empty()) first_why = reason;
  }
  *why = first_why;
  return false;
}
