// The import of a bank statement: the rows that the rules turn into entries
// go into a year file. Rows the file already holds are skipped, every new
// entry lands at its ordered place, and the year file is replaced once, as a
// whole, or not at all.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"
#include "cli/import_rules.h"
#include "data/ordering.h"

/// Puts entry before the first entry whose key is not greater (what the
/// insertion of a new entry does); keys are the entries' sort keys and get
/// the new key at the same place.
void InsertAtOrderedPlace(std::vector<EntryRecord>& entries, std::vector<SortKey>& keys,
                          const EntryRecord& entry);

struct ImportArgs {
  std::string file;  // the CSV statement
  std::string year;
  std::string rules;
  bool dry_run = false;
  bool skip_bad = false;
};

int RunImport(CliContext& c, const std::string& dir, const ImportArgs& a);
