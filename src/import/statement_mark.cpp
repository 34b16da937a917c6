// The first pass over a statement: its encoding checked, and every amount
// cell read for the evidence of the decimal mark.
#include "import/statement_mark.h"

#include <vector>

#include "import/import_amount.h"
#include "import/text_encoding.h"

char SettleMark(CsvReader& csv, const ImportRules& rules, const std::string& file, std::string* why) {
  MarkEvidence evidence;
  CsvRow row;
  const std::vector<int> columns = AmountColumns(rules);
  while (NextCsvRow(csv, &row)) {
    if (rules.decimal != 0 || Complete(evidence)) continue;
    for (int column : columns) {
      if (static_cast<size_t>(column) > row.fields.size()) continue;
      const std::string& cell = row.fields[static_cast<size_t>(column - 1)];
      if (CellTooLong(cell)) continue;
      const std::string text = ToUtf8(Trim(cell), rules.encoding);
      NoteMarkEvidence(evidence, MarkOfCell(text), text, row.line, column);
    }
  }
  if (rules.encoding == TextEncoding::kUtf8 && !CsvIsUtf8(csv))
    throw DataError(NotUtf8Message(file, csv.utf8_fault));
  if (rules.decimal != 0) {
    *why = "as the rules say";
    return rules.decimal;
  }
  return DecideMark(evidence, file, why);
}
