/*
 * Checks the printed report, from its lines up to the file, printer or screen it goes to.
 * ReportLines is tested on entries in memory, with expectations built from the helpers at the top.
 * The WriteReportText test then holds the streamed text to those same lines, once from the entries
 * and once from sums by code. ReportBuilderTest runs BuildReport inside a test program: answers to
 * its questions are queued as keys before the call, and the result is read from files or the
 * screen. The last tests make the output fail or name a protected file, and look for the message
 * box.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "data/money.h"
#include "data/year_files.h"
#include "reports/report_builder.h"
#include "support/file_faults.h"
#include "support/scoped_env.h"
#include "support/screen_checks.h"

namespace {

constexpr Money kUnit = kMoneyUnit;
const std::string kDash(80, '-');
// The longest bar. It starts at index 45 of a line, so the largest category's line is 45 + 34 = 79
// characters long.
const std::string kBar34(34, '|');

std::string Note(const std::string& text) { return (text + std::string(40, ' ')).substr(0, 40); }

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The bytes of a destination: each line ended by CR LF.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::vector<CategoryRecord> ThreeCategories() {
  return {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent"), MakeCategory("CC", "Salary")};
}

// Entries of March to May and a few the report must leave out.
std::vector<EntryRecord> SpringEntries() {
  // Of these the report keeps three payments, 50 + 25 for AA and 25 for BB, and one receipt of
  // 1500 for CC. The zero amount counts as money in: it gives Rent an item there but no line in
  // the summary. Within a category the items keep the order of this list, so 05-20 comes before
  // 03-05.
  return {
      MakeEntry("05-20-96", "AA", -50 * kUnit, "groceries"),
      MakeEntry("06-01-96", "AA", -999 * kUnit, "june, outside"),
      MakeEntry("04-11-96", "BB", -25 * kUnit, "rent share"),
      MakeEntry("04-02-96", "BB", 0, "refund pending"),
      MakeEntry("03-31-96", "CC", 1500 * kUnit, "pay"),
      MakeEntry("03-05-96", "AA", -25 * kUnit, "market"),
      MakeEntry("02-28-96", "CC", 700 * kUnit, "february, outside"),
      MakeEntry("04-01-96", "ZZ", -10 * kUnit, "no such category"),
  };
}

// The months are fixed at March to May, so a test that calls the extraction directly has to pass 3
// and 5 to match.
ReportOptions Options(bool full, const std::string& note = "") {
  ReportOptions o;
  o.first_month = "03";
  o.last_month = "05";
  o.full = full;
  o.note = note;
  o.user_name = "Pat Doe";
  o.today = "03-15-1996";
  o.year_short = "96";
  return o;
}

const std::string kHeader = " Cashflow Record for Pat Doe" + std::string(21, ' ') + "           Printed: 03-15-1996";
const std::string kFooter = "          Report created with the Brookmoorsoft Ledgerwise Program";

// The full report of SpringEntries for March to May, with a note.
std::vector<std::string> SpringFullReport(const std::string& bar34, const std::string& bar11) {
  // The bars are parameters because a file gets '|' and the screen report the shade character. The
  // form feed is left to the caller, since the screen report has none. The note appears with one
  // more blank in front than was typed.
  return {
      kHeader,
      kDash,
      " For the period 03/96 through 05/96, inclusive.",
      kDash,
      "",
      "   Quarter review",
      "",
      " --- Summary of money that went OUT ---",
      "",
      " Category              Sub Total             Graph",
      "",
      " Food            $         75.00  ( 75.00 %) " + bar34,
      " Rent            $         25.00  ( 25.00 %) " + bar11,
      "",
      " Total Money OUT -> $        100.00",
      "",
      " --- Summary of money that came IN ---",
      "",
      " Category              Sub Total             Graph",
      "",
      " Salary          $      1,500.00  (100.00 %) " + bar34,
      "",
      " Total Money IN ->  $      1,500.00",
      "",
      " a SURPLUS of    $      1,400.00",
      "",
      kDash,
      "                             Line items - money OUT",
      kDash,
      "",
      " Category: Food            ",
      "",
      " 05-20-96  $         50.00  " + Note("groceries"),
      " 03-05-96  $         25.00  " + Note("market"),
      "",
      " Category: Rent            ",
      "",
      " 04-11-96  $         25.00  " + Note("rent share"),
      "",
      kDash,
      "                             Line items - money IN",
      kDash,
      "",
      " Category: Rent            ",
      "",
      " 04-02-96  $          0.00  " + Note("refund pending"),
      "",
      " Category: Salary          ",
      "",
      " 03-31-96  $      1,500.00  " + Note("pay"),
      "",
      kDash,
      kFooter,
      kDash,
  };
}

// The lines from the money-out summary heading to its total.
std::vector<std::string> OutSummary(const std::vector<std::string>& lines) {
  // The heading, a blank, the column titles and another blank are the four lines skipped, and the
  // blank before the total is dropped. With no categories, from + 4 and to - 1 meet and the result
  // is empty. Both marker lines must be present, as the iterators are not checked.
  auto from = std::find(lines.begin(), lines.end(), " --- Summary of money that went OUT ---");
  auto to = std::find_if(from, lines.end(), [](const std::string& l) { return l.rfind(" Total Money OUT", 0) == 0; });
  return {from + 4, to - 1};
}

TEST(ReportLines, FullReportHasHeaderNoteSummariesBalanceItemsAndFormFeed) {
  std::vector<std::string> expected = SpringFullReport(kBar34, std::string(11, '|'));
  expected.push_back("\f");
  EXPECT_EQ(Join(ReportLines(SpringEntries(), ThreeCategories(), Options(true, "  Quarter review"))),
            Join(expected));
}

TEST(ReportLines, SummaryLineColumnsFollowTheHeading) {
  const auto lines = OutSummary(ReportLines(SpringEntries(), ThreeCategories(), Options(false)));
  ASSERT_EQ(lines.size(), 2u);
  const std::string& food = lines[0];
  EXPECT_EQ(food.substr(1, 16), "Food            ");  // columns 2-17
  EXPECT_EQ(food[17], '$');                        // column 18
  EXPECT_EQ(food.substr(27, 5), "75.00");           // digits end in column 32, under "Sub Total"
  EXPECT_EQ(food.substr(32, 12), "  ( 75.00 %)");   // columns 33-44
  EXPECT_EQ(food.find('|'), 45u);                   // the bar starts in column 46, under "Graph"
  EXPECT_EQ(food.size(), 79u);
}

TEST(ReportLines, OnlyMoneyInGivesAnEmptyOutSummaryAndTheWholeIncomeAsSurplus) {
  // 1234567 hundredths are 12,345.67. The note passed below is all blanks, and it must add no
  // lines between the period block and the first summary.
  const std::vector<EntryRecord> entries = {MakeEntry("04-01-96", "CC", 1234567 * kUnit / 100, "pay")};
  const std::vector<std::string> expected = {
      kHeader, kDash, " For the period 03/96 through 05/96, inclusive.", kDash, "",
      " --- Summary of money that went OUT ---", "",
      " Category              Sub Total             Graph", "", "",
      " Total Money OUT -> $          0.00", "",
      " --- Summary of money that came IN ---", "",
      " Category              Sub Total             Graph", "",
      " Salary          $     12,345.67  (100.00 %) " + kBar34, "",
      " Total Money IN ->  $     12,345.67", "",
      " a SURPLUS of    $     12,345.67", "",
      kDash, kFooter, kDash, "\f"};
  EXPECT_EQ(Join(ReportLines(entries, ThreeCategories(), Options(false, "     "))), Join(expected));
}

TEST(ReportLines, EqualTotalsPrintNoBalanceLine) {
  for (const auto& entries : {std::vector<EntryRecord>{},
                              std::vector<EntryRecord>{MakeEntry("03-01-96", "AA", -5 * kUnit, "out"),
                                                       MakeEntry("03-02-96", "CC", 5 * kUnit, "in")}}) {
    const auto lines = ReportLines(entries, ThreeCategories(), Options(false));
    auto total_in = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind(" Total Money IN", 0) == 0; });
    ASSERT_NE(total_in, lines.end());
    // The blank lines on both sides of the balance line stay when it is dropped, so two blanks
    // follow the total before the rule.
    EXPECT_EQ(*(total_in + 1), "");
    EXPECT_EQ(*(total_in + 2), "") << "no SURPLUS or DEFICIT line";
    EXPECT_EQ(*(total_in + 3), kDash);
  }
}

TEST(ReportLines, ExpensesShowAsPositiveAmountsAndTheDeficitIsPositive) {
  // Money counts 10000 to the unit, so -123400 is 12.34 paid. With nothing received the balance is
  // negative, and the word DEFICIT carries the sign instead of the number.
  const std::vector<EntryRecord> entries = {MakeEntry("03-01-96", "AA", -123400, "lunch")};
  const std::string text = Join(ReportLines(entries, ThreeCategories(), Options(true)));
  EXPECT_NE(text.find(" Food            $         12.34  (100.00 %) " + kBar34 + "\n"), std::string::npos);
  EXPECT_NE(text.find(" Total Money OUT -> $         12.34\n"), std::string::npos);
  EXPECT_NE(text.find(" a DEFICIT of    $         12.34\n"), std::string::npos);
  EXPECT_NE(text.find(" 03-01-96  $         12.34  " + Note("lunch") + "\n"), std::string::npos);
}

TEST(ReportLines, BarsArePercentagesScaledToTheLargestCategory) {
  struct Case {
    std::vector<Money> amounts;        // money out per category AA, BB, CC
    std::vector<std::string> percents;
    std::vector<int> bars;
  };
  // The percentage is a share of the section's total, while the bar is a share of the largest
  // category, rounded to the nearest of 34 steps. So three equal amounts print 33.33 with full
  // bars.
  const Case cases[] = {
      {{75, 25, 0}, {" 75.00", " 25.00"}, {34, 11}},              // 25 x 34 / 75 = 11.33
      {{10, 10, 10}, {" 33.33", " 33.33", " 33.33"}, {34, 34, 34}},  // each equals the largest
      {{50, 30, 20}, {" 50.00", " 30.00", " 20.00"}, {34, 20, 14}},  // 20.4 and 13.6
      {{1, 999, 0}, {"  0.10", " 99.90"}, {0, 34}},                 // 0.034 rounds to no bar
  };
  for (const Case& c : cases) {
    std::vector<EntryRecord> entries;
    const char* codes[] = {"AA", "BB", "CC"};
    // A zero amount makes no entry, so its category has no summary line and percents can be
    // shorter than amounts.
    for (size_t i = 0; i < c.amounts.size(); ++i)
      if (c.amounts[i]) entries.push_back(MakeEntry("03-01-96", codes[i], -c.amounts[i] * kUnit, ""));
    const auto lines = OutSummary(ReportLines(entries, ThreeCategories(), Options(false)));
    ASSERT_EQ(lines.size(), c.percents.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].substr(35, 6), c.percents[i]) << lines[i];
      EXPECT_EQ(lines[i].size() - 45, static_cast<size_t>(c.bars[i])) << lines[i];
    }
  }
}

TEST(ReportLines, ACategoryListedTwiceCountsItsEntriesTwice) {
  const std::vector<CategoryRecord> list = {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent"),
                                            MakeCategory("AA", "Food")};
  const auto lines = ReportLines(SpringEntries(), list, Options(true));
  // Listing AA twice takes its 75.00 in twice, and each listing then sums both copies: 150.00. The
  // total counts the extracted records once each, 150 + 25 = 175, so the percentages are 150 / 175
  // = 85.71 twice and add up to more than 100. The Rent bar is 25 x 34 / 150 = 5.67, printed as 6.
  EXPECT_EQ(OutSummary(lines), (std::vector<std::string>{
                                   " Food            $        150.00  ( 85.71 %) " + kBar34,
                                   " Rent            $         25.00  ( 14.29 %) " + std::string(6, '|'),
                                   " Food            $        150.00  ( 85.71 %) " + kBar34,
                               }));
  const std::string text = Join(lines);
  EXPECT_NE(text.find(" Total Money OUT -> $        175.00\n"), std::string::npos);
  // Each listing prints every money-out record of its code: both copies.
  const std::string food = "\n Category: Food            \n\n";
  const std::string items = " 05-20-96  $         50.00  " + Note("groceries") + "\n" +
                            " 03-05-96  $         25.00  " + Note("market") + "\n";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " Category: Food            "), 2);
  EXPECT_NE(text.find(food + items + items + "\n Category: Rent"), std::string::npos);
  EXPECT_NE(text.find("\n Category: Rent            \n\n 04-11-96  $         25.00  " + Note("rent share") +
                      "\n" + food + items + items + "\n" + kDash),
            std::string::npos);
}

TEST(ReportLines, ItemAmountsUseTheAmountPicture) {
  // 49 and 50 lie on either side of half a hundredth, and the list ends with the largest value
  // Money has. The expected text comes from FormatAmount, so this checks that item lines print its
  // result unchanged, not the format itself.
  const Money amounts[] = {0, 49, 50, 12345678, 999999999999, 1000000000000, 99999999999999,
                           std::numeric_limits<Money>::max()};
  for (Money a : amounts) {
    const auto lines = ReportLines({MakeEntry("03-01-96", "CC", a, "x")}, ThreeCategories(), Options(true));
    const std::string item = " 03-01-96  $" + FormatAmount(a) + "  " + Note("x");
    EXPECT_NE(std::find(lines.begin(), lines.end(), item), lines.end()) << a;
  }
}

TEST(ReportLines, ASectionTotalOutOfRangePrintsNoCategoryLinesTotalOrBalance) {
  // The largest Money value is 2 x (half - 1) + 1, so twice half is one more than Money can hold:
  // the smallest sum that is out of range.
  const Money half = std::numeric_limits<Money>::max() / 2 + 1;
  const std::vector<EntryRecord> entries = {MakeEntry("03-01-96", "CC", half, "a"),
                                            MakeEntry("03-02-96", "CC", half, "b"),
                                            MakeEntry("03-03-96", "AA", -kUnit, "c")};
  const auto lines = ReportLines(entries, ThreeCategories(), Options(false));
  const std::string text = Join(lines);
  EXPECT_EQ(text.find(" Salary "), std::string::npos);
  EXPECT_EQ(text.find(" Total Money IN"), std::string::npos);
  EXPECT_EQ(text.find(" a SURPLUS"), std::string::npos);
  EXPECT_EQ(text.find(" a DEFICIT"), std::string::npos);
  EXPECT_NE(text.find(" Total Money OUT -> $          1.00\n"), std::string::npos);
}

// A year of many entries (its text is many blocks long) with glyphs, a code
// listed twice, codes of no category, months outside the report, the most
// negative amount and sums beyond 64 bits.
std::vector<EntryRecord> ManyEntries() {
  std::vector<EntryRecord> entries = SpringEntries();
  const char* codes[] = {"AA", "BB", "CC", "ZZ", "  "};
  for (int i = 0; i < 4000; ++i) {
    // Every seventh entry has April written with a leading blank, and some others have month 13;
    // the rest run from March to June, where June lies outside the report.
    const std::string month = i % 7 == 0 ? " 4" : i % 11 == 0 ? "13" : "0" + std::to_string(3 + i % 4);
    entries.push_back(MakeEntry(month + "-01-96", codes[i % 5], (i % 3 == 0 ? -1 : 1) * i * kUnit / 7,
                                "entry \x87\x01\xb0 " + std::to_string(i)));
  }
  entries.push_back(MakeEntry("04-01-96", "AA", std::numeric_limits<Money>::min(), "most negative"));
  entries.push_back(MakeEntry("04-01-96", "BB", std::numeric_limits<Money>::max(), "large"));
  entries.push_back(MakeEntry("04-02-96", "BB", std::numeric_limits<Money>::max(), "large"));
  return entries;
}

TEST(WriteReportText, WritesTheTextOfTheLinesAndTheSummaryFromTheSumsOfTheCodes) {
  const std::vector<EntryRecord> entries = ManyEntries();
  // The first two lists take in BB, whose two largest amounts overflow the money-in total, so they
  // cover a section without figures. The list with CC alone keeps its totals in range and covers
  // the printed ones.
  const std::vector<std::vector<CategoryRecord>> lists = {
      ThreeCategories(),
      {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent"), MakeCategory("AA", "Food")},
      {MakeCategory("CC", "Salary")},
  };
  for (const auto& list : lists) {
    for (const bool full : {false, true}) {
      const ReportOptions o = Options(full, "  Caf\x82 review");
      const std::string expected = OutputText(ReportLines(entries, list, o), kReportFormFeed);
      std::ostringstream extracted;
      WriteReportText(extracted, ExtractReport(entries, list, 3, 5), entries, list, o);
      EXPECT_EQ(extracted.str(), expected) << list.size() << full;
      // A full report lists the items themselves, which sums by code no longer have, so the second
      // way is checked for the summary only.
      if (full) continue;
      // The summary without the entries: their sums by code, in two chunks.
      ReportCodeSums sums(3, 5);
      // The sums must add up over calls: 1000 entries go in first and the remaining 3011 after
      // them.
      AddReportCodeSums(&sums, std::span(entries).first(1000));
      AddReportCodeSums(&sums, std::span(entries).subspan(1000));
      std::ostringstream summed;
      WriteReportText(summed, ExtractReportSums(sums, list), {}, list, o);
      EXPECT_EQ(summed.str(), expected) << list.size();
    }
  }
}

TEST(ReportPort, NamesTheFirstPortForAnEmptyName) {
  // 0 means that the name is no printer port. Case does not matter, but the whole name has to
  // match, so LPT1.TXT is not taken for LPT1.
  EXPECT_EQ(ReportPort(""), 1);
  EXPECT_EQ(ReportPort("LPT2"), 2);
  EXPECT_EQ(ReportPort("lpt3"), 3);
  EXPECT_EQ(ReportPort("LPT4"), 0);
  EXPECT_EQ(ReportPort("LPT1.TXT"), 0);
  EXPECT_EQ(ReportPort("report.txt"), 0);
}

// BuildReport in a program whose year holds SpringEntries.
struct ReportBuilderTest : ::testing::Test {
  void SetUp() override {
    t.StartAsUsual();
    SetField(t.p.settings.user_name, "Pat Doe");
    t.p.UserName = FieldText(t.p.settings.user_name);
    t.WriteCategories(t.p.YearCategoryFile, ThreeCategories());
    t.WriteEntries(t.p.YearDataFile, SpringEntries());
  }
  // Runs BuildReport for March to May and returns what t.Run reports. The note question comes up
  // during the call, so its answer must be queued with t.Keys first. An empty list stands for the
  // year's own category file, and only the first letter of kind counts: S for a summary, F for a
  // full report.
  bool Build(const std::string& destination, const std::string& kind = "F",
             const std::string& list = "") {
    return t.Run([&] {
      BuildReport(t.p, list.empty() ? t.p.YearCategoryFile : list, "03", "05", ReportKindOf(kind[0]), destination);
    });
  }
  TestProgram t;
};

TEST_F(ReportBuilderTest, AFileReportIsAppendedAfterTheOldContents) {
  t.WriteBytes("report.txt", "old line\r\n");
  t.Keys({'y'});
  t.Type("  Quarter review\r");
  ASSERT_TRUE(Build("report.txt"));
  std::vector<std::string> expected = SpringFullReport(kBar34, std::string(11, '|'));
  expected.push_back("\f");
  EXPECT_EQ(t.ReadBytes("report.txt"), "old line\r\n" + Crlf(expected));
  EXPECT_EQ(t.console.pauses, 0);
  EXPECT_TEXT(t, 16, 10, "Printing report... hold on...");
}

TEST_F(ReportBuilderTest, TheNoteQuestionTakesNoNoteOnAnyKeyButY) {
  t.Keys({kKeyEnter});
  ASSERT_TRUE(Build("report.txt", "S"));
  const std::string text = t.ReadBytes("report.txt");
  EXPECT_EQ(text.substr(0, text.find(" --- Summary")),
            Crlf({kHeader, kDash, " For the period 03/96 through 05/96, inclusive.", kDash, ""}));
  EXPECT_EQ(text.find("Line items"), std::string::npos) << "a summary report has no items";
}

TEST_F(ReportBuilderTest, ScratchFilesHoldTheChosenEntriesInListOrderWithPositiveAmountsOut) {
  t.p.ScratchPath = "scr/";
  std::filesystem::create_directory(t.dir.path + "/scr");
  // The list puts BB before AA, so rent share comes first in the scratch file although groceries
  // is the first record of the year. CC is not listed, and its pay must be missing from the
  // money-in file.
  t.WriteCategories("list.dat", {MakeCategory("BB", "Rent"), MakeCategory("AA", "Food")});
  t.Keys({'n'});
  ASSERT_TRUE(Build("report.txt", "S", "list.dat"));
  const auto out = LoadEntries(t.p, "scr/ex_file.$$$");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(FieldText(out[0].note), Note("rent share"));
  EXPECT_EQ(GetAmount(out[0]), 25 * kUnit);
  EXPECT_EQ(FieldText(out[1].note), Note("groceries"));
  EXPECT_EQ(GetAmount(out[1]), 50 * kUnit);
  EXPECT_EQ(FieldText(out[2].note), Note("market"));
  const auto in = LoadEntries(t.p, "scr/ic_file.$$$");
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(FieldText(in[0].note), Note("refund pending"));
  EXPECT_EQ(GetAmount(in[0]), 0);
  // Stale scratch content from an earlier run is never kept.
  t.Keys({'n'});
  t.WriteCategories("list.dat", {MakeCategory("CC", "Salary")});
  // With CC alone there is nothing paid out, so the three records of the first run must be gone
  // from ex_file, and ic_file has the pay as its one record.
  ASSERT_TRUE(Build("report.txt", "S", "list.dat"));
  EXPECT_EQ(LoadEntries(t.p, "scr/ex_file.$$$").size(), 0u);
  EXPECT_EQ(LoadEntries(t.p, "scr/ic_file.$$$").size(), 1u);
}

TEST_F(ReportBuilderTest, BothKindsWriteTheScratchFilesOfTheExtractionOverAYearOfManyChunks) {
  // More entries than one read brings, in listed, unlisted and doubly listed
  // codes, in and out of the months, paid, received and zero.
  std::vector<EntryRecord> year;
  const char* codes[] = {"AA", "BB", "CC", "DD"};
  char date[9];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(date, sizeof date, "%02d-%02d-96", 1 + i * 7 % 12, 1 + i % 28);
    // The factor i % 5 - 2 runs from -2 to 2, which gives two paid, one zero and two received
    // entries in every five.
    year.push_back(MakeEntry(date, codes[i * 13 % 4], (i % 5 - 2) * (i + 1) * kUnit / 4, "entry " + std::to_string(i)));
  }
  t.WriteEntries(t.p.YearDataFile, year);
  const std::vector<CategoryRecord> list = {MakeCategory("BB", "Rent"), MakeCategory("AA", "Food"),
                                            MakeCategory("BB", "Rent again"), MakeCategory("CC", "Salary")};
  t.WriteCategories("list.dat", list);
  const ReportExtraction x = ExtractReport(year, list, 3, 5);
  for (const char* kind : {"S", "F"}) {
    t.Keys({'n'});
    ASSERT_TRUE(Build("report.txt", kind, "list.dat"));
    EXPECT_EQ(t.ReadBytes(kExpenseFile), SectionFileBytes(x, year, ReportSide::kOut)) << kind;
    EXPECT_EQ(t.ReadBytes(kIncomeFile), SectionFileBytes(x, year, ReportSide::kIn)) << kind;
  }
}

TEST_F(ReportBuilderTest, AnEmptyDestinationPrintsOnTheFirstPort) {
  const std::string port = t.dir.path + "/lpt1.out";
  // The variable points the first port at a plain file, so what would be printed can be read back.
  // It must stay set until Build returns.
  ScopedEnv lpt1("LEDGERWISE_LPT1", port.c_str());
  t.Keys({'n'});
  ASSERT_TRUE(Build("", "S"));
  const std::string printed = t.ReadBytes("lpt1.out");
  EXPECT_EQ(printed.substr(0, kHeader.size() + 2), kHeader + "\r\n");
  EXPECT_EQ(printed.substr(printed.size() - 5 - kDash.size()), kDash + "\r\n\f\r\n");
  EXPECT_EQ(t.console.pauses, 0);
}

TEST_F(ReportBuilderTest, TheScreenReportUsesTheShadeBarHasNoFormFeedAndIsDeletedAfterBrowsing) {
  // This scratch name as a destination is what selects the screen: the report is written to the
  // file, browsed and then deleted.
  const std::string screen_file = ScratchName(t.p, kScreenReport);
  std::string shown;
  // The file is gone once Build returns, so its bytes are copied at the first key wait at which it
  // exists, while the browser is open. The wait for the note question comes earlier and finds no
  // file.
  t.console.on_key_wait = [&](const TextScreen&) {
    if (shown.empty() && t.Exists(screen_file)) shown = t.ReadBytes(screen_file);
  };
  t.Keys({'y'});
  t.Type("  Quarter review\r");
  t.Keys({kKeyEsc});
  ASSERT_TRUE(Build(screen_file));
  EXPECT_EQ(shown, OutputText(SpringFullReport(std::string(34, '\xB1'), std::string(11, '\xB1')), kReportFormFeed));
  EXPECT_FALSE(t.Exists(screen_file));
  EXPECT_EQ(t.console.pauses, 0);
}

TEST_F(ReportBuilderTest, TheScreenReportShowsInTheBrowserWithShadeBars) {
  const std::string screen_file = ScratchName(t.p, kScreenReport);
  t.Keys({'n'});
  t.RecordScreens();
  t.Keys({kKeyEsc});
  ASSERT_TRUE(Build(screen_file, "S"));
  ASSERT_FALSE(t.screens.empty());
  const TextScreen& browser = t.screens.back();
  EXPECT_EQ(RowText(browser, 1).substr(0, kHeader.size()), kHeader);
  // Row 2 shows the second line of the report; the Food line is the 10th.
  EXPECT_EQ(RowText(browser, 10).substr(0, 18), " Food            $");
  // 177 is 0xB1, the shade character. The bar of 34 covers cells 45 to 78, and both ends are
  // checked. The cells array counts rows from 0, while RowText counts them from 1.
  EXPECT_EQ(browser.cells[9][45].ch, 177);
  EXPECT_EQ(browser.cells[9][78].ch, 177);
}

TEST_F(ReportBuilderTest, AReportThatCannotBeWrittenIsReportedInABox) {
  struct Case {
    std::string destination;
    std::string cause;  // the start of the cause shown
  };
  ScopedEnv lpt2("LEDGERWISE_LPT2", nullptr);  // not configured
  const Case cases[] = {{"no_such_dir/report.txt", "no_such_dir/report.txt: "}, {"LPT2", "LPT2"}};
  for (const Case& c : cases) {
    t.console.pauses = t.console.paused_seconds = t.console.beeps = 0;
    t.Keys({'n'});
    ASSERT_TRUE(Build(c.destination, "S")) << c.destination;
    EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
    EXPECT_TEXT(t, 21, 10, c.cause);
    EXPECT_EQ(t.console.pauses, 1);
    EXPECT_EQ(t.console.paused_seconds, 2);
    EXPECT_EQ(t.console.beeps, 1);
  }
}

TEST_F(ReportBuilderTest, ADiskThatFillsWhileAScratchFileIsWrittenLeavesNoneOfItAndSaysSo) {
  const std::string screen_file = ScratchName(t.p, kScreenReport);
  for (const auto& [file, kind] : {std::pair{kExpenseFile, "F"}, std::pair{kScreenReport, "F"},
                                   std::pair{kExpenseFile, "S"}, std::pair{kIncomeFile, "S"}}) {
    t.console.pauses = 0;
    bool browsed = false;
    // The report's heading in the first row means that the browser was opened; a report cut short
    // must not get that far.
    t.console.on_key_wait = [&](const TextScreen& s) { browsed = browsed || RowText(s, 1).find("Pat Doe") != std::string::npos; };
    t.Keys({'n'});
    {
      // The fault ends with this block, so the checks that follow work on an ordinary disk again.
      FileFaults full({Failing(FileCallKind::kWrite, ENOSPC).On("*" + std::string(file)).CutShort()});
      ASSERT_TRUE(Build(screen_file, kind)) << file << " " << kind;
    }
    EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
    EXPECT_EQ(t.console.pauses, 1) << file;
    EXPECT_FALSE(browsed) << file;
    EXPECT_FALSE(t.Exists(file)) << "no file cut short is left: " << file;
  }
}

// The files a typed name must never reach, and their bytes before the report.
struct DataFiles {
  // Takes the bytes when it is made, so construct it after the files have been set up and before
  // the first report. It keeps a reference to the program, which must outlive it.
  explicit DataFiles(TestProgram& t) : t(t) {
    for (const std::string& name : Names()) bytes.push_back(t.ReadBytes(name));
  }
  std::vector<std::string> Names() const {
    return {t.p.YearDataFile, t.p.YearCategoryFile, "PERSONAL.DAT", ".ledgerwise-history/journal"};
  }
  ::testing::AssertionResult Unchanged() const {
    const std::vector<std::string> names = Names();
    for (size_t i = 0; i < names.size(); ++i)
      if (t.ReadBytes(names[i]) != bytes[i]) return ::testing::AssertionFailure() << names[i] << " changed";
    return ::testing::AssertionSuccess();
  }
  TestProgram& t;
  std::vector<std::string> bytes;
};

TEST_F(ReportBuilderTest, ATypedNameNeverAddsTheReportToAFileOfTheProgram) {
  namespace fs = std::filesystem;
  const fs::path d = t.dir.path;
  fs::create_directory(d / ".ledgerwise-history");
  t.WriteBytes(".ledgerwise-history/journal", "1 change\n");
  fs::create_directory(d / "elsewhere");
  // A relative target is resolved from the link's own folder, so this points at the year file
  // beside it. The 1997 link below dangles, and opening it for writing would create that file.
  fs::create_symlink("1996BKL.DAT", d / "link.txt");
  fs::create_symlink("1997BKL.DAT", d / "new.txt");
  // A hard link has no target to follow, and its name and folder look unrelated, so it can only be
  // recognised as the same file on disk. Its message names the year file for that reason.
  fs::create_hard_link(d / "1996BKL.DAT", d / "elsewhere/hard.txt");
  fs::create_directory_symlink(d, d / "elsewhere/data");
  const DataFiles files(t);
  const std::string kName = "is a file of the program";
  struct Case {
    std::string typed;
    std::string why;
  };
  // The expected message is the typed name followed by why. Names match in any letter case, and a
  // file that does not exist yet is refused as well, because the report would otherwise create it.
  const Case cases[] = {
      {"1996BKL.DAT", kName},
      {"1996bkl.dat", kName},
      {"./1996BKL.DAT", kName},
      {"1996CATS.DAT", kName},
      {"1997bkl.dat", kName},  // another year's, not made yet
      {"PERSONAL.DAT", kName},
      {"personal.dat", kName},
      {".ledgerwise.lock", kName},
      {"IC_FILE.$$$", kName},
      {"TEMP.$$$", kName},
      {".ledgerwise-history/journal", "is in the program's history folder"},
      {"link.txt", kName},  // a symbolic link to the year file
      {"new.txt", kName},   // a link to a year file not made yet
      {"elsewhere/hard.txt", "is the program's file 1996BKL.DAT"},
      {"elsewhere/data/1996BKL.DAT", kName},
      {t.dir.path + "/1996bkl.dat", kName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    t.Keys({'n'});
    ASSERT_TRUE(Build(c.typed, "S"));
    EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
    EXPECT_TEXT(t, 21, 10, (c.typed + " " + c.why).substr(0, 61));
    EXPECT_TRUE(files.Unchanged());
    EXPECT_FALSE(t.Exists("1997BKL.DAT"));
    EXPECT_FALSE(t.Exists("1997bkl.dat"));
  }
  // The dangling link itself must be left as it was, neither replaced by a report nor removed.
  EXPECT_EQ(fs::read_symlink(d / "new.txt"), "1997BKL.DAT");
}

TEST_F(ReportBuilderTest, APrinterPortThatNamesAFileOfTheProgramIsRefused) {
  const std::string year = t.dir.path + "/" + t.p.YearDataFile;
  // The port's name is acceptable here; what it is set to is not. The check therefore has to look
  // at the variable's value, and the message names both.
  ScopedEnv lpt2("LEDGERWISE_LPT2", year.c_str());
  const DataFiles files(t);
  t.Keys({'n'});
  ASSERT_TRUE(Build("LPT2", "S"));
  EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
  EXPECT_TEXT(t, 21, 10, ("LPT2: " + year + " is a file of the program").substr(0, 61));
  EXPECT_TRUE(files.Unchanged());
}

TEST_F(ReportBuilderTest, APrinterThatTakesNoDataOrIsStoppedWithEscEndsInTheBox) {
  const std::string fifo = t.dir.path + "/printer";
  // Nobody reads from this pipe, so opening it for writing cannot succeed and the port stays not
  // ready.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ScopedEnv timeouts("LEDGERWISE_PRINT_TIMEOUTS", "200,60000,100");
  struct Case {
    const char* port;
    std::vector<KeyCode> keys;  // after the note question
    std::string cause;
  };
  // The second port is a command that never reads its input and runs far longer than the test; the
  // queued Esc is what stops it.
  for (const Case& c : {Case{fifo.c_str(), {}, "LPT1 is not ready"},
                        Case{"|sleep 1000", {kKeyEsc}, "LPT1: printing stopped with Esc"}}) {
    SCOPED_TRACE(c.port);
    ScopedEnv lpt1("LEDGERWISE_LPT1", c.port);
    t.Keys({'n'});
    for (KeyCode k : c.keys) t.Keys({k});
    ASSERT_TRUE(Build("LPT1", "S"));
    EXPECT_TEXT(t, 16, 10, "Printing report... hold on...");
    EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
    EXPECT_TEXT(t, 21, 10, c.cause);
  }
}

}  // namespace
