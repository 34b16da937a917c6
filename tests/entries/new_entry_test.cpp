#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/year_files.h"
#include "entries/new_entry.h"
#include "platform/keys.h"
#include "support/screen_checks.h"

namespace {

// Colours that tell every role apart (the defaults share several).
constexpr int kMainBgC = 2, kInfoFgC = 13, kInfoBgC = 3, kWarnFgC = 9, kWarnBgC = 4;
constexpr int kPositiveC = 10, kNegativeC = 12, kSecondaryC = 6;

void UseDistinctColors(TestProgram& t) {
  t.p.colors = {15, 1, 0, 7, 14, kMainBgC, 11, 5, kInfoFgC, kInfoBgC, kWarnFgC, kWarnBgC,
                kPositiveC, kNegativeC, 8, kSecondaryC};
}

// The picker lists the categories in file order; Enter on its first line
// picks FD.
void WriteCategoryFile(TestProgram& t) {
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent"),
                                           MakeCategory("SA", "Salary")});
}

// Every key of the dialogue up to the save question: the kind key, Enter on
// the picker's first line, Enter on the default date (03-15-96), the amount
// and the note.
void QueueDialogue(TestProgram& t, KeyCode kind, const std::string& amount, const std::string& note) {
  t.Keys({kind, kKeyEnter, kKeyEnter});
  t.Type(amount);
  t.Keys({kKeyEnter});
  t.Type(note);
  t.Keys({kKeyEnter});
}

TEST(NewEntry, StoresTheAmountWithTheSignOfTheKindAndConfirmsItInTheAmountColour) {
  struct Case {
    KeyCode kind;
    std::string typed;
    Money stored;
    std::string shown;  // the 14-character amount picture after the currency character
  };
  const Case cases[] = {
      {'i', "12.5", 125000, "         12.50"},
      {'I', "12.5", 125000, "         12.50"},
      {'x', "12.5", -125000, "         12.50"},
      {kKeyEsc, "12.5", -125000, "         12.50"},
      {kKeyEnter, "12.5", -125000, "         12.50"},
      {'x', "-12", 120000, "         12.00"},  // an expense typed negative is stored positive
      {'i', "-12", -120000, "         12.00"},
      {'x', "", 0, "          0.00"},           // zero shows in the positive colour
      {'x', "1.23456", -12346, "          1.23"},  // four decimals kept, two shown
      {'i', "1.2.3", 12000, "          1.20"},    // the longest leading number
      {'i', "123456789", 1234567890000, " %123456789.00"},       // too wide for commas: "%", digits
      {'x', "9999999999", -99999999990000, "%9999999999.00"},    // the largest typed fills the cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\", kind key " + std::to_string(c.kind));
    TestProgram t;
    UseDistinctColors(t);
    WriteCategoryFile(t);
    t.RecordScreens();
    QueueDialogue(t, c.kind, c.typed, "Lunch");
    t.Keys({'y'});
    ASSERT_TRUE(t.Run([&] { NewEntry(t.p); }));

    const std::vector<EntryRecord> stored = LoadEntries(t.p, t.p.YearDataFile);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(GetAmount(stored[0]), c.stored);

    t.screen = t.screens.back();  // the confirmation under the save question
    EXPECT_TEXT(t, 11, 14, "$" + c.shown);
    EXPECT_CELL(t, 11, 14, '$', kSecondaryC, kMainBgC);
    EXPECT_COLORS(t, 11, 15, static_cast<int>(c.shown.size()), c.stored < 0 ? kNegativeC : kPositiveC,
                  kMainBgC);
  }
}

TEST(NewEntry, ConfirmationShowsEveryFieldInTheBoxColoursUnderTheSaveQuestion) {
  TestProgram t;
  UseDistinctColors(t);
  WriteCategoryFile(t);
  QueueDialogue(t, 'x', "12.5", "Lunch with Ann");
  EXPECT_FALSE(t.Run([&] { NewEntry(t.p); }));  // waits at the save question

  EXPECT_TEXT(t, 9, 14, "FD  Food            ");
  EXPECT_COLORS(t, 9, 14, 20, kSecondaryC, kMainBgC);
  EXPECT_TEXT(t, 10, 14, "03-15-96");
  EXPECT_COLORS(t, 10, 14, 8, kSecondaryC, kMainBgC);
  EXPECT_TEXT(t, 12, 14, "Lunch with Ann" + std::string(26, ' '));
  EXPECT_COLORS(t, 12, 14, 40, kSecondaryC, kMainBgC);
  EXPECT_CELL(t, 8, 10, 201, kSecondaryC, kMainBgC);  // the double frame replaces the form
  EXPECT_TEXT(t, 16, 22, "SAVE? (Y/n)");
  EXPECT_COLORS(t, 16, 22, 11, kWarnFgC, kWarnBgC);
  EXPECT_CELL(t, 15, 20, 218, kWarnFgC, kWarnBgC);
  EXPECT_CELL(t, 17, 33, 217, kWarnFgC, kWarnBgC);
}

TEST(NewEntry, AsksTheKindThenFillsTheFormFieldByField) {
  TestProgram t;
  UseDistinctColors(t);
  WriteCategoryFile(t);
  t.RecordScreens();
  QueueDialogue(t, 'i', "7", "x");
  ASSERT_FALSE(t.Run([&] { NewEntry(t.p); }));

  t.screen = t.screens[0];  // the kind question
  EXPECT_TEXT(t, 5, 13, "Expense or (I)ncome? (press I for income)");
  EXPECT_COLORS(t, 5, 13, 41, kInfoFgC, kInfoBgC);
  EXPECT_CELL(t, 4, 10, 201, kInfoFgC, kInfoBgC);
  EXPECT_TEXT(t, 1, 1, std::string(80, static_cast<char>(219)));  // the new-entry bar stays blank

  t.screen = t.screens[5];  // the note field: the form with every earlier field
  EXPECT_TEXT(t, 9, 13, "FD   Food");
  EXPECT_TEXT(t, 10, 13, "03-15-96");
  EXPECT_TEXT(t, 11, 13, "Amount 7         ");
  EXPECT_TEXT(t, 12, 13, "Note ");
  EXPECT_COLORS(t, 9, 13, 40, kInfoFgC, kInfoBgC);
}

TEST(NewEntry, LeavingThePickerWithoutACodeWritesNothing) {
  // Esc or Left in the picker; or its edit or remove command, left with Esc
  // in the maintenance list, after which the picker returns without a code.
  const std::vector<std::vector<KeyCode>> ways = {
      {kKeyEsc}, {kKeyLeft}, {kKeyF3, kKeyEsc}, {kKeyF10, kKeyEsc}, {kKeyDel, kKeyEsc}};
  for (const std::vector<KeyCode>& keys : ways) {
    SCOPED_TRACE("first picker key " + std::to_string(keys[0]));
    TestProgram t;
    WriteCategoryFile(t);
    const std::vector<EntryRecord> before = {MakeEntry("03-01-96", "RE", -50000, "Rent")};
    t.WriteEntries(t.p.YearDataFile, before);
    t.Keys({'i'});
    for (KeyCode k : keys) t.Keys({k});
    EXPECT_TRUE(t.Run([&] { NewEntry(t.p); })) << "the dialogue ends at once";
    EXPECT_TRUE(t.console.keys.empty());
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(before));
  }
}

TEST(NewEntry, OnlyNAtTheSaveQuestionDiscardsTheEntry) {
  struct Case {
    KeyCode answer;
    bool saved;
  };
  for (const Case& c : {Case{'n', false}, Case{'N', false}, Case{'y', true}, Case{'Y', true},
                        Case{kKeyEnter, true}, Case{kKeyEsc, true}, Case{'q', true}}) {
    TestProgram t;
    WriteCategoryFile(t);
    QueueDialogue(t, 'x', "3", "Bus");
    t.Keys({c.answer});
    ASSERT_TRUE(t.Run([&] { NewEntry(t.p); }));
    EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), c.saved ? 1 : 0)
        << "answer " << c.answer;
  }
}

TEST(NewEntry, SavesTheEntryAtItsDatePlaceWithEveryField) {
  TestProgram t;
  WriteCategoryFile(t);
  const EntryRecord later = MakeEntry("03-20-96", "RE", -50000, "Rent");
  const EntryRecord earlier = MakeEntry("03-10-96", "SA", 9000000, "Pay");
  t.WriteEntries(t.p.YearDataFile, {later, earlier});
  // The date is typed: 0, 3, 1, 2 gives 03-12-96, then Enter takes it.
  t.Keys({'x', kKeyDown, kKeyEnter, '0', '3', '1', '2', kKeyEnter});
  t.Type("45");
  t.Keys({kKeyEnter, kKeyEnter, 'y'});  // an empty note
  ASSERT_TRUE(t.Run([&] { NewEntry(t.p); }));

  const EntryRecord fresh = MakeEntry("03-12-96", "RE", -450000, "");
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes({later, fresh, earlier}));
  EXPECT_EQ(FieldText(fresh.note), std::string(40, ' '));
  EXPECT_TEXT(t, 16, 13, "Hold on... placing new record in order...");
}

TEST(LookupCategoryName, GivesTheWholeNameFieldOfTheFirstExactCodeOrNothing) {
  TestProgram t;
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("fd", "small"), MakeCategory("FD", "Food"),
                                           MakeCategory("FD", "Second"), MakeCategory("A ", "One")});
  EXPECT_EQ(LookupCategoryName(t.p, "FD"), "Food            ");
  EXPECT_EQ(LookupCategoryName(t.p, "fd"), "small           ");
  EXPECT_EQ(LookupCategoryName(t.p, "A "), "One             ");
  EXPECT_EQ(LookupCategoryName(t.p, "A"), "");
  EXPECT_EQ(LookupCategoryName(t.p, "ZZ"), "");
  EXPECT_EQ(FieldText(t.p.CategoryBuffer.code), "A ") << "every record was read in turn";
}

TEST(NewEntry, AmountOfTextRefusesValuesOutsideTheMoneyRange) {
  constexpr Money kMin = std::numeric_limits<Money>::min();
  constexpr Money kMax = std::numeric_limits<Money>::max();
  EXPECT_EQ(AmountOfText("12.5", true), -125000);
  EXPECT_EQ(AmountOfText("-12", true), 120000);
  EXPECT_EQ(AmountOfText("abc", true), 0);
  EXPECT_EQ(AmountOfText("922337203685477.5807", false), kMax);
  EXPECT_EQ(AmountOfText("922337203685477.5807", true), -kMax);
  EXPECT_EQ(AmountOfText("-922337203685477.5808", false), kMin);
  EXPECT_EQ(AmountOfText("-922337203685477.5808", true), std::nullopt) << "no positive counterpart";
  EXPECT_EQ(AmountOfText("99999999999999999999", false), std::nullopt);
}

}  // namespace
