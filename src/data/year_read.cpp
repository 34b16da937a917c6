// Reading a year's files without creating them, and listing the years of a
// data directory.
#include "data/year_read.h"

#include <algorithm>
#include <filesystem>

#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/files.h"

bool IsYearText(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), IsDigit) && text[0] != '0';
}

YearData ReadYear(Program& p, const std::string& year) {
  SetDataYear(p, year);
  YearData y;
  y.year = year;
  y.has_entries = LoadEntriesIfExists(p, p.YearDataFile, &y.entries, &y.entry_bytes);
  std::string bytes;
  if ((y.has_categories = ReadFileIfExists(p.data_dir, p.YearCategoryFile, &bytes)))
    y.categories = CategoryRecordsOf(bytes);
  if (!y.has_entries && !y.has_categories)
    throw DataError("no data of " + year + " in " + p.data_dir + " (neither " + p.YearDataFile + " nor " +
                    p.YearCategoryFile + ")");
  return y;
}

std::vector<std::string> YearsInDirectory(const std::string& dir) {
  std::vector<std::string> years;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = item.path().filename().string();
    if (name.size() < 11 || !std::all_of(name.begin(), name.begin() + 4, IsDigit) || name[0] == '0')
      continue;
    const std::string_view rest = std::string_view(name).substr(4);
    if (!EqualIgnoringCase(rest, "BKL.DAT") && !EqualIgnoringCase(rest, "CATS.DAT"))
      continue;
    years.push_back(name.substr(0, 4));
  }
  if (ec) throw FileError(dir, ec.message());
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

const CategoryRecord* FindCategory(const std::vector<CategoryRecord>& categories,
                                   const char (&code)[2]) {
  for (const CategoryRecord& c : categories)
    if (c.code[0] == code[0] && c.code[1] == code[1]) return &c;
  return nullptr;
}
