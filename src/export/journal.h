// The export of a year as a plain-text accounting journal that ledger-cli
// and hledger read, and check strictly: the commodity and every account are
// declared before the transactions.
#pragma once

#include <string>

#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

/// One transaction per entry, by date, oldest first, between assets:cash
/// and expenses:NAME (money out) or income:NAME (money in, zero included),
/// with the entry's stable code in brackets and its note as the
/// description; amounts with two decimals unless more are needed, after
/// the currency character when both tools take it as a commodity.
std::string JournalExport(const YearData& y, char currency);
