// The import layer's parts on their own: cells read by the rules, the CSV
// reader's records, and the merge of rows into a year.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ordering.h"
#include "data/year_read.h"
#include "import/csv_reader.h"
#include "import/import_rules.h"
#include "import/year_merge.h"

namespace {

// One whole unit of currency; cents are written as n * kUnit / 100, multiplying first so that
// nothing is lost to integer division.
constexpr Money kUnit = kMoneyUnit;

const std::vector<CategoryRecord> kCategories = {MakeCategory("FD", "Food"), MakeCategory("MI", "Misc"),
                                                 MakeCategory("PY", "Pay"), MakeCategory("RE", "Rent")};

TEST(ImportRows, CellsAreReadByTheRulesDateFormAndAmountConventions) {
  ImportRules rules;
  rules.date_column = 1;
  rules.date_form = MakeDateForm("D/M/YY");
  rules.amount_column = 2;
  rules.note_columns = {3};
  rules.code_column = 4;
  rules.default_code = "MI";
  struct Case {
    std::string date, amount, code;
    std::optional<Money> expected;  // empty: a bad row
    std::string entry_date = "";
  };
  // The date form puts the day first and takes a year of two digits, which is why 1/1/1996 is bad.
  // 1996 is a leap year, so 29/2 is good and 30/2 is not. An amount of -0.00005 is half of the
  // smallest step and comes out as 0.
  const std::vector<Case> cases = {
      {"5/3/96", "1,234.56", "", 123456 * kUnit / 100, "03-05-96"},
      {"15/12/96", "(12.34)", "fd", -1234 * kUnit / 100, "12-15-96"},
      {"29/2/96", "12.34-", "", -1234 * kUnit / 100, "02-29-96"},
      {"1/1/96", "$ -0.00005", "", 0, "01-01-96"},
      {"1/1/96", "+7", "", 7 * kUnit, "01-01-96"},
      {"30/2/96", "1", "", std::nullopt},
      {"1/1/95", "1", "", std::nullopt},
      {"1/1/1996", "1", "", std::nullopt},
      {"1/1/96", "12.3.4", "", std::nullopt},
      {"1/1/96", "", "", std::nullopt},
      {"1/1/96", "1-2", "", std::nullopt},
      {"1/1/96", "1", "ZZ", std::nullopt},
  };
  // Ties the reading to 1996, so a row dated in 1995 is a bad row.
  const RowReading how{TextEncoding::kUtf8, '.', 1996};
  for (const Case& c : cases) {
    CsvRow row{7, 4, {c.date, c.amount, "  note  ", c.code}, {}};
    EntryRecord e;
    std::string problem;
    int year = 0;
    // RowYear goes first because RowToEntry needs the year it finds; when it fails, the second
    // call is not made.
    const bool ok = RowYear(row, rules, how, &year, &problem) &&
                    RowToEntry(row, rules, how, year, kCategories, &e, &problem);
    ASSERT_EQ(ok, c.expected.has_value()) << c.date << " " << c.amount << ": " << problem;
    if (!ok) continue;
    EXPECT_EQ(year, 1996);
    EXPECT_EQ(GetAmount(e), *c.expected) << c.amount;
    EXPECT_EQ(FieldText(e.date), c.entry_date);
    // An empty code cell falls back to the default MI, and "fd" finds FD whatever its case.
    EXPECT_EQ(FieldText(e.category), c.code.empty() ? "MI" : "FD");
    EXPECT_EQ(TrimRight(FieldText(e.note)), "note");
  }
}

// A record with its fields copied, as the reader's views last only until
// the next record.
struct ReadRow {
  int line = 0;
  long columns = 0;
  std::vector<std::string> fields;
};

// The default of 99 is more than the records here have, so no field is dropped unless a test asks
// for fewer.
std::vector<ReadRow> ReadRows(std::string_view text, char separator, size_t keep = 99) {
  CsvReader r;
  r.name = "s.csv";
  r.separator = separator;
  r.keep = keep;
  OpenCsvText(r, text);
  std::vector<ReadRow> rows;
  for (CsvRow row; NextCsvRow(r, &row);)
    rows.push_back({row.line, row.columns, std::vector<std::string>(row.fields.begin(), row.fields.end())});
  return rows;
}

TEST(ImportRows, CsvRecordsFollowRfc4180AndKnowTheirLines) {
  const auto rows = ReadRows("a,\"b,\"\"c\"\"\",d\r\n\r\n\"multi\nline\",x\nlast,\n", ',');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b,\"c\"", "d"}));
  EXPECT_EQ(rows[1].line, 3);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"multi\nline", "x"}));
  EXPECT_EQ(rows[2].line, 5);
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"last", ""}));
  try {
    ReadRows("a\n\"open,b\n", ',');
    ADD_FAILURE() << "an open quote is an error";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "s.csv line 2: a quoted field is never closed");
  }
}

TEST(ImportRows, TheReaderKeepsOnlyTheFieldsTheRulesReadAndNotesTheEncoding) {
  // Five cells, of which two are kept, the second longer than a cell may be.
  const std::string wide = "1;" + std::string(kMaxCellBytes + 100, 'x') + ";3;4;5\n";
  const auto rows = ReadRows("\xEF\xBB\xBF" + wide + ";;;;;;;;;;;\n", ';', 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].columns, 5);
  ASSERT_EQ(rows[0].fields.size(), 2u);
  EXPECT_EQ(rows[0].fields[0], "1");  // the byte order mark is no part of the first cell
  EXPECT_TRUE(CellTooLong(rows[0].fields[1]));
  // A long cell is cut one byte past the limit, just enough for CellTooLong to tell it from a cell
  // that fits exactly.
  EXPECT_EQ(rows[0].fields[1].size(), kMaxCellBytes + 1);
  // Columns are counted even when not kept: eleven separators make twelve columns.
  EXPECT_EQ(rows[1].columns, 12);
  EXPECT_EQ(rows[1].fields.size(), 2u);

  for (const auto& [text, utf8] : std::vector<std::pair<std::string, bool>>{
           {"Caf\xC3\xA9,1\n", true}, {"Caf\x82,1\n", false}, {"x,\xE2\x88", false}}) {
    CsvReader r;
    OpenCsvText(r, text);
    // The encoding is judged from the bytes read so far, so the loop runs to the end before
    // asking. In the third text a three-byte character breaks off after two bytes, and that alone
    // makes it not UTF-8.
    for (CsvRow row; NextCsvRow(r, &row);) {
    }
    EXPECT_EQ(CsvIsUtf8(r), utf8) << text;
    EXPECT_EQ(CellCp437(CsvIsUtf8(r), utf8 ? "Caf\xC3\xA9" : "Caf\x82"), "Caf\x82");
  }
}

TEST(ImportRows, TheCoreTakesEqualRowsAsExistingEntriesOnceEachAndInsertsTheRestInOrder) {
  const EntryRecord a = MakeEntry("03-05-96", "FD", -kUnit, "market");
  const EntryRecord b = MakeEntry("01-02-96", "PY", 5 * kUnit, "pay");
  const EntryRecord late = MakeEntry("12-24-96", "FD", -2 * kUnit, "late");
  const std::vector<EntryRecord> existing = {a, b, a};
  // The year holds a twice and b once; the rows bring a three times and b twice. Each existing
  // entry absorbs one equal row, leaving late, one a and one b to add, in the order the rows came.
  const YearMerge m = MergeIntoYear(existing, {a, late, a, a, b, b});
  EXPECT_EQ(m.duplicates, 3);  // two of a, one of b
  ASSERT_EQ(m.added.size(), 3u);
  EXPECT_EQ(FieldText(m.added[0].note), FieldText(late.note));
  // The expected year is built by inserting the added entries one at a time, then compared byte
  // for byte, so position and content both count.
  std::vector<EntryRecord> expected = existing;
  for (const EntryRecord& e : {late, a, b}) InsertIntoOrder(expected, e);
  ASSERT_EQ(m.entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::memcmp(&m.entries[i], &expected[i], sizeof(EntryRecord)), 0) << i;
  EXPECT_TRUE(MergeIntoYear({}, {}).entries.empty());
}

}  // namespace
