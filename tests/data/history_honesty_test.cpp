// The history says what it could not do: a folder that cannot keep versions
// is told (a box once per run on the screen, one warning line on the command
// line) while the writes go on; a write that fails leaves no event; the run
// date of a start is passed by undo; crafted event numbers stop sanely.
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

#include "core/notices.h"
#include "core/start_up.h"
#include "data/history/history.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "reliability/fault_injection.h"
#include "support/cli_run.h"
#include "support/ordinary_user.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");
const EntryRecord kFood = MakeEntry("03-10-96", "FD", -123400, "Groceries");

/// Categories, two entries and settings (reminders never) written directly.
void WriteYear(TestProgram& t, const std::string& lastRun = "03-15-1996") {
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent")});
  t.WriteEntries(t.p.YearDataFile, {kRent, kFood});
  SettingsRecord s = NewSettingsRecord(t.p);
  SetInt16(s.reminder_mode, kRemindNever);
  SetField(s.last_run, lastRun);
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

CliRun Cli(TestProgram& t, std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }

/// A change is made although no version can be kept, the program is told
/// why, and the command line says it in one warning line and `history` in
/// its error. Empty when all of that holds.
std::string ToldButDone(TestProgram& t, const std::string& why) {
  SaveEntries(t.p, t.p.YearDataFile, {kFood});
  if (t.ReadBytes(t.p.YearDataFile) != FileBytes({kFood})) return "the change was not made";
  if (t.p.history_warning.find(why) == std::string::npos ||
      t.p.history_warning.find("1996BKL.DAT") == std::string::npos)
    return "the warning: \"" + t.p.history_warning + "\"";
  const CliRun history = Cli(t, {"history"});
  if (history.status != 1 || history.err.find(why) == std::string::npos)
    return "history: status " + std::to_string(history.status) + ", " + history.out + history.err;
  t.WriteBytes("bank.csv", "01.03.1996,-5.00,bread\n");
  t.WriteBytes("bank.rules", "date 1 DD.MM.YYYY\namount 2\nnote 3\ndefault FD\n");
  const CliRun import = Cli(t, {"import", "csv", t.dir.path + "/bank.csv", "--year", "1996", "--rules",
                                t.dir.path + "/bank.rules"});
  if (import.status != 0) return "import failed: " + import.err;
  if (import.err.rfind("ledgerwise: warning: no earlier version of 1996BKL.DAT could be kept (", 0) != 0 ||
      import.err.find(why) == std::string::npos || LineCount(import.err) != 1)
    return "import said: " + import.err;
  return "";
}

}  // namespace

TEST(HistoryHonesty, AFolderThatCannotKeepVersionsIsToldAndTheWritesGoOn) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> plant;  // as the user who runs the program
    std::string why;
    bool as_ordinary_user;
  };
  const Case cases[] = {
      {"a link", [](const std::string& f) {
         fs::create_directory(f + ".elsewhere");
         fs::create_symlink(f + ".elsewhere", f);
       }, "is a symbolic link", false},
      {"a file", [](const std::string& f) { std::ofstream(f) << "x"; }, "is not a folder", false},
      {"mode 000", [](const std::string& f) {
         fs::create_directory(f);
         ::chmod(f.c_str(), 0);
       }, "cannot be opened (mode 000): Permission denied", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    WriteYear(t);
    if (c.as_ordinary_user) {
      EXPECT_EQ(AsOrdinaryUser(t.dir.path, GiveAway::kAllButHistoryFolder, [&] {
                  c.plant(Folder(t));
                  return ToldButDone(t, c.why);
                }),
                "");
    } else {
      c.plant(Folder(t));
      EXPECT_EQ(ToldButDone(t, c.why), "");
    }
  }

  // Another user's folder: made by the superuser, the program run by another.
  if (::geteuid() != 0) {
    std::printf("[ skipped  ] another user's history folder: needs the superuser to make one\n");
    return;
  }
  TestProgram t;
  WriteYear(t);
  fs::create_directory(Folder(t));
  ::chmod(Folder(t).c_str(), 0755);
  EXPECT_EQ(AsOrdinaryUser(t.dir.path, GiveAway::kAllButHistoryFolder,
                           [&] { return ToldButDone(t, "belongs to another user"); }),
            "");
}

TEST(HistoryHonesty, AFullDiskForTheVersionIsToldTheWriteGoesOnAndUndoStopsThere) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, {kRent, kFood, kFood});  // #1, kept
  // An in-place write copies the file as version #2: the copy finds the disk full.
  const pid_t pid = ::fork();
  if (pid == 0) {
    FaultInjector faults;
    std::string err;
    FileFault fault;
    fault.kind = FileFault::kCreate;
    fault.file = "2.1996BKL.DAT.tmp";
    fault.error = ENOSPC;
    if (!faults.Install(fault, &err)) ::_exit(2);
    t.p.EntryBuffer = kRent;
    WriteEntry(t.p, t.p.YearDataFile, 3);
    const bool told = t.p.history_warning.find("No space left on device") != std::string::npos;
    ::_exit(told && faults.injected() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no system call filter here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes({kRent, kFood, kRent}));
  const std::vector<HistoryEvent> events = Events(t.dir.path);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, HistoryKind::kLost);
  EXPECT_NE(events[1].reason.find("No space left on device"), std::string::npos) << events[1].reason;
  HistoryEvent made;
  std::string err;
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
  EXPECT_NE(err.find("cannot be undone"), std::string::npos) << err;
}

TEST(HistoryHonesty, TheScreenTellsALostVersionInABoxOncePerRun) {
  // At start-up: the settings' run date is the first write of the run.
  TestProgram t;
  WriteYear(t, "03-01-1996");
  fs::create_symlink("/nowhere", Folder(t));
  t.RecordScreens();
  t.Keys({'x'});
  ASSERT_TRUE(t.Run([&] { StartUp(t.p); }));
  ASSERT_EQ(t.screens.size(), 1u);
  const std::string box = DumpScreen(t.screens[0]);
  EXPECT_NE(box.find(" History "), std::string::npos) << box;
  EXPECT_NE(box.find("no earlier version of PERSONAL.DAT could be kept"), std::string::npos) << box;
  EXPECT_NE(box.find("is a symbolic link"), std::string::npos) << box;
  EXPECT_NE(box.find("The change itself was made. This is told once per run."), std::string::npos) << box;
  SaveEntries(t.p, t.p.YearDataFile, {kFood});  // lost too, but not told again
  TellHistoryWarning(t.p);
  EXPECT_EQ(t.screens.size(), 1u);

  // Later in the run: the main list tells it when the feature that met it returns.
  TestProgram u;
  WriteYear(u);
  u.WriteEntries(u.p.YearDataFile, {kFood, kRent});  // out of order: F5 rewrites the file
  fs::create_symlink("/nowhere", Folder(u));
  // Each key is given only when a screen waits for one: the re-sort's poll
  // for Esc finds none waiting, as when the user does not type ahead.
  const KeyCode script[] = {kKeyF5, 'x', kKeyEsc, 'y'};
  size_t given = 0;
  u.console.on_key_wait = [&](const TextScreen& s) {
    u.screens.push_back(s);
    if (u.console.keys.empty() && given < std::size(script)) u.console.keys.push_back(script[given++]);
  };
  ASSERT_TRUE(u.Run([&] { RunProgram(u.p); }));
  EXPECT_EQ(u.ReadBytes(u.p.YearDataFile), FileBytes({kRent, kFood}));
  int told = 0;
  for (const TextScreen& s : u.screens) told += DumpScreen(s).find(" History ") != std::string::npos;
  EXPECT_EQ(told, 1);
  ASSERT_GE(u.screens.size(), 3u);
  EXPECT_NE(DumpScreen(u.screens[1]).find("no earlier version of 1996BKL.DAT"), std::string::npos)
      << DumpScreen(u.screens[1]);
}

TEST(HistoryHonesty, AReplaceThatFailsLeavesNoEventForUndoToTakeBack) {
  TestProgram t;
  WriteYear(t);
  const std::string first = t.ReadBytes(t.p.YearDataFile);
  SaveEntries(t.p, t.p.YearDataFile, {kFood});  // #1
  // The temporary file cannot be made: a folder with something in it stands there.
  fs::create_directories(t.dir.path + "/" + kOrderTemp + "/in the way");
  EXPECT_THROW(SaveEntries(t.p, t.p.YearDataFile, {kRent}, kOrderTemp), FileError);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes({kFood}));
  ASSERT_EQ(Events(t.dir.path).size(), 1u);
  EXPECT_FALSE(fs::exists(Folder(t) + "/2.1996BKL.DAT"));
  EXPECT_TRUE(t.p.history_warning.empty());

  HistoryEvent made;
  std::string err;
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(made.ref, 1);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), first);

  // An event left by a program that died between keeping and replacing (its
  // version is still the live file) is not offered either.
  fs::remove_all(t.dir.path + "/" + kOrderTemp);
  std::vector<HistoryEvent> events = Events(t.dir.path);
  const long next = events.back().number + 1;
  ASSERT_EQ(::link(ResolvePath(t.dir.path, t.p.YearDataFile).c_str(),
                   (Folder(t) + "/" + std::to_string(next) + ".1996BKL.DAT").c_str()),
            0);
  std::ofstream(Folder(t) + "/" + kHistoryJournal, std::ios::app)
      << next << " 0 change 0 " << first.size() << " 1996BKL.DAT\n";
  events = Events(t.dir.path);
  EXPECT_EQ(events.back().number, next - 1);
  ASSERT_TRUE(RedoLastUndo(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes({kFood}));
}

TEST(HistoryHonesty, UndoAfterARestartPassesTheRunDateByAndHistoryMarksIt) {
  TestProgram t("03-15-1996");
  WriteYear(t, "03-14-1996");
  ASSERT_TRUE(t.Run([&] { StartUp(t.p); }));  // #1: the run date
  SaveEntries(t.p, t.p.YearDataFile, {kFood});  // #2: the user's change
  const std::string changed = t.ReadBytes(t.p.YearDataFile);
  TestProgram next("03-16-1996");
  next.p.data_dir = t.dir.path;
  SetDataYear(next.p, "1996");
  ASSERT_TRUE(next.Run([&] { StartUp(next.p); }));  // #3: the next start's run date

  std::vector<HistoryEvent> events = Events(t.dir.path);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, HistoryKind::kStartUp);
  EXPECT_EQ(events[2].kind, HistoryKind::kStartUp);
  EXPECT_EQ(NextUndo(events), 2);

  const CliRun listed = Cli(t, {"history"});
  EXPECT_NE(listed.out.find("PERSONAL.DAT  start-up: last run date  (a start's run date; undo passes it by)"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("ledgerwise undo takes back #2"), std::string::npos) << listed.out;

  const CliRun undo = Cli(t, {"undo"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.out.rfind("undo: 1996BKL.DAT is as it was before change #2 (#4)", 0), 0u) << undo.out;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes({kRent, kFood}));
  EXPECT_EQ(FieldText(next.p.settings.last_run), "03-16-1996");
  EXPECT_EQ(t.ReadBytes(kSettingsFile).substr(630), "03-16-1996");  // the date stays
  // A start after the undo leaves redo possible.
  TestProgram third("03-17-1996");
  third.p.data_dir = t.dir.path;
  SetDataYear(third.p, "1996");
  ASSERT_TRUE(third.Run([&] { StartUp(third.p); }));
  ASSERT_EQ(Cli(t, {"redo"}).status, 0);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), changed);
  const CliRun nothing = Cli(t, {"undo", "--to", "1"});
  EXPECT_EQ(nothing.status, 0) << nothing.err;  // a run date can still be put back on purpose
}

TEST(HistoryHonesty, CraftedEventNumbersNeitherOverflowNorGoOnPastTheBound) {
  TestProgram t;
  WriteYear(t);
  fs::create_directory(Folder(t));
  const std::string journal = Folder(t) + "/" + kHistoryJournal;
  std::ofstream(journal) << "9223372036854775807 0 change 0 -1 1996BKL.DAT\n"
                         << "99999999999999999999 0 change 0 -1 1996BKL.DAT\n"
                         << "5 9223372036854775807 lost 0 -1 1996BKL.DAT crafted\n";
  std::vector<HistoryEvent> events = Events(t.dir.path);
  ASSERT_EQ(events.size(), 1u);  // only the line numbered within the bound
  EXPECT_EQ(events[0].number, 5);
  const CliRun listed = Cli(t, {"history"});
  EXPECT_EQ(listed.status, 0) << listed.err;  // a time beyond the calendar is shown as unknown
  SaveEntries(t.p, t.p.YearDataFile, {kFood});
  events = Events(t.dir.path);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].number, 6);

  // A history at the last number keeps no more versions and says so.
  std::ofstream(journal) << kMaxEventNumber << " 0 change 0 -1 1996BKL.DAT\n";
  SaveEntries(t.p, t.p.YearDataFile, {kRent});
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), FileBytes({kRent}));
  EXPECT_NE(t.p.history_warning.find("the event numbers are used up"), std::string::npos)
      << t.p.history_warning;
  EXPECT_EQ(Events(t.dir.path).size(), 1u);
  HistoryEvent made;
  std::string err;
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
}
