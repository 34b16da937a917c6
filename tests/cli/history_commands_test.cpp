/*
 * Runs history, undo, redo and check on a directory with three known changes, and compares their
 * messages and the bytes of the data files. Changes are numbered from 1 across all files, and an
 * undo, redo or restore adds a change of its own, so the numbers expected in a test depend on the
 * commands run before it. The later tests take away a kept version or make reads and flushes fail,
 * and check that the message agrees with what really happened to the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/lock.h"
#include "support/cli_run.h"
#include "support/file_faults.h"
#include "support/test_program.h"

namespace {

// Amounts are in ten-thousandths of a dollar: -500000 is -50.00 and -123400 is -12.34.
const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");
const EntryRecord kFood = MakeEntry("03-10-96", "FD", -123400, "Groceries");

/// A year with two entries, then three changes: an entry removed, the user
/// name set, and the entry added back with another amount.
struct HistoryCli : ::testing::Test {
  // The files are first laid down directly, which leaves no history, so the first save below is
  // change #1. The settings are read back before one field is changed, so that #2 differs from the
  // file in the user name alone.
  void SetUp() override {
    t.WriteEntries(t.p.YearDataFile, {kRent, kFood});
    const SettingsRecord s = NewSettingsRecord(t.p);
    t.WriteBytes(kSettingsFile, std::string(reinterpret_cast<const char*>(&s), sizeof s));
    ReadSettings(t.p);
    SaveEntries(t.p, t.p.YearDataFile, {kRent});
    SetField(t.p.settings.user_name, "Ada Lovelace");
    WriteSettings(t.p);
    // Comes back at -9.90 instead of -12.34, so the state after #3 differs from the one before #1.
    SaveEntries(t.p, t.p.YearDataFile, {kRent, MakeEntry("03-10-96", "FD", -99000, "Groceries")});
  }
  CliRun Run(std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }
  TestProgram t;
};

// Any date and time. It is spliced into regular expressions, so plus signs and parentheses in the
// text around it need a backslash.
const std::string kTime = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)";

}  // namespace

TEST_F(HistoryCli, HistoryListsEachChangeNewestFirstWithWhatItDid) {
  const CliRun r = Run({"history"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::regex expected(
      "#3  " + kTime + "  1996BKL.DAT  1 entry added\n"
      "      \\+ 03-10-96 FD         -9.90  Groceries\n"
      "#2  " + kTime + "  PERSONAL.DAT  user name\n"
      "      ~ user name: \"Your Name \\(run SETUP\\)\" -> \"Ada Lovelace\"\n"
      "#1  " + kTime + "  1996BKL.DAT  1 entry removed\n"
      "      - 03-10-96 FD        -12.34  Groceries\n"
      "\n"
      "ledgerwise undo takes back #3\n");
  // The whole output has to match, so a line too many fails as well.
  EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;

  // The file name is accepted in small letters. The four lines are the change, its detail, a blank
  // line and the closing line about undo.
  const CliRun only = Run({"history", "--file", "personal.dat"});
  EXPECT_EQ(LineCount(only.out), 4u) << only.out;
  EXPECT_NE(only.out.find("PERSONAL.DAT  user name"), std::string::npos) << only.out;
  const CliRun newest = Run({"history", "--year", "1996", "--limit", "1"});
  EXPECT_EQ(newest.out.rfind("#3  ", 0), 0u) << newest.out;
  EXPECT_EQ(newest.out.find("#1  "), std::string::npos) << newest.out;
}

TEST_F(HistoryCli, UndoAndRedoSayWhatTheyDidAndTheHistoryShowsIt) {
  const std::string changed = t.ReadBytes(t.p.YearDataFile);
  CliRun r = Run({"undo"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The undo is itself kept as change #4, and is described by what it did to the file: taking back
  // an added entry removes one.
  EXPECT_EQ(r.out,
            "undo: 1996BKL.DAT is as it was before change #3 (#4): 1 entry removed\n"
            "      - 03-10-96 FD         -9.90  Groceries\n"
            "ledgerwise redo takes it back\n");
  // An entry takes 58 bytes in the file, and the rent is the only one left.
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), std::string(reinterpret_cast<const char*>(&kRent), 58));

  r = Run({"history", "--limit", "2"});
  EXPECT_TRUE(std::regex_search(r.out, std::regex("#4  " + kTime + "  1996BKL.DAT  undo of #3: 1 entry removed\n")))
      << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("#3  " + kTime + "  1996BKL.DAT  1 entry added  \\(undone\\)\n")))
      << r.out;
  // With #3 undone, the next undo goes on to #2, which belongs to another file, and redo would
  // take back the undo, #4.
  EXPECT_NE(r.out.find("ledgerwise undo takes back #2; ledgerwise redo takes back #4\n"), std::string::npos)
      << r.out;

  r = Run({"redo"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("redo: 1996BKL.DAT is as it was before undo #4 (#5): 1 entry added\n", 0), 0u) << r.out;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), changed);

  r = Run({"undo", "--to", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Going back to before #1 brings back the groceries at -12.34. Against the present file, where
  // they stand at -9.90, that is one entry changed, and the file again holds two records.
  EXPECT_EQ(r.out.rfind("restore: 1996BKL.DAT is as it was before #1 (#6): 1 entry changed\n", 0), 0u)
      << r.out;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile).size(), 2u * 58);
}

TEST_F(HistoryCli, BadArgumentsAndImpossibleUndosGiveOneLineAndAFailingStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a piece of the one line
  };
  // Status 2 is for arguments that are wrong in themselves, status 1 for a proper request that
  // cannot be met: --to 0 is refused as an argument, --to 99 because there is no such version.
  const Case cases[] = {
      {{"history", "--year", "96"}, 2, "four-digit year"},
      {{"history", "--year", "0996"}, 2, "\"0996\" is not a four-digit year"},  // as every --year
      {{"history", "--file", "temp.$$$"}, 2, "not a file the history keeps"},
      {{"history", "--year", "1996", "--file", "PERSONAL.DAT"}, 2, "excludes"},
      {{"undo", "--to", "0"}, 2, "--to"},
      {{"undo", "--to", "99"}, 1, "no version #99 in the history"},
      {{"redo"}, 1, "nothing to redo"},
  };
  const std::string before = t.ReadBytes(t.p.YearDataFile);
  for (const Case& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);

  // A running program holds the directory: undo waits its turn.
  DataLock held;
  std::string err;
  // While the lock is held, undo ends with status 1 and leaves the file as it was.
  ASSERT_TRUE(LockDataDirectory(t.dir.path, &held, &err)) << err;
  const CliRun r = Run({"undo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("another Ledgerwise"), std::string::npos) << r.err;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
}

TEST(HistoryCommand, ADirectoryWithoutHistoryHasNothingToListOrUndo) {
  TestProgram t;
  CliRun r = RunCli({"history", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "no changes kept yet\n");
  r = RunCli({"undo", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ledgerwise: no history in this directory yet\n");
  // Neither command may create the history folder just by looking for it.
  EXPECT_FALSE(t.Exists(kHistoryFolder));
}

TEST_F(HistoryCli, AVersionThatCannotBeReadBackIsShownByHistoryListedByCheckAndStopsUndo) {
  // The newest version of the year file, which the one before it is rebuilt from.
  std::filesystem::remove(t.dir.path + "/" + kHistoryFolder + "/3.1996BKL.DAT");
  // Stops before the system's own reason, which is checked in full only for undo below.
  const std::string gone = "the version of 1996BKL.DAT kept at #3 cannot be read: .ledgerwise-history/3.1996BKL.DAT: ";

  CliRun r = Run({"history"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The message goes into a regular expression, so its dots and number signs get a backslash
  // first.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("#3  " + kTime + "  1996BKL.DAT  what changed is not known: " +
                                                  std::regex_replace(gone, std::regex(R"([.#])"), R"(\$&)"))))
      << r.out;
  EXPECT_NE(r.out.find("#2  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PERSONAL.DAT  user name\n"), std::string::npos) << "the other file's history stands";
  EXPECT_NE(r.out.find("\nledgerwise undo stops at #3: " + gone), std::string::npos) << r.out;

  r = Run({"check"});
  EXPECT_EQ(r.status, 1);
  // Versions are rebuilt backwards from newer ones of the same file. #2 is of the settings, so #1
  // of the year file rests directly on #3 and is lost with it: one missing file gives two
  // findings.
  const std::vector<std::string> lines = {
      "history: " + gone,
      "history: the version of 1996BKL.DAT kept at #1 cannot be rebuilt: the version kept at #3 that it is "
      "rebuilt from cannot be read: .ledgerwise-history/3.1996BKL.DAT: "};
  for (const std::string& line : lines) EXPECT_NE(r.out.find("\n" + line), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; it cannot be put back\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n3 problems found\n"), std::string::npos) << r.out;
  EXPECT_EQ(Run({"check", "--year", "1997"}).err, "ledgerwise: no data of 1997 in " + t.dir.path + "\n");

  const std::string before = t.ReadBytes(t.p.YearDataFile);
  r = Run({"undo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ledgerwise: " + gone + "No such file or directory\n");
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
}

// An undo whose replace landed says so, with status 0, even when the
// history cannot be read again afterwards to describe the change: a user
// told "failed" would undo once more. The journal's reads fail from the
// nth on; the last n at which the file was put back is the read after the
// replace.
TEST_F(HistoryCli, AnUndoWhoseReplaceLandedSaysSoWhenTheHistoryCannotBeReadAfterwards) {
  // The leading wildcard stands for whatever directory the test was given.
  const std::string journal = "*/" + std::string(kHistoryFolder) + "/" + kHistoryJournal;
  const std::string done = t.ReadBytes(t.p.YearDataFile);
  long reads = 0;
  {
    // A fault set for the millionth read is never reached; it is there to count the journal reads
    // of one normal undo.
    FileFaults count({Failing(FileCallKind::kRead, EIO).On(journal).At(1000000)});
    ASSERT_EQ(Run({"undo"}).status, 0);
    reads = count.matched(0);
  }
  ASSERT_GT(reads, 1);
  const std::string undone = t.ReadBytes(t.p.YearDataFile);
  ASSERT_NE(undone, done);
  // Puts the file back to its state before the undo, so that the loop below starts from the same
  // bytes.
  ASSERT_EQ(Run({"redo"}).status, 0);
  ASSERT_EQ(t.ReadBytes(t.p.YearDataFile), done);

  bool landed_and_said = false;
  // Starts with only the last read failing and moves the first failure earlier each time. A failed
  // undo leaves the file alone, so the next round starts from the same state; the first undo that
  // lands ends the loop.
  for (long n = reads; n >= 1 && !landed_and_said; --n) {
    CliRun r;
    {
      // The inner block ends the faults before the file is read and judged.
      FileFaults faults({Failing(FileCallKind::kRead, EIO).On(journal).At(n).Onward()});
      r = Run({"undo"});
    }
    if (t.ReadBytes(t.p.YearDataFile) != undone) {
      // Not put back: a failure, said as one.
      EXPECT_NE(r.status, 0) << "read " << n << ": " << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 0) << "read " << n << ": the file was put back, yet: " << r.err;
    EXPECT_NE(r.out.find("undo: 1996BKL.DAT is as it was before change #3"), std::string::npos) << r.out;
    // The trouble with the history is still reported, as a warning on standard error beside the
    // success.
    EXPECT_NE(r.err.find("ledgerwise: warning: "), std::string::npos) << r.err;
    landed_and_said = true;
  }
  // Without this, the test would pass even if no round had reached the case it is about.
  EXPECT_TRUE(landed_and_said) << "no read after the replace failed";
}

// A replace whose directory cannot be flushed afterwards has happened, and
// the user is told that a crash may still undo it.
TEST_F(HistoryCli, AReplaceWhoseDirectoryCannotBeFlushedIsDoneAndSaysSo) {
  const std::string dir = t.dir.path;
  Program& p = t.p;
  // Drops anything left by the saves in SetUp, so the text checked below comes from this save.
  p.history_warning.clear();
  {
    // Names the directory itself and not a file in it, so the flush that fails is the one that
    // makes the new name last.
    FileFaults faults({Failing(FileCallKind::kFsync, EIO).On(dir).Onward()});
    SaveEntries(p, p.YearDataFile, {kFood});
  }
  // The new content is in place, one entry instead of two, although the flush failed.
  EXPECT_EQ(LoadEntries(p, p.YearDataFile).size(), 1u);
  EXPECT_NE(p.history_warning.find("its directory could not be flushed (Input/output error)"), std::string::npos)
      << p.history_warning;
}
