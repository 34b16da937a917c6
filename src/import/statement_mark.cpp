// The first pass over a statement: its encoding checked, and every amount
// cell read for the evidence of the decimal mark.
#include "import/statement_mark.h"

#include <algorithm>
#include <vector>

#include "import/import_amount.h"
#include "import/text_encoding.h"

char SettleMark(CsvReader& csv, const ImportRules& rules, const std::string& file, std::string* why) {
  MarkEvidence evidence;
  CsvRow row;
  const std::vector<int> columns = AmountColumns(rules);
  // Only the amount cells are read here: the fields past the last of them
  // are passed over uncopied (the reader counts and checks them alike).
  const size_t keep = csv.keep;
  if (!columns.empty())
    csv.keep = std::min(keep, static_cast<size_t>(*std::max_element(columns.begin(), columns.end())));
  std::string converted;  // a cell of a statement that is not UTF-8, as UTF-8
  while (NextCsvRow(csv, &row)) {
    if (rules.decimal != 0 || Complete(evidence)) continue;
    for (int column : columns) {
      if (static_cast<size_t>(column) > row.fields.size()) continue;
      const std::string& cell = row.fields[static_cast<size_t>(column - 1)];
      if (CellTooLong(cell)) continue;
      std::string_view text = cell;
      const size_t b = text.find_first_not_of(' ');
      text = b == std::string_view::npos ? std::string_view() : text.substr(b, text.find_last_not_of(' ') - b + 1);
      if (rules.encoding != TextEncoding::kUtf8) {
        converted = ToUtf8(text, rules.encoding);
        text = converted;
      }
      // Once one mark has a cell, only a cell of the other one counts: a
      // cell that reads with the first says nothing new.
      char mark = 0;
      if (evidence.dot.seen)
        mark = !CellReadsWith(text, '.') && CellReadsWith(text, ',') ? ',' : 0;
      else if (evidence.comma.seen)
        mark = !CellReadsWith(text, ',') && CellReadsWith(text, '.') ? '.' : 0;
      else
        mark = MarkOfCell(text);
      NoteMarkEvidence(evidence, mark, text, row.line, column);
    }
  }
  csv.keep = keep;
  if (rules.encoding == TextEncoding::kUtf8 && !CsvIsUtf8(csv))
    throw DataError(NotUtf8Message(file, csv.utf8_fault));
  if (rules.decimal != 0) {
    *why = "as the rules say";
    return rules.decimal;
  }
  return DecideMark(evidence, file, why);
}
