// The export as a plain-text accounting journal that ledger-cli and hledger
// read, and check strictly: the commodity and every account are declared
// before the transactions.
#pragma once

#include <string>
#include <vector>

#include "data/year_read.h"
#include "export/export_output.h"
#include "export/ledger_entries.h"
#include "export/ledger_writer.h"

/// The writer of a document of the declarations; currency is the settings'
/// currency character (CP437), commodity the name a user gave for the money
/// (CheckCommodityName), empty for the currency character.
/// Its transactions (AppendLedgerEntries): one per entry
/// between assets:cash and expenses:NAME (money out) or income:NAME (money
/// in, zero included), with the entry's code in brackets and its note as
/// the description (a ";" made ","); amounts after the currency character
/// when both tools take it as a commodity, or before the commodity's name.
LedgerWriter StartJournal(const LedgerDeclarations& d, char currency, const std::string& commodity);

/// The comment that says what the journal holds (SpanFilesText), the
/// commodity and the accounts.
void AppendJournalHeading(std::string* out, const LedgerWriter& w, const std::string& files_text);
