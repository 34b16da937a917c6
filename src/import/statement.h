// The rows of a bank statement as every statement reader gives them (OFX,
// CAMT, QIF), and the facts of the statement around them: its balances and
// the entries it holds that are not booked. Text is UTF-8; amounts are exact
// Money, never passed through binary floating point.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"

/// A calendar day as a statement writes it.
struct StatementDate {
  int year = 0, month = 0, day = 0;
};

inline bool operator==(const StatementDate& a, const StatementDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

/// Whether a is an earlier day than b.
inline bool operator<(const StatementDate& a, const StatementDate& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

/// One booked transaction.
struct StatementRow {
  StatementDate date;
  Money amount = 0;       // negative: money out
  std::string payee;      // the payee or counterparty name (OFX NAME, CAMT Nm, QIF P)
  std::string memo;       // the memo or remittance text (OFX MEMO, CAMT Ustrd, QIF M)
  std::string category;   // QIF L, as the file writes it; empty elsewhere
  std::string bank_id;    // the bank's own id: OFX FITID, CAMT AcctSvcrRef or NtryRef
  std::string account;    // the account the row belongs to (OFX ACCTID, CAMT IBAN or Othr/Id)
  long line = 0;          // where the row starts in the file, for messages
  std::optional<Money> balance;  // the running balance after the row, where the statement gives one
};

/// A balance the statement states, with its day when it gives one.
struct StatementBalance {
  Money amount = 0;
  std::optional<StatementDate> date;
};

/// One account's statement inside a file (a file may hold several): what
/// it says about its rows, which are rows [first_row, first_row + rows) of
/// the file's rows in file order.
struct StatementPart {
  std::string account;
  std::optional<StatementBalance> opening;  // CAMT OPBD
  std::optional<StatementBalance> closing;  // CAMT CLBD, OFX LEDGERBAL
  long skipped_entries = 0;                 // entries not booked (CAMT Sts other than BOOK)
  size_t first_row = 0;
  size_t rows = 0;
};

/// Where a reader hands each row as it is read, so that a large statement
/// never has to be held whole.
using RowSink = std::function<void(const StatementRow&)>;

/// Where a reader that may pass bad rows reports each one (its line and
/// why) and reads on; without one, the first bad row ends the reading.
using BadRowSink = std::function<void(long line, const std::string& why)>;

/// A statement read whole: its rows in file order and its parts.
struct Statement {
  std::vector<StatementRow> rows;
  std::vector<StatementPart> parts;
};

/// A sink that keeps every row in statement->rows.
RowSink CollectRows(Statement* statement);

/// Whether the day exists in the Gregorian calendar (years 1-9999).
bool IsStatementDate(const StatementDate& d);

/// ISO text of a day: "2026-01-31".
std::string IsoText(const StatementDate& d);

/// An amount written as a plain decimal: an optional sign, digits, and
/// optionally the decimal mark and more digits ("-1234.5", "+0,25" with a
/// comma mark). Thousands separators are not allowed. More than four
/// decimals are rounded to ten-thousandths, halves to even. False when the
/// text is not such a number or is outside the money range.
bool ParsePlainAmount(std::string_view text, char decimal, Money* out);
