// The check of a year's two files: alignment, codes, names, dates and
// order, each problem with its record number.
#include "data/year_check.h"

#include <cstring>
#include <map>

#include "data/dates.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// Reads a year's category and entry files whole and turns each problem into a line of text, going
// on after each one so that a single pass reports them together. The category file comes first
// because its records are then the table in which the entries' codes are looked up. Each entry is
// judged for its date and code, and against the entry before it for order. Record numbers in the
// lines count from 1, while the loops count from 0.
std::string Quoted(std::string_view cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

// A file's alignment: one finding when its length is not a whole number of
// records, naming the record that is cut short.
void CheckLength(std::vector<std::string>& findings, const std::string& name, size_t bytes, size_t len) {
  if (bytes % len != 0)
    findings.push_back(name + " record " + std::to_string(bytes / len + 1) + ": only " +
                       std::to_string(bytes % len) + " of " + std::to_string(len) +
                       " bytes (the file is not a whole number of records)");
  // Tested apart from the cut-short record, so one file can give both findings.
  if (RecordsInLength(static_cast<long>(bytes), static_cast<int>(len)) > kMaxRecords)
    findings.push_back(name + ": more than 32,767 records, more than the program can count");
}

// True when the entry's date is a date of the year; else false, with why.
bool DateOfYear(const EntryRecord& e, int year, std::string* why) {
  const std::string date = FieldText(e.date);
  // Tested before EntryDate is asked, and the two digits at 6 and 7 are what the year arithmetic
  // below relies on.
  const bool form = date[2] == '-' && date[5] == '-' && IsDigit(date[6]) && IsDigit(date[7]);
  if (!form || !EntryDate(e, year)) {
    *why = "date " + Quoted(date) + " is not a date";
    return false;
  }
  // The field holds two year digits, so only those can be compared: in 2024 the text must end in
  // 24, since 2 * 10 + 4 equals 2024 % 100.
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
      // emplace keeps the first holder of a code, so a code in records 2, 5 and 9 is reported at 5
      // and at 9, both pointing to 2.
      auto [it, fresh] = first_of.emplace(code, i + 1);
      if (!fresh)
        findings.push_back(cats_name + " record " + std::to_string(i + 1) + ": code " + Quoted(code) +
                           " is also record " + std::to_string(it->second) + "'s");
      // One name under two codes is what a recode stopped halfway leaves:
      // the new code's record is added before the entries take the code.
      const std::string name = Trim(FieldText(categories[i].name));
      // Blank names are not compared, so several unnamed categories give no finding.
      if (name.empty()) continue;
      auto [named, first] = first_named.emplace(name, i + 1);
      // For a name not met before this is the record itself, which the test of first passes over.
      // A repeated name under the same code is left out as well, because the code check above has
      // already reported that record.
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
  // One line stands for the whole file here; the lookup of each entry's code below is skipped when
  // there is no category file.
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
    // Keys must never rise from one record to the next; equal keys are in order. The first record
    // has no predecessor, and without the i > 0 test the starting 0 would count as one.
    if (i > 0 && previous < key)
      findings.push_back(where + "out of order: it sorts before record " + std::to_string(i) +
                         " (F5 on the main screen re-sorts the year)");
    // Updated even after a finding, so each record is measured against its direct neighbour: keys
    // 9, 3, 7, 5 report only record 3.
    previous = key;
  }
  return findings;
}
