#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "data/settings.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

struct Find : ::testing::Test {
  Find() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("CA", "Caf\x82s")});
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("03-09-96", "CA", -4 * kUnit, "espresso"),
                                      MakeEntry("03-05-96", "FD", -2550 * kUnit / 100, "market"),
                                      MakeEntry("03-02-96", "CA", -120 * kUnit / 100, "bun"),
                                      MakeEntry("03-01-96", "ZZ", 10 * kUnit, "SEAFOOD refund"),
                                  });
    t.WriteCategories("1995CATS.DAT", {MakeCategory("FD", "Groceries")});
    t.WriteEntries("1995BKL.DAT", {MakeEntry("12-30-95", "FD", -7 * kUnit, "seafood")});
  }
  CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "find");
    return RunCliIn(t, std::move(args));
  }
  TestProgram t;
};

TEST_F(Find, NotesAndCategoryNamesMatchWithoutRegardToCaseWithCountAndTotal) {
  CliRun r = Run({"food"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "03-05-96  FD  Food             $        -25.50  market\n"
            "03-01-96  ZZ                   $         10.00  SEAFOOD refund\n"
            "2 entries, total $-15.50\n");
  r = Run({"CAFÉ", "--year", "1996"});  // an accented capital finds the small letter
  EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "2 entries, total $-5.20\n") << r.out;
  r = Run({"nothing like it"});
  EXPECT_EQ(r.status, 1) << "as grep, when nothing matched";
  EXPECT_EQ(r.out, "0 entries, total $0.00\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Find, AllYearsSearchesEveryYearFileAndNamesTheYear) {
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
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-01-96", "TR", -5 * kUnit, "ticket")});
  const CliRun r = RunCli({"find", "travel", "--all-years", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.out,
            "1995  12-30-95  TR  Travel           $         -7.00  train\n"
            "1 entry, total $-7.00\n");
}

// A clean 1996 (settings, categories, three ordered entries); each case
// damages one thing, and check must name it with its record and fail.
struct CleanYear {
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
    std::string finding;
  };
  auto entries = [](TestProgram& t, const std::vector<EntryRecord>& e) {
    t.WriteEntries("1996BKL.DAT", e);
  };
  auto settings = [](TestProgram& t, const std::function<void(SettingsRecord&)>& change) {
    change(t.p.settings);
    WriteSettings(t.p);
  };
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
         entries(t, {MakeEntry("03-09-96", "FD", -kUnit, ""), MakeEntry("03-08-96", "ZZ", -kUnit, "")});
       },
       "1996BKL.DAT record 2: code \"ZZ\" has no category in 1996CATS.DAT"},
      {[&](TestProgram& t) {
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
         settings(t, [](SettingsRecord& s) { SetField(s.last_run, "yesterday"); });
       },
       "PERSONAL.DAT record 1: last-run date \"yesterday \" is not MM-DD-YYYY"},
      {[](TestProgram& t) { t.WriteBytes("PERSONAL.DAT", t.ReadBytes("PERSONAL.DAT").substr(0, 600)); },
       "PERSONAL.DAT: 600 bytes, not one record of 640"},
      {[](TestProgram& t) { std::filesystem::remove(t.dir.path + "/1996CATS.DAT"); },
       "1996CATS.DAT is missing: no entry of 1996BKL.DAT has a category"},
  };
  for (const Case& c : cases) {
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
  const CliRun r = RunCli({"check", "--year", "1997", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "no problems found (years: 1997)\n");
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
}

}  // namespace
