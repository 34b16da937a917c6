// The import of a bank statement: the rows that the rules turn into entries
// go into the year file of their date (or of --year). Rows a file already
// holds are skipped, every new entry lands at its ordered place, and each
// year file is replaced once, as a whole, or not at all.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"
#include "cli/import_rules.h"

struct ImportArgs {
  std::string file;  // the CSV statement
  std::string year;  // empty: each row by the year of its date
  std::string rules;
  bool dry_run = false;
  bool skip_bad = false;
};

/// What the rows of one year make of that year's entries.
struct YearMerge {
  std::vector<EntryRecord> entries;  // the new content of the year file
  std::vector<EntryRecord> added;    // the rows that are new, in statement order
  long duplicates = 0;               // rows taken as an entry already there
};

/// A row equal to an entry of the year (date, code, amount and note) is that
/// entry, each entry standing for one row only, so that two genuine equal
/// payments stay two; every other row is inserted at its ordered place, in
/// statement order, as a new entry typed on the screen would be.
YearMerge MergeIntoYear(const std::vector<EntryRecord>& existing, const std::vector<EntryRecord>& rows);

/// The most rows one import holds: four full years.
constexpr long kMaxImportRows = 4 * 32767;

int RunImport(CliContext& c, const std::string& dir, const ImportArgs& a);
