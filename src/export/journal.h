// The export as a plain-text accounting journal that ledger-cli and hledger
// read, and check strictly: the commodity and every account are declared
// before the transactions.
#pragma once

#include <string>
#include <vector>

#include "data/year_read.h"
#include "export/export_output.h"
#include "export/ledger_entries.h"

/// What the journal writes its amounts and accounts with, made once for
/// the whole document.
struct JournalWriter {
  const LedgerDeclarations* declarations = nullptr;
  std::string commodity_declaration;  // "commodity $", "commodity 1000.00", or with its format
  std::string before, after;          // around every amount: "$" and "", or "" and " EUR"
  std::vector<int> line_at;           // by CodeKey: the place of the code's lines, or -1
  struct Lines {
    std::string name;                // the account below the root: the description of an empty note
    std::string out_line, in_line;   // "\n    expenses:NAME  $", "\n    income:NAME  $"
  };
  std::vector<Lines> lines;
  std::string note;  // the note being written, reused
};

/// The writer of a document of the declarations; currency is the settings'
/// currency character (CP437), commodity the name a user gave for the money
/// (CheckCommodityName), empty for the currency character.
JournalWriter StartJournal(const LedgerDeclarations& d, char currency, const std::string& commodity);

/// The comment that says what the journal holds (SpanFilesText), the
/// commodity and the accounts.
void AppendJournalHeading(std::string* out, const JournalWriter& w, const std::string& files_text);

/// One transaction per entry, in the order given, between assets:cash and
/// expenses:NAME (money out) or income:NAME (money in, zero included), with
/// the entry's code in brackets and its note as the description; amounts
/// with two decimals unless more are needed, after the currency character
/// when both tools take it as a commodity, or before the commodity's name.
/// Throws DataError for a code the declarations do not know.
void AppendJournalEntries(ExportOutput* out, JournalWriter* w, const std::vector<LedgerEntry>& entries,
                          const CodesWritten& codes);

/// The journal of one year.
std::string JournalExport(const YearData& y, char currency);
