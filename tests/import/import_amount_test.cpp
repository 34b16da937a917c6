// Amount cells of a statement: each read with the mark the cell itself
// decides (no decimal rule), with decimal . and with decimal ,; and the
// choice of the mark over a whole statement.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "import/import_amount.h"
#include "import/import_rules.h"
#include "platform/ascii_case.h"

namespace {

const std::vector<CategoryRecord> kCategories = {MakeCategory("MI", "Misc")};

// The value of the row, or its problem.
std::variant<Money, std::string> ReadRow(const std::string& cell, char rule, int column_kind = 0) {
  ImportRules rules;
  rules.date_column = 1;
  rules.date_form = MakeDateForm("DD.MM.YYYY");
  (column_kind == 0 ? rules.amount_column : rules.out_column) = 2;
  rules.decimal = rule;
  rules.default_code = std::string(kCategories[0].code, 2);
  RowReading how{TextEncoding::kUtf8, rule, 0};
  if (rule == 0) {
    MarkEvidence evidence;
    NoteMarkEvidence(evidence, MarkOfCell(cell), cell, 2, 2);
    std::string why;
    how.mark = DecideMark(evidence, "s.csv", &why);
  }
  const CsvRow row{2, 2, {"03.01.1997", cell}, {}};
  int year = 0;
  EntryRecord e;
  std::string problem;
  if (!RowYear(row, rules, how, &year, &problem) ||
      !RowToEntry(row, rules, how, year, kCategories, &e, &problem))
    return problem;
  return GetAmount(e);
}

Money Cents(long long cents) { return cents * kMoneyUnit / 100; }

TEST(ImportAmounts, ACellReadsOnlyWhenItHasOneReadingWithAndWithoutADecimalRule) {
  using Outcome = std::variant<Money, std::string>;
  const std::string other_dot = "reads only with the decimal mark \".\", and the rules say \",\"";
  const std::string other_comma = "reads only with the decimal mark \",\", and the rules say \".\"";
  const std::string nan = "is not a number";
  struct Case {
    std::string cell;
    Outcome none, dot, comma;  // no rule, decimal ., decimal ,
  };
  const std::vector<Case> cases = {
      {"45,10", Cents(4510), other_comma, Cents(4510)},
      {"1.150,00", Cents(115000), other_comma, Cents(115000)},
      {"1,234.5", Cents(123450), Cents(123450), other_dot},
      {"1,234", Cents(123400), Cents(123400), Money{12340}},
      {"(1.00)", Cents(-100), Cents(-100), other_dot},
      {"- 12.99", Cents(-1299), Cents(-1299), other_dot},
      {"\xE2\x88\x92"
       "5",
       Cents(-500), Cents(-500), Cents(-500)},
      {"5-", Cents(-500), Cents(-500), Cents(-500)},
      {"$1,234.56", Cents(123456), Cents(123456), other_dot},
      {"12 345,67", Cents(1234567), other_comma, Cents(1234567)},
      {"1'234.50", Cents(123450), Cents(123450), other_dot},
      {"1.2.3", nan, nan, nan},
      {"--5", nan, nan, nan},
      {"1.234.567", Cents(123456700), other_comma, Cents(123456700)},
      {"EUR 1.234,50", Cents(123450), other_comma, Cents(123450)},
      {"(5 \xE2\x82\xAC)", Cents(-500), Cents(-500), Cents(-500)},
      {"$5 USD", nan, nan, nan},
      {"-(5)", nan, nan, nan},
      {"1,23,456", nan, nan, nan},
      {"12,3x", nan, nan, nan},
      // Plain cells: a sign, digits and one mark, at the edges of the
      // digits read straight (14 before the mark, 4 after) and past them.
      {"-0.0001", Money{-1}, Money{-1}, other_dot},
      {"+7", Cents(700), Cents(700), Cents(700)},
      {"007.50", Cents(750), Cents(750), other_dot},
      {"123,456", Cents(12345600), Cents(12345600), Money{1234560}},
      {"1.23456", Money{12346}, Money{12346}, other_dot},
      {"-999999999.9999", Money{-9999999999999}, Money{-9999999999999}, other_dot},
      {"5.", nan, nan, nan},
      {"-,5", Money{-5000}, other_comma, Money{-5000}},
  };
  for (const Case& c : cases) {
    const std::pair<char, const Outcome*> readings[] = {{0, &c.none}, {'.', &c.dot}, {',', &c.comma}};
    for (const auto& [rule, expected] : readings) {
      const Outcome got = ReadRow(c.cell, rule);
      const std::string label = c.cell + " with rule " + (rule ? std::string(1, rule) : "none");
      if (const Money* value = std::get_if<Money>(expected)) {
        ASSERT_TRUE(std::holds_alternative<Money>(got)) << label << ": " << std::get<std::string>(got);
        EXPECT_EQ(std::get<Money>(got), *value) << label;
      } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(got)) << label << " read as " << std::get<Money>(got);
        const std::string& problem = std::get<std::string>(got);
        EXPECT_EQ(problem, "column 2: amount \"" + c.cell + "\" " + std::get<std::string>(*expected))
            << label;
      }
    }
  }
}

TEST(ImportAmounts, AmountsOutsideTheMoneyRangeAreBadRowsTheMostNegativeIncluded) {
  const std::string out_of_range = "is out of range";
  for (int kind : {0, 1}) {  // an amount column, an out column
    for (const std::string cell : {"-922337203685477.5808", "922337203685477.5808", "99999999999999999999",
                                   "\xE2\x88\x92"
                                   "922337203685477.5808"}) {
      const auto got = ReadRow(cell, '.', kind);
      ASSERT_TRUE(std::holds_alternative<std::string>(got)) << cell;
      EXPECT_EQ(std::get<std::string>(got), "column 2: amount \"" + cell + "\" " + out_of_range);
    }
  }
}

// The screen's amount field shows at most "%9999999999.99"; a larger amount
// in a year file would show only as the overflow mark and blank the totals
// of its side, so it is a bad row, on either side and in either column.
TEST(ImportAmounts, AnAmountLargerThanTheScreensAmountFieldIsABadRow) {
  EXPECT_EQ(ScreenAbsAmount(kMaxRowAmount), "%9999999999.99");
  EXPECT_EQ(ScreenAbsAmount(kMaxRowAmount + 100), kAmountOverflowMark);
  const std::string too_large = "is larger than the 9,999,999,999.99 an entry's amount field holds";
  for (int kind : {0, 1}) {  // an amount column, an out column
    for (const std::string cell : {"9999999999.99", "9,999,999,999.99", "-9999999999.99"}) {
      const auto got = ReadRow(cell, '.', kind);
      ASSERT_TRUE(std::holds_alternative<Money>(got)) << cell << ": " << std::get<std::string>(got);
      const bool out = kind == 1 || cell[0] == '-';  // an out column ignores the sign
      EXPECT_EQ(std::get<Money>(got), out ? -kMaxRowAmount : kMaxRowAmount) << cell;
    }
    for (const std::string cell : {"9999999999.991", "10000000000", "-10,000,000,000.00", "922337203685477.58",
                                   "922337203685477.5807", "-922337203685477.5807"}) {
      const auto got = ReadRow(cell, '.', kind);
      ASSERT_TRUE(std::holds_alternative<std::string>(got)) << cell;
      EXPECT_EQ(std::get<std::string>(got), "column 2: amount \"" + cell + "\" " + too_large);
    }
  }
}

TEST(ImportAmounts, TheStatementDecidesTheMarkOrIsRefusedWhenItsCellsDisagree) {
  std::string why;
  MarkEvidence none;
  for (const char* cell : {"45", "1,234", "-7", "1.234"})
    NoteMarkEvidence(none, MarkOfCell(cell), cell, 2, 3);
  EXPECT_EQ(DecideMark(none, "s.csv", &why), '.');
  EXPECT_EQ(why, "by default, as no amount tells");

  MarkEvidence comma;
  for (const char* cell : {"1,234", "-45,10", "12.5x", "1.150,00"})
    NoteMarkEvidence(comma, MarkOfCell(cell), cell, 4, 3);
  EXPECT_EQ(DecideMark(comma, "s.csv", &why), ',');
  EXPECT_EQ(why, "as line 4 column 3 \"-45,10\" shows");

  MarkEvidence both;
  NoteMarkEvidence(both, MarkOfCell("-45,10"), "-45,10", 2, 3);
  NoteMarkEvidence(both, MarkOfCell("1,234"), "1,234", 3, 3);
  NoteMarkEvidence(both, MarkOfCell("12.5"), "12.5", 7, 4);
  try {
    DecideMark(both, "s.csv", &why);
    ADD_FAILURE() << "cells that disagree refuse the statement";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(),
                 "s.csv: the amounts disagree on the decimal mark: line 7 column 4 \"12.5\" reads only "
                 "with \".\", line 2 column 3 \"-45,10\" only with \",\"; add a decimal line to the rules");
  }
}

}  // namespace

namespace {

// Every cell of up to six characters of digits, both marks, the group marks
// and the signs.
template <typename Check>
void EachShortCell(Check check) {
  const std::string alphabet = "10.,' -+";
  for (size_t length = 1; length <= 6; ++length) {
    size_t total = 1;
    for (size_t k = 0; k < length; ++k) total *= alphabet.size();
    for (size_t code = 0; code < total; ++code) {
      std::string cell;
      for (size_t k = 0, c = code; k < length; ++k, c /= alphabet.size()) cell += alphabet[c % alphabet.size()];
      check(cell);
    }
  }
}

}  // namespace

TEST(ImportAmounts, OnlyACellThatHoldsAMarkOrTheOtherTwiceCanReadWithThatMarkAlone) {
  long alone = 0;
  EachShortCell([&](const std::string& cell) {
    for (const char mark : {'.', ','}) {
      const char other = mark == '.' ? ',' : '.';
      if (!CellReadsWith(cell, mark) || CellReadsWith(cell, other)) continue;
      ++alone;
      ASSERT_TRUE(MayReadOnlyWith(cell, mark)) << "[" << cell << "] reads only with " << mark;
    }
  });
  EXPECT_GT(alone, 1000);
  EXPECT_FALSE(MayReadOnlyWith("-12.50", ','));
  EXPECT_TRUE(MayReadOnlyWith("1.234.567", ','));
}

TEST(ImportAmounts, EveryCellReadsTheSameAsAPlainNumberAndAsAnyOther) {
  // The plain reading is a shortcut of the general one: the same value, or
  // the same refusal, for every cell either takes.
  EachShortCell([&](const std::string& cell) {
    for (const char mark : {'.', ','}) {
      Money value = 0;
      const AmountRead read = ReadAmountWith(cell, mark, &value);
      ASSERT_EQ(read == AmountRead::kNoReading, !CellReadsWith(cell, mark)) << cell;
      std::optional<Money> expected;
      // A plain cell read by hand: sign, digits, the mark and up to four digits.
      size_t i = cell[0] == '-' || cell[0] == '+' ? 1 : 0;
      std::string digits, fraction;
      while (i < cell.size() && IsDigit(cell[i])) digits += cell[i++];
      bool plain = !digits.empty();
      if (plain && i < cell.size()) {
        plain = cell[i++] == mark;
        while (i < cell.size() && IsDigit(cell[i])) fraction += cell[i++];
        plain = plain && i == cell.size() && !fraction.empty() && fraction.size() <= 4;
      }
      if (!plain) continue;
      Money v = std::stoll(digits);
      for (size_t k = 0; k < 4; ++k) v = v * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
      ASSERT_EQ(read, AmountRead::kOk) << cell;
      ASSERT_EQ(value, cell[0] == '-' ? -v : v) << cell;
    }
  });
}
