// Looking into a data directory without changing it: find lists the
// entries whose note or category name holds a text, with their count and
// total; check verifies the year files and the settings record and names
// every problem with its record number.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"

struct FindArgs {
  std::string text;  // UTF-8, compared without regard to case
  std::vector<std::string> more;  // further words of the query (cli/query.h)
  std::string year;  // empty: today's year
  bool all_years = false;
};

/// Lists the entries found with their count and total; 0 when there is at
/// least one, 1 (as grep) when there is none.
int RunFind(CliContext& c, const std::string& dir, const FindArgs& a);

/// The problems of one year's two files, one line each.
std::vector<std::string> CheckYearFiles(const std::string& dir, const std::string& year);

/// The problems of PERSONAL.DAT (none when it is missing or empty: the
/// program then starts it afresh).
std::vector<std::string> CheckSettings(const std::string& dir);

/// Checks the settings and one year (year given) or every year of the
/// directory; 0 only when nothing is wrong. Reads only: no file is created
/// or changed.
int RunCheck(CliContext& c, const std::string& dir, const std::string& year);
