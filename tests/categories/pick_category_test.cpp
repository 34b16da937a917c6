/*
 * Checks the category list, the panel and the picker: which records a page shows, which colours
 * are used and which record a key sequence returns. A test writes a category file of known size,
 * runs ListCategories, ShowCategoryPanel or PickCategory on it and compares the screen with lines
 * worked out from the record numbers. Most picker tests go through RunPicker, which presets the
 * name and code so that a return without a choice can be recognised. When the keys run out the
 * picker is still waiting, and the screen then shows the page to be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "categories/pick_category.h"
#include "data/year_files.h"
#include "support/screen_checks.h"

namespace {

// Colours that tell every role apart (the defaults share several).
constexpr int kBarFgC = 15, kBarBgC = 1, kMainFgC = 14, kMainBgC = 2, kPopFgC = 11, kPopBgC = 5;
// The picker paints its pointer in the secondary highlight, and the panel paints its frame, title
// and lines in the primary one.
constexpr int kPrimaryC = 10, kSecondaryC = 12;

void UseDistinctColors(TestProgram& t) {
  // The order is that of the colour table: bar first, main at the 5th and 6th place, pop-up at the
  // 7th and 8th, and the two highlights last. Roles that these tests do not look at may share a
  // value.
  t.p.colors = {kBarFgC, kBarBgC, 0, 7, kMainFgC, kMainBgC, kPopFgC, kPopBgC,
                15, 3, 15, 4, 15, 13, kPrimaryC, kSecondaryC};
}

// Category i: code "AA", "AB", ...; odd names fill all 16 characters, even
// ones are short and blank-padded.
std::string CodeOf(int i) {
  // Category 26 is "AZ", 27 is "BA" and 40 is "BN", so the codes rise with i and the file is
  // sorted as written.
  return {static_cast<char>('A' + (i - 1) / 26), static_cast<char>('A' + (i - 1) % 26)};
}
std::string NameOf(int i) {
  // Category 1 is "Name 01 and more", 7 + 9 = 16 characters and so exactly the field; category 2
  // is "Name 02", which leaves nine blanks. The two kinds show both the cut to ten characters in
  // the list and the padding of a returned name.
  std::string name = std::string("Name ") + static_cast<char>('0' + i / 10) +
                     static_cast<char>('0' + i % 10);
  return i % 2 ? name + " and more" : name;
}
std::string FieldNameOf(int i) { return (NameOf(i) + std::string(16, ' ')).substr(0, 16); }
// The list line: code, blank, first 10 characters of the name.
std::string LineOf(int i) { return CodeOf(i) + " " + FieldNameOf(i).substr(0, 10); }

// Record i is category i, so a page can be described by its first and last record number.
void WriteCategoryFile(TestProgram& t, int n) {
  std::vector<CategoryRecord> cats;
  for (int i = 1; i <= n; ++i) cats.push_back(MakeCategory(CodeOf(i), NameOf(i)));
  t.WriteCategories(t.p.YearCategoryFile, cats);
}

// Sixteen characters wide with its blanks, the same width as the blank row expected when there is
// no mark, so remains of an earlier mark would be found.
const std::string kMore = " (MORE...)      ";

// Rows 4.. hold records first..last at the column, the rest of the 18 rows are blank.
void ExpectPage(const TestProgram& t, int column, int first, int last, bool more) {
  // Goes over all 18 rows even when fewer are filled, which catches lines left over from a longer
  // page. With last below first, each row is expected to be blank.
  for (int k = 0; k < 18; ++k) {
    const int rec = first + k;
    EXPECT_TEXT(t, 4 + k, column, rec <= last ? LineOf(rec) : std::string(13, ' '))
        << "page " << first << "-" << last << ", row " << 4 + k;
  }
  EXPECT_TEXT(t, 22, 63, more ? kMore : std::string(16, ' ')) << "page " << first << "-" << last;
}

// If returned is false, the picker was still waiting when the keys ran out, and name and code keep
// their preset values.
struct PickResult {
  bool returned;
  std::string name, code;
};

PickResult RunPicker(TestProgram& t, std::initializer_list<KeyCode> keys) {
  t.Keys(keys);
  // These values are in none of the files written by WriteCategoryFile, so finding them afterwards
  // means that nothing was picked.
  PickResult r{false, "old name", "ZZ"};
  r.returned = t.Run([&] { PickCategory(t.p, r.name, r.code); });
  return r;
}

TEST(ListCategories, PrintsTheWindowClampedToTheFileWithTheMoreMarkOnTheFirstPage) {
  struct Case {
    int n, first, last;           // file size and the window asked for
    int shown_first, shown_last;  // the window after the call
    bool more;
  };
  // A window starting below 1 is moved up to 1, and one ending past the file is cut: 30-57 of 40
  // records becomes 30-40. The mark needs both a first record of 1 and records beyond the last one
  // shown, so 2-19 of 19 and 30-40 of 40 have none.
  const Case cases[] = {
      {10, 1, 18, 1, 10, false},  {18, 1, 18, 1, 18, false}, {19, 1, 18, 1, 18, true},
      {19, 2, 19, 2, 19, false},  {40, 1, 18, 1, 18, true},  {40, 23, 40, 23, 40, false},
      {40, -5, 12, 1, 12, true},  {40, 30, 57, 30, 40, false},
      {10, 18, 35, 18, 10, false},  // last lowered below first: nothing printed
      {0, 1, 18, 1, 0, false},
  };
  for (const Case& c : cases) {
    TestProgram t;
    WriteCategoryFile(t, c.n);
    SetColor(t.screen, 13, 6);
    int row = 4, column = 30, first = c.first, last = c.last;
    ListCategories(t.p, t.p.YearCategoryFile, row, column, first, last);
    // The call moves row on by the number of lines printed and leaves column alone. For 30-40 that
    // is 11 lines, so row goes from 4 to 15.
    const int printed = c.shown_last >= c.shown_first ? c.shown_last - c.shown_first + 1 : 0;
    SCOPED_TRACE("n " + std::to_string(c.n) + " window " + std::to_string(c.first) + "-" +
                 std::to_string(c.last));
    EXPECT_EQ(first, c.shown_first);
    EXPECT_EQ(last, c.shown_last);
    EXPECT_EQ(row, 4 + printed);
    EXPECT_EQ(column, 30);
    ExpectPage(t, 30, c.shown_first, c.shown_last, c.more);  // the mark stays at column 63
    if (printed > 0) {
      EXPECT_COLORS(t, 4, 30, 13, 13, 6);
    }
    if (c.more) {
      EXPECT_COLORS(t, 22, 63, 16, 13, 6);
    }
  }
}

TEST(ListCategories, MissingFileListsNothing) {
  TestProgram t;
  int row = 4, column = 65, first = 1, last = 18;
  ListCategories(t.p, t.p.YearCategoryFile, row, column, first, last);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(last, 0);
  // The dump is 25 line ends with nothing between them, so not one character was printed. The
  // missing file counts as one without records, which lowers last to 0.
  EXPECT_EQ(t.Dump(), std::string(25, '\n'));
}

TEST(PickCategory, PanelModePaintsThePanelAndReadsNoKey) {
  for (int n : {10, 40}) {
    TestProgram t;
    UseDistinctColors(t);
    WriteCategoryFile(t, n);
    // No key is queued, so a true result proves that the panel never waited for one.
    ASSERT_TRUE(t.Run([&] { ShowCategoryPanel(t.p); }));  // reads no key
    // Single frame in primary highlight on the pop-up background, no shadow.
    EXPECT_CELL(t, 2, 61, 218, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 2, 70, 196, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 2, 80, 191, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 12, 61, 179, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 12, 79, 0, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 23, 61, 192, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 23, 80, 217, kPrimaryC, kPopBgC);
    EXPECT_CELL(t, 24, 62, ' ', 7, 0);
    EXPECT_TEXT(t, 3, 64, "\x04 categories \x04");
    EXPECT_COLORS(t, 3, 64, 14, kPrimaryC, kPopBgC);
    // The panel's lines start at column 64, one to the left of the picker's, as the panel has no
    // pointer.
    ExpectPage(t, 64, 1, n < 18 ? n : 18, n > 18);
    EXPECT_COLORS(t, 4, 64, 13, kPrimaryC, kPopBgC);
    EXPECT_TEXT(t, 1, 1, std::string(80, ' '));  // no bar
  }
}

TEST(PickCategory, PickerPaintsBarStripBoxAndFirstPage) {
  TestProgram t;
  UseDistinctColors(t);
  WriteCategoryFile(t, 40);
  SetColor(t.screen, 7, 0);
  // The dots show which cells the picker paints: those outside the bar, the strip and the box must
  // still be there afterwards.
  for (int r = 1; r <= 25; ++r) PrintAt(t.screen, r, 1, std::string(80, '.'));
  EXPECT_FALSE(RunPicker(t, {}).returned);
  EXPECT_GOLDEN(t, "picker_40_categories");
  EXPECT_TEXT(t, 1, 1,
              " <ESC> BACK \x04 <F1> HELP \x04 <F2> ADD NEW Cat \x04 <F3> EDIT Cat \x04"
              " <F10> DELETE A Cat ");
  EXPECT_COLORS(t, 1, 1, 80, kBarFgC, kBarBgC);
  EXPECT_TEXT(t, 3, 63, " SELECT Category ");
  EXPECT_COLORS(t, 3, 63, 17, kPopFgC, kPopBgC);
  // The strip covers columns 3 and 4 from row 3 to 22; the dots checked just above and below it
  // fix its ends.
  for (int r = 3; r <= 22; ++r) {
    EXPECT_CELL(t, r, 3, 0, kMainFgC, kMainBgC);
    EXPECT_CELL(t, r, 4, 0, kMainFgC, kMainBgC);
  }
  EXPECT_CELL(t, 2, 3, '.', 7, 0);
  EXPECT_CELL(t, 23, 4, '.', 7, 0);
  EXPECT_CELL(t, 2, 61, 201, kPopFgC, kPopBgC);
  EXPECT_CELL(t, 23, 80, 188, kPopFgC, kPopBgC);
  EXPECT_CELL(t, 12, 60, '.', 7, 0);  // the rest of the screen stays
  EXPECT_CELL(t, 4, 63, 16, kSecondaryC, kPopBgC);
  EXPECT_COLORS(t, 4, 65, 13, kPopFgC, kPopBgC);
  EXPECT_COLORS(t, 22, 63, 16, kPopFgC, kPopBgC);
  // Looks at all 2000 cells for the shadow character, since a shadow could fall anywhere beside
  // the strip or the box.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) EXPECT_NE(t.CellAt(r, c).ch, 176) << "shadow at " << r << "," << c;
}

TEST(PickCategory, PagesBySeventeenAndKeepsTheLastPageFull) {
  // Windows after each of: start, PgDn, PgDn, PgDn, PgUp, PgUp.
  struct Case { int n; std::vector<std::pair<int, int>> windows; };
  // PgDn moves by 17, so the last line of a page becomes the first line of the next: 1-18, then
  // 18-35. The next step would give 35-52 and is pulled back to 23-40. PgUp from there gives 6-23,
  // and one more would start at -11 and stops at 1. With 19 records the second page is 2-19.
  const Case cases[] = {
      {40, {{1, 18}, {18, 35}, {23, 40}, {23, 40}, {6, 23}, {1, 18}}},
      {19, {{1, 18}, {2, 19}, {2, 19}, {2, 19}, {1, 18}, {1, 18}}},
      {18, {{1, 18}, {1, 18}, {1, 18}, {1, 18}, {1, 18}, {1, 18}}},
      {10, {{1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}}},
  };
  const KeyCode keys[] = {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp};
  for (const Case& c : cases) {
    // Each number of steps starts again with a new program and replays the keys from the
    // beginning, so the page after every single key is checked and not just the final one.
    for (size_t steps = 0; steps < c.windows.size(); ++steps) {
      TestProgram t;
      UseDistinctColors(t);
      WriteCategoryFile(t, c.n);
      for (size_t k = 0; k < steps; ++k) t.Keys({keys[k]});
      EXPECT_FALSE(RunPicker(t, {}).returned);
      SCOPED_TRACE("n " + std::to_string(c.n) + " after " + std::to_string(steps) + " keys");
      const auto [first, last] = c.windows[steps];
      ExpectPage(t, 65, first, last, first == 1 && c.n > 18);
      EXPECT_COLORS(t, 4, 65, 13, kPopFgC, kPopBgC);
      EXPECT_CELL(t, 4, 63, 16, kSecondaryC, kPopBgC);
      // Row 5 has no pointer, so paging has put it back on the first line.
      EXPECT_CELL(t, 5, 63, 0, kPopFgC, kPopBgC);
    }
  }
}

TEST(PickCategory, EnterReturnsTheRecordUnderThePointer) {
  struct Case { std::vector<KeyCode> keys; int rec; };
  // The record is the first of the page plus the lines moved down. On the page 23-40, Up from the
  // top goes round to row 21, which is 23 + 17 = 40; unlike the edit and remove lists, the picker
  // has no selectable line on row 22.
  const Case cases[] = {
      {{kKeyEnter}, 1},
      {{kKeyDown, kKeyDown, kKeyEnter}, 3},
      {{kKeyPgDn, kKeyEnter}, 18},  // first line of the second page
      {{kKeyPgDn, kKeyPgDn, kKeyUp, kKeyEnter}, 40},
      {{kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyEnter}, 6},
  };
  for (const Case& c : cases) {
    TestProgram t;
    WriteCategoryFile(t, 40);
    for (KeyCode k : c.keys) t.Keys({k});
    const PickResult r = RunPicker(t, {});
    ASSERT_TRUE(r.returned) << "record " << c.rec;
    EXPECT_EQ(r.name, FieldNameOf(c.rec));
    EXPECT_EQ(r.name.size(), 16u);
    EXPECT_EQ(r.code, CodeOf(c.rec));
  }
  TestProgram t;
  WriteCategoryFile(t, 40);
  // Record 18 has a short name, which must come back with its nine blanks and not trimmed.
  EXPECT_EQ(RunPicker(t, {kKeyPgDn, kKeyEnter}).name, "Name 18         ");
}

TEST(PickCategory, FunctionKeysRestartOrReturnWithNothingPicked) {
  // After moving to the second page: keys that restart on page 1 with the
  // pointer on top (so Enter then picks record 1), and keys that return.
  // The maintenance screens get the keys that take them back to the picker:
  // the add form a blank name and the code Z (which sorts after record 1),
  // the selection lists of edit and remove Esc, the help screen Esc.
  struct Case { KeyCode key; bool restarts; std::vector<KeyCode> screen_keys; };
  const std::vector<KeyCode> add = {kKeyEsc, 'Z', kKeyEsc};
  const std::vector<KeyCode> back = {kKeyEsc};
  // Before the key under test the pointer stands on record 19, the second line of the page 18-35.
  // Picking record 1 afterwards therefore shows that both the page and the pointer were reset.
  const Case cases[] = {
      {kKeyF1, true, back},   {kKeyF2, true, add},     {kKeyIns, true, add},
      {kKeyHome, true, {}},   {kKeyEnd, true, {}},     {kKeySpace, true, {}},
      {kKeyRight, true, {}},  {kKeyF5, true, {}},      {kKeyF3, false, back},
      {kKeyF10, false, back}, {kKeyDel, false, back},  {kKeyEsc, false, {}},
      {kKeyLeft, false, {}},
  };
  for (const Case& c : cases) {
    TestProgram t;
    WriteCategoryFile(t, 40);
    t.Keys({kKeyPgDn, kKeyDown, c.key});
    for (KeyCode k : c.screen_keys) t.Keys({k});
    // Keys that restart the picker need one more Enter to end the run. The others return by
    // themselves, and an extra key would just stay in the queue.
    if (c.restarts) t.Keys({kKeyEnter});
    const PickResult r = RunPicker(t, {});
    ASSERT_TRUE(r.returned) << "key " << c.key;
    EXPECT_EQ(r.name, c.restarts ? FieldNameOf(1) : "old name") << "key " << c.key;
    EXPECT_EQ(r.code, c.restarts ? CodeOf(1) : "ZZ") << "key " << c.key;
  }
}

TEST(PickCategory, HelpKeyClearsTheScreenBeforeRepaintingPageOne) {
  TestProgram t;
  UseDistinctColors(t);
  WriteCategoryFile(t, 40);
  // This text lies outside the box, where the picker alone would leave it, so its absence must
  // come from the help screen.
  PrintAt(t.screen, 10, 10, "underneath");
  EXPECT_FALSE(RunPicker(t, {kKeyPgDn, kKeyF1, kKeyEsc}).returned);
  EXPECT_CELL(t, 10, 10, ' ', kMainFgC, kMainBgC);
  EXPECT_TEXT(t, 3, 63, " SELECT Category ");
  ExpectPage(t, 65, 1, 18, true);
}

TEST(PickCategory, EnterOnAnEmptyLineRestartsOnPageOne) {
  TestProgram t;
  WriteCategoryFile(t, 10);
  // Row 21 is empty; after the restart the pointer is back on record 1.
  PickResult r = RunPicker(t, {kKeyUp, kKeyEnter, kKeyEnter});
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.code, CodeOf(1));
  // Ten Downs lead to row 14, the first line below the ten records. Enter there restarts the
  // picker, and Esc then leaves it with nothing picked.
  r = RunPicker(t, {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown,
                    kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEsc});
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.name, "old name");
  EXPECT_EQ(r.code, "ZZ");
}

TEST(PickCategory, EmptyOrMissingCategoryFileShowsNoLinesAndOnlyBacksOut) {
  for (bool missing : {true, false}) {
    TestProgram t;
    if (!missing) t.WriteBytes(t.p.YearCategoryFile, "");
    // Neither Enter may pick anything, as there is no record under the pointer before or after the
    // paging keys. The Esc is what ends the run.
    const PickResult r = RunPicker(t, {kKeyEnter, kKeyPgDn, kKeyPgUp, kKeyDown, kKeyEnter, kKeyEsc});
    ASSERT_TRUE(r.returned) << (missing ? "missing" : "empty");
    EXPECT_EQ(r.name, "old name");
    EXPECT_EQ(r.code, "ZZ");
    ExpectPage(t, 65, 1, 0, false);
  }
}

}  // namespace
