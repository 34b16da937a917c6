// The decimal mark of a CSV statement, settled from its amount cells as the
// statement is read, a record at a time, and its encoding checked.
#pragma once

#include <string>
#include <vector>

#include "import/csv_reader.h"
#include "import/import_amount.h"
#include "import/import_rules.h"

/// The mark a statement's amounts are read with before its cells have
/// settled one: the one a statement that shows neither gets.
constexpr char kMarkUntilSettled = '.';

/// The evidence of the mark gathered so far.
struct MarkReading {
  std::vector<int> columns;  // the amount cells (AmountColumns)
  MarkEvidence evidence;
  std::string converted;  // a cell of a statement that is not UTF-8, as UTF-8
};

MarkReading StartMarkReading(const ImportRules& rules);

/// Notes the amount cells of one record, in the rules' encoding. Once one
/// mark has a cell, only a cell of the other one counts.
void NoteMarkOfRow(MarkReading& m, const ImportRules& rules, const CsvRow& row);

/// After the last record of csv: refuses (DataError, naming file and the
/// line and byte) a statement that is not UTF-8 when the rules name no
/// other encoding, and gives the mark its amounts are read with: the rules'
/// own, else the one that the cells that can only be read one way show.
/// why says which ("as the rules say", "as line 2 column 3 \"-45,10\"
/// shows"). Throws DataError, naming file, when the cells disagree.
char SettledMark(const MarkReading& m, const CsvReader& csv, const ImportRules& rules, const std::string& file,
                 std::string* why);
