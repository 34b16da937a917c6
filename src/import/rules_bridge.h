// The rules as the statement import reads them: the rules file's settings,
// its define lines, and the way from a statement row to an entry.
#pragma once

#include <string>
#include <vector>

#include "import/csv_reader.h"
#include "import/import_rules.h"
#include "import/statement.h"

/// What the rules are read for: a CSV statement (columns required) or a
/// statement format that names its own fields.
enum class RulesUse { kCsv, kStatement };

struct DefineRule {
  std::string code, name;  // CP437
  int line = 0;
};

struct BridgeRules {
  ImportRules rules;
  std::vector<DefineRule> defines;
};

/// Reads the lines of a rules file; throws DataError naming the line.
BridgeRules ParseBridgeRules(const std::vector<std::string>& lines, const std::string& name, RulesUse use);

/// Adds each defined category that categories lack; the names of those added
/// go to added. False, with why, when one cannot be added.
bool BridgeApplyDefines(const BridgeRules& rules, std::vector<CategoryRecord>& categories,
                        std::vector<std::string>* added, std::string* why);

/// A CSV row as a statement row; false, with problem, for a bad row.
bool BridgeCsvStatementRow(const CsvRow& row, const BridgeRules& rules, const RowReading& how,
                           StatementRow* out, std::string* problem);

/// The entry of a statement row: its category from the row's own (a code or
/// a category's name), else the rules' patterns on the note, else the
/// default; the note from payee and memo in CP437, unmappable characters
/// counted. False, with problem, when no category places it.
bool BridgeStatementRowToEntry(const StatementRow& row, const BridgeRules& rules,
                               const std::vector<CategoryRecord>& categories, EntryRecord* entry,
                               long* unmappable, std::string* problem);
