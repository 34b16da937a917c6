// The export as a beancount ledger that bean-check accepts: the options,
// the commodity and an open directive for every account, then one
// transaction per entry.
#pragma once

#include <string>
#include <vector>

#include "data/year_read.h"
#include "export/export_output.h"
#include "export/ledger_entries.h"
#include "export/ledger_writer.h"

/// The currency name of a currency character: USD for "$", GBP for "£",
/// JPY for "¥", ESP for "₧", NLG for "ƒ", else CASH.
std::string BeancountCurrency(char currency);

/// The writer of a document of the declarations; the commodity is the one
/// a user named (CheckCommodityName), else BeancountCurrency(currency).
/// Its transactions (AppendLedgerEntries): one per entry
/// between Assets:Cash and Expenses:NAME (money out) or Income:NAME (money
/// in, zero included), the note as the narration and the entry's stable
/// code as its "code" metadata; the balances of the category accounts
/// equal the journal's.
LedgerWriter StartBeancount(const LedgerDeclarations& d, char currency, const std::string& commodity);

/// The comment that says what the ledger holds (SpanFilesText), the options
/// with the title, the commodity and the open directives, all dated
/// first_day (YYYY-MM-DD).
void AppendBeancountHeading(std::string* out, const LedgerWriter& w, const std::string& files_text,
                            const std::string& title, const std::string& first_day);
