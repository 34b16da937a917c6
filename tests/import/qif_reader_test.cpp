// The QIF reader: banking records into rows, dates in the order given or
// the only one the file's dates allow, exact amounts, and refusals that say
// the line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "import/qif_reader.h"
#include "import/statement_files.h"

namespace {

// What one read gives, filled as the reader runs: rows through the sink, parts and message through
// pointers. The tests take three paths: whole statements through ReadText, single dates and
// amounts through their own functions, and the choice of a date order through a scan followed by a
// decision. Amounts are in ten-thousandths, so -1,234.56 is -12345600.
struct QifRead {
  bool ok = false;
  std::string err;
  Statement statement;
};

// The options come by value, so the default file name set here does not reach the caller's copy,
// which a test may change and use again.
QifRead ReadText(const std::string& text, QifOptions options) {
  if (options.file.empty()) options.file = "bank.qif";
  std::istringstream in(text);
  QifRead r;
  r.ok = ReadQif(in, options, CollectRows(&r.statement), &r.statement.parts, &r.err);
  return r;
}

// The date order must be right for the file: the reader takes it as given, and 1/2'26 is a day in
// either mdy or dmy.
QifOptions Order(DateOrder order) {
  QifOptions o;
  o.order = order;
  return o;
}

TEST(QifReader, AUsStatementReadsEveryFieldOfItsRecords) {
  const QifRead r = ReadText(StatementBytes("us_mdy.qif"), Order(DateOrder::kMdy));
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 4u);
  const StatementRow& rent = r.statement.rows[0];
  // Both this date and the one of 1 February below would also read as dmy, with day and month
  // swapped, so they show that the given order was applied.
  EXPECT_EQ(IsoText(rent.date), "2026-01-02");
  EXPECT_EQ(rent.amount, -12345600);
  EXPECT_EQ(rent.payee, "Rent & Co");
  EXPECT_EQ(rent.memo, "January rent");
  EXPECT_EQ(rent.category, "Housing:Rent");
  EXPECT_EQ(rent.line, 2);
  EXPECT_EQ(IsoText(r.statement.rows[1].date), "2026-01-15");
  EXPECT_EQ(r.statement.rows[1].amount, 25000000);
  EXPECT_EQ(IsoText(r.statement.rows[2].date), "2025-12-31");
  EXPECT_EQ(IsoText(r.statement.rows[3].date), "2026-02-01");
  EXPECT_EQ(r.statement.rows[3].amount, -1000);
  ASSERT_EQ(r.statement.parts.size(), 1u);
  EXPECT_EQ(r.statement.parts[0].rows, 4u);
}

TEST(QifReader, AEuropeanStatementInLatin1ReadsWithItsEncodingAndMark) {
  QifOptions o = Order(DateOrder::kDmy);
  o.decimal = ',';
  o.encoding = TextEncoding::kLatin1;
  const QifRead r = ReadText(StatementBytes("eu_dmy_latin1.qif"), o);
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 2u);
  EXPECT_EQ(IsoText(r.statement.rows[0].date), "2026-01-13");
  EXPECT_EQ(r.statement.rows[0].amount, -12345000);
  EXPECT_EQ(r.statement.rows[0].payee, "Café Müller");
  EXPECT_EQ(r.statement.rows[0].memo, "Frühstück");
  EXPECT_EQ(r.statement.rows[0].account, "Girokonto");
  EXPECT_EQ(IsoText(r.statement.rows[1].date), "2026-01-02");

  // Only the encoding changes; order and decimal mark stay as set above. The euro sign tells the
  // encodings apart, as Latin-1 has none.
  o.encoding = TextEncoding::kCp1252;
  const QifRead cp = ReadText(StatementBytes("eu_dmy_cp1252.qif"), o);
  ASSERT_TRUE(cp.ok) << cp.err;
  EXPECT_EQ(cp.statement.rows[0].memo, "Frühstück 5 €");
}

TEST(QifReader, TextThatIsNotUtf8IsRefusedWithItsLineAndByte) {
  const QifRead r = ReadText(StatementBytes("eu_dmy_latin1.qif"), Order(DateOrder::kDmy));
  EXPECT_FALSE(r.ok);
  // The byte counts from 1 and includes the field letter: in "PCafé Müller" the "é" is the fifth.
  // In Latin-1 it is a lone 0xE9, which is not UTF-8 before a blank.
  EXPECT_EQ(r.err, "bank.qif: line 8, byte 5 is not UTF-8; add an `encoding` rule (utf-8, cp1252, latin1 or cp437)");
}

// The cases fix how short years read: after a slash 99 is 1999 but 69 is 2069, and after an
// apostrophe 26 is 2026 and a padded 6 is 2006. A year of four digits is refused after an
// apostrophe, and so is a year first under mdy.
TEST(QifReader, DatesReadInEachOrderWithEveryYearForm) {
  struct Case {
    const char* text;
    DateOrder order;
    const char* iso;  // nullptr: no day
  } cases[] = {
      {"1/2'26", DateOrder::kMdy, "2026-01-02"},     {"1/2'26", DateOrder::kDmy, "2026-02-01"},
      {" 1/ 2' 6", DateOrder::kMdy, "2006-01-02"},   {"1/2'26", DateOrder::kYmd, nullptr},
      {"12/31/99", DateOrder::kMdy, "1999-12-31"},   {"12/31/69", DateOrder::kMdy, "2069-12-31"},
      {"31.12.2025", DateOrder::kDmy, "2025-12-31"}, {"2026-02-28", DateOrder::kYmd, "2026-02-28"},
      {"2026-02-29", DateOrder::kYmd, nullptr},      {"2/29/2024", DateOrder::kMdy, "2024-02-29"},
      {"13/1/2026", DateOrder::kMdy, nullptr},       {"1/2/3/4", DateOrder::kMdy, nullptr},
      {"1//2", DateOrder::kMdy, nullptr},            {"1/2/", DateOrder::kMdy, nullptr},
      {"2026/1/2", DateOrder::kMdy, nullptr},        {"1/2'1999", DateOrder::kMdy, nullptr},
      {"1/2/12345", DateOrder::kMdy, nullptr},       {"", DateOrder::kMdy, nullptr},
  };
  for (const Case& c : cases) {
    StatementDate d;
    const bool read = ReadQifDate(c.text, c.order, &d);
    EXPECT_EQ(read, c.iso != nullptr) << c.text << " " << DateOrderName(c.order);
    // The EXPECT above does not end the test, so a date that reads against expectation gets here
    // with a null iso, which must not be compared as text.
    if (read && c.iso != nullptr) {
      EXPECT_EQ(IsoText(d), c.iso) << c.text;
    }
  }
}

TEST(QifReader, AmountsReadExactlyAndStrayMarksAreRefused) {
  struct Case {
    const char* text;
    char decimal;
    bool reads;
    Money value;
  } cases[] = {
      {"-1,234.56", '.', true, -12345600}, {"1234.5", '.', true, 12345000}, {"-0.10", '.', true, -1000},
      {"1.234,56", ',', true, 12345600},   {"+7", '.', true, 70000},        {"0.00005", '.', true, 0},
      {"0.00015", '.', true, 2},           {"12,50", '.', false, 0},        {"1,2345.00", '.', false, 0},
      {",123", '.', false, 0},             {"1.5.0", '.', false, 0},        {"", '.', false, 0},
      {"$5", '.', false, 0},               {"99999999999999999", '.', false, 0},
  };
  for (const Case& c : cases) {
    Money value = 0;
    EXPECT_EQ(ReadQifAmount(c.text, c.decimal, &value), c.reads) << c.text;
    // The value is compared only after a successful read; what a refused amount leaves in it is
    // not tested.
    if (c.reads) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(QifReader, TheDatesDecideTheOrderOnlyWhenTheyReadOneWay) {
  const auto decide = [](const std::string& text, DateOrder* order, std::string* err) {
    std::istringstream in(text);
    return DecideQifDateOrder(ScanQifDates(in), "bank.qif", order, err);
  };
  // The start value is an order that none of the calls below should choose, so a decision that was
  // never written would show.
  DateOrder order = DateOrder::kYmd;
  std::string err;
  // 13.01.2026 reads only as dmy, and 02.01.2026 is then one day.
  EXPECT_TRUE(decide(StatementBytes("eu_dmy_latin1.qif"), &order, &err)) << err;
  EXPECT_EQ(order, DateOrder::kDmy);
  // 1/2'26 is two days, and no other date tells which.
  EXPECT_FALSE(decide("!Type:Bank\nD1/2'26\nT1\n^\nD5/5'26\nT1\n^\n", &order, &err));
  EXPECT_EQ(err, "bank.qif: the dates read two ways: line 2 \"1/2'26\" is 2026-01-02 as mdy and "
                 "2026-02-01 as dmy; give the date order (mdy, dmy or ymd)");
  // One date only as mdy, another only as dmy: no order reads them all.
  EXPECT_FALSE(decide("!Type:Bank\nD1/13/26\nT1\n^\nD13/1/26\nT1\n^\n", &order, &err));
  // The 13 can only be a day, so each date rules out the order that makes it a month. For each
  // order the message names a date that fails it.
  EXPECT_EQ(err, "bank.qif: no date order reads every date: line 5 \"13/1/26\" is no day as mdy, "
                 "line 2 \"1/13/26\" is no day as dmy, line 2 \"1/13/26\" is no day as ymd");
  // Dates that read the same in every fitting order decide nothing and need nothing.
  EXPECT_TRUE(decide("!Type:Bank\nD12/31/2025\nT1\n^\nD5/5/26\nT1\n^\n", &order, &err)) << err;
  // 12/31/2025 has no month 31, so dmy and ymd drop out and mdy is left; 5/5/26 then has one
  // reading.
  EXPECT_EQ(order, DateOrder::kMdy);
}

TEST(QifReader, BadRecordsAreRefusedWithTheirLineOrPassedToTheSink) {
  const std::string text = "!Type:Bank\nD1/2/26\nPno amount\n^\nD1/3/26\nT12,5\n^\nD1/32/26\nT1\n^\nD1/4/26\nT-3\n^\n";
  const QifRead refused = ReadText(text, Order(DateOrder::kMdy));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.err, "bank.qif: line 2: the record has no amount (T line)");

  std::vector<std::string> bad;
  QifOptions o = Order(DateOrder::kMdy);
  // With this callback set, a bad record is reported and skipped, and the read still succeeds.
  // Without it the first bad record ends the read, as above.
  o.bad = [&](long line, const std::string& why) { bad.push_back(std::to_string(line) + " " + why); };
  const QifRead passed = ReadText(text, o);
  ASSERT_TRUE(passed.ok) << passed.err;
  ASSERT_EQ(passed.statement.rows.size(), 1u);
  EXPECT_EQ(passed.statement.rows[0].amount, -30000);
  EXPECT_EQ(passed.statement.rows[0].line, 11);
  ASSERT_EQ(bad.size(), 3u);
  EXPECT_EQ(bad[1], "5 the amount \"12,5\" does not read with the decimal mark \".\"");
  EXPECT_EQ(bad[2], "8 the date \"1/32/26\" is no day as mdy");
}

TEST(QifReader, ListsArePassedInvestmentsRefusedAndTheLastCaretMayBeMissing) {
  // The category list and the option lines yield no rows, but the name in the account list is kept
  // for the rows that follow. The text also has a byte order mark, both kinds of line end, and a
  // last record closed by the end of the input instead of a caret.
  const std::string lists =
      "\xEF\xBB\xBF!Type:Cat\nNFood\nE\n^\n!Option:AutoSwitch\n!Account\nNVisa\nTCCard\n^\n!Clear:AutoSwitch\n"
      "!Type:CCard\r\nD1/2/2026\r\nT-5.00\r\nPShop\r\n";
  const QifRead r = ReadText(lists, Order(DateOrder::kMdy));
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 1u);
  EXPECT_EQ(r.statement.rows[0].payee, "Shop");
  EXPECT_EQ(r.statement.rows[0].account, "Visa");

  const QifRead invest = ReadText("!Type:Invst\nD1/2/26\nNBuy\n^\n", Order(DateOrder::kMdy));
  EXPECT_FALSE(invest.ok);
  EXPECT_EQ(invest.err, "bank.qif: line 1: investment records are not read");

  const QifRead headless = ReadText("D1/2/26\nT5\n^\n", Order(DateOrder::kMdy));
  EXPECT_FALSE(headless.ok);
  EXPECT_EQ(headless.err, "bank.qif: line 1: a record before any !Type line");
}

}  // namespace
