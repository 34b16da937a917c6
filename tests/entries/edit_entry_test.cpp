/*
 * Tests the screen that edits or deletes one entry. Keys are queued on the test console, EditEntry
 * or DeleteEntry runs against a small year file, and the tests then compare the file's bytes and
 * the cells on the screen. The later tests change the file while the category picker is open,
 * since the edit must then find its entry again by content before it saves or deletes. Many key
 * lists rely on the pointer starting on the date line, going back there after a line is edited,
 * and wrapping from there to the note with Up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "platform/keys.h"
#include "support/screen_checks.h"

namespace {

// Colours that tell every role apart (the defaults share several).
constexpr int kBarFgC = 15, kBarBgC = 1, kMainFgC = 14, kMainBgC = 2, kInfoFgC = 13, kInfoBgC = 3;
constexpr int kWarnFgC = 9, kWarnBgC = 4, kPositiveC = 10, kNegativeC = 12;

// The sixteen slots take the values 0 to 15 once each, so a cell drawn with the wrong role's
// colour cannot match by chance. The order has to follow the color table's indexes.
void UseDistinctColors(TestProgram& t) {
  t.p.colors = {kBarFgC, kBarBgC, 0, 7, kMainFgC, kMainBgC, 11, 5, kInfoFgC, kInfoBgC,
                kWarnFgC, kWarnBgC, kPositiveC, kNegativeC, 8, 6};
}

const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");
const EntryRecord kFood = MakeEntry("03-10-96", "FD", -123400, "Groceries");
const EntryRecord kPay = MakeEntry("02-01-96", "SA", 15000000, "Salary");

/// Three entries (the one under edit is record 2, FD) and their categories;
/// the picker lists FD, RE, SA, GR in that order.
struct EditFixture {
  EditFixture() {
    UseDistinctColors(t);
    t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent"),
                                             MakeCategory("SA", "Salary"), MakeCategory("GR", "Grocer")});
    t.WriteEntries(t.p.YearDataFile, {kRent, kFood, kPay});
  }
  std::string File() const { return t.ReadBytes(t.p.YearDataFile); }
  std::vector<EntryRecord> Entries() { return LoadEntries(t.p, t.p.YearDataFile); }
  // True when the edit ended by itself, false when it was still waiting after the queued keys were
  // used up.
  bool Edit(long record) { return t.Run([&] { EditEntry(t.p, record); }); }

  /// Runs change once, when the category picker first waits for a key: the
  /// year file changes as category maintenance inside the picker changes it.
  void ChangeFileInPicker(std::function<void()> change) {
    // The hook runs at key waits, so it recognises the picker by its title on row 3, which starts
    // at column 63 (offset 62), and done keeps the change from being made again at later waits.
    t.console.on_key_wait = [this, change, done = false](const TextScreen& s) mutable {
      if (!done && RowText(s, 3).substr(62, 17) == " SELECT Category ") {
        done = true;
        change();
      }
    };
  }
  TestProgram t;
};

// Compares the raw bytes, so the blank padding of the text fields has to match too.
bool SameEntry(const EntryRecord& a, const EntryRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(EditEntry, ShowsTheEntryInTheBoxWithThePointerOnTheDateLine) {
  EditFixture f;
  // With no keys queued the edit does not end, and the screen stays as first drawn.
  EXPECT_FALSE(f.Edit(2));
  TestProgram& t = f.t;
  EXPECT_TEXT(t, 1, 1, " <ESC> BACK (UNDO CHANGES) ");
  EXPECT_TEXT(t, 9, 14, "03-10-96");
  EXPECT_TEXT(t, 10, 14, "FD  Food            ");
  // The amount is shown without its sign; the colour checked below is what marks it as money out.
  EXPECT_TEXT(t, 11, 14, "$         12.34");
  EXPECT_CELL(t, 11, 14, '$', kInfoFgC, kInfoBgC);
  EXPECT_COLORS(t, 11, 15, 14, kNegativeC, kInfoBgC);
  EXPECT_TEXT(t, 12, 14, "Groceries" + std::string(31, ' '));
  EXPECT_COLORS(t, 12, 14, 40, kInfoFgC, kInfoBgC);
  EXPECT_CELL(t, 9, 12, 16, kInfoFgC, kInfoBgC);
  EXPECT_CELL(t, 8, 10, 201, kInfoFgC, kInfoBgC);
  EXPECT_COLORS(t, 3, 3, 2, kMainFgC, kMainBgC);  // the caller's cursor column is blanked
}

TEST(EditEntry, F2WritesTheChangedLineOverTheSameRecordOnly) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;  // up to and including F2
    std::function<void(EntryRecord&)> change;
  };
  // The lines are date, category, amount and note, so two Downs reach the amount and one Up the
  // note. A typed date sets month and day and keeps the year. Typing overwrites: Bread over
  // Groceries leaves Breadries. In the case with two amount edits the second Enter pair accepts
  // the text 7 as it stands, giving 70000.
  const Case cases[] = {
      {"typed date", {kKeyEnter, '0', '7', '0', '4', kKeyEnter, kKeyF2},
       [](EntryRecord& e) { SetField(e.date, "07-04-96"); }},
      {"Esc at the date gives today in the file's year", {kKeyEnter, kKeyEsc, kKeyF2},
       [](EntryRecord& e) { SetField(e.date, "03-15-96"); }},
      {"picked category", {kKeyDown, kKeyEnter, kKeyDown, kKeyEnter, kKeyF2},
       [](EntryRecord& e) { SetField(e.category, "RE"); }},
      {"picker left with Esc keeps the code", {kKeyDown, kKeyEnter, kKeyEsc, kKeyF2},
       [](EntryRecord&) {}},
      {"amount without a sign is money in",
       {kKeyDown, kKeyDown, kKeyEnter, '1', '2', '.', '5', '0', kKeyEnter, kKeyF2},
       [](EntryRecord& e) { SetAmount(e, 125000); }},
      {"amount with a minus sign is money out",
       {kKeyDown, kKeyDown, kKeyEnter, '-', '1', '2', '.', '5', kKeyEnter, kKeyF2},
       [](EntryRecord& e) { SetAmount(e, -125000); }},
      {"amount field left empty stores 0", {kKeyDown, kKeyDown, kKeyEnter, kKeyEsc, kKeyF2},
       [](EntryRecord& e) { SetAmount(e, 0); }},
      {"a second amount edit starts from the first one's text",
       {kKeyDown, kKeyDown, kKeyEnter, '7', kKeyEnter, kKeyUp, kKeyUp, kKeyEnter, kKeyEnter, kKeyF2},
       [](EntryRecord& e) { SetAmount(e, 70000); }},
      {"note typed over", {kKeyUp, kKeyEnter, 'B', 'r', 'e', 'a', 'd', kKeyEnter, kKeyF2},
       [](EntryRecord& e) { SetField(e.note, "Breadries"); }},
      {"every line in turn",
       {kKeyEnter, '1', '2', '2', '5', kKeyEnter, kKeyDown, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter,
        kKeyDown, kKeyDown, kKeyEnter, '9', kKeyEnter, kKeyUp, kKeyEnter, kKeyDel, kKeyEnter, kKeyF2},
       [](EntryRecord& e) { e = MakeEntry("12-25-96", "SA", 90000, "roceries"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture f;
    for (KeyCode k : c.keys) f.t.Keys({k});
    ASSERT_TRUE(f.Edit(2));
    // Starts from the old entry and alters what the case names, and the whole file is compared, so
    // a change to another field or a neighbouring record fails too.
    EntryRecord expected = kFood;
    c.change(expected);
    EXPECT_EQ(f.File(), FileBytes({kRent, expected, kPay}));
    EXPECT_TEXT(f.t, 16, 22, "Saving changes...");
    EXPECT_EQ(f.t.console.pauses, 1);
  }
}

TEST(EditEntry, SavedEntryShowsTheAmountInTheColourOfItsNewSign) {
  EditFixture f;
  // F2 is not pressed: the new amount and its colour appear as soon as the field is accepted.
  f.t.Keys({kKeyDown, kKeyDown, kKeyEnter, '5', kKeyEnter});
  EXPECT_FALSE(f.Edit(2));
  EXPECT_TEXT(f.t, 11, 14, "$          5.00");
  EXPECT_COLORS(f.t, 11, 15, 14, kPositiveC, kInfoBgC);
  EXPECT_CELL(f.t, 9, 12, 16, kInfoFgC, kInfoBgC) << "the screen is offered again";
}

TEST(EditEntry, EscAfterChangesLeavesTheFileAsItWasWithItsNotice) {
  for (KeyCode back : {kKeyEsc, kKeyLeft}) {
    EditFixture f;
    const std::string before = f.File();
    // Date, amount and note are all changed before leaving, so a line written to the file early
    // would show up.
    f.t.Keys({kKeyEnter, '0', '7', '0', '4', kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, '9', '9',
              kKeyEnter, kKeyUp, kKeyEnter, 'X', kKeyEnter, back});
    ASSERT_TRUE(f.Edit(2));
    EXPECT_EQ(f.File(), before);
    EXPECT_TEXT(f.t, 16, 22, "Record has not been changed...");
    EXPECT_COLORS(f.t, 16, 22, 30, kWarnFgC, kWarnBgC);
    EXPECT_EQ(f.t.console.pauses, 1);
  }
}

TEST(EditEntry, IgnoresKeysThatMeanNothingToTheEditScreen) {
  EditFixture f;
  const std::string before = f.File();
  f.t.Keys({kKeyPgDn, kKeyF5, kKeySpace, kKeyHome, kKeyEsc});
  ASSERT_TRUE(f.Edit(2));
  EXPECT_EQ(f.File(), before);
}

TEST(EditEntry, F10AndDelAskBeforeDeletingAndOnlyYDeletes) {
  struct Case {
    KeyCode command, answer;
    bool deleted;
  };
  // Enter takes the default N, and Esc or another key also counts as no.
  const Case cases[] = {{kKeyF10, 'y', true},      {kKeyF10, 'Y', true},     {kKeyDel, 'y', true},
                        {kKeyF10, 'n', false},     {kKeyF10, 'N', false},    {kKeyF10, kKeyEnter, false},
                        {kKeyDel, kKeyEsc, false}, {kKeyF10, 'x', false}};
  for (const Case& c : cases) {
    EditFixture f;
    // The changed note is dropped when the answer is no: the file keeps the original entry, not
    // the edited one.
    f.t.Keys({kKeyUp, kKeyEnter, 'Z', kKeyEnter, c.command, c.answer});  // a change first
    ASSERT_TRUE(f.Edit(2)) << "the edit ends whatever the answer";
    EXPECT_EQ(f.File(), c.deleted ? FileBytes({kRent, kPay}) : FileBytes({kRent, kFood, kPay}))
        << "answer " << c.answer;
    EXPECT_TEXT(f.t, 16, 22, "DELETE? (N/y)");
    EXPECT_FALSE(f.t.Exists(kDeleteTemp));
  }
}

TEST(DeleteEntry, RemovesOneRecordKeepingTheOrderOfTheOthers) {
  struct Case {
    long record;
    std::vector<EntryRecord> kept;
  };
  for (const Case& c : {Case{1, {kFood, kPay}}, Case{2, {kRent, kPay}}, Case{3, {kRent, kFood}}}) {
    EditFixture f;
    f.t.Keys({'y'});
    ASSERT_TRUE(f.t.Run([&] { DeleteEntry(f.t.p, c.record); }));
    EXPECT_EQ(f.File(), FileBytes(c.kept)) << "record " << c.record;
    EXPECT_FALSE(f.t.Exists(kDeleteTemp));
  }
}

TEST(DeleteEntry, DeletingTheOnlyRecordLeavesAnEmptyFile) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile, {kFood});
  // DeleteEntry asks the question itself, so it needs the answer queued even when called directly.
  t.Keys({'y'});
  ASSERT_TRUE(t.Run([&] { DeleteEntry(t.p, 1); }));
  EXPECT_TRUE(t.Exists(t.p.YearDataFile));
  // The file stays, with no bytes in it, instead of being removed along with its last record.
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), "");
  EXPECT_CELL(t, 15, 20, 218, t.p.colors[kWarnFg], t.p.colors[kWarnBg]);
}

TEST(DeleteEntry, ARecordBeyondTheEndChangesNothing) {
  EditFixture f;
  const std::string before = f.File();
  f.t.Keys({'y'});
  // The file has three records, so 4 is the first number past the end.
  ASSERT_TRUE(f.t.Run([&] { DeleteEntry(f.t.p, 4); }));
  EXPECT_EQ(f.File(), before);
}

TEST(EditEntry, ARecordBeyondTheEndOpensNothing) {
  EditFixture f;
  const std::string before = f.File();
  // No key is queued, so a true result means that the edit returned without waiting for one.
  // Record numbers start at 1, which puts 0 outside the file as well.
  EXPECT_TRUE(f.Edit(4));
  EXPECT_TRUE(f.Edit(0));
  EXPECT_EQ(f.File(), before);
}

// The entry under edit is followed by its content when the file changes
// behind the edit.
TEST(EditEntry, RelocateEntryFindsTheEntryAgainOrSaysItIsGone) {
  const EntryRecord kFoodRecoded = MakeEntry("03-10-96", "GR", -123400, "Groceries");
  const EntryRecord kLookalike = MakeEntry("03-10-96", "XX", -123400, "Groceries");
  struct Case {
    const char* what;
    std::vector<EntryRecord> now;  // the file after the change
    bool found;
    long record;
    const EntryRecord* original;  // the entry as the file now holds it
  };
  // The recode and the lookalike cases both leave at record 2 an entry that differs from the old
  // one in its code alone. With the count still 3 it is taken as the same entry recoded, and
  // original takes the new code; with the count down to 2 the entry is reported gone.
  const Case cases[] = {
      {"unchanged", {kRent, kFood, kPay}, true, 2, &kFood},
      {"an earlier entry removed", {kFood, kPay}, true, 1, &kFood},
      {"a later entry removed", {kRent, kFood}, true, 2, &kFood},
      {"its category's entries removed", {kRent, kPay}, false, 0, &kFood},
      {"its category's entries removed, record beyond the end", {kPay}, false, 0, &kFood},
      {"its category recoded", {kRent, kFoodRecoded, kPay}, true, 2, &kFoodRecoded},
      {"another category's entries removed and a lookalike moved up", {kRent, kLookalike}, false, 0,
       &kFood},
      {"moved by a re-sort", {kFood, kPay, kRent}, true, 1, &kFood},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture f;
    // The place as it was noted before the change: record 2 of 3, and the content to look for.
    EntryPlace place{2, 3, kFood};
    f.t.WriteEntries(f.t.p.YearDataFile, c.now);
    EXPECT_EQ(RelocateEntry(f.t.p, place), c.found);
    // A lost entry sets record to 0, which is no valid record number.
    EXPECT_EQ(place.record, c.record);
    // The count is brought up to date whether or not the entry is found.
    EXPECT_EQ(place.count, static_cast<long>(c.now.size()));
    EXPECT_TRUE(SameEntry(place.original, *c.original));
  }
}

TEST(EditEntry, SaveAfterThePickerRemovedTheEntryWritesNothingAndSaysSo) {
  EditFixture f;
  // With the entry gone, the salary moves up to record 2. Saving by the old number would overwrite
  // it.
  f.ChangeFileInPicker([&] { f.t.WriteEntries(f.t.p.YearDataFile, {kRent, kPay}); });
  // The note is changed first so that there is something to save; the last Enter answers the
  // message.
  f.t.Keys({kKeyUp, kKeyEnter, 'Z', kKeyEnter, kKeyDown, kKeyEnter, kKeyEsc, kKeyF2, kKeyEnter});
  ASSERT_TRUE(f.Edit(2));
  EXPECT_EQ(f.File(), FileBytes({kRent, kPay})) << "the salary entry now at record 2 is untouched";
  EXPECT_TEXT(f.t, 16, 22, "The entry no longer exists;");
  EXPECT_TEXT(f.t, 17, 22, "nothing was saved.");
  EXPECT_EQ(f.t.console.beeps, 1);
  EXPECT_TRUE(f.t.console.keys.empty()) << "the message waited for a key";
}

TEST(EditEntry, DeleteAfterThePickerRemovedTheEntryDeletesNothing) {
  EditFixture f;
  f.ChangeFileInPicker([&] { f.t.WriteEntries(f.t.p.YearDataFile, {kRent, kPay}); });
  // The last Enter is for the message; the entry is gone, so no deletion takes place.
  f.t.Keys({kKeyDown, kKeyEnter, kKeyEsc, kKeyF10, kKeyEnter});
  ASSERT_TRUE(f.Edit(2));
  EXPECT_EQ(f.File(), FileBytes({kRent, kPay}));
  EXPECT_TEXT(f.t, 17, 22, "nothing was deleted.");
}

TEST(EditEntry, SaveAndDeleteFollowTheEntryToItsNewRecord) {
  const EntryRecord kBus = MakeEntry("03-11-96", "TR", -20000, "Bus");
  {
    EditFixture f;
    // The rent is removed, so the entry moves from record 2 to 1 and is saved there with its new
    // code.
    f.ChangeFileInPicker([&] { f.t.WriteEntries(f.t.p.YearDataFile, {kFood, kPay}); });
    f.t.Keys({kKeyDown, kKeyEnter, kKeyDown, kKeyEnter, kKeyF2});  // picks RE
    ASSERT_TRUE(f.Edit(2));
    EXPECT_EQ(f.File(), FileBytes({MakeEntry("03-10-96", "RE", -123400, "Groceries"), kPay}));
  }
  {
    EditFixture f;
    // The entry is now last, at record 4, and record 2 holds the rent, which a deletion by the old
    // number would have removed.
    f.ChangeFileInPicker([&] { f.t.WriteEntries(f.t.p.YearDataFile, {kBus, kRent, kPay, kFood}); });
    f.t.Keys({kKeyDown, kKeyEnter, kKeyEsc, kKeyF10, 'y'});
    ASSERT_TRUE(f.Edit(2));
    EXPECT_EQ(f.File(), FileBytes({kBus, kRent, kPay}));
  }
}

TEST(EditEntry, EntryFollowsARecodeOfItsCategoryInsideThePicker) {
  EditFixture f;
  f.ChangeFileInPicker([&] {
    f.t.WriteEntries(f.t.p.YearDataFile, {kRent, MakeEntry("03-10-96", "GR", -123400, "Groceries"), kPay});
  });
  // Esc leaves the picker without a choice, so the entry takes the code now in the file. Writing
  // back the FD read at the start would undo the recode for this entry.
  f.t.Keys({kKeyDown, kKeyEnter, kKeyEsc, kKeyUp, kKeyEnter, 'B', kKeyEnter, kKeyF2});
  ASSERT_TRUE(f.Edit(2));
  EXPECT_TEXT(f.t, 10, 14, "GR  Grocer");
  EXPECT_EQ(f.File(), FileBytes({kRent, MakeEntry("03-10-96", "GR", -123400, "Broceries"), kPay}))
      << "saved over its own record with the new code";
}

TEST(EditEntry, ACodeChosenBeforeARecodeIsKept) {
  EditFixture f;
  // First pick: SA. Second picker call: the file's FD entries are recoded to GR.
  int pickers = 0;
  f.t.console.on_key_wait = [&](const TextScreen& s) {
    if (RowText(s, 3).substr(62, 17) == " SELECT Category " && ++pickers == 2)
      f.t.WriteEntries(f.t.p.YearDataFile, {kRent, MakeEntry("03-10-96", "GR", -123400, "Groceries"), kPay});
  };
  // Two Downs from FD pick SA.
  f.t.Keys({kKeyDown, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyDown, kKeyEnter});
  f.t.Keys({kKeyEsc, kKeyF2});  // the second picker call and the save
  ASSERT_TRUE(f.Edit(2));
  // The code picked by hand wins over the recode: SA is stored, not GR, and the entry is still
  // saved over its own record.
  EXPECT_EQ(f.File(), FileBytes({kRent, MakeEntry("03-10-96", "SA", -123400, "Groceries"), kPay}));
}

// The same through the category maintenance reached from the picker.
TEST(EditEntry, SaveAfterRemovingTheEntrysCategoryWithItsEntriesInsideThePickerSavesNothing) {
  EditFixture f;
  // The category line; F10 in the picker, Enter on the first category (FD),
  // y to remove its entries, y to be sure; back on the edit screen F2, and a
  // key for the message.
  f.t.Keys({kKeyUp, kKeyEnter, 'Z', kKeyEnter, kKeyDown, kKeyEnter, kKeyF10, kKeyEnter, 'y', 'y',
            kKeyF2, kKeyEnter});
  ASSERT_TRUE(f.Edit(2));
  EXPECT_EQ(f.File(), FileBytes({kRent, kPay}));
  // Four categories less FD leave three, which shows that the removal really went through before
  // the save was refused.
  EXPECT_EQ(RecordCount(f.t.p, f.t.p.YearCategoryFile, kCategoryLength), 3);
  EXPECT_TEXT(f.t, 16, 22, "The entry no longer exists;");
  EXPECT_TEXT(f.t, 17, 22, "nothing was saved.");
  EXPECT_TRUE(f.t.console.keys.empty());
}

TEST(EditEntry, SaveAfterRecodingTheEntrysCategoryInsideThePickerKeepsTheNewCode) {
  EditFixture f;
  // The category line; F3 in the picker, Enter on FD, Enter on its name, FO
  // typed over its code; back on the edit screen the amount, then F2.
  f.t.Keys({kKeyDown, kKeyEnter, kKeyF3, kKeyEnter, kKeyEnter, 'F', 'O', kKeyEnter, kKeyDown,
            kKeyDown, kKeyEnter, '8', kKeyEnter, kKeyF2});
  ASSERT_TRUE(f.Edit(2));
  // Both changes arrive together: the code FO from category maintenance and the typed 8, stored as
  // 80000.
  EXPECT_EQ(f.File(), FileBytes({kRent, MakeEntry("03-10-96", "FO", 80000, "Groceries"), kPay}));
  // A key left over would mean that one of the screens on the way took fewer keys than the script
  // assumes.
  EXPECT_TRUE(f.t.console.keys.empty());
}

}  // namespace

TEST(EditEntry, TheLargestTypedAmountFillsItsCellsWithoutCommas) {
  EditFixture f;
  // This is -9999999999.00. With commas it would take 16 characters, more than the 14 cells from
  // column 15 to 28; without them it takes 13.
  f.t.WriteEntries(f.t.p.YearDataFile, {MakeEntry("03-10-96", "FD", -99999999990000, "Groceries")});
  EXPECT_FALSE(f.Edit(1));
  EXPECT_GOLDEN(f.t, "edit_entry_largest_amount");
  EXPECT_COLORS(f.t, 11, 15, 14, kNegativeC, kInfoBgC);
  EXPECT_COLORS(f.t, 11, 29, 29, kInfoFgC, kInfoBgC);  // the box's fill after it
}
