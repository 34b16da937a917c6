/*
 * Drives the add, edit and remove screens for categories with scripted keys and checks what they
 * leave in the year's category and entry files and on the screen. A test builds a TestProgram,
 * writes the files it needs, queues the keys and runs one screen, then reads the files back. The
 * keys must be queued in the order the screen asks for them, because a run that still waits when
 * they are used up comes back false. Where a test needs an earlier page or form, RecordScreens
 * keeps the screen of each key wait for checking after the run. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "categories/category_maintenance.h"
#include "categories/pick_category.h"
#include "data/year_check.h"
#include "data/year_files.h"
#include "entries/new_entry.h"
#include "platform/files.h"
#include "support/screen_checks.h"

namespace {

// Colours that tell the roles apart (the defaults share several).
constexpr int kMainFgC = 14, kMainBgC = 2, kInfoFgC = 15, kInfoBgC = 3, kWarnFgC = 12, kWarnBgC = 4;

void UseDistinctColors(TestProgram& t) {
  // The order is that of the colour table: main foreground and background are the 5th and 6th
  // values, information the 9th and 10th, warning the 11th and 12th. With shared values, a box
  // painted in the wrong role's colours would still pass the colour checks.
  t.p.colors = {15, 1, 0, 7, kMainFgC, kMainBgC, 11, 5, kInfoFgC, kInfoBgC, kWarnFgC, kWarnBgC,
                10, 13, 9, 6};
}

// Category i: code "AA", "AB", ...; name "Name 01" ...
std::string CodeOf(int i) {
  // The first letter moves on after 26 categories: 26 gives "AZ", 27 gives "BA" and 40 gives "BN".
  // The codes rise with i, so a file written in this order is already sorted by code.
  return {static_cast<char>('A' + (i - 1) / 26), static_cast<char>('A' + (i - 1) % 26)};
}
// Writes two digits, so i must stay within 0 to 99; 7 gives "Name 07".
std::string NameOf(int i) {
  return std::string("Name ") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10);
}
// The name as the record holds it: padded with blanks to the 16 characters of the field, so it can
// be compared with text the screens print from the record.
std::string FieldNameOf(int i) { return (NameOf(i) + std::string(16, ' ')).substr(0, 16); }

// Writes n categories in code order, record i holding category i. This lets a test name the record
// it expects by its number alone; n = 0 writes an empty list.
void WriteCategoryFile(TestProgram& t, int n) {
  std::vector<CategoryRecord> cats;
  for (int i = 1; i <= n; ++i) cats.push_back(MakeCategory(CodeOf(i), NameOf(i)));
  t.WriteCategories(t.p.YearCategoryFile, cats);
}

// Date and amount are the same for each entry, so the note is what tells the entries apart after a
// recode or a removal.
EntryRecord Entry(const std::string& code, const std::string& note) {
  return MakeEntry("03-15-96", code, -123400, note);
}

// The file's records as "code|name" (name trimmed), record 1 first.
std::vector<std::string> CategoryLines(TestProgram& t) {
  std::vector<std::string> lines;
  // The code is not trimmed, because its blanks matter: the code typed as "a" must show up as "A
  // |Groceries", and " A" must stay different from "A ".
  for (const CategoryRecord& c : LoadCategories(t.p, t.p.YearCategoryFile))
    lines.push_back(FieldText(c.code) + "|" + TrimRight(FieldText(c.name)));
  return lines;
}

// The file's entries as "code|note" (note trimmed), record 1 first.
std::vector<std::string> EntryLines(TestProgram& t) {
  std::vector<std::string> lines;
  // Taken in file order, so comparing the whole list also shows that the entries kept their order
  // and that none was lost or doubled.
  for (const EntryRecord& e : LoadEntries(t.p, t.p.YearDataFile))
    lines.push_back(FieldText(e.category) + "|" + TrimRight(FieldText(e.note)));
  return lines;
}

void ExpectNoTempFiles(const TestProgram& t) {
  // Covers the temporary names of all four rewriting steps, whichever one the test ran, so a
  // screen that leaves another step's file behind is noticed too.
  for (const char* name : {kRemoveEntriesTemp, kRemoveCategoryTemp, kOrderTemp, kExtendTemp})
    EXPECT_FALSE(t.Exists(name)) << name;
}

// Runs a screen with the keys; true when it returned before the keys ran out.
template <typename F>
bool RunWith(TestProgram& t, const std::vector<KeyCode>& keys, F&& screen) {
  // The keys go behind those already queued, so a test can fill the first fields with Type and
  // Keys and pass just the last keys here. Keys left over do not make the result false; a test
  // that cares must look at console.keys itself.
  for (KeyCode k : keys) t.Keys({k});
  return t.Run(screen);
}

TEST(CategoryForms, StoreTheTypedCodeNormalisedAsEachFormDoes) {
  struct Case { const char* typed; const char* added; const char* edited; };
  // Both forms turn letters into capitals and fill the code up to two characters. They differ on a
  // leading blank: for " a" the add form stores " A", while the edit form moves the letter to the
  // front and stores "A ".
  const Case cases[] = {
      {"ab", "AB", "AB"}, {"a", "A ", "A "}, {" a", " A", "A "}, {"", "  ", "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    {
      // The add form asks for the name first and the code second. No category file is written
      // beforehand, so the added record is the whole file.
      TestProgram t;
      t.Type("Groceries");
      t.Keys({kKeyEnter});
      t.Type(c.typed);
      ASSERT_TRUE(RunWith(t, {kKeyEnter}, [&] { AddCategory(t.p); }));
      EXPECT_EQ(CategoryLines(t), std::vector<std::string>{std::string(c.added) + "|Groceries"});
    }
    {
      TestProgram t;
      t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("ZZ", "Old")});
      // Enter picks the category, Enter keeps the name, Del Del empties the code.
      t.Keys({kKeyEnter, kKeyEnter, kKeyDel, kKeyDel});
      t.Type(c.typed);
      ASSERT_TRUE(RunWith(t, {kKeyEnter}, [&] { EditCategory(t.p); }));
      EXPECT_EQ(CategoryLines(t), std::vector<std::string>{std::string(c.edited) + "|Old"});
    }
  }
}

// Opens the add form from the picker with F2 rather than calling AddCategory, so the way back to
// the picker is checked as well.
TEST(AddCategory, AppendsThePaddedCategoryAndThePickerShowsItAtItsSortedPlace) {
  TestProgram t;
  UseDistinctColors(t);
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("AA", "Food"), MakeCategory("CC", "Car"),
                                           MakeCategory("ZZ", "Misc")});
  t.RecordScreens();
  t.Keys({kKeyF2});
  t.Type("Groceries");
  t.Keys({kKeyEnter});
  t.Type("xy");
  t.Keys({kKeyEsc});  // Esc ends the field and keeps the text
  std::string name = "old", code = "ZZ";
  // False is the right result here: after the form is done the picker is open again and waits for
  // a key that never comes. The name and code are just places for a pick that is not made.
  EXPECT_FALSE(t.Run([&] { PickCategory(t.p, name, code); }));  // back on the picker's page 1

  const std::string bytes = t.ReadBytes(t.p.YearCategoryFile);
  ASSERT_EQ(bytes.size(), 4u * 18);
  // A record is 18 bytes, 2 of code and 16 of name. XY sorts between CC and ZZ, so it is record 3
  // and starts at byte 36; the picker shows it two rows below its first line, on row 6.
  EXPECT_EQ(bytes.substr(2 * 18, 18), std::string("XYGroceries       "));
  EXPECT_EQ(CategoryLines(t),
            (std::vector<std::string>{"AA|Food", "CC|Car", "XY|Groceries", "ZZ|Misc"}));
  EXPECT_TEXT(t, 6, 65, "XY Groceries");
  ExpectNoTempFiles(t);

  // The form, as it waited for the name (key 1) and the code (key 11).
  for (size_t k : {size_t{1}, size_t{11}}) {
    // This program is never run; it only carries the recorded screen, because the EXPECT_ checks
    // take a TestProgram.
    TestProgram shown;
    shown.screen = t.screens[k];
    EXPECT_TEXT(shown, 19, 63, " Category Name?");
    EXPECT_TEXT(shown, 21, 63, " Two-Letter code?");
    EXPECT_CELL(shown, 18, 61, 218, kInfoFgC, kInfoBgC);
    EXPECT_CELL(shown, 23, 80, 217, kInfoFgC, kInfoBgC);
    EXPECT_COLORS(shown, 20, 63, 16, kInfoFgC, kInfoBgC);
  }
  TestProgram code_shown;
  code_shown.screen = t.screens[11];
  EXPECT_TEXT(code_shown, 20, 63, "Groceries       ");
}

TEST(AddCategory, ShowsHoldOnInAWarningBoxWhileItWrites) {
  TestProgram t;
  UseDistinctColors(t);
  // The first Esc ends the name field and the second the code field. Nothing is painted over the
  // box after the write, so its message can still be read when the run is over.
  ASSERT_TRUE(RunWith(t, {kKeyEsc, kKeyEsc}, [&] { AddCategory(t.p); }));
  EXPECT_TEXT(t, 20, 63, " Hold on... ");
  EXPECT_CELL(t, 18, 61, 218, kWarnFgC, kWarnBgC);
  EXPECT_COLORS(t, 20, 63, 12, kWarnFgC, kWarnBgC);
  // Both fields left empty: a blank category is still added.
  EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), std::string(18, ' '));
}

TEST(AddCategory, AFullCategoryFileRefusesWithANoticeAndWritesNothing) {
  TestProgram t;
  UseDistinctColors(t);
  // Starts one record below the limit, so the first run checks the last add that fits and the
  // second run the first one that must be refused. Both use the same program and the same file.
  std::vector<CategoryRecord> full(kMaxRecords - 1, MakeCategory("AA", "Food"));
  t.WriteCategories(t.p.YearCategoryFile, full);
  // One more fits: the file then holds the most a count can number.
  ASSERT_TRUE(RunWith(t, {kKeyEsc, 'z', 'z', kKeyEsc}, [&] { AddCategory(t.p); }));
  EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile).size(), static_cast<size_t>(kMaxRecords) * 18);
  EXPECT_EQ(t.console.beeps, 0);

  const std::string before = t.ReadBytes(t.p.YearCategoryFile);
  std::string atKey;
  // The notice has to be captured while it waits, together with the proof that no form was shown.
  // The function is called at each key wait and keeps the latest screen; here the notice is the
  // only wait.
  t.console.on_key_wait = [&](const TextScreen& s) { atKey = DumpScreen(s); };
  ASSERT_TRUE(RunWith(t, {'x', kKeyEsc}, [&] { AddCategory(t.p); }));
  // The x ends the notice and the Esc stays in the queue. Had the form been opened, it would have
  // taken the Esc as well.
  EXPECT_EQ(t.console.keys.size(), 1u);  // one key ends the notice; no form is asked
  EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), before);
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_NE(atKey.find("The category file"), std::string::npos) << atKey;
  EXPECT_NE(atKey.find("is full (32,767)."), std::string::npos) << atKey;
  EXPECT_EQ(atKey.find("Category Name?"), std::string::npos) << atKey;
  EXPECT_CELL(t, 18, 61, 218, kWarnFgC, kWarnBgC);
  EXPECT_TEXT(t, 23, 64, " (any key...) ");
  ExpectNoTempFiles(t);
}

TEST(EditCategory, RecodesEveryEntryOfTheOldCodeInPlaceAndReportsTheCount) {
  struct Case {
    const char* what;
    std::vector<KeyCode> code_keys;  // typed over the code field "AA"
    const char* new_code;
  };
  // Both cases must report the same three entries: the count is of entries that carry the old
  // code, even when a rename leaves that code as it is.
  const Case cases[] = {
      {"recode", {'z', 'z', kKeyEnter}, "ZZ"},
      {"rename only", {kKeyEnter}, "AA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    UseDistinctColors(t);
    t.WriteCategories(t.p.YearCategoryFile,
                      {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent")});
    // Codes match case included: the aa entry is not Food's.
    t.WriteEntries(t.p.YearDataFile, {Entry("AA", "one"), Entry("BB", "two"), Entry("AA", "three"),
                                      Entry("aa", "four"), Entry("AA", "five")});
    // Enter picks record 1, which is AA. The typed name then takes the place of "Food", and the
    // keys of the case finish the code field.
    t.Keys({kKeyEnter});
    t.Type("Groceries");
    t.Keys({kKeyEnter});
    ASSERT_TRUE(RunWith(t, c.code_keys, [&] { EditCategory(t.p); }));

    const std::string to = c.new_code;
    // The entries stay where they were and only their code changes. For the recode the list
    // becomes ZZ, BB, ZZ, aa, ZZ.
    EXPECT_EQ(EntryLines(t), (std::vector<std::string>{to + "|one", "BB|two", to + "|three",
                                                       "aa|four", to + "|five"}));
    std::vector<std::string> cats{to + "|Groceries", "BB|Rent"};
    // "ZZ" comes after "BB", so the recoded record moves to second place; with "AA" kept, the
    // order stays.
    if (to > "BB") std::swap(cats[0], cats[1]);  // sorted by code afterwards
    EXPECT_EQ(CategoryLines(t), cats);
    EXPECT_TEXT(t, 13, 62, " 3 ");
    EXPECT_TEXT(t, 14, 62, "entries found...");
    EXPECT_TEXT(t, 16, 62, "Please wait...");
    EXPECT_TEXT(t, 18, 62, "Done!");
    EXPECT_COLORS(t, 13, 62, 3, kMainFgC, kMainBgC);
    EXPECT_CELL(t, 2, 61, 201, kMainFgC, kMainBgC);  // the panel cleared for the messages
    EXPECT_EQ(t.console.beeps, 1);
    EXPECT_EQ(t.console.pauses, 1);
    EXPECT_EQ(FieldText(t.p.EntryBuffer.note).substr(0, 4), "five");  // the last record
    ExpectNoTempFiles(t);
  }
}

// A recode stopped between its writes (a kill, a full disk) leaves the old
// and the new code's record side by side, the entries under either code:
// each entry still has its category, the panel lists both, check names the
// pair, and removing the record no entry uses (keeping the entries) ends it.
TEST(EditCategory, AStoppedRecodeLeavesBothRecordsThatThePanelListsAndCheckNames) {
  // The two rounds stand for a stop before and after the entries were rewritten. The file holds
  // the same three categories in both, and only the code on the fuel entry differs.
  for (const char* carried : {"CA", "ZZ"}) {
    SCOPED_TRACE(std::string("entries under ") + carried);
    TestProgram t;
    t.WriteCategories(t.p.YearCategoryFile,
                      {MakeCategory("CA", "Car"), MakeCategory("FD", "Food"), MakeCategory("ZZ", "Car")});
    t.WriteEntries(t.p.YearDataFile, {MakeEntry("03-15-96", carried, -100, "fuel"),
                                      MakeEntry("03-10-96", "FD", -100, "bread")});

    const std::vector<std::string> findings = CheckYearFiles(t.dir.path, "1996");
    // One finding in either round: the repeated name is reported at the later record, number 3,
    // and points back to record 1. That an unused record exists is not a finding of its own.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("1996CATS.DAT record 3: name \"Car\" is also record 1's"),
              std::string::npos) << findings[0];

    ShowCategoryPanel(t.p);
    EXPECT_TEXT(t, 4, 64, "CA Car");
    EXPECT_TEXT(t, 5, 64, "FD Food");
    EXPECT_TEXT(t, 6, 64, "ZZ Car");
    EXPECT_EQ(TrimRight(LookupCategoryName(t.p, carried)), "Car");

    // The record the entries do not use is removed, the entries kept.
    const std::vector<KeyCode> keys = std::string(carried) == "CA"
                                          ? std::vector<KeyCode>{kKeyDown, kKeyDown, kKeyEnter, 'n'}
                                          : std::vector<KeyCode>{kKeyEnter, 'n'};
    ASSERT_TRUE(RunWith(t, keys, [&] { RemoveCategory(t.p); }));
    // Removing the spare record is enough to make the check come back empty, since the name Car
    // then occurs once and both entries still have their category.
    EXPECT_TRUE(CheckYearFiles(t.dir.path, "1996").empty());
    EXPECT_EQ(EntryLines(t), (std::vector<std::string>{std::string(carried) + "|fuel", "FD|bread"}));
  }
}

// A rename that keeps the code, and a recode of a code no entry carries,
// change one file in one write: when it fails, nothing was changed.
TEST(EditCategory, AOneWriteChangeThatFailsSaysNothingWasChanged) {
  struct Case { const char* what; std::vector<KeyCode> code_keys; const char* entry_code; };
  // The two cases reach a single write by different ways. In the first the code stays AA, so the
  // entry needs no change; in the second the code becomes ZZ, but the one entry carries BB.
  const Case cases[] = {{"rename", {kKeyEnter}, "AA"}, {"unused code", {'z', 'z', kKeyEnter}, "BB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent")});
    t.WriteEntries(t.p.YearDataFile, {Entry(c.entry_code, "one")});
    const std::string cats = t.ReadBytes(t.p.YearCategoryFile);
    const std::string data = t.ReadBytes(t.p.YearDataFile);
    // A directory with the name of the temporary file makes creating that file fail on any
    // platform, without needing a full disk or changed access rights.
    std::filesystem::create_directory(t.dir.path + "/" + kOrderTemp);  // no temporary file can be made
    t.Keys({kKeyEnter});
    t.Type("Groceries");
    t.Keys({kKeyEnter});
    for (KeyCode k : c.code_keys) t.Keys({k});
    try {
      EditCategory(t.p);
      ADD_FAILURE() << "the write should fail";
    } catch (const FileError& e) {
      // Compares from the first semicolon to the end, so the words before it, which tell why the
      // write failed, may vary. The ending must match in full, because it is what tells the user
      // that both files are still as they were.
      EXPECT_EQ(e.reason.substr(e.reason.find(';')), "; nothing was changed") << e.reason;
    }
    EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), cats);
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), data);
  }
}

TEST(EditCategory, ACodeNoEntryCarriesShowsNotFoundAndStillSortsTheFile) {
  TestProgram t;
  // The file is written out of order on purpose. The list shows it as stored, so the first Enter
  // picks MM; the sort at the end is then visible as AA moving in front.
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("MM", "Misc"), MakeCategory("AA", "Food")});
  t.WriteEntries(t.p.YearDataFile, {Entry("AA", "one")});
  const std::string before = t.ReadBytes(t.p.YearDataFile);
  ASSERT_TRUE(RunWith(t, {kKeyEnter, kKeyEnter, kKeyEnter}, [&] { EditCategory(t.p); }));
  EXPECT_TEXT(t, 13, 62, "MM Misc            ");
  EXPECT_TEXT(t, 14, 62, "not found...");
  // Row 16 is where the wait message would stand. It must be blank, as no entry is rewritten when
  // none is found.
  EXPECT_TEXT(t, 16, 62, "              ");  // no "Please wait..."
  EXPECT_EQ(t.console.pauses, 1);
  EXPECT_EQ(t.console.beeps, 0);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
  EXPECT_EQ(CategoryLines(t), (std::vector<std::string>{"AA|Food", "MM|Misc"}));
  ExpectNoTempFiles(t);
}

TEST(CategorySelectionList, EscChangesNothingInEitherVariant) {
  for (bool remove : {false, true}) {
    TestProgram t;
    WriteCategoryFile(t, 5);
    t.WriteEntries(t.p.YearDataFile, {Entry("AA", "one")});
    const std::string cats = t.ReadBytes(t.p.YearCategoryFile);
    const std::string data = t.ReadBytes(t.p.YearDataFile);
    // The Down moves the pointer first, so Esc is tested with a line other than the first one
    // marked.
    EXPECT_TRUE(RunWith(t, {kKeyDown, kKeyEsc}, [&] {
      if (remove) RemoveCategory(t.p); else EditCategory(t.p);
    })) << remove;
    EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), cats);
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), data);
  }
}

TEST(CategorySelectionList, PaintsTheVariantsBoxTitleAndBlankBars) {
  struct Case { bool remove; const char* title; int fg, bg; };
  const Case cases[] = {{false, " SELECT... ", kMainFgC, kMainBgC},
                        {true, " REMOVE WHAT ? ", kWarnFgC, kWarnBgC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TestProgram t;
    UseDistinctColors(t);
    WriteCategoryFile(t, 20);
    SetColor(t.screen, 7, 0);
    // Fills the screen with dots in a plain colour, so that a cell the list paints can be told
    // from one it must leave alone: the bars cover rows 1 and 24, while row 25 and the area left
    // of the box keep their dots.
    for (int r = 1; r <= 25; ++r) PrintAt(t.screen, r, 1, std::string(80, '.'));
    // No key is queued, so the run stops at the list's first wait and leaves the freshly painted
    // list on the screen.
    EXPECT_FALSE(t.Run([&] { if (c.remove) RemoveCategory(t.p); else EditCategory(t.p); }));
    EXPECT_TEXT(t, 3, 63, c.title);
    EXPECT_CELL(t, 2, 61, 201, c.fg, c.bg);
    EXPECT_CELL(t, 23, 80, 188, c.fg, c.bg);
    for (int col : {1, 40, 80}) {
      EXPECT_CELL(t, 1, col, 0, c.fg, c.bg);
      EXPECT_CELL(t, 24, col, 0, c.fg, c.bg);
    }
    EXPECT_CELL(t, 25, 1, '.', 7, 0);
    EXPECT_CELL(t, 12, 60, '.', 7, 0);
    EXPECT_TEXT(t, 4, 65, "AA Name 01");
    EXPECT_TEXT(t, 21, 65, "AR Name 18");
    EXPECT_TEXT(t, 22, 64, "(MORE...)");
    EXPECT_CELL(t, 4, 63, 16, c.fg, c.bg);
  }
}

// Runs RemoveCategory over 40 categories with the keys, then Enter and n:
// the page shown before Enter, and the record that was chosen (and removed).
TEST(CategorySelectionList, PagesByEighteenWithTheMoreLineSelectable) {
  struct Case {
    std::vector<KeyCode> keys;
    int first, last;  // the page shown before Enter
    int chosen;
  };
  const KeyCode down = kKeyDown;
  // A page holds 18 records and a step is 18 too, but the last page is kept full. From 19-36 a
  // further PgDn would start at 37 and is pulled back to 23-40; PgUp from there gives 5-22, and
  // another one stops at 1-18. The pointer can also stand on row 22, the 19th line: Up from the
  // top of page 1 reaches it and picks record 19.
  const Case cases[] = {
      {{}, 1, 18, 1},
      {{kKeyUp}, 1, 18, 19},  // the more-mark line of the first page
      {{kKeyPgDn}, 19, 36, 19},
      {{kKeyPgDn, kKeyUp, kKeyUp}, 19, 36, 36},
      {{kKeyPgDn, kKeyPgDn}, 23, 40, 23},
      {{kKeyPgDn, kKeyPgDn, kKeyPgDn}, 23, 40, 23},
      {{kKeyPgDn, kKeyPgDn, kKeyPgUp}, 5, 22, 5},
      {{kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp}, 1, 18, 1},
      {{kKeyPgUp, down, down}, 1, 18, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chosen " + std::to_string(c.chosen) + " on page " + std::to_string(c.first));
    TestProgram t;
    WriteCategoryFile(t, 40);
    t.RecordScreens();
    std::vector<KeyCode> keys = c.keys;
    keys.push_back(kKeyEnter);
    keys.push_back('n');
    ASSERT_TRUE(RunWith(t, keys, [&] { RemoveCategory(t.p); }));

    TestProgram page;
    // The keys of the case have numbers 0 to size - 1, so this index is the wait for the Enter
    // added behind them: the page as it stood when the choice was made.
    page.screen = t.screens[c.keys.size()];
    for (int k = 0; k < 18; ++k) {
      const int rec = c.first + k;
      EXPECT_TEXT(page, 4 + k, 65, CodeOf(rec) + " " + FieldNameOf(rec).substr(0, 10)) << rec;
    }
    EXPECT_TEXT(page, 22, 64, c.first == 1 ? "(MORE...)" : "         ");

    EXPECT_TEXT(t, 4, 62, CodeOf(c.chosen));
    EXPECT_TEXT(t, 5, 62, FieldNameOf(c.chosen));
    const std::vector<std::string> left = CategoryLines(t);
    ASSERT_EQ(left.size(), 39u);
    // j runs over the records left and i over those written. Skipping the chosen one shows that
    // exactly this record is gone and the others are in their old order.
    for (int i = 1, j = 0; i <= 40; ++i) {
      if (i != c.chosen) {
        EXPECT_EQ(left[j++], CodeOf(i) + "|" + NameOf(i));
      }
    }
  }
}

TEST(CategorySelectionList, AnEmptyLineRepaintsFromPageOneAndChoosesNothing) {
  // Each key run ends on an empty line; the Enter after it picks record 1 of
  // the repainted first page.
  struct Case { int n; std::vector<KeyCode> keys; };
  // The 19 lines are rows 4 to 22, and Up from the top goes to row 22. On the last page, 23-40,
  // that line would stand for record 23 + 18 = 41, which is past the end. On the middle page,
  // 19-36, record 37 does exist, but the line shows no text and so picks nothing.
  const Case cases[] = {
      {10, {kKeyUp, kKeyEnter}},                      // row 22 below 10 records
      {10, {kKeyPgDn, kKeyUp, kKeyUp, kKeyEnter}},    // row 21
      {40, {kKeyPgDn, kKeyPgDn, kKeyUp, kKeyEnter}},  // row 22 of the last page: record 41
      {40, {kKeyPgDn, kKeyUp, kKeyEnter}},            // row 22 of a middle page shows nothing
      {0, {kKeyEnter, kKeyPgDn, kKeyEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + ", " + std::to_string(c.keys.size()) + " keys");
    TestProgram t;
    WriteCategoryFile(t, c.n);
    t.RecordScreens();
    std::vector<KeyCode> keys = c.keys;
    keys.push_back(kKeyEnter);
    keys.push_back('n');
    const bool returned = RunWith(t, keys, [&] { RemoveCategory(t.p); });
    if (c.n == 0) {
      // The Enter and the n added at the end are used up as well, since an empty list has no line
      // that could open the question.
      EXPECT_FALSE(returned);  // nothing to choose: the list still waits
      continue;
    }
    ASSERT_TRUE(returned);
    EXPECT_EQ(static_cast<int>(CategoryLines(t).size()), c.n - 1);
    EXPECT_TEXT(t, 4, 62, "AA");
    TestProgram page;
    // Taken after the last key of the case, which was Enter on the empty line, and so shows the
    // repainted first page before the second Enter picks AA.
    page.screen = t.screens[c.keys.size()];
    EXPECT_TEXT(page, 4, 65, "AA Name 01");
  }
}

TEST(RemoveCategory, RemovesTheCategoryWhateverTheAnswerAndItsEntriesOnlyAfterYesTwice) {
  struct Case {
    std::vector<KeyCode> answers;
    bool entries_removed;
  };
  // Just y or Y counts as yes among these keys; n, Enter and Esc count as no. A single no is
  // enough to keep the entries, whether it comes at the first or the second question.
  const Case cases[] = {
      {{'y', 'y'}, true}, {{'Y', 'Y'}, true}, {{'n'}, false},
      {{kKeyEnter}, false}, {{'y', 'n'}, false}, {{'y', kKeyEsc}, false},
  };
  for (const Case& c : cases) {
    std::string answers;
    for (KeyCode k : c.answers) answers += std::to_string(k) + " ";
    SCOPED_TRACE("answers " + answers);
    TestProgram t;
    UseDistinctColors(t);
    t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("AA", "Food"), MakeCategory("BB", "Rent"),
                                             MakeCategory("CC", "Car")});
    const std::vector<EntryRecord> entries{Entry("BB", "one"), Entry("AA", "two"),
                                           Entry("BB", "three"), Entry("CC", "four"),
                                           Entry("bb", "five")};
    t.WriteEntries(t.p.YearDataFile, entries);
    t.RecordScreens();
    std::vector<KeyCode> keys{kKeyDown, kKeyEnter};
    keys.insert(keys.end(), c.answers.begin(), c.answers.end());
    ASSERT_TRUE(RunWith(t, keys, [&] { RemoveCategory(t.p); }));

    EXPECT_EQ(CategoryLines(t), (std::vector<std::string>{"AA|Food", "CC|Car"}));
    if (c.entries_removed) {
      // The entry under "bb" stays although BB is removed, since codes are compared with their
      // case. That is also why the count shown is 2 and not 3.
      EXPECT_EQ(EntryLines(t), (std::vector<std::string>{"AA|two", "CC|four", "bb|five"}));
      EXPECT_TEXT(t, 18, 62, " 2 ");
      EXPECT_TEXT(t, 19, 62, "entries found");
      EXPECT_TEXT(t, 20, 62, "Please wait...");
      EXPECT_TEXT(t, 22, 62, "Done!");
      EXPECT_EQ(t.console.beeps, 3);
      EXPECT_EQ(t.console.pauses, 1);
    } else {
      // Compares raw bytes and not the trimmed lines, so a change to a date or an amount would be
      // seen too. An entry record is 58 bytes long.
      EXPECT_EQ(t.ReadBytes(t.p.YearDataFile),
                std::string(reinterpret_cast<const char*>(entries.data()), entries.size() * 58));
      EXPECT_TEXT(t, 18, 62, "             ");
      EXPECT_EQ(t.console.beeps, 2);
    }
    // The second question is painted only after a yes to the first, so for the other answers its
    // row must be blank.
    EXPECT_TEXT(t, 15, 62, c.answers[0] == 'y' || c.answers[0] == 'Y' ? "ARE YOU SURE? (y/N)"
                                                                      : "                   ");
    ExpectNoTempFiles(t);

    // The notice, as it waited for the first answer.
    TestProgram shown;
    // Down is key 0 and Enter key 1, so index 2 is the wait for the first answer, before the
    // notice can have been changed by the second question.
    shown.screen = t.screens[2];
    const std::pair<int, std::string> lines[] = {
        {3, "ATTENTION!"},       {4, "BB"},  {5, "Rent            "}, {6, "has been removed"},
        {7, "from category file."}, {9, "Do you also wish"}, {10, "to remove all "},
        {11, "associated "},     {12, "records? (y/N)"},
    };
    for (const auto& [row, text] : lines) EXPECT_TEXT(shown, row, 62, text);
    EXPECT_COLORS(shown, 3, 61, 20, kWarnFgC, kWarnBgC);  // a plain box, no frame
    EXPECT_CELL(shown, 2, 61, 0, kWarnFgC, kWarnBgC);
    EXPECT_CELL(shown, 24, 1, 0, kWarnFgC, kWarnBgC);
    EXPECT_CELL(shown, 24, 80, 0, kWarnFgC, kWarnBgC);
    EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile).size(), 2u * 18);
  }
}

// Stopped while it asks about the entries (the program ended, the keys ran
// out), a removal has written nothing: the category still has its entries.
TEST(RemoveCategory, StoppedAtEitherQuestionHasChangedNoFile) {
  // The first key list runs out at the first question, the second one at the "are you sure"
  // question.
  for (const std::vector<KeyCode>& keys : {std::vector<KeyCode>{kKeyEnter}, {kKeyEnter, 'y'}}) {
    SCOPED_TRACE(keys.size());
    TestProgram t;
    WriteCategoryFile(t, 3);
    t.WriteEntries(t.p.YearDataFile, {Entry("AA", "one"), Entry("AB", "two")});
    const std::string cats = t.ReadBytes(t.p.YearCategoryFile);
    const std::string data = t.ReadBytes(t.p.YearDataFile);
    EXPECT_FALSE(RunWith(t, keys, [&] { RemoveCategory(t.p); }));
    // The notice already says the category has been removed while both files are unchanged. The
    // screen writes after the last answer, so this order must be kept if the questions are
    // changed.
    EXPECT_TEXT(t, 6, 62, "has been removed");
    EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), cats);
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), data);
  }
}

TEST(RemoveCategoryEntries, ACodeNoEntryCarriesShowsNotFoundAndLeavesTheFile) {
  TestProgram t;
  // The entry under "zz" must not be taken for ZZ, so the file holds no match although it looks
  // close to one.
  t.WriteEntries(t.p.YearDataFile, {Entry("AA", "one"), Entry("zz", "two")});
  const std::string before = t.ReadBytes(t.p.YearDataFile);
  ASSERT_TRUE(t.Run([&] { RemoveCategoryEntries(t.p, "Misc            ", "ZZ"); }));
  EXPECT_TEXT(t, 18, 62, "ZZ Misc            ");
  EXPECT_TEXT(t, 19, 62, "not found...");
  EXPECT_EQ(t.console.pauses, 1);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
  ExpectNoTempFiles(t);
}

TEST(RemoveCategoryEntries, ReplacesAStaleTempFileAndLeavesNone) {
  TestProgram t;
  // Three records' worth of old bytes are put in the way. If the new data were added behind them
  // or written over just their start, the entry file would end up longer than the single record of
  // 58 bytes that is expected.
  t.WriteBytes(kRemoveEntriesTemp, std::string(58 * 3, 'x'));  // left by an interrupted run
  t.WriteEntries(t.p.YearDataFile, {Entry("AA", "one"), Entry("ZZ", "two"), Entry("AA", "three")});
  ASSERT_TRUE(t.Run([&] { RemoveCategoryEntries(t.p, "Food", "AA"); }));
  EXPECT_EQ(EntryLines(t), std::vector<std::string>{"ZZ|two"});
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile).size(), 58u);
  ExpectNoTempFiles(t);
}

}  // namespace
