// The history cannot be turned against the user: no event number used
// twice, no damaged version put back, no change that never happened left in
// it, new files kept as their absence, hard links and read-only files
// handled as the screen handles them, and no change pushed out of reach by
// undo and redo themselves.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "data/history/history.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "support/cli_run.h"
#include "support/ordinary_user.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");
const EntryRecord kFood = MakeEntry("03-10-96", "FD", -123400, "Groceries");

/// The year's entries after change k: two entries, the second one's note
/// telling k, so that every version has the same length.
std::vector<EntryRecord> State(int k) {
  // State(3), for example, has the amount -400 and the note "state 3". Version #n of a run of
  // saves that starts at #1 is therefore State(n - 1).
  return {kRent, MakeEntry("03-10-96", "FD", -100 * (k + 1), "state " + std::to_string(k))};
}

/// Categories, the entries of state 0 and settings (reminders never).
void WriteYear(TestProgram& t) {
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent")});
  t.WriteEntries(t.p.YearDataFile, State(0));
  SettingsRecord s = NewSettingsRecord(t.p);
  // StartUp is run further down with no keys queued, so the settings must not give it a reminder
  // to wait on.
  SetInt16(s.reminder_mode, kRemindNever);
  SetField(s.last_run, "03-15-1996");
  t.WriteBytes(kSettingsFile, std::string(reinterpret_cast<const char*>(&s), sizeof s));
  ReadSettings(t.p);
  ApplySettings(t.p);
}

std::vector<HistoryEvent> Events(const std::string& dir) {
  std::vector<HistoryEvent> events;
  std::string err;
  EXPECT_TRUE(ReadHistory(dir, &events, &err)) << err;
  return events;
}

std::string Folder(const TestProgram& t) { return t.dir.path + "/" + kHistoryFolder; }

// Takes an absolute path, hence the root as the folder. The result of the read is dropped, so a
// file that could not be read is not told apart from an empty one.
std::string ReadPath(const std::string& path) {
  std::string bytes;
  ReadFileIfExists("/", path, &bytes);
  return bytes;
}

// Empties and refills the existing file instead of replacing it, so every hard link to it sees the
// new bytes. The test with a second name depends on that.
void WritePath(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

CliRun Cli(TestProgram& t, std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }

}  // namespace

TEST(HistoryTrust, AJournalThatLostItsNewestLineNeverHasANumberUsedTwice) {
  TestProgram t;
  WriteYear(t);
  for (int k = 1; k <= 3; ++k) SaveEntries(t.p, t.p.YearDataFile, State(k));  // #1..#3
  // A restored backup of the journal: the line of #3 is gone, its version stays.
  const std::string journal = Folder(t) + "/" + kHistoryJournal;
  std::string lines = ReadPath(journal);
  // The search starts before the final newline, so it finds the end of the line before the last.
  // For "a\nb\n" it starts at 2, finds 1 and erases from 2, which leaves "a\n".
  lines.erase(lines.rfind('\n', lines.size() - 2) + 1);
  WritePath(journal, lines);
  const std::string kept3 = ReadPath(Folder(t) + "/3.1996BKL.DAT");

  // The journal now ends at #2, so counting from it alone would give 3 again. That would overwrite
  // the stored version of #3, which the patch of #2 needs to be rebuilt.
  SaveEntries(t.p, t.p.YearDataFile, State(4));
  const std::vector<HistoryEvent> events = Events(t.dir.path);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events.back().number, 4) << "above the version left in the folder";
  EXPECT_EQ(CheckHistory(t.dir.path), std::vector<std::string>{});
  std::string bytes, err;
  ASSERT_TRUE(ReadVersion(t.dir.path, events.back(), &bytes, &err)) << err;
  // Version #4 is the file as this last save found it, which is State(3).
  EXPECT_EQ(bytes, FileBytes(State(3)));
  // Every older version still rebuilds from the newest.
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(ReadVersion(t.dir.path, events[i], &bytes, &err)) << err;
    EXPECT_EQ(bytes, FileBytes(State(static_cast<int>(i))));
  }
  EXPECT_EQ(ReadPath(Folder(t) + "/3.1996BKL.DAT"), kept3) << "the older patch is made against it";
}

TEST(HistoryTrust, EveryKindOfDamageToAKeptVersionIsRefusedByUndoAndNamedByCheck) {
  // The versions after three changes and one undo (#4 of #3): #4 the undo's
  // own version (whole, for redo), #3 and #2 patches, #1 a patch.
  struct Target {
    const char* what;
    long number;   // the event whose version is damaged
    bool patch;    // stored as a patch
    std::function<bool(const std::string& dir, HistoryEvent*, std::string*)> run;
  };
  const Target targets[] = {
      {"redo of the undo, whole", 4, false,
       [](const std::string& dir, HistoryEvent* m, std::string* e) { return RedoLastUndo(dir, m, e); }},
      {"undo of a change, a patch", 2, true,
       [](const std::string& dir, HistoryEvent* m, std::string* e) { return UndoLastChange(dir, m, e); }},
      {"undo --to, a patch", 1, true,
       [](const std::string& dir, HistoryEvent* m, std::string* e) { return RestoreVersion(dir, 1, m, e); }},
  };
  struct Harm {
    const char* what;
    std::function<void(const std::string& file, const std::string& other)> apply;  // other: a version of the same kind
  };
  // Zeroing and flipping keep the length, so a check of the size alone would miss them. Swapping
  // puts a file that is well formed in itself under the wrong number, so it is not enough that a
  // patch can be read.
  const Harm harms[] = {
      {"zeroed", [](const std::string& f, const std::string&) { WritePath(f, std::string(ReadPath(f).size(), '\0')); }},
      {"one byte flipped",
       [](const std::string& f, const std::string&) {
         std::string b = ReadPath(f);
         b[b.size() / 2] ^= 0x01;
         WritePath(f, b);
       }},
      {"cut", [](const std::string& f, const std::string&) { fs::resize_file(f, fs::file_size(f) - 1); }},
      {"missing", [](const std::string& f, const std::string&) { fs::remove(f); }},
      {"swapped",
       [](const std::string& f, const std::string& other) {
         const std::string a = ReadPath(f);
         WritePath(f, ReadPath(other));
         WritePath(other, a);
       }},
  };
  for (const Target& target : targets) {
    for (const Harm& harm : harms) {
      SCOPED_TRACE(std::string(target.what) + ", " + harm.what);
      TestProgram t;
      WriteYear(t);
      for (int k = 1; k <= 3; ++k) SaveEntries(t.p, t.p.YearDataFile, State(k));
      HistoryEvent made;
      std::string err;
      // The live file is now State(2). Versions #1 to #4 hold State(0), State(1), State(2) and
      // State(3). With #3 undone, the next undo turns to #2 and redo needs #4, which is why the
      // targets name those numbers.
      ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
      ASSERT_EQ(made.number, 4);
      const std::string name = Folder(t) + "/" + std::to_string(target.number) + ".1996BKL.DAT" +
                               (target.patch ? ".patch" : "");
      // Makes sure the version is stored in the form the table says, so that the harm falls on a
      // file the history really uses.
      ASSERT_TRUE(fs::exists(name));
      // The other version of the same kind: for a whole one, the live file's
      // copy stands in (the same length, other bytes).
      const std::string other = target.patch ? Folder(t) + "/3.1996BKL.DAT.patch" : t.dir.path + "/copy";
      if (!target.patch) fs::copy_file(t.dir.path + "/1996BKL.DAT", other);
      harm.apply(name, other);
      // Taken after the harm and before the attempt, so that the comparison below shows only what
      // the refused operation itself did.
      const std::string live = t.ReadBytes(t.p.YearDataFile);

      EXPECT_FALSE(target.run(t.dir.path, &made, &err));
      EXPECT_NE(err.find("kept at #" + std::to_string(target.number)), std::string::npos) << err;
      // The path is searched without .patch at its end, so the same text fits a whole version and
      // a patch.
      EXPECT_NE(err.find(std::string(kHistoryFolder) + "/" + std::to_string(target.number) + ".1996BKL.DAT"),
                std::string::npos)
          << err;
      EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), live) << "the live file stays as it is";
      const std::vector<std::string> findings = CheckHistory(t.dir.path);
      bool named = false;
      // Harm to one version also breaks the older ones rebuilt from it, so there can be several
      // findings and the target may be any of them. The space after the number keeps #1 from
      // matching #10.
      for (const std::string& f : findings) named = named || f.find("kept at #" + std::to_string(target.number) + " ") != std::string::npos;
      EXPECT_TRUE(named) << ::testing::PrintToString(findings);
    }
  }
}

TEST(HistoryTrust, ACopyNeverPutBackWhenItsBytesAreNotTheOnesKept) {
  // A version kept whole whose length is right but whose bytes were
  // overwritten: the message names the file and says why.
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, State(1));
  const std::string version = Folder(t) + "/1.1996BKL.DAT";
  WritePath(version, std::string(fs::file_size(version), '\0'));
  HistoryEvent made;
  std::string err;
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
  EXPECT_EQ(err, "the version of 1996BKL.DAT kept at #1 is damaged (.ledgerwise-history/1.1996BKL.DAT: its "
                 "bytes are not the ones kept: their SHA-256 differs from the journal's)");
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(1)));
  const CliRun check = Cli(t, {"check"});
  EXPECT_EQ(check.status, 1);
  // err still holds the undo's message, so this also proves that check gives the same reason in
  // the same words.
  EXPECT_NE(check.out.find("history: " + err + "; it cannot be put back"), std::string::npos) << check.out;
}

TEST(HistoryTrust, AWriteInPlaceThatNeverHappenedLeavesNoChangeBehind) {
  // As after a kill between keeping the version and writing in place: the
  // version is there and noted, the file still as it was.
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, State(1));  // #1
  const std::string before = t.ReadBytes(t.p.YearDataFile);
  t.p.EntryBuffer = MakeEntry("03-11-96", "FD", -1, "in place");
  WriteEntry(t.p, t.p.YearDataFile, 2);  // #2, in place
  // Shows that the write in place was listed as a change at first, so the drop to one event below
  // comes from the file's bytes alone.
  ASSERT_EQ(Events(t.dir.path).size(), 2u);
  // The live file now equals the version kept for #2. An event with no difference between the two
  // is left out of the list, and undo passes it over.
  t.WriteBytes(t.p.YearDataFile, before);  // the write in place undone by the "kill"

  const std::vector<HistoryEvent> events = Events(t.dir.path);
  ASSERT_EQ(events.size(), 1u) << "no change \"#2 ... no difference\"";
  HistoryEvent made;
  std::string err;
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(made.ref, 1) << "the first undo takes back a change that happened";
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(0)));
}

TEST(HistoryTrust, AFileThatImportCreatesIsAChangeThatUndoRemovesAndRedoBringsBack) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, State(1));  // #1, an earlier change of another file
  // The date lies in 1997, a year with no files here, so import has to create both an entry file
  // and a category file. Each creation is an event of its own, which is why two undos follow.
  t.WriteBytes("bank.csv", "01.03.1997,-5.00,bread\n");
  t.WriteBytes("bank.rules", "date 1 DD.MM.YYYY\namount 2\nnote 3\ndefault FD\n");
  const CliRun import = Cli(t, {"import", "csv", t.dir.path + "/bank.csv", "--rules", t.dir.path + "/bank.rules"});
  ASSERT_EQ(import.status, 0) << import.err;
  ASSERT_TRUE(t.Exists("1997BKL.DAT") && t.Exists("1997CATS.DAT"));
  const std::string entries = t.ReadBytes("1997BKL.DAT"), categories = t.ReadBytes("1997CATS.DAT");

  const CliRun listed = Cli(t, {"history"});
  EXPECT_NE(listed.out.find("1997BKL.DAT  created: "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("1997CATS.DAT  created: "), std::string::npos) << listed.out;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Cli(t, {"undo"}).status, 0);
  // A file that was created had no bytes before, so taking the change back means removing it.
  // Leaving an empty file behind would not be the earlier state.
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
  EXPECT_FALSE(t.Exists("1997CATS.DAT"));
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(1))) << "the earlier change is not undone";
  // The kept absence of a file has no stored bytes, and check must not take that for a missing
  // version.
  EXPECT_EQ(CheckHistory(t.dir.path), std::vector<std::string>{});
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Cli(t, {"redo"}).status, 0);
  EXPECT_EQ(t.ReadBytes("1997BKL.DAT"), entries);
  EXPECT_EQ(t.ReadBytes("1997CATS.DAT"), categories);
  // The next undos again remove them, then take back the earlier change.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Cli(t, {"undo"}).status, 0);
  // After the redo the two creations are open to undo again, so the first two undos remove the
  // files and only the third reaches #1.
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(0)));
}

TEST(HistoryTrust, AYearFileWithAnotherNameIsCopiedSoAnEditThroughThatNameLeavesTheVersion) {
  TestProgram t;
  WriteYear(t);
  const std::string other = t.dir.path + "/elsewhere.dat";
  fs::permissions(t.dir.path + "/1996BKL.DAT", fs::perms::owner_read | fs::perms::owner_write);  // private
  // Both names now lead to the same file on disk. Keeping that file itself as the version would
  // let a write through the other name change the history.
  fs::create_hard_link(t.dir.path + "/1996BKL.DAT", other);
  SaveEntries(t.p, t.p.YearDataFile, State(1));  // replaced by a rename: the other name keeps state 0
  struct stat version, linked;
  ASSERT_EQ(::stat((Folder(t) + "/1.1996BKL.DAT").c_str(), &version), 0);
  ASSERT_EQ(::stat(other.c_str(), &linked), 0);
  // Different inode numbers on the same file system show that the version is a copy and not a
  // third name for the linked file.
  EXPECT_NE(version.st_ino, linked.st_ino);
  // Written into the linked file itself. Had the version shared it, these bytes would replace
  // State(0) and the undo below could not succeed.
  WritePath(other, "edited through the other name");
  HistoryEvent made;
  std::string err;
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(0)));
}

TEST(HistoryTrust, AReadOnlyYearFileIsRefusedByImportAndUndoWithTheReason) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, State(1));
  t.WriteBytes("bank.csv", "01.03.1996,-5.00,bread\n");
  t.WriteBytes("bank.rules", "date 1 DD.MM.YYYY\namount 2\nnote 3\ndefault FD\n");
  fs::permissions(t.dir.path + "/1996BKL.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string dir = t.dir.path;
  // Permission bits do not hold root back, so the commands run as an ordinary user who is given
  // the directory. The function reports through its return value: a text describing the failure,
  // or an empty string when everything went as expected, checked once outside.
  const std::string failed = AsOrdinaryUser(dir, GiveAway::kEverything, [&]() -> std::string {
    FixedClock clock("03-15-1996");
    const CliRun import = RunCli({"import", "csv", dir + "/bank.csv", "--year", "1996", "--rules",
                                  dir + "/bank.rules", "--dir", dir},
                                 clock);
    if (import.status == 0 || import.err.find("1996BKL.DAT: Permission denied") == std::string::npos)
      return "import: status " + std::to_string(import.status) + ": " + import.out + import.err;
    const CliRun undo = RunCli({"undo", "--dir", dir}, clock);
    if (undo.status == 0 || undo.err.find("1996BKL.DAT: Permission denied; nothing was changed") == std::string::npos)
      return "undo: status " + std::to_string(undo.status) + ": " + undo.out + undo.err;
    std::vector<HistoryEvent> events;
    std::string err;
    // Only the first save may be listed. A refused import or undo that had already noted its
    // version would leave a second event behind.
    if (!ReadHistory(dir, &events, &err) || events.size() != 1) return "the history changed: " + err;
    return "";
  });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(1)));
}

TEST(HistoryTrust, TheWholeCopiesThatAKillLeftBehindAreRemovedAtTheNextStart) {
  TestProgram t;
  WriteYear(t);
  // Both temporary files are put in place by hand, as an interrupted run would leave them, and
  // hold full copies of the entries.
  t.WriteBytes(kUndoTemp, FileBytes(State(0)));
  t.WriteBytes(kOrderTemp, FileBytes(State(0)));
  ASSERT_TRUE(t.Run([&] { StartUp(t.p); }));
  EXPECT_FALSE(t.Exists(kUndoTemp));
  EXPECT_FALSE(t.Exists(kOrderTemp));
}

TEST(HistoryTrust, RoundsOfUndoAndRedoPushNoChangeOutOfReach) {
  TestProgram t;
  WriteYear(t);
  SetField(t.p.settings.user_name, "Ada");
  WriteSettings(t.p);  // #1, a change of another file
  // These are 100 saves, #2 to #101, which is exactly the limit for one file, so no change has
  // been cut off yet.
  for (int k = 1; k <= kMaxVersionsPerFile; ++k) SaveEntries(t.p, t.p.YearDataFile, State(k));  // #2..#101
  HistoryEvent made;
  std::string err;
  // The 50 rounds add 100 further events for the year file. If those counted against the limit
  // like changes do, they would push out all 100 saves.
  for (int round = 0; round < 50; ++round) {
    ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
    ASSERT_TRUE(RedoLastUndo(t.dir.path, &made, &err)) << err;
  }
  std::vector<HistoryEvent> events = Events(t.dir.path);
  long changes = 0;
  for (const HistoryEvent& e : events) changes += e.kind == HistoryKind::kChange;
  // The 100 saves and the one settings change.
  EXPECT_EQ(changes, kMaxVersionsPerFile + 1) << "every change still listed";
  EXPECT_EQ(CheckHistory(t.dir.path), std::vector<std::string>{});
  // Every change of the year is taken back in turn, then the other file's.
  for (int k = kMaxVersionsPerFile; k-- > 0;) {
    ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
    ASSERT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(k))) << k;
  }
  // The 100 undos above used up the year's changes, so this one must reach the settings change
  // made before them.
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(made.ref, 1);
}

TEST(HistoryTrust, WhereTheLimitCutsTheChainUndoStopsAndSaysSo) {
  TestProgram t;
  WriteYear(t);
  SetField(t.p.settings.user_name, "Ada");
  WriteSettings(t.p);  // #1, a change of another file, older than the cut
  // These are 101 saves, one above the limit, so the version of #2 is dropped while those of #3 to
  // #102 stay.
  for (int k = 1; k <= kMaxVersionsPerFile + 1; ++k) SaveEntries(t.p, t.p.YearDataFile, State(k));  // #2..#102
  const std::string settings = t.ReadBytes(kSettingsFile);
  HistoryEvent made;
  std::string err;
  // Here k runs from 100 down to 1, which makes 100 undos, of #102 down to #3. State(0) is out of
  // reach because only the version of #2 held it.
  for (int k = kMaxVersionsPerFile + 1; k-- > 1;) {
    ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
    ASSERT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes(State(k))) << k;
  }
  // The settings change #1 could still be taken back by itself, but it is older than the lost #2.
  // Undoing it would break the order of changes, so undo stops here.
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
  EXPECT_NE(err.find("change #2 of 1996BKL.DAT"), std::string::npos) << err;
  EXPECT_NE(err.find("the history keeps the last 100 changes of each file"), std::string::npos) << err;
  EXPECT_EQ(t.ReadBytes(kSettingsFile), settings) << "undo does not skip to another file";
  const CliRun listed = Cli(t, {"history", "--limit", "1"});
  // The limit cuts the list to one event, yet the notice about where undo stops must still be
  // printed.
  EXPECT_NE(listed.out.find("ledgerwise undo stops at #2"), std::string::npos) << listed.out;
}
