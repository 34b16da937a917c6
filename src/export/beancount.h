// The export of a year as a beancount ledger that bean-check accepts: the
// options, the commodity and an open directive for every account, then one
// transaction per entry.
#pragma once

#include <string>

#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

/// The currency name of a currency character: USD for "$", GBP for "£",
/// JPY for "¥", ESP for "₧", NLG for "ƒ", else CASH.
std::string BeancountCurrency(char currency);

/// One transaction per entry, by date, oldest first, between Assets:Cash
/// and Expenses:NAME (money out) or Income:NAME (money in, zero included),
/// the note as the narration and the entry's stable code as its "code"
/// metadata; the balances of the category accounts equal the journal's.
std::string BeancountExport(const YearData& y, char currency);
