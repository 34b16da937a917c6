// One entry as the commands list it (find, import --dry-run).
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

/// One entry as a listing line (UTF-8): date, code, category name, signed
/// amount after the currency character, note.
std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency);

/// The same line appended to out, piece by piece, for a listing of many.
void AppendEntryLine(std::string* out, const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                     const std::string& currency);
