// The export as a beancount ledger that bean-check accepts: the options,
// the commodity and an open directive for every account, then one
// transaction per entry.
#pragma once

#include <string>
#include <vector>

#include "data/year_read.h"
#include "export/export_output.h"
#include "export/ledger_entries.h"

/// The currency name of a currency character: USD for "$", GBP for "£",
/// JPY for "¥", ESP for "₧", NLG for "ƒ", else CASH.
std::string BeancountCurrency(char currency);

/// What the beancount ledger writes its amounts and accounts with, made
/// once for the whole document.
struct BeancountWriter {
  const LedgerDeclarations* declarations = nullptr;
  std::string unit;         // the commodity
  std::vector<int> line_at;  // by CodeKey: the place of the code's lines, or -1
  struct Lines {
    std::string name;               // the account below the root: the narration of an empty note
    std::string out_line, in_line;  // "\"\n  Expenses:NAME  ", "\"\n  Income:NAME  "
  };
  std::vector<Lines> lines;
  std::string note;  // the note being written, reused
};

/// The writer of a document of the declarations; the commodity is the one
/// a user named (CheckCommodityName), else BeancountCurrency(currency).
BeancountWriter StartBeancount(const LedgerDeclarations& d, char currency, const std::string& commodity);

/// The comment that says what the ledger holds (SpanFilesText), the options
/// with the title, the commodity and the open directives, all dated
/// first_day (YYYY-MM-DD).
void AppendBeancountHeading(std::string* out, const BeancountWriter& w, const std::string& files_text,
                            const std::string& title, const std::string& first_day);

/// One transaction per entry, in the order given, between Assets:Cash and
/// Expenses:NAME (money out) or Income:NAME (money in, zero included), the
/// note as the narration and the entry's stable code as its "code"
/// metadata; the balances of the category accounts equal the journal's.
/// Throws DataError for a code the declarations do not know.
void AppendBeancountEntries(ExportOutput* out, BeancountWriter* w, const std::vector<LedgerEntry>& entries,
                            const CodesWritten& codes);

/// The beancount ledger of one year.
std::string BeancountExport(const YearData& y, char currency);
