// What the commands share: read-only loading of a data directory (a missing
// file is never created, unlike the screens' record files), the year option,
// entry dates, CP437 text conversion and case folding, and the entry line.
#include "cli/data_access.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/money.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// CP437 letters with both cases: the upper-case byte of each lower-case one.
constexpr unsigned char kCasePairs[][2] = {{135, 128}, {129, 154}, {130, 144}, {132, 142},
                                           {134, 143}, {145, 146}, {148, 153}, {164, 165}};

}  // namespace

void RequireDirectory(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) throw CliError("no such directory: " + dir);
  if (!S_ISDIR(st.st_mode)) throw CliError("not a directory: " + dir);
}

bool IsYearText(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), IsDigit) && text[0] != '0';
}

std::string CheckYear(const std::string& text) {
  return IsYearText(text) ? "" : "\"" + text + "\" is not a four-digit year";
}

std::string YearOrToday(const std::string& option, Clock& clock) {
  if (option.empty()) {
    const std::string today = clock.Today();
    return today.substr(today.size() - 4);
  }
  if (const std::string why = CheckYear(option); !why.empty()) throw CliError("--year: " + why);
  return option;
}

bool ReadExisting(const std::string& dir, const std::string& name, std::string* bytes) {
  return ReadFileIfExists(dir, name, bytes);
}

YearData ReadYear(Program& p, const std::string& year) {
  SetDataYear(p, year);
  YearData y;
  y.year = year;
  std::string bytes;
  if ((y.has_entries = ReadExisting(p.data_dir, p.YearDataFile, &bytes))) {
    y.entries = EntryRecordsOf(bytes);
    y.entry_bytes = bytes.size();
  }
  if ((y.has_categories = ReadExisting(p.data_dir, p.YearCategoryFile, &bytes)))
    y.categories = CategoryRecordsOf(bytes);
  if (!y.has_entries && !y.has_categories)
    throw CliError("no data of " + year + " in " + p.data_dir + " (neither " + p.YearDataFile + " nor " +
                   p.YearCategoryFile + ")");
  return y;
}

void ReadSettingsIfAny(Program& p) {
  std::string bytes;
  if (ReadExisting(p.data_dir, kSettingsFile, &bytes) && !bytes.empty()) {
    bytes.resize(sizeof(SettingsRecord), '\0');  // a short record reads zero-padded
    std::memcpy(&p.settings, bytes.data(), sizeof(SettingsRecord));
  } else {
    p.settings = NewSettingsRecord(p);
  }
  ApplySettings(p);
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
  if (ec) throw CliError(dir + ": " + ec.message());
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<Date> EntryDate(const EntryRecord& e, int year) {
  const char* d = e.date;
  if (!IsDigit(d[0]) || !IsDigit(d[1]) || d[2] != '-' || !IsDigit(d[3]) || !IsDigit(d[4]))
    return std::nullopt;
  Date date{year, (d[0] - '0') * 10 + (d[1] - '0'), (d[3] - '0') * 10 + (d[4] - '0')};
  if (date.day < 1 || date.day > DaysInMonth(year, date.month)) return std::nullopt;
  return date;
}

Date EntryDateOrThrow(const YearData& y, size_t index) {
  const EntryRecord& e = y.entries[index];
  const auto date = EntryDate(e, std::stoi(y.year));
  if (!date)
    throw CliError(y.year + "BKL.DAT record " + std::to_string(index + 1) + ": \"" +
                   ToUtf8(FieldText(e.date)) + "\" is not a date of " + y.year +
                   " (ledgerwise check lists every problem)");
  return *date;
}

std::string IsoDate(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::string ToUtf8(std::string_view cp437) { return Cp437ToUtf8(cp437); }

std::string FoldCase(std::string_view cp437) {
  std::string out = UpperAsciiText(cp437);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    for (const auto& pair : kCasePairs)
      if (b == pair[0]) c = static_cast<char>(pair[1]);
  }
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

const CategoryRecord* FindCategory(const std::vector<CategoryRecord>& categories,
                                   const char (&code)[2]) {
  for (const CategoryRecord& c : categories)
    if (c.code[0] == code[0] && c.code[1] == code[1]) return &c;
  return nullptr;
}

std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency) {
  const CategoryRecord* c = FindCategory(categories, e.category);
  const std::string name = c ? FieldText(c->name) : std::string(16, ' ');
  const std::string line = FieldText(e.date) + "  " + FieldText(e.category) + "  " + name + " " +
                           currency + FormatPicture(GetAmount(e), 14, true) + "  " +
                           TrimRight(FieldText(e.note));
  return ToUtf8(line);
}
