/*
 * Runs find and check on small year files written into a test directory, then compares exit
 * status, standard output and standard error with exact text. The find tests cover matching by
 * note and by category name, the year column, and output too long for one chunk. The check tests
 * start from a year with no problems, damage one thing at a time and look for the finding that
 * names it. Expected texts spell out amounts, record numbers and column blanks, so a change to the
 * fixtures' records or to the listing's layout has to be carried into them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "data/settings.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// One dollar in Money. Cents are written as -2550 * kUnit / 100, multiplying before dividing, so
// that the integer arithmetic keeps them: -25.50.
constexpr Money kUnit = kMoneyUnit;

// Two years that share the code FD under different names. ZZ has no category in 1996, so its entry
// can be found only by its note, and its name column stays blank in the listings.
struct Find : ::testing::Test {
  Find() {
    // The data files hold DOS code page bytes: 0x82 is the small e with an acute accent. The
    // escape ends at the s because s is no hex digit; a letter from a to f there would be read as
    // part of the number.
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("CA", "Caf\x82s")});
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("03-09-96", "CA", -4 * kUnit, "espresso"),
                                      MakeEntry("03-05-96", "FD", -2550 * kUnit / 100, "market"),
                                      MakeEntry("03-02-96", "CA", -120 * kUnit / 100, "bun"),
                                      MakeEntry("03-01-96", "ZZ", 10 * kUnit, "SEAFOOD refund"),
                                  });
    // FD is Groceries here and Food in 1996, so a listing that took a name from the wrong year
    // would show it.
    t.WriteCategories("1995CATS.DAT", {MakeCategory("FD", "Groceries")});
    t.WriteEntries("1995BKL.DAT", {MakeEntry("12-30-95", "FD", -7 * kUnit, "seafood")});
  }
  // Takes args by value, because the command word is put in front before the vector is moved on.
  CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "find");
    return RunCliIn(t, std::move(args));
  }
  TestProgram t;
};

TEST_F(Find, NotesAndCategoryNamesMatchWithoutRegardToCaseWithCountAndTotal) {
  // One entry matches by its category, Food, and the other by its note, SEAFOOD: -25.50 + 10.00 =
  // -15.50. They come in file order, newest first, and the seafood entry of 1995 stays out because
  // --all-years is not given.
  CliRun r = Run({"food"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "03-05-96  FD  Food             $        -25.50  market\n"
            "03-01-96  ZZ                   $         10.00  SEAFOOD refund\n"
            "2 entries, total $-15.50\n");
  r = Run({"CAFÉ", "--year", "1996"});  // an accented capital finds the small letter
  // Cuts out the last line. The search for a newline starts at the second last character, so it
  // passes over the one that ends the output. The two CA entries give -4.00 - 1.20 = -5.20.
  EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "2 entries, total $-5.20\n") << r.out;
  r = Run({"nothing like it"});
  EXPECT_EQ(r.status, 1) << "as grep, when nothing matched";
  EXPECT_EQ(r.out, "0 entries, total $0.00\n");
  // Finding nothing is told by the status and the count alone; standard error is kept for
  // failures.
  EXPECT_EQ(r.err, "");
}

TEST_F(Find, AllYearsSearchesEveryYearFileAndNamesTheYear) {
  // The years come oldest first, each line led by its year, and one total covers both: -7.00 +
  // 10.00 = 3.00.
  const CliRun r = Run({"SeaFood", "--all-years"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "1995  12-30-95  FD  Groceries        $         -7.00  seafood\n"
            "1996  03-01-96  ZZ                   $         10.00  SEAFOOD refund\n"
            "2 entries, total $3.00\n");
}

TEST(FindYears, ACodeThatOnlyAnEarlierYearNamesHasNoCategoryInALaterOne) {
  TestProgram t;
  t.WriteCategories("1995CATS.DAT", {MakeCategory("TR", "Travel")});
  t.WriteEntries("1995BKL.DAT", {MakeEntry("12-30-95", "TR", -7 * kUnit, "train")});
  // The first category of 1996 is where 1995's TR stood, and its name holds the word too.
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Travel fund")});
  // The note does not hold the searched word and TR has no category in 1996, so this entry could
  // match only through a wrong name: Travel carried over from 1995, or Travel fund taken from the
  // same position in the list.
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-01-96", "TR", -5 * kUnit, "ticket")});
  const CliRun r = RunCli({"find", "travel", "--all-years", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.out,
            "1995  12-30-95  TR  Travel           $         -7.00  train\n"
            "1 entry, total $-7.00\n");
}

// Two long texts equal, or where they part (a diff of the whole would be
// too long to read).
void ExpectSameText(const std::string& got, const std::string& want) {
  // The form with both end iterators stops at the shorter text, so when one text is the beginning
  // of the other only one side reaches its end and the check still fails.
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  EXPECT_TRUE(g == got.end() && w == want.end())
      << "they part at byte " << (g - got.begin()) << " of " << got.size() << " (" << want.size() << " wanted): \""
      << std::string(g, g + std::min<std::ptrdiff_t>(got.end() - g, 60)) << "\"";
}

// A find of many entries goes out as it is found, a chunk at a time: with
// 3,000 equal entries (text and JSON each past the 64 KiB of a chunk) the
// output is, byte for byte, what a find of one of them writes, the entry
// repeated, and its count and total.
TEST(FindMany, ALargeFindIsWrittenWholeAsAFindOfOneWritesEachEntry) {
  // The count and totals expected below are written out for this number: 3000 times -1.25 is
  // -3,750.00, or -375000 cents. Change them together.
  constexpr int kMany = 3000;
  const EntryRecord entry = MakeEntry("03-01-96", "FD", -125 * kUnit / 100, "bulk purchase");
  TestProgram one, many;
  for (TestProgram* t : {&one, &many}) t->WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  one.WriteEntries("1996BKL.DAT", {entry});
  many.WriteEntries("1996BKL.DAT", std::vector<EntryRecord>(kMany, entry));
  // Uses EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns the
  // output.
  const auto find = [](TestProgram& t, const std::string& format) {
    const CliRun r = RunCli({"find", "bulk", "--year", "1996", "--format", format, "--dir", t.dir.path}, t.clock);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };

  const std::string listing = find(one, "text");
  // The entry's line with its newline, leaving out the count line that follows it.
  const std::string line = listing.substr(0, listing.find('\n') + 1);
  std::string text;
  for (int i = 0; i < kMany; ++i) text += line;
  ExpectSameText(find(many, "text"), text + "3000 entries, total $-3,750.00\n");

  const std::string single = find(one, "json");
  // The object runs from the indent of its opening brace up to, but not including, the newline
  // before the closing bracket. So copies can be joined with a comma and a newline, and the tail
  // added below begins with a newline.
  const size_t begin = single.find("\n    {") + 1, end = single.find("\n  ]", begin);
  ASSERT_NE(end, std::string::npos) << single;
  const std::string object = single.substr(begin, end - begin);
  std::string json = single.substr(0, begin);
  for (int i = 0; i < kMany; ++i) json += (i == 0 ? "" : ",\n") + object;
  json += "\n  ],\n  \"count\": 3000,\n  \"total\": {\n    \"amount\": \"-3750.00\",\n    \"cents\": -375000\n  }\n}\n";
  ExpectSameText(find(many, "json"), json);
}

// A later year that cannot be read stops a large find before anything of
// an earlier year's matches is written.
TEST(FindMany, AYearThatCannotBeReadStopsTheFindBeforeAnythingIsWritten) {
  TestProgram t;
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  t.WriteEntries("1996BKL.DAT", std::vector<EntryRecord>(3000, MakeEntry("03-01-96", "FD", -kUnit, "bulk")));
  // A directory under the file's name cannot be read as a file by any user, while permission bits
  // would not stop root.
  std::filesystem::create_directory(std::filesystem::path(t.dir.path) / "1997CATS.DAT");
  for (const char* format : {"text", "json"}) {
    // The 3000 matches of 1996 make over 150,000 bytes of text, more than two chunks, so a find
    // that wrote before reading 1997 would already have put some out.
    const CliRun r = RunCli({"find", "bulk", "--all-years", "--format", format, "--dir", t.dir.path}, t.clock);
    EXPECT_NE(r.status, 0) << format;
    EXPECT_EQ(r.out, "") << format;
    EXPECT_NE(r.err.find("1997CATS.DAT"), std::string::npos) << r.err;
  }
}

// A clean 1996 (settings, categories, three ordered entries); each case
// damages one thing, and check must name it with its record and fail.
struct CleanYear {
  // Entries stand newest first, the order check expects, and both codes have a category, so a case
  // that damages one thing brings in no other finding by accident.
  CleanYear() {
    t.StartAsUsual();
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
    t.WriteEntries("1996BKL.DAT", {MakeEntry("03-09-96", "FD", -4 * kUnit, "c"),
                                   MakeEntry("03-05-96", "PY", 25 * kUnit, "b"),
                                   MakeEntry("03-02-96", "FD", -kUnit, "a")});
  }
  CliRun Checked() { return RunCliIn(t, {"check"}); }
  TestProgram t;
};

// CleanYear is kept apart from the test base class so that a test can also create further clean
// years as plain local objects.
struct Check : ::testing::Test, CleanYear {};

TEST_F(Check, ACleanDirectoryPassesAndNothingIsWritten) {
  const auto before = DirectoryFiles(t.dir.path);
  const CliRun r = Checked();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "no problems found (years: 1996)\n");
  EXPECT_EQ(DirectoryFiles(t.dir.path), before);
}

TEST_F(Check, EachDamageIsNamedWithItsRecordAndFails) {
  struct Case {
    std::function<void(TestProgram&)> damage;
    // Looked for anywhere in the output, so it may be just the part of the line that matters.
    std::string finding;
  };
  auto entries = [](TestProgram& t, const std::vector<EntryRecord>& e) {
    t.WriteEntries("1996BKL.DAT", e);
  };
  // Changes the settings record in memory and writes it out, so the file keeps its right size and
  // only the chosen field is bad.
  auto settings = [](TestProgram& t, const std::function<void(SettingsRecord&)>& change) {
    change(t.p.settings);
    WriteSettings(t.p);
  };
  // Records are counted from 1. The three entries fill 3 * 58 bytes, so ten bytes added at the end
  // are the start of record 4; after two categories of 18 bytes, two more bytes are record 3.
  const std::vector<Case> cases = {
      {[](TestProgram& t) { t.WriteBytes("1996BKL.DAT", t.ReadBytes("1996BKL.DAT") + "0123456789"); },
       "1996BKL.DAT record 4: only 10 of 58 bytes (the file is not a whole number of records)"},
      {[](TestProgram& t) { t.WriteBytes("1996CATS.DAT", t.ReadBytes("1996CATS.DAT") + "AB"); },
       "1996CATS.DAT record 3: only 2 of 18 bytes"},
      {[&](TestProgram& t) {
         entries(t, {MakeEntry("03-09-96", "FD", -kUnit, ""), MakeEntry("13-01-96", "FD", -kUnit, "")});
       },
       "1996BKL.DAT record 2: date \"13-01-96\" is not a date"},
      {[&](TestProgram& t) { entries(t, {MakeEntry("02-30-96", "FD", -kUnit, "")}); },
       "1996BKL.DAT record 1: date \"02-30-96\" is not a date"},
      {[&](TestProgram& t) { entries(t, {MakeEntry("03-09-95", "FD", -kUnit, "")}); },
       "1996BKL.DAT record 1: date 03-09-95 is not of 1996"},
      {[&](TestProgram& t) {
         // The dates are in order, newest first, so only the missing category is left to report.
         entries(t, {MakeEntry("03-09-96", "FD", -kUnit, ""), MakeEntry("03-08-96", "ZZ", -kUnit, "")});
       },
       "1996BKL.DAT record 2: code \"ZZ\" has no category in 1996CATS.DAT"},
      {[&](TestProgram& t) {
         // The first two are in order; the third is newer than the second, so the finding names
         // record 3 and the record it should stand before.
         entries(t, {MakeEntry("03-09-96", "FD", -kUnit, ""), MakeEntry("03-01-96", "FD", -kUnit, ""),
                     MakeEntry("03-05-96", "FD", -kUnit, "")});
       },
       "1996BKL.DAT record 3: out of order: it sorts before record 2"},
      {[](TestProgram& t) {
         t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
                                            MakeCategory("FD", "Again")});
       },
       "1996CATS.DAT record 3: code \"FD\" is also record 1's"},
      {[](TestProgram& t) {
         t.WriteCategories("1996CATS.DAT", {MakeCategory("CA", "Car"), MakeCategory("FD", "Food"),
                                            MakeCategory("PY", "Pay"), MakeCategory("ZZ", "Car")});
       },
       "1996CATS.DAT record 4: name \"Car\" is also record 1's, code \"CA\" (a recode that was "
       "stopped leaves both; remove the one no entry uses)"},
      {[&](TestProgram& t) { settings(t, [](SettingsRecord& s) { SetInt16(s.colors + 2 * 5, 9); }); },
       "PERSONAL.DAT record 1: colour Main Screen BG is 9, not 0 to 7"},
      {[&](TestProgram& t) { settings(t, [](SettingsRecord& s) { SetInt16(s.reminder_mode, 7); }); },
       "PERSONAL.DAT record 1: reminder mode 7 is not 0, 1 or 2"},
      {[&](TestProgram& t) {
         // The date field is ten characters wide, so the nine letters are followed by a blank,
         // which the finding shows inside its quotes.
         settings(t, [](SettingsRecord& s) { SetField(s.last_run, "yesterday"); });
       },
       "PERSONAL.DAT record 1: last-run date \"yesterday \" is not MM-DD-YYYY"},
      {[](TestProgram& t) { t.WriteBytes("PERSONAL.DAT", t.ReadBytes("PERSONAL.DAT").substr(0, 600)); },
       "PERSONAL.DAT: 600 bytes, not one record of 640"},
      {[](TestProgram& t) { std::filesystem::remove(t.dir.path + "/1996CATS.DAT"); },
       "1996CATS.DAT is missing: no entry of 1996BKL.DAT has a category"},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory, so damage does not add up from one case to the next.
    CleanYear fresh;
    c.damage(fresh.t);
    const auto before = DirectoryFiles(fresh.t.dir.path);
    const CliRun r = fresh.Checked();
    EXPECT_EQ(r.status, 1) << c.finding << "\n" << r.out;
    EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" found\n"), std::string::npos);
    EXPECT_EQ(DirectoryFiles(fresh.t.dir.path), before) << "check changed a file";
  }
}

TEST_F(Check, AYearWithOnlyItsCategoryFileIsCheckedWithoutCreatingTheEntryFile) {
  t.WriteCategories("1997CATS.DAT", {MakeCategory("FD", "Food")});
  // Naming the year limits the check to it: the closing line lists 1997 and not 1996, which is
  // there too.
  const CliRun r = RunCli({"check", "--year", "1997", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "no problems found (years: 1997)\n");
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
}

}  // namespace
