// The first pass over a statement: every amount cell read in both
// encodings, as the encoding is known only at the end.
#include "import/statement_mark.h"

#include <algorithm>
#include <vector>

#include "import/import_amount.h"

char SettleMark(CsvReader& csv, const ImportRules& rules, const std::string& file, std::string* why) {
  MarkEvidence as_utf8, as_cp437;
  CsvRow row;
  const std::vector<int> columns = AmountColumns(rules);
  for (long k = 0; NextCsvRow(csv, &row); ++k) {
    if (k < rules.skip || rules.decimal != 0) continue;
    for (int column : columns) {
      if (static_cast<size_t>(column) > row.fields.size()) continue;
      const std::string& cell = row.fields[static_cast<size_t>(column - 1)];
      if (CellTooLong(cell)) continue;
      if (Complete(as_utf8) && Complete(as_cp437)) break;
      const std::string text = Trim(cell);
      const char mark = MarkOfCell(text);
      NoteMarkEvidence(as_utf8, mark, text, row.line, column);
      const bool ascii = std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 0; });
      const std::string cp437 = ascii ? text : CellUtf8(false, text);
      NoteMarkEvidence(as_cp437, ascii ? mark : MarkOfCell(cp437), cp437, row.line, column);
    }
  }
  if (rules.decimal != 0) {
    *why = "as the rules say";
    return rules.decimal;
  }
  return DecideMark(CsvIsUtf8(csv) ? as_utf8 : as_cp437, file, why);
}
