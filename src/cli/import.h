// The import of a bank statement: the rows that the rules turn into entries
// go into a year file. Rows the file already holds are skipped, every new
// entry lands at its ordered place, and the year file is replaced once, as a
// whole, or not at all.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"
#include "cli/import_rules.h"

struct ImportArgs {
  std::string file;  // the CSV statement
  std::string year;
  std::string rules;
  bool dry_run = false;
  bool skip_bad = false;
};

int RunImport(CliContext& c, const std::string& dir, const ImportArgs& a);
