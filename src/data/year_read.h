// A year's two files read as they stand, without creating either (the
// screens' record files are created when missing; the commands never
// create one by reading), a year's entries read a chunk at a time into one
// buffer that is used again for every year of a span, and the years a data
// directory holds.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/records.h"
#include "data/year_files.h"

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

/// As ReadYear, but the entries stay in their file (has_entries says
/// whether it stands), to be read a chunk at a time by ReadEntryChunks.
YearData ReadYearCategories(Program& p, const std::string& year);

/// Reads the entry file name of dir (nothing is created) a chunk at a time
/// into *buffer, which holds one chunk and keeps its room from call to call,
/// calling each with the records of every chunk in file order: the records
/// EntryRecordsOf makes of the whole file (a short last record zero-padded,
/// as many records as RecordsInLength counts), never more than the file's
/// size at the open. False when the file does not exist; any other failure
/// throws FileError. *bytes, when given, is set to the bytes read.
bool ReadEntryChunks(const std::string& dir, const std::string& name, std::vector<EntryRecord>* buffer,
                     const std::function<void(EntryChunk)>& each, size_t* bytes = nullptr);

/// As ReadYear, in the same order (the entries, then the categories), but
/// the entries are not kept: they go to each a chunk at a time through
/// *buffer, as ReadEntryChunks reads them, and the result's entries stay
/// empty.
YearData ReadYearChunks(Program& p, const std::string& year, std::vector<EntryRecord>* buffer,
                        const std::function<void(EntryChunk)>& each);

/// The four-digit years whose entry file or category file stands in dir,
/// in ascending order. Throws FileError when dir cannot be listed.
std::vector<std::string> YearsInDirectory(const std::string& dir);

/// The two characters of a code as a map key.
inline std::string CodeOf(const char (&code)[2]) { return std::string(code, 2); }

/// The first category of the list with the code, or null.
const CategoryRecord* FindCategory(const std::vector<CategoryRecord>& categories, const char (&code)[2]);
