/*
 * Queued keys drive the category picker and the report screen, and the tests then look at screen
 * cells, the written report, beeps and leftover scratch files. A run gives true when the screen
 * returns by itself and false when it still waits for a key after the queue is used up, which lets
 * a test stop at a chosen question and inspect the display. On the report screen the keys must
 * follow the order of the questions: categories, months, kind of report, destination, then file
 * name and note.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/money.h"
#include "data/year_files.h"
#include "reports/report_parameters.h"
#include "support/screen_checks.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// Category i: code "AA", "AB", ...; names fill the 16 characters differently.
std::string CodeOf(int i) {
  // Counts in base 26 from i = 1: 18 gives "AR", 26 gives "AZ" and 27 gives "BA".
  return {static_cast<char>('A' + (i - 1) / 26), static_cast<char>('A' + (i - 1) % 26)};
}
std::string NameOf(int i) {
  // Adding 100 and dropping the first digit keeps a leading zero, so 7 gives "Name 07 and more",
  // exactly 16 characters, while 8 gives the short "Name 08". This holds up to i = 99.
  return "Name " + std::to_string(100 + i).substr(1) + (i % 2 ? " and more" : "");
}
std::string FieldNameOf(int i) { return (NameOf(i) + std::string(16, ' ')).substr(0, 16); }
// Two characters of code, a blank and ten of the name make the 13 columns that ExpectPage
// compares.
std::string LineOf(int i) { return CodeOf(i) + " " + FieldNameOf(i).substr(0, 10); }

void WriteCategoryFile(TestProgram& t, int n) {
  std::vector<CategoryRecord> cats;
  for (int i = 1; i <= n; ++i) cats.push_back(MakeCategory(CodeOf(i), NameOf(i)));
  t.WriteCategories(t.p.YearCategoryFile, cats);
}

// Rows 4.. of a picker screen hold records first..last at column 65.
void ExpectPage(const TextScreen& s, int first, int last) {
  // A page has 18 lines, rows 4 to 21. Lines past the last record must hold zero characters,
  // meaning nothing was written there, which differs from blanks.
  for (int k = 0; k < 18; ++k) {
    const int rec = first + k;
    EXPECT_EQ(RowText(s, 4 + k).substr(64, 13), rec <= last ? LineOf(rec) : std::string(13, '\0'))
        << "page " << first << "-" << last << ", row " << 4 + k;
  }
}

// The starting code and name match no category the tests write, so a picker that is left with Esc
// can be shown to change neither.
struct Pick {
  bool returned = false, picked = false;
  std::string code = "ZZ", name = "unchanged";
};

Pick RunPicker(TestProgram& t, std::initializer_list<KeyCode> keys) {
  t.Keys(keys);
  Pick r;
  // The flag returned tells whether the picker ended at all; picked is its own answer and means
  // something only if it did.
  r.returned = t.Run([&] { r.picked = PickReportCategory(t.p, r.code, r.name); });
  return r;
}

// Pages move by 17, so one line is repeated: 1, then 18. The next would start at 35, but the last
// full page of 40 records starts at 23 and stays there. Going back gives 23 - 17 = 6, then 1 as
// the lowest start.
TEST(ReportCategoryPicker, PagesSeventeenRecordsAtATimeAndPullsTheLastPageBack) {
  TestProgram t;
  t.StartAsUsual();
  WriteCategoryFile(t, 40);
  t.RecordScreens();
  const Pick r = RunPicker(t, {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp, kKeyEsc});
  ASSERT_TRUE(r.returned);
  EXPECT_FALSE(r.picked);
  EXPECT_EQ(r.code, "ZZ");
  EXPECT_EQ(r.name, "unchanged");
  // One screen is recorded before each key is read, so screens[n] shows the result of the first n
  // keys.
  ASSERT_EQ(t.screens.size(), 6u);
  ExpectPage(t.screens[0], 1, 18);
  ExpectPage(t.screens[1], 18, 35);
  ExpectPage(t.screens[2], 23, 40);
  ExpectPage(t.screens[3], 23, 40);
  ExpectPage(t.screens[4], 6, 23);
  ExpectPage(t.screens[5], 1, 18);
  EXPECT_EQ(RowText(t.screens[0], 3).substr(62, 17), " SELECT Category ");
  // The cells array counts from 0 while RowText counts rows from 1, so cells[3] is row 4, the
  // first record line.
  EXPECT_EQ(t.screens[0].cells[3][62].ch, 16) << "the pointer starts on the first line";
}

TEST(ReportCategoryPicker, EnterReturnsTheRecordOnThatLine) {
  TestProgram t;
  t.StartAsUsual();
  WriteCategoryFile(t, 40);
  const Pick r = RunPicker(t, {kKeyPgDn, kKeyEnter});
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.picked);
  EXPECT_EQ(r.code, CodeOf(18));
  // The name comes back as the full 16 character field, with its trailing blanks.
  EXPECT_EQ(r.name, FieldNameOf(18));
}

TEST(ReportCategoryPicker, AnEmptyLineOrAnotherKeyShowsTheFirstPageAgain) {
  TestProgram t;
  t.StartAsUsual();
  WriteCategoryFile(t, 10);
  t.RecordScreens();
  // PgDn keeps the one page; Up wraps to row 21, below the last category.
  const Pick r = RunPicker(t, {kKeyPgDn, kKeyUp, kKeyEnter, kKeyDown, kKeyF2, kKeyDown, kKeyEnter});
  ASSERT_TRUE(r.returned);
  ExpectPage(t.screens[1], 1, 10);
  EXPECT_EQ(t.screens[3].cells[3][62].ch, 16) << "pointer back on the first line after the empty line";
  EXPECT_EQ(t.screens[5].cells[3][62].ch, 16) << "pointer back on the first line after F2";
  EXPECT_TRUE(r.picked);
  // After F2 the pointer is on the first line again, so a single Down leads to record 2.
  EXPECT_EQ(r.code, CodeOf(2));
}

TEST(ReportCategoryPicker, WithNoCategoriesOnlyEscLeaves) {
  TestProgram t;
  t.StartAsUsual();
  // Every line is empty here, so Enter never picks and the picker is still waiting when the keys
  // run out.
  const Pick stuck = RunPicker(t, {kKeyEnter, kKeyEnter, kKeyDown, kKeyEnter});
  EXPECT_FALSE(stuck.returned);
  const Pick r = RunPicker(t, {kKeyEsc});
  EXPECT_TRUE(r.returned);
  EXPECT_FALSE(r.picked);
}

// The report screen over a year of three categories.
struct ReportScreenTest : ::testing::Test {
  void SetUp() override {
    t.StartAsUsual();
    // The path is put directly in front of scratch file names, so it needs its closing slash.
    t.p.ScratchPath = "scr/";
    std::filesystem::create_directory(t.dir.path + "/scr");
    t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent"),
                                             MakeCategory("CC", "Salary")});
    t.WriteEntries(t.p.YearDataFile, {
                                         MakeEntry("05-20-96", "AA", -50 * kUnit, "groceries"),
                                         MakeEntry("04-11-96", "BB", -25 * kUnit, "rent"),
                                         MakeEntry("03-31-96", "CC", 1500 * kUnit, "pay"),
                                         MakeEntry("02-05-96", "AA", -25 * kUnit, "market"),
                                         MakeEntry("12-24-96", "CC", 100 * kUnit, "gift"),
                                     });
  }
  // Keys from the kind question on: summary, FILE "out.txt", no note.
  void SummaryToFile() {
    // The destination menu starts on its first line and FILE is the fifth, hence four Downs. Other
    // tests reach it with one Up, which wraps around.
    t.Keys({'s', kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter});
    t.Type("out.txt\r");
    t.Keys({'n'});
  }
  void Months(const std::string& first, const std::string& last) {
    t.Type(first + "\r");
    if (!last.empty()) t.Type(last + "\r");
  }
  bool Run() { return t.Run([&] { ReportParameters(t.p); }); }
  std::string Report() { return t.ReadBytes("out.txt"); }
  // Requiring a line end on both sides makes this match whole lines only; the very first line of a
  // report cannot be found this way.
  bool Has(const std::string& line) { return Report().find("\r\n" + line + "\r\n") != std::string::npos; }
  bool ScratchLeft(const char* name) { return t.Exists("scr/" + std::string(name)); }
  TestProgram t;
};

TEST_F(ReportScreenTest, AllCategoriesForMarchToMayGoToAFileAndTheScratchFilesAreDeleted) {
  t.Keys({'x', 'A'});  // a wrong key first: ignored
  Months("3", "5");
  SummaryToFile();
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Has(" For the period 03/96 through 05/96, inclusive."));
  // Shares and bars are worked out separately for money out and money in. Of 75.00 spent, Food is
  // 66.67 % and, as the largest, gets the full 34 marks; Rent has half as much and gets 17. Salary
  // is all of the income.
  EXPECT_TRUE(Has(" Food            $         50.00  ( 66.67 %) " + std::string(34, '|')));
  EXPECT_TRUE(Has(" Rent            $         25.00  ( 33.33 %) " + std::string(17, '|')));
  EXPECT_TRUE(Has(" Salary          $      1,500.00  (100.00 %) " + std::string(34, '|')));
  // The wrong key at the start is passed over without a beep, unlike a wrong month.
  EXPECT_EQ(t.console.beeps, 0);
  EXPECT_FALSE(ScratchLeft("ic_file.$$$"));
  EXPECT_FALSE(ScratchLeft("ex_file.$$$"));
  EXPECT_TEXT(t, 6, 3, "* All Categories are Selected *");
}

TEST_F(ReportScreenTest, TheMonthDialogueBeepsAndAsksAgainFromTheFirstMonth) {
  struct Case {
    std::vector<std::string> typed;  // each ended by Enter
    int beeps;
    std::string period;
  };
  // A bad first month, a bad last month, or a last month before the first costs one beep and
  // starts over at the first month. In "5", "4", "3", "5" the 4 lies before 5, so only the second
  // pair counts.
  const Case cases[] = {
      {{"3", "11"}, 0, "03/96 through 11/96"},
      {{"03", "05"}, 0, "03/96 through 05/96"},
      {{"12"}, 0, "12/96 through 12/96"},  // December: no last month asked
      {{"5", "4", "3", "5"}, 1, "03/96 through 05/96"},
      {{"", "13", "0", "2", "2"}, 3, "02/96 through 02/96"},
      {{"3", "", "3", "13", "4", "10"}, 2, "04/96 through 10/96"},
  };
  for (const Case& c : cases) {
    t.console.beeps = 0;
    // The file is emptied so that the report of an earlier case cannot satisfy the check of this
    // one.
    t.WriteBytes("out.txt", "");
    t.Keys({'a'});
    for (const auto& m : c.typed) t.Type(m + "\r");
    SummaryToFile();
    ASSERT_TRUE(Run()) << c.period;
    EXPECT_EQ(t.console.beeps, c.beeps) << c.period;
    EXPECT_TRUE(Has(" For the period " + c.period + ", inclusive.")) << c.period << "\n" << Report();
  }
}

TEST_F(ReportScreenTest, EscInAMonthFieldChecksTheTextLikeEnter) {
  // In a month field Esc ends the typing and the text is accepted if valid, whereas at a one-key
  // question it leaves the screen.
  t.Keys({'a', '4', kKeyEsc, '6', kKeyEsc});
  SummaryToFile();
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Has(" For the period 04/96 through 06/96, inclusive."));
  EXPECT_TEXT(t, 9, 28, "04");
}

TEST_F(ReportScreenTest, SelectedCategoriesAreReportedInTheOrderOfThePicks) {
  // Each picker opens on its first line, so the first pick is BB and the second AA. Esc in the
  // third adds nothing and returns to the question about another category, which 'n' then answers.
  t.Keys({'S', kKeyDown, kKeyEnter, 'y', kKeyEnter, 'Y', kKeyEsc, 'n'});
  Months("1", "12");
  SummaryToFile();
  ASSERT_TRUE(Run());
  EXPECT_TEXT(t, 3, 39, "    Selected ");
  EXPECT_TEXT(t, 5, 39, "BB Rent            ");
  EXPECT_TEXT(t, 6, 39, "AA Food            ");
  EXPECT_TEXT(t, 7, 39, "                   ");
  const std::string report = Report();
  EXPECT_LT(report.find(" Rent  "), report.find(" Food  "));
  EXPECT_EQ(report.find(" Salary"), std::string::npos);
  // The selection file has to last until the report is made and is deleted with the other scratch
  // files.
  EXPECT_FALSE(ScratchLeft("tempcats.$$$"));
  EXPECT_FALSE(ScratchLeft("ic_file.$$$"));
  EXPECT_FALSE(ScratchLeft("ex_file.$$$"));
}

TEST_F(ReportScreenTest, ACategoryPickedTwiceIsListedAndCountedTwice) {
  t.Keys({'s', kKeyEnter, 'y', kKeyEnter, 'n'});
  Months("1", "12");
  SummaryToFile();
  ASSERT_TRUE(Run());
  EXPECT_TEXT(t, 5, 39, "AA Food            ");
  EXPECT_TEXT(t, 6, 39, "AA Food            ");
  // Food spending for the year is 50.00 + 25.00 = 75.00. Picked twice, each entry counts twice, so
  // both lines show 150.00, and the total is also 150.00 rather than the sum of the two lines.
  const std::string food = " Food            $        150.00  (100.00 %) " + std::string(34, '|') + "\r\n";
  EXPECT_NE(Report().find("\r\n" + food + food), std::string::npos) << Report();
  EXPECT_TRUE(Has(" Total Money OUT -> $        150.00"));
}

TEST_F(ReportScreenTest, EscAtAnotherCategoryLeavesWithoutAReportAndTheNextSelectionStartsEmpty) {
  t.Keys({'s', kKeyEnter, kKeyEsc});
  ASSERT_TRUE(Run());
  EXPECT_FALSE(t.Exists("out.txt"));
  EXPECT_FALSE(ScratchLeft("ic_file.$$$"));
  // Leaving at this question keeps the selection file with its one record. The next selection must
  // therefore start the file anew, or Food would turn up in the second report.
  EXPECT_EQ(LoadCategories(t.p, "scr/tempcats.$$$").size(), 1u) << "left behind";

  t.Keys({'s', kKeyDown, kKeyEnter, 'n'});
  Months("1", "12");
  SummaryToFile();
  ASSERT_TRUE(Run());
  EXPECT_EQ(Report().find(" Food  "), std::string::npos);
  EXPECT_NE(Report().find(" Rent  "), std::string::npos);
}

TEST_F(ReportScreenTest, EscAtAOneKeyQuestionLeavesTheScreen) {
  for (const auto& keys : {std::vector<KeyCode>{kKeyEsc}, std::vector<KeyCode>{'a', '1', kKeyEnter, '2', kKeyEnter, kKeyEsc}}) {
    for (KeyCode k : keys) t.console.keys.push_back(k);
    ASSERT_TRUE(Run());
    // An empty queue shows that the screen left at the Esc itself and not at an earlier key.
    EXPECT_TRUE(t.console.keys.empty());
    EXPECT_FALSE(ScratchLeft("ic_file.$$$"));
  }
}

TEST_F(ReportScreenTest, TheDestinationMenuRepaintsOnOtherKeysAndLeavesOnTheLeftArrow) {
  t.Keys({'a'});
  Months("1", "12");
  t.Keys({'f'});
  t.RecordScreens();
  t.Keys({kKeyDown, kKeyF1, kKeyDown, kKeyPgDn, kKeyLeft});
  ASSERT_TRUE(Run());
  ASSERT_GE(t.screens.size(), 5u);
  // Recording also covers the questions before the menu, so the wanted screens are counted from
  // the end.
  const TextScreen* menu = &t.screens[t.screens.size() - 5];  // before each of the five keys
  EXPECT_EQ(menu[0].cells[17][4].ch, 16);
  EXPECT_EQ(menu[1].cells[18][4].ch, 16);
  EXPECT_EQ(menu[2].cells[17][4].ch, 16) << "F1 starts the menu again";
  EXPECT_EQ(menu[2].cells[18][4].ch, 0);
  EXPECT_EQ(menu[4].cells[17][4].ch, 16) << "Page Down starts the menu again";
  EXPECT_FALSE(ScratchLeft("ic_file.$$$"));
}

TEST_F(ReportScreenTest, TheScreenLayoutAtTheDestinationMenu) {
  t.Keys({'a'});
  Months("3", "5");
  t.Keys({'f'});
  // The run stops at the menu for lack of keys, which leaves the finished layout on the screen to
  // compare.
  EXPECT_FALSE(Run());
  EXPECT_GOLDEN(t, "report_parameters_destination");
  EXPECT_COLORS(t, 18, 1, 35, Color(t.p, kMainFg), Color(t.p, kMainBg));
  EXPECT_COLORS(t, 22, 36, 25, Color(t.p, kInfoFg), Color(t.p, kInfoBg));  // the cleared screen
}

TEST_F(ReportScreenTest, TheFileNameIsTypedOnTheBottomBarInReversedColours) {
  t.Keys({'a'});
  Months("3", "5");
  t.Keys({'s', kKeyUp, kKeyEnter});
  t.Type("out");
  // No Enter is typed, so the name field is still open and its colours can be checked.
  EXPECT_FALSE(Run());
  EXPECT_TEXT(t, 24, 3, "out");
  EXPECT_COLORS(t, 24, 3, 60, Color(t.p, kMainBg), Color(t.p, kMainFg) & 7);  // a background is 0-7
}

TEST_F(ReportScreenTest, AFailedReportIsReportedAndTheScratchFilesAreStillDeleted) {
  t.Keys({'a'});
  Months("1", "12");
  t.Keys({'s', kKeyUp, kKeyEnter});
  // The directory does not exist, so opening the output fails only after the scratch files have
  // been made.
  t.Type("no_such_dir/out.txt\r");
  t.Keys({'n'});
  ASSERT_TRUE(Run());
  EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
  // Only the path is compared; the reason that follows it is left open.
  EXPECT_TEXT(t, 21, 10, "no_such_dir/out.txt: ");
  EXPECT_EQ(t.console.paused_seconds, 2);
  EXPECT_FALSE(ScratchLeft("ic_file.$$$"));
  EXPECT_FALSE(ScratchLeft("ex_file.$$$"));
}

}  // namespace

namespace {

TEST_F(ReportScreenTest, AScratchDirectoryRemovedBeforeTheReportIsToldAndNothingIsWritten) {
  std::filesystem::remove_all(t.dir.path + "/scr");
  // The year's entries are read before the run so that they can be compared byte for byte
  // afterwards.
  const std::string year = t.ReadBytes(t.p.YearDataFile);
  t.Keys({'a'});
  Months("1", "12");
  SummaryToFile();
  ASSERT_TRUE(Run());
  EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
  EXPECT_TEXT(t, 21, 10, "scr/ic_file.$$$: No such file or directory");
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_FALSE(t.Exists("out.txt"));
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), year);
}

TEST_F(ReportScreenTest, AScratchDirectoryRemovedBeforeASelectionIsTold) {
  std::filesystem::remove_all(t.dir.path + "/scr");
  // No more keys are queued, so a picker that opened would wait for one and make the run return
  // false.
  t.Keys({'s'});
  ASSERT_TRUE(Run());  // no picker: the selection file could not be started
  EXPECT_TEXT(t, 20, 10, "The report could not be finished:");
  EXPECT_TEXT(t, 21, 10, "scr/tempcats.$$$: No such file or directory");
}

TEST_F(ReportScreenTest, AScratchDirectoryRemovedForTheScreenIsToldAndTheProgramGoesOn) {
  t.Keys({'a'});
  Months("1", "12");
  t.Keys({'s', kKeyUp, kKeyUp, kKeyEnter, 'n'});  // Display on SCREEN, no note
  // The directory goes while the note is asked for, after the selection.
  t.console.on_key_wait = [&](const TextScreen&) {
    // With one key left, only the 'n' for the note is still to be read, so the directory
    // disappears at that question and not earlier.
    if (t.console.keys.size() == 1) std::filesystem::remove_all(t.dir.path + "/scr");
  };
  ASSERT_TRUE(Run());
  EXPECT_TEXT(t, 21, 10, "scr/ic_file.$$$: No such file or directory");
  EXPECT_EQ(t.console.pauses, 1);
}

}  // namespace

// Picks k = 1..n of records 1 to 18 in turn, then no more.
void QueuePicks(TestProgram& t, int n) {
  t.Keys({'s'});
  for (int k = 1; k <= n; ++k) {
    // Each picker starts at record 1, so pick k needs (k - 1) % 18 Downs: pick 18 takes 17, and
    // pick 19 takes none and chooses record 1 again.
    for (int down = 0; down < (k - 1) % 18; ++down) t.Keys({kKeyDown});
    t.Keys({kKeyEnter, k < n ? 'y' : 'n'});
  }
}

TEST_F(ReportScreenTest, TheSelectedListShowsTheLatestPicksInsideItsBoxBelowACountOfTheRest) {
  WriteCategoryFile(t, 30);
  struct Case { int picks; std::string mark; int last_record; };
  // The list has 18 lines, rows 5 to 22, below the row for the count. With 18 picks all fit and
  // that row stays blank; the 19th pushes the first out, so one is counted above and record 1
  // stands last.
  for (const Case& c : {Case{18, std::string(19, ' '), 18}, Case{19, "(1 more above)     ", 1}}) {
    QueuePicks(t, c.picks);
    EXPECT_FALSE(Run());  // waits at the first month
    EXPECT_EQ(t.TextAt(4, 39, 19), c.mark) << c.picks;
    EXPECT_EQ(t.TextAt(22, 39, 19), CodeOf(c.last_record) + " " + FieldNameOf(c.last_record)) << c.picks;
    // The bottom border must survive, which shows that the list did not run over the edge of its
    // box.
    EXPECT_EQ(t.Row(23).substr(36, 23), "\xc0" + std::string(21, '\xc4') + "\xd9") << c.picks;
  }
  QueuePicks(t, 25);
  EXPECT_FALSE(Run());
  EXPECT_GOLDEN(t, "report_parameters_25_picks");
  // The file keeps all the picks, including those no longer shown, and none from the two
  // unfinished selections before.
  EXPECT_EQ(LoadCategories(t.p, "scr/tempcats.$$$").size(), 25u);
}
