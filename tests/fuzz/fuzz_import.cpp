// The import of a bank statement on any input: a rules file, a line "%%",
// then the statement (without the line, the input is the statement and the
// rules are fixed). The rules reader and the CSV reader either read or say
// why; every row either makes an entry of a real date, a category and an
// amount the screen's amount field shows, or is a bad row with a reason; the marks
// decided and the merge into a year keep their promises.
#include <algorithm>
#include <cstring>
#include <limits>

#include "import/csv_reader.h"
#include "import/year_merge.h"
#include "import/import_amount.h"
#include "import/import_rules.h"
#include "data/ordering.h"
#include "fuzz/support.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

const char* const kFixedRules = "separator ;\nskip 1\ndate 1 DD.MM.YYYY\namount 3\nnote 2\ndefault MI\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The rules of the input, or the fixed ones when they do not read.
ImportRules RulesOf(const std::string& text) {
  try {
    return ParseRules(Lines(ToCp437Text(text)), "fuzz.rules");
  } catch (const DataError& e) {
    if (std::strncmp(e.what(), "fuzz.rules", 10) != 0)
      Finding(std::string("a rules error without the file: ") + e.what());
  }
  return ParseRules(Lines(kFixedRules), "fixed.rules");
}

// A category for every code the rules name but those define lines make,
// and MI; then the defined ones, which must all be there afterwards.
std::vector<CategoryRecord> CategoriesFor(const ImportRules& rules) {
  auto defined = [&](const std::string& code) {
    for (const auto& d : rules.defines)
      if (d.code == UpperAsciiText(code)) return true;
    return false;
  };
  std::vector<CategoryRecord> categories = {MakeCategory("MI", "Misc")};
  for (const auto& pattern : rules.patterns)
    if (!defined(pattern.code)) categories.push_back(MakeCategory(pattern.code, "From rules"));
  if (!rules.default_code.empty() && !defined(rules.default_code))
    categories.push_back(MakeCategory(rules.default_code, "Default"));
  std::vector<std::string> added;
  std::string why;
  if (!ApplyDefines(rules, categories, &added, &why)) Finding("a define refused on a short list: " + why);
  for (const auto& d : rules.defines) {
    bool found = false;
    for (const CategoryRecord& c : categories) found = found || UpperAsciiText(FieldText(c.code)) == d.code;
    if (!found) Finding("a defined category is missing after ApplyDefines");
  }
  return categories;
}

// The same rules read for a statement of another format: they read, or are
// refused naming the file; read, they hold no column.
void CheckStatementRules(const std::string& text) {
  try {
    const ImportRules r = ParseRules(Lines(ToCp437Text(text)), "fuzz.rules", RulesUse::kStatement);
    if (WidestColumn(r) != 0 || r.skip != 0) Finding("statement rules that hold a column");
  } catch (const DataError& e) {
    if (std::strncmp(e.what(), "fuzz.rules", 10) != 0)
      Finding(std::string("a statement rules error without the file: ") + e.what());
  }
}

void CheckAmountCell(const std::string& cell) {
  const char mark = MarkOfCell(cell);
  for (char m : {'.', ','}) {
    Money value = 0;
    const AmountRead read = ReadAmountWith(cell, m, &value);
    if (read == AmountRead::kOk && value == std::numeric_limits<Money>::min())
      Finding("the most negative amount read from \"" + cell + "\"");
    if (mark != 0 && (read == AmountRead::kNoReading) == (m == mark))
      Finding("\"" + cell + "\" reads against the mark it decides");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n%%\n");
  const std::string rules_text = split == std::string::npos ? kFixedRules : input.substr(0, split);
  const ImportRules rules = RulesOf(rules_text);
  CheckStatementRules(rules_text);
  const std::string_view statement =
      split == std::string::npos ? std::string_view(input) : std::string_view(input).substr(split + 4);
  const std::vector<CategoryRecord> categories = CategoriesFor(rules);
  try {
    CheckRuleCodes(rules, "fuzz.rules", categories, "1996CATS.DAT");
  } catch (const DataError& e) {
    Finding(std::string("a code of the rules is missing from its own categories: ") + e.what());
  }

  CsvReader csv;
  csv.name = "fuzz.csv";
  csv.separator = rules.separator;
  csv.skip = rules.skip;
  csv.keep = static_cast<size_t>(WidestColumn(rules));
  OpenCsvText(csv, statement);
  try {
    // The first pass: the encoding, then the evidence of the mark.
    CsvRow row;
    int last_line = 0;
    while (NextCsvRow(csv, &row)) {
      if (row.line <= last_line) Finding("a record does not start after the one before");
      if (row.fields.size() > csv.keep || static_cast<long>(row.fields.size()) > row.columns)
        Finding("the reader kept more fields than asked for or than the record has");
      last_line = row.line;
    }
    RewindCsv(csv);
    MarkEvidence evidence;
    while (NextCsvRow(csv, &row)) {
      for (int column : AmountColumns(rules)) {
        if (static_cast<size_t>(column) > row.fields.size() || CellTooLong(row.fields[column - 1])) continue;
        const std::string cell = ToUtf8(Trim(row.fields[column - 1]), rules.encoding);
        CheckAmountCell(cell);
        NoteMarkEvidence(evidence, MarkOfCell(cell), cell, row.line, column);
      }
    }
    // A statement that is not UTF-8 is refused unless the rules name its
    // encoding; the reader must say where.
    if (rules.encoding == TextEncoding::kUtf8 && !CsvIsUtf8(csv)) {
      Utf8Fault fault;
      const std::string_view rest = statement.starts_with("\xEF\xBB\xBF") ? statement.substr(3) : statement;
      if (FindBadUtf8(rest, 1, &fault) || fault.line != csv.utf8_fault.line || fault.byte != csv.utf8_fault.byte)
        Finding("the reader places the first bad UTF-8 sequence elsewhere");
      return 0;
    }
    RowReading how;
    how.encoding = rules.encoding;
    how.year = DateFormHasYear(rules) ? 0 : 1996;
    std::string why;
    how.mark = rules.decimal != 0 ? rules.decimal : DecideMark(evidence, "fuzz.csv", &why);

    // The second pass: rows to entries of their years.
    RewindCsv(csv);
    std::vector<EntryRecord> entries;
    while (NextCsvRow(csv, &row)) {
      int year = 0;
      EntryRecord e;
      StatementRow statement_row;
      long unmappable = 0;
      std::string problem;
      RowReading in_year = how;
      bool good = RowYear(row, rules, how, &year, &problem);
      if (good) {
        in_year.year = year;
        good = CsvStatementRow(row, rules, in_year, &statement_row, &problem) &&
               StatementRowToEntry(statement_row, rules, categories, &e, &unmappable, &problem);
      }
      if (!good) {
        if (problem.empty()) Finding("a bad row without a reason");
        for (char ch : problem)
          if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) Finding("a control byte in a bad row's reason");
        continue;
      }
      if (year < 1000 || year > 9999) Finding("a row of the year " + std::to_string(year));
      if (statement_row.date.year != year) Finding("a statement row of another year than its date's");
      if (unmappable < 0 || unmappable > static_cast<long>(sizeof e.note))
        Finding("more characters counted as shown by ? than the note holds");
      if (!EntryDate(e, year) || FieldText(e.date).substr(6) != std::to_string(year % 100 + 100).substr(1))
        Finding("an entry of no date of its year: " + FieldText(e.date));
      if (!FindCategory(categories, e.category)) Finding("an entry without a category");
      if (GetAmount(e) > kMaxRowAmount || GetAmount(e) < -kMaxRowAmount)
        Finding("an amount stored that the screen's amount field cannot show");
      entries.push_back(e);
    }

    // Merged into an ordered year: every row is new or an entry already
    // there, and the year stays in order.
    std::vector<EntryRecord> existing;
    for (size_t i = 0; i < entries.size(); i += 3) InsertIntoOrder(existing, entries[i]);
    const YearMerge m = MergeIntoYear(existing, entries);
    if (m.added.size() + static_cast<size_t>(m.duplicates) != entries.size() ||
        m.entries.size() != existing.size() + m.added.size())
      Finding("the merge lost or made up rows");
    const std::vector<SortKey> keys = SortKeysOf(m.entries);
    if (!std::is_sorted(keys.begin(), keys.end(), std::greater<SortKey>()))
      Finding("the merge left the year out of order");
  } catch (const DataError& e) {
    if (std::strncmp(e.what(), "fuzz.csv", 8) != 0)
      Finding(std::string("a statement error without the file: ") + e.what());
  }
  return 0;
}
