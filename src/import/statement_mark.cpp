// The decimal mark of a statement from the evidence of its amount cells.
#include "import/statement_mark.h"

#include "import/text_encoding.h"

// Settles the decimal mark in three steps: StartMarkReading picks the columns, NoteMarkOfRow adds
// each record's cells to the shared evidence, and SettledMark, after the last record, decides from
// it unless the rules name a mark.
MarkReading StartMarkReading(const ImportRules& rules) {
  MarkReading m;
  m.columns = AmountColumns(rules);
  return m;
}

void NoteMarkOfRow(MarkReading& m, const ImportRules& rules, const CsvRow& row) {
  MarkEvidence& evidence = m.evidence;
  if (rules.decimal != 0 || Complete(evidence)) return;
  for (int column : m.columns) {
    // Columns count from 1: column 3 is fields[2], and a row of two fields is skipped for it.
    if (static_cast<size_t>(column) > row.fields.size()) continue;
    const std::string_view cell = row.fields[static_cast<size_t>(column - 1)];
    if (CellTooLong(cell)) continue;
    std::string_view text = TrimmedView(cell);
    if (rules.encoding != TextEncoding::kUtf8) {
      // text is only a view, so the converted bytes stay in m while it is used.
      m.converted = ToUtf8(text, rules.encoding);
      text = m.converted;
    }
    // A cell that reads with the mark already shown says nothing new.
    char mark = 0;
    if (evidence.dot.seen)
      mark = MayReadOnlyWith(text, ',') && !CellReadsWith(text, '.') && CellReadsWith(text, ',') ? ',' : 0;
    else if (evidence.comma.seen)
      mark = MayReadOnlyWith(text, '.') && !CellReadsWith(text, ',') && CellReadsWith(text, '.') ? '.' : 0;
    else
      mark = MarkOfCell(text);
    NoteMarkEvidence(evidence, mark, text, row.line, column);
  }
}

char SettledMark(const MarkReading& m, const CsvReader& csv, const ImportRules& rules, const std::string& file,
                 std::string* why) {
  // Comes first, so that bad UTF-8 is refused even when the rules fix the mark.
  if (rules.encoding == TextEncoding::kUtf8 && !CsvIsUtf8(csv))
    throw DataError(NotUtf8Message(file, csv.utf8_fault));
  if (rules.decimal != 0) {
    *why = "as the rules say";
    return rules.decimal;
  }
  return DecideMark(m.evidence, file, why);
}
