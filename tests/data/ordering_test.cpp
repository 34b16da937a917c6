/*
 * Checks the numeric key that orders entries, the repeated passes that reorder a year's entries,
 * and the sorting of the category file. The key is built as text, year first, and then read as a
 * number, which explains its odd values for malformed dates. The passes are compared with a plain
 * step-by-step version on random files, while category sorting is checked through the file it
 * rewrites.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "support/ordering_checks.h"
#include "support/screen_checks.h"

// The key's text is year, month, day and then the decimal codes of both code characters:
// "01-05-96" with "FD" joins 96, 01, 05, 70 and 68 into 9601057068. Since the year leads, a bad
// character there cuts off nearly everything: "9x" leaves 9.
TEST(MakeSortKey, JoinsYearMonthDayAndTheCodeCharacterCodes) {
  struct Case { const char* date; const char* code; double key; };
  const Case cases[] = {
      {"01-05-96", "FD", 9601057068.0},
      {"01-05-96", "fd", 960105102100.0},    // 102 and 100: twelve digits
      {"12-31-95", "AB", 9512316566.0},
      {"12-31-95", "\x05" "A", 951231565.0}, // a code below 10 gives one digit
      {"12-31-95", "\x01\xFF", 9512311255.0}, // character codes are unsigned
      {" 1- 5-96", "FD", 96157068.0},         // blanks are skipped
      {"\t1-05-96", "FD", 961057068.0},       // and tabs
      {"01-05-9x", "FD", 9.0},                // the number stops at the first non-digit
      {"1--05-96", "FD", 961.0},              // a sign inside the number stops it too
      {"01-05--9", "FD", -901057068.0},       // a leading sign counts
      {"01-05-+9", "FD", 901057068.0},
      {"1.-05-96", "FD", 961.057068},         // one point
      {"..-..-..", "FD", 0.0},                // a second point stops; no digit gives 0
      {"ab-cd-ef", "FD", 0.0},
      {"        ", "  ", 3232.0},             // the codes of two blanks are digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortKeyOf(Entry(c.date, c.code, "")), c.key) << c.date << " " << c.code;
  }
  EntryRecord zeroed{};
  EXPECT_EQ(SortKeyOf(zeroed), 0.0);
}

TEST(MakeSortKey, ReadsEntryBufferAndChangesNothingElse) {
  TestProgram t;
  t.p.EntryBuffer = Entry("01-05-96", "FD", "x");
  const EntryRecord before = t.p.EntryBuffer;
  // Starts at a value the key for this entry cannot have, so a call that leaves it unset is
  // noticed.
  SortKey key = -1;
  MakeSortKey(t.p, key);
  EXPECT_EQ(key, 9601057068.0);
  EXPECT_EQ(0, std::memcmp(&before, &t.p.EntryBuffer, sizeof before));
  EXPECT_EQ(t.Dump(), TestProgram().Dump());
}

TEST(MakeSortKey, OrdersByDateThenCodeAndLowerCaseCodesFirst) {
  EXPECT_GT(SortKeyOf(Entry("01-05-96", "ZZ", "")), SortKeyOf(Entry("01-05-96", "AB", "")));
  EXPECT_GT(SortKeyOf(Entry("01-06-96", "AA", "")), SortKeyOf(Entry("01-05-96", "ZZ", "")));
  // Lower-case letters from d on have three-digit codes, so "fd" makes a twelve-digit key against
  // ten for "ZZ". The longer number wins even though its date is earlier, so date order holds only
  // between keys of equal length.
  EXPECT_GT(SortKeyOf(Entry("01-01-96", "fd", "")), SortKeyOf(Entry("12-31-96", "ZZ", "")));
}

TEST(ResortPasses, MatchTheRecordByRecordAlgorithm) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    std::vector<EntryRecord> v = RandomFile(rng, 40);
    const long n = static_cast<long>(v.size());
    long exchanging = -1;
    LiteralPasses(v, n, &exchanging);
    ASSERT_EQ(ResortPassesThatExchange(v), exchanging) << "seed " << seed;
    // Covers no pass, a few, the counts around the file's length and sometimes up to two more than
    // its length. Each count starts from a fresh copy of the same entries.
    for (long passes : {0L, 1L, 2L, std::uniform_int_distribution<long>(0, n + 2)(rng), n - 1, n}) {
      std::vector<EntryRecord> fast = v;
      ApplyResortPasses(fast, passes);
      ASSERT_EQ(Notes(fast), Notes(LiteralPasses(v, passes))) << "seed " << seed << ", " << passes
                                                              << " passes of " << n;
    }
  }
}

TEST(SortCategories, OrdersByUpperCasedCodeAndKeepsEqualCodesInOrder) {
  TestProgram t;
  t.WriteCategories(t.p.YearCategoryFile,
                    {MakeCategory("AC", "c"), MakeCategory("ab", "1"), MakeCategory("\xE9X", "e"),
                     MakeCategory("ZZ", "z"), MakeCategory("Ab", "2"), MakeCategory("AB", "3"),
                     MakeCategory("[A", "b")});
  const std::string screen = t.Dump();
  SortCategories(t.p);
  std::vector<CategoryRecord> sorted = LoadCategories(t.p, t.p.YearCategoryFile);
  // Comparison uses upper-cased, unsigned bytes: "[" is 91, just after "Z" at 90, and 0xE9 comes
  // last. The three spellings of AB count as equal and keep their file order, which the names 1
  // and 3 confirm.
  EXPECT_EQ(Codes(sorted), (std::vector<std::string>{"ab", "Ab", "AB", "AC", "ZZ", "[A", "\xE9X"}));
  EXPECT_EQ(TrimRight(FieldText(sorted[0].name)), "1");
  EXPECT_EQ(TrimRight(FieldText(sorted[2].name)), "3");
  EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile).size(), 7 * sizeof(CategoryRecord));
  EXPECT_FALSE(t.Exists(kOrderTemp));
  EXPECT_EQ(t.Dump(), screen);
}

TEST(SortCategories, EmptyAndMissingFilesStayEmpty) {
  TestProgram t;
  SortCategories(t.p);
  EXPECT_TRUE(t.Exists(t.p.YearCategoryFile));
  EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), "");
}
