// A year's two files read as they stand, without creating either (the
// screens' record files are created when missing; the commands never
// create one by reading), and the years a data directory holds.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/records.h"

/// Data that cannot be read as asked: the one line that says why.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// True for a four-digit year whose first digit is not 0.
bool IsYearText(const std::string& text);

/// A year's two files as read, without creating either.
struct YearData {
  std::string year;  // four digits
  std::vector<EntryRecord> entries;
  std::vector<CategoryRecord> categories;
  bool has_entries = false;     // the entry file exists
  size_t entry_bytes = 0;       // its length
  bool has_categories = false;  // the category file exists
};

/// Sets the program's year to year and reads its files. Throws DataError
/// when neither file exists: the directory holds no data of that year.
YearData ReadYear(Program& p, const std::string& year);

/// The four-digit years whose entry file or category file stands in dir,
/// in ascending order. Throws FileError when dir cannot be listed.
std::vector<std::string> YearsInDirectory(const std::string& dir);

/// The two characters of a code as a map key.
inline std::string CodeOf(const char (&code)[2]) { return std::string(code, 2); }

/// The first category of the list with the code, or null.
const CategoryRecord* FindCategory(const std::vector<CategoryRecord>& categories, const char (&code)[2]);
