// What the journal and the beancount export share: the year's entries in
// the order they are written (oldest first), each with a code of its own
// that other entries cannot change, the account name of every category,
// and amounts with two decimals unless more are needed.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "data/money.h"

/// One entry as the exports write it.
struct LedgerEntry {
  const EntryRecord* entry = nullptr;
  Date date;
  std::string code;  // stable: see LedgerEntries
};

/// The entries of the year by date, oldest first, those of one day by
/// code, amount and note: the order does not depend on the year file's. The code
/// of each is twelve hex digits taken from its own fields (date, category,
/// amount and note, as stored) and, for the second and later of identical
/// entries, "-2", "-3"...: adding, removing or re-sorting other entries
/// never changes it. Throws CliError naming the record of a date that is
/// no date of the year.
std::vector<LedgerEntry> LedgerEntries(const YearData& y);

/// How account names are made.
enum class AccountStyle {
  kJournal,    // ledger-cli and hledger: letters, digits, a few marks, single blanks
  kBeancount,  // a capital or digit first, then letters, digits and dashes
};

/// The account name (below the expenses and income roots) of every code of
/// the year: its category's name made safe for the style; a code without a
/// category, or whose name keeps nothing, is "code XX" ("Code-XX"). Two codes
/// that would share a name get their codes added, so that every category
/// keeps its own balance.
std::map<std::string, std::string> AccountNames(const YearData& y, AccountStyle style);

/// The number of decimals (2 to 4) the amount needs.
int DecimalsNeeded(Money value);

/// The amount with its sign and `decimals` decimals ("-130.80", "0.0001").
std::string DecimalText(Money value, int decimals);

/// The amount with two decimals unless more are needed.
inline std::string DecimalText(Money value) { return DecimalText(value, DecimalsNeeded(value)); }

/// The text of the opposite amount ("130.80" for "-130.80"; zero stays
/// as it is), exact also for the most negative amount.
std::string NegatedText(const std::string& text);
