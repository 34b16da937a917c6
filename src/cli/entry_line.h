// One entry as the commands list it (find, import --dry-run).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "reports/report_rules.h"

/// One entry as a listing line (UTF-8): date, code, category name, signed
/// amount after the currency character, note.
std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency);
/// The same line appended to out, piece by piece, for a listing of many.
void AppendEntryLine(std::string* out, const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                     const std::string& currency);
/// The same with the entry's category found already (null: none).
void AppendEntryLine(std::string* out, const EntryRecord& e, const CategoryRecord* category,
                     const std::string& currency);

/// A year's categories by code, for a listing of many entries: the first of
/// each code, as FindCategory finds it, at one look.
struct ListedCategories {
  explicit ListedCategories(const std::vector<CategoryRecord>& categories);
  const CategoryRecord* Find(const char (&code)[2]) const;
  const std::vector<CategoryRecord>& records;
  CodeTable<uint32_t> place;  // by CodeKey: 1 + the category's place, 0 for none
};
