// check: the verification of the year files, the settings record and the
// history. It only reads; no file is created or changed.
#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <map>
#include <memory>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "data/dates.h"
#include "data/history/history.h"
#include "data/money.h"
#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "data/year_read.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "utilities/colour_screen.h"

namespace {

std::string Quoted(std::string_view cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

// A file's alignment: one finding when its length is not a whole number of
// records, naming the record that is cut short.
void CheckLength(std::vector<std::string>& findings, const std::string& name, size_t bytes, size_t len) {
  if (bytes % len != 0)
    findings.push_back(name + " record " + std::to_string(bytes / len + 1) + ": only " +
                       std::to_string(bytes % len) + " of " + std::to_string(len) +
                       " bytes (the file is not a whole number of records)");
  if (RecordsInLength(static_cast<long>(bytes), static_cast<int>(len)) > kMaxRecords)
    findings.push_back(name + ": more than 32,767 records, more than the program can count");
}

// True when the entry's date is a date of the year; else false, with why.
bool DateOfYear(const EntryRecord& e, int year, std::string* why) {
  const std::string date = FieldText(e.date);
  const bool form = date[2] == '-' && date[5] == '-' && IsDigit(date[6]) && IsDigit(date[7]);
  if (!form || !EntryDate(e, year)) {
    *why = "date " + Quoted(date) + " is not a date";
    return false;
  }
  if ((date[6] - '0') * 10 + (date[7] - '0') != year % 100) {
    *why = "date " + Cp437ToUtf8(date) + " is not of " + std::to_string(year);
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> CheckYearFiles(const std::string& dir, const std::string& year) {
  std::vector<std::string> findings;
  const std::string data_name = year + "BKL.DAT", cats_name = year + "CATS.DAT";
  const int y = std::stoi(year);
  std::string data_bytes, cats_bytes;
  const bool has_data = ReadFileIfExists(dir, data_name, &data_bytes);
  const bool has_cats = ReadFileIfExists(dir, cats_name, &cats_bytes);

  const std::vector<CategoryRecord> categories = CategoryRecordsOf(cats_bytes);
  if (has_cats) {
    CheckLength(findings, cats_name, cats_bytes.size(), sizeof(CategoryRecord));
    std::map<std::string, size_t> first_of, first_named;
    for (size_t i = 0; i < categories.size(); ++i) {
      const std::string code = FieldText(categories[i].code);
      auto [it, fresh] = first_of.emplace(code, i + 1);
      if (!fresh)
        findings.push_back(cats_name + " record " + std::to_string(i + 1) + ": code " + Quoted(code) +
                           " is also record " + std::to_string(it->second) + "'s");
      // One name under two codes is what a recode stopped halfway leaves:
      // the new code's record is added before the entries take the code.
      const std::string name = Trim(FieldText(categories[i].name));
      if (name.empty()) continue;
      auto [named, first] = first_named.emplace(name, i + 1);
      const CategoryRecord& other = categories[named->second - 1];
      if (!first && std::memcmp(other.code, categories[i].code, sizeof other.code) != 0)
        findings.push_back(cats_name + " record " + std::to_string(i + 1) + ": name " + Quoted(name) +
                           " is also record " + std::to_string(named->second) + "'s, code " +
                           Quoted(FieldText(other.code)) +
                           " (a recode that was stopped leaves both; remove the one no entry uses)");
    }
  }
  if (!has_data) return findings;
  CheckLength(findings, data_name, data_bytes.size(), sizeof(EntryRecord));
  const std::vector<EntryRecord> entries = EntryRecordsOf(data_bytes);
  if (!has_cats && !entries.empty())
    findings.push_back(cats_name + " is missing: no entry of " + data_name + " has a category");
  SortKey previous = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const EntryRecord& e = entries[i];
    const std::string where = data_name + " record " + std::to_string(i + 1) + ": ";
    if (std::string why; !DateOfYear(e, y, &why)) findings.push_back(where + why);
    if (has_cats && !FindCategory(categories, e.category))
      findings.push_back(where + "code " + Quoted(FieldText(e.category)) + " has no category in " +
                         cats_name);
    const SortKey key = SortKeyOf(e);
    if (i > 0 && previous < key)
      findings.push_back(where + "out of order: it sorts before record " + std::to_string(i) +
                         " (F5 on the main screen re-sorts the year)");
    previous = key;
  }
  return findings;
}

std::vector<std::string> CheckSettings(const std::string& dir) {
  std::vector<std::string> findings;
  std::string bytes;
  if (!ReadFileIfExists(dir, kSettingsFile, &bytes) || bytes.empty()) return findings;
  const std::string where = std::string(kSettingsFile) + " record 1: ";
  if (bytes.size() != sizeof(SettingsRecord))
    findings.push_back(std::string(kSettingsFile) + ": " + std::to_string(bytes.size()) +
                       " bytes, not one record of " + std::to_string(sizeof(SettingsRecord)));
  bytes.resize(sizeof(SettingsRecord), '\0');
  SettingsRecord s;
  std::memcpy(&s, bytes.data(), sizeof s);
  for (int i = 0; i < 16; ++i) {
    const int value = GetInt16(s.colors + 2 * i);
    const int most = ColorRange(i);
    if (value < 0 || value > most)
      findings.push_back(where + "colour " + ColorName(i) + " is " + std::to_string(value) +
                         ", not 0 to " + std::to_string(most));
  }
  const int mode = ReminderMode(s);
  if (mode < kRemindAlways || mode > kRemindNewMonth)
    findings.push_back(where + "reminder mode " + std::to_string(mode) + " is not 0, 1 or 2");
  const std::string last = FieldText(s.last_run);
  bool date = last[2] == '-' && last[5] == '-';
  for (int k : {0, 1, 3, 4, 6, 7, 8, 9}) date = date && IsDigit(last[static_cast<size_t>(k)]);
  if (!date) findings.push_back(where + "last-run date " + Quoted(last) + " is not MM-DD-YYYY");
  return findings;
}

namespace {

int RunCheck(CliContext& c, const std::string& year) {
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  std::vector<std::string> years;
  if (!year.empty()) {
    years.push_back(YearOrToday(year, c.clock));
    if (!FileExists(dir, years[0] + "BKL.DAT") && !FileExists(dir, years[0] + "CATS.DAT"))
      throw CliError("no data of " + years[0] + " in " + dir);
  } else {
    years = YearsInDirectory(dir);
    if (years.empty() && !FileExists(dir, kSettingsFile)) throw CliError("no Ledgerwise data in " + dir);
  }
  std::vector<std::string> findings = CheckSettings(dir);
  for (const std::string& y : years)
    for (std::string& f : CheckYearFiles(dir, y)) findings.push_back(std::move(f));
  for (std::string& f : CheckHistory(dir, year.empty() ? "" : years[0])) findings.push_back(std::move(f));
  for (const std::string& f : findings) c.out << f << "\n";
  if (findings.empty()) {
    std::string checked;
    for (const std::string& y : years) checked += " " + y;
    c.out << "no problems found (years:" << (checked.empty() ? " none" : checked) << ")\n";
    return kExitOk;
  }
  c.out << findings.size() << (findings.size() == 1 ? " problem" : " problems") << " found\n";
  return kExitFailed;
}

CommandRun AddCheck(CLI::App& check) {
  auto year = std::make_shared<std::string>();
  check.add_option("--year", *year, "Only this year (default: every year of the directory)")
      ->check(Checked(CheckYear))
      ->type_name("YEAR");
  return [year](CliContext& c) { return RunCheck(c, *year); };
}

}  // namespace

const Command kCheckCommand = {
    "check", "Verify the data files and name every problem with its record number; changes nothing",
    AddCheck};
