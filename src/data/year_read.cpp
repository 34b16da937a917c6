// Reading a year's files without creating them, and listing the years of a
// data directory.
#include "data/year_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

// Loads a year's entries and categories without creating files, lists the years in a directory and
// finds a category by its code. The three year readers take the same path: they set the program's
// year, settle whether the entry file exists, then let ReadCategoriesOf add the categories or
// throw when neither file was found. They differ in whether the entries are kept, left on disk or
// passed on in chunks. The program's year stays changed even when the read throws.
bool IsYearText(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), IsDigit) && text[0] != '0';
}

namespace {

// The year's categories into y, whose has_entries is already known; throws
// DataError when the year has neither file.
void ReadCategoriesOf(Program& p, YearData& y) {
  std::string bytes;
  if ((y.has_categories = ReadFileIfExists(p.data_dir, p.YearCategoryFile, &bytes)))
    y.categories = CategoryRecordsOf(bytes);
  // Existence decides, not content: an empty file is enough to avoid the error.
  if (!y.has_entries && !y.has_categories)
    throw DataError("no data of " + y.year + " in " + p.data_dir + " (neither " + p.YearDataFile + " nor " +
                    p.YearCategoryFile + ")");
}

}  // namespace

YearData ReadYear(Program& p, const std::string& year) {
  SetDataYear(p, year);
  YearData y;
  y.year = year;
  y.has_entries = LoadEntriesIfExists(p, p.YearDataFile, &y.entries, &y.entry_bytes);
  ReadCategoriesOf(p, y);
  return y;
}

YearData ReadYearCategories(Program& p, const std::string& year) {
  SetDataYear(p, year);
  YearData y;
  y.year = year;
  y.has_entries = FileExists(p.data_dir, p.YearDataFile);
  ReadCategoriesOf(p, y);
  return y;
}

bool ReadEntryChunks(const std::string& dir, const std::string& name, std::vector<EntryRecord>* buffer,
                     const std::function<void(EntryChunk)>& each, size_t* bytes) {
  UniqueFd f;
  if (!OpenDataFileIfExists(dir, name, &f.fd)) return false;
  ReadOpenEntryChunks(f.fd, name, buffer, each, bytes);
  return true;
}

YearData ReadYearChunks(Program& p, const std::string& year, std::vector<EntryRecord>* buffer,
                        const std::function<void(EntryChunk)>& each) {
  SetDataYear(p, year);
  YearData y;
  y.year = year;
  y.has_entries = ReadEntryChunks(p.data_dir, p.YearDataFile, buffer, each, &y.entry_bytes);
  // Once a chunk has been passed on, the entry file is known to exist, so DataError cannot follow
  // it.
  ReadCategoriesOf(p, y);
  return y;
}

std::vector<std::string> YearsInDirectory(const std::string& dir) {
  std::vector<std::string> years;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = item.path().filename().string();
    // The shortest name that fits is 11 characters, four digits and BKL.DAT; the length test also
    // protects the look at the first four.
    if (name.size() < 11 || !std::all_of(name.begin(), name.begin() + 4, IsDigit) || name[0] == '0')
      continue;
    const std::string_view rest = std::string_view(name).substr(4);
    if (!EqualIgnoringCase(rest, "BKL.DAT") && !EqualIgnoringCase(rest, "CATS.DAT"))
      continue;
    years.push_back(name.substr(0, 4));
  }
  // A directory that cannot be opened leaves the loop without a pass, so the error is raised here
  // instead of returning an empty list.
  if (ec) throw FileError(dir, ec.message());
  std::sort(years.begin(), years.end());
  // A year with both files was added twice; unique drops only neighbours, hence the sort first.
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

// The result points into the caller's vector and holds only while that vector is unchanged.
const CategoryRecord* FindCategory(const std::vector<CategoryRecord>& categories,
                                   const char (&code)[2]) {
  for (const CategoryRecord& c : categories)
    if (c.code[0] == code[0] && c.code[1] == code[1]) return &c;
  return nullptr;
}
