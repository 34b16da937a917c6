// A ledger kept from the shell: category list, add and rename, and add of
// an entry, each refusing what the screens refuse, placing what they place,
// and taken back by undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "platform/lock.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// Starts without any ledger files; each test writes the categories and entries it needs. Commands
// run without --year work on 1996, the year of the test clock.
struct LedgerCli : ::testing::Test {
  CliRun Run(std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }
  // The codes in the order of the file, unsorted, so that a test can check where a category was
  // placed.
  std::vector<std::string> Codes(const std::string& file) {
    std::vector<std::string> codes;
    for (const CategoryRecord& c : LoadCategories(t.p, file)) codes.push_back(FieldText(c.code));
    return codes;
  }
  // The files of the directory but the lock file, which taking the lock makes.
  std::map<std::string, std::string> Files() {
    auto files = DirectoryFiles(t.dir.path);
    files.erase(kLockFile);
    return files;
  }
  TestProgram t;  // today is 03-15-1996
};

// A command, the exit status it must end with and a part of its message. Status 2 stands for
// arguments that could not be right in any ledger, status 1 for a request that this ledger cannot
// meet.
struct Refusal {
  std::vector<std::string> args;
  int status;
  std::string says;
};

TEST_F(LedgerCli, CategoryAddPlacesTheUpperCasedCodeByCodeAndListPrintsTheFileOrder) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("AU", "Auto"), MakeCategory("UT", "Utilities")});
  const CliRun added = Run({"category", "add", "gr", "Café"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "added  GR  Café  in 1996CATS.DAT\n");
  EXPECT_EQ(Codes("1996CATS.DAT"), (std::vector<std::string>{"AU", "GR", "UT"}));
  // The name is padded with blanks to its full 16 characters: the four of "Café" and twelve
  // blanks. The é takes one byte in code page 437.
  EXPECT_EQ(FieldText(LoadCategories(t.p, "1996CATS.DAT")[1].name), "Caf\x82            ") << "CP437";
  ASSERT_EQ(Run({"category", "rename", "ut", "Power & Water"}).status, 0);
  const CliRun listed = Run({"category", "list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // The renamed category keeps its place, as the order goes by code and not by name.
  EXPECT_EQ(listed.out, "AU  Auto\nGR  Café\nUT  Power & Water\n");
}

TEST_F(LedgerCli, CategoryChangesAreRefusedWithTheScreensReasonsAndTheFileIsLeftAlone) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("AU", "Auto")});
  // "Seventeen letters" is 17 characters with its blank, one more than a name holds. "au" is
  // refused as a duplicate because the code is put in upper case before it is compared.
  const std::vector<Refusal> cases = {
      {{"category", "add", "au", "Again"}, 1, "a category with the code AU is there already in 1996"},
      {{"category", "add", "A", "Short"}, 2, "a category code is two characters other than blanks"},
      {{"category", "add", "ABC", "Long"}, 2, "a category code is two characters other than blanks"},
      {{"category", "add", "A ", "Blank"}, 2, "a category code is two characters other than blanks"},
      {{"category", "add", "XY", "Seventeen letters"}, 2, "longer than the 16 characters"},
      {{"category", "add", "XY", "snow \xE2\x98\x83"}, 2, "\"\xE2\x98\x83\" (U+2603) has no form in the code page"},
      {{"category", "add", "XY", "tab\there"}, 2, "control character U+0009"},
      {{"category", "rename", "ZZ", "Nobody"}, 1, "no category has the code ZZ in 1996"},
      {{"category", "rename", "AU", "Seventeen letters"}, 2, "longer than the 16 characters"},
      {{"category", "add", "XY", "Fine", "--year", "96"}, 2, "not a four-digit year"},
  };
  const auto before = Files();
  for (const Refusal& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[2] << " " << c.args[3] << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // A refused command prints nothing to standard output, so a script cannot take a message for a
    // result.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Files(), before);

  std::vector<CategoryRecord> full;
  // Writes the file directly, so the repeated code ZZ does no harm. The category added below is
  // XY, which keeps the duplicate check from refusing it before the limit does.
  for (int k = 0; k < kMaxRecords; ++k) full.push_back(MakeCategory("ZZ", "Full"));
  t.WriteCategories("1997CATS.DAT", full);
  const CliRun r = Run({"category", "add", "XY", "One more", "--year", "1997"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds 32767 categories, the most it can"), std::string::npos) << r.err;
}

TEST_F(LedgerCli, ANewYearStartsWithTheCategoriesOfTheNearestEarlierYearOrWithNone) {
  CliRun r = Run({"category", "list"});
  EXPECT_EQ(r.status, 1) << "an empty list is an empty result";
  EXPECT_NE(r.err.find("1996 has no categories"), std::string::npos) << r.err;
  ASSERT_EQ(Run({"category", "add", "FD", "Food"}).status, 0);
  EXPECT_EQ(Codes("1996CATS.DAT"), std::vector<std::string>{"FD"});
  // An older year that 1998 must pass over, since 1996 is nearer.
  t.WriteCategories("1994CATS.DAT", {MakeCategory("OL", "Old")});

  // The list goes to standard output and the remark on where it comes from to standard error, so
  // the output can be used as it is.
  r = Run({"category", "list", "--year", "1998"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "FD  Food\n");
  EXPECT_NE(r.err.find("it starts with these categories of 1996"), std::string::npos) << r.err;
  EXPECT_FALSE(t.Exists("1998CATS.DAT")) << "listing writes nothing";
  r = Run({"category", "add", "PY", "Pay", "--year", "1998"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "added  PY  Pay  in 1998CATS.DAT, a new year with the categories of 1996\n");
  // The new file holds the category taken over from 1996 and the added one.
  EXPECT_EQ(Codes("1998CATS.DAT"), (std::vector<std::string>{"FD", "PY"}));
  // The year that the categories were taken from is not changed.
  EXPECT_EQ(Codes("1996CATS.DAT"), std::vector<std::string>{"FD"});
}

TEST_F(LedgerCli, UndoTakesBackACategoryAddAndAnEntryAdd) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-10-96", "FD", -10000, "older")});
  const auto before = Files();
  ASSERT_EQ(Run({"category", "add", "PY", "Pay"}).status, 0);
  ASSERT_EQ(Run({"add", "--date", "1996-03-12", "--code", "PY", "--amount", "100"}).status, 0);
  EXPECT_EQ(LoadEntries(t.p, "1996BKL.DAT").size(), 2u);
  // One undo for each of the two commands, the latest change first.
  for (int k = 0; k < 2; ++k) {
    const CliRun r = Run({"undo"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  auto after = Files();
  // Goes through the files there were before, so files that the commands made beside them do not
  // matter. A file that is gone would read as empty here and fail the comparison.
  for (auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
}

TEST_F(LedgerCli, AddPlacesTheEntryWhereTheScreensNewEntryGoesTiesIncluded) {
  // Newest day first, and within 03-05 the codes run from ZZ down to AB, with FD twice. Each
  // amount differs, so entries cannot be mistaken for one another.
  const std::vector<EntryRecord> year = {
      MakeEntry("03-10-96", "ZZ", -100, "later day"), MakeEntry("03-05-96", "ZZ", -200, "same day, ZZ"),
      MakeEntry("03-05-96", "FD", -300, "same day, FD 1"), MakeEntry("03-05-96", "FD", -400, "same day, FD 2"),
      MakeEntry("03-05-96", "AB", -500, "same day, AB"), MakeEntry("01-01-96", "FD", -600, "earlier")};
  // A tie with two equal codes, a code in lower case, a day above every entry, a tie with the last
  // entry, and a tie with the top code of a day.
  const std::vector<std::string> places[] = {{"1996-03-05", "FD"}, {"1996-03-05", "ab"}, {"1996-12-31", "FD"},
                                             {"1996-01-01", "FD"}, {"1996-03-05", "ZZ"}};
  for (const auto& place : places) {
    TestProgram screen;
    const std::vector<CategoryRecord> categories = {MakeCategory("AB", "Ab"), MakeCategory("FD", "Food"),
                                                    MakeCategory("ZZ", "Zz")};
    // Both ledgers are written anew for each place, so an entry added in one round does not shift
    // the next.
    for (TestProgram* p : {&t, &screen}) {
      p->WriteEntries("1996BKL.DAT", year);
      p->WriteCategories("1996CATS.DAT", categories);
    }
    const CliRun r = Run({"add", "--date", place[0], "--code", place[1], "--amount", "-7.25", "--note", "new"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string code = place[1] == "ab" ? "AB" : place[1];
    // Turns the date of the command line into the form of the file: "1996-03-05" gives "03" and
    // "05", and so "03-05-96".
    const std::string date = place[0].substr(5, 2) + "-" + place[0].substr(8, 2) + "-96";
    // Amounts count ten-thousandths, so -7.25 is -72500.
    screen.p.EntryBuffer = MakeEntry(date, code, -72500, "new");
    ASSERT_TRUE(InsertInOrder(screen.p));
    EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), screen.ReadBytes("1996BKL.DAT")) << place[0] << " " << place[1];
  }
}

TEST_F(LedgerCli, AddPrintsTheEntryLineAndConvertsTheNoteToTheCodePage) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("DI", "Dining")});
  const CliRun r = Run({"add", "--date", "1996-03-14", "--code", "di", "--amount=-12.5", "--note", "Café Müller"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "added  03-14-96  DI  Dining           $        -12.50  Café Müller\n");
  // There was no entry file before, so the command had to make it, with this one entry in it.
  const std::vector<EntryRecord> entries = LoadEntries(t.p, "1996BKL.DAT");
  ASSERT_EQ(entries.size(), 1u);
  // The é and the ü are stored as the single bytes 0x82 and 0x81 of code page 437, while the
  // printed line above shows them as UTF-8.
  EXPECT_EQ(TrimRight(FieldText(entries[0].note)), "Caf\x82 M\x81ller");
  EXPECT_EQ(GetAmount(entries[0]), -125000);
  EXPECT_EQ(FieldText(entries[0].category), "DI");
}

TEST_F(LedgerCli, AddRefusesWhatAnEntryCannotHoldWithExitTwoAndAChangeItCannotMakeWithOne) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  const std::string note41(41, 'n');
  // -9999999999.9901 has four decimals, which is allowed, and goes beyond the limit by a single
  // ten-thousandth, so it tests the limit itself. 1995 is refused because the only categories
  // belong to a later year.
  const std::vector<Refusal> cases = {
      {{"add", "--date", "1996-02-30", "--code", "FD", "--amount", "1"}, 2, "not a date"},
      {{"add", "--date", "03/15/96", "--code", "FD", "--amount", "1"}, 2, "not a date"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "12,50"}, 2, "is not an amount"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "1e3"}, 2, "is not an amount"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "."}, 2, "is not an amount"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "1.23456"}, 2, "more than the 4 decimals"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "10000000000"}, 2, "larger than the 9,999,999,999.99"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount=-9999999999.9901"}, 2, "larger than"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "1", "--note", note41}, 2, "41 characters long; a note holds 40"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "1", "--note", "\xE2\x82\xAC"}, 2, "(U+20AC) has no form"},
      {{"add", "--date", "1996-03-15", "--code", "FD", "--amount", "1", "--note", "a\nb"}, 2, "control character"},
      {{"add", "--date", "1996-03-15", "--code", "XX", "--amount", "1"}, 1, "1996 has no category with the code XX"},
      {{"add", "--date", "1995-03-15", "--code", "FD", "--amount", "1"}, 1, "it has no categories"},
      {{"add", "--date", "1996-03-15", "--code", "FD"}, 2, "--amount is required"},
  };
  const auto before = Files();
  for (const Refusal& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[2] << " " << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Compared once after all the cases, so a change made by any of them would show here.
  EXPECT_EQ(Files(), before);
  // The largest amounts either side fit.
  EXPECT_EQ(Run({"add", "--date", "1996-03-15", "--code", "FD", "--amount", "9999999999.99"}).status, 0);
  // The limit is the same on both sides of zero, and the limit itself is still allowed.
  EXPECT_EQ(Run({"add", "--date", "1996-03-15", "--code", "FD", "--amount=-9999999999.99"}).status, 0);
}

TEST_F(LedgerCli, AddRefusesAFullYearAndADirectoryAProgramHasOpen) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  t.WriteEntries("1996BKL.DAT",
                 std::vector<EntryRecord>(static_cast<size_t>(kMaxRecords), MakeEntry("01-01-96", "FD", 1, "x")));
  const std::vector<std::string> add = {"add", "--date", "1996-03-15", "--code", "FD", "--amount", "1"};
  CliRun r = Run(add);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds 32767 entries, the most a year file can; nothing was added"), std::string::npos)
      << r.err;
  EXPECT_EQ(LoadEntries(t.p, "1996BKL.DAT").size(), static_cast<size_t>(kMaxRecords));

  // Empties the year, so that the refusal below cannot come from the limit and has to come from
  // the lock.
  t.WriteEntries("1996BKL.DAT", {});
  DataLock lock;
  std::string err;
  // Holds the directory's lock as another running program would, and the add must then fail
  // without writing an entry.
  ASSERT_TRUE(LockDataDirectory(t.dir.path, &lock, &err)) << err;
  r = Run(add);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(LoadEntries(t.p, "1996BKL.DAT").empty());
}

TEST_F(LedgerCli, AnEmptyDirectoryBecomesALedgerFromTheShell) {
  ASSERT_EQ(Run({"category", "add", "FD", "Food", "--year", "1997"}).status, 0);
  // 1998 has no files yet. The add gives it the categories of 1997 first, without which the code
  // FD would be refused.
  ASSERT_EQ(Run({"add", "--date", "1998-01-02", "--code", "FD", "--amount=-3"}).status, 0);
  EXPECT_EQ(Codes("1998CATS.DAT"), std::vector<std::string>{"FD"});
  const CliRun r = Run({"find", "code:FD", "--year", "1998"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("01-02-98  FD  Food"), std::string::npos) << r.out;
}

}  // namespace
