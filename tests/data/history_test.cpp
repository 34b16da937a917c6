/*
 * Makes changes through the program's own write functions and screens, then checks what the
 * history folder keeps of them and whether undo, redo and restore bring back the exact bytes. The
 * starting files are written directly, without history, so the first change a test makes is event
 * #1. Snapshots of the data files taken around the changes serve as the expected states. Version
 * #n holds the bytes from before change #n, which is why the expected state often has an index one
 * lower than the event. Later tests look at how versions are stored, whole or as patches, and
 * damage them by hand.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "categories/category_maintenance.h"
#include "data/history/history.h"
#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "entries/ordering_screens.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "support/scoped_env.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

// Listed with the newest date first, the order in which WriteYear stores them. The resort case
// stores the reverse, so that sorting has something to change.
const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");
const EntryRecord kFood = MakeEntry("03-10-96", "FD", -123400, "Groceries");
const EntryRecord kPay = MakeEntry("02-01-96", "SA", 15000000, "Salary");

// Gives only the permission bits, or -1 when the path cannot be examined, so a missing file fails
// a comparison with 0700 or 0600 instead of matching by chance.
int Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// A history that cannot be read is reported here but does not end the test; callers that index the
// list therefore assert its size first. A directory without a history gives an empty list and no
// failure.
std::vector<HistoryEvent> Events(TestProgram& t) {
  std::vector<HistoryEvent> events;
  std::string err;
  EXPECT_TRUE(ReadHistory(t.dir.path, &events, &err)) << err;
  return events;
}

/// The three data files of the year 1996 as they are now.
std::map<std::string, std::string> Files(TestProgram& t) {
  std::map<std::string, std::string> files;
  // A missing file gets a marker text instead of being left out, so two snapshots have the same
  // three keys and a file that vanished shows up as a difference.
  for (const std::string& name : {t.p.YearDataFile, t.p.YearCategoryFile, std::string(kSettingsFile)})
    files[name] = t.Exists(name) ? t.ReadBytes(name) : "(missing)";
  return files;
}

/// Categories, three entries and settings written directly (no history).
void WriteYear(TestProgram& t) {
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent"),
                                           MakeCategory("SA", "Salary")});
  t.WriteEntries(t.p.YearDataFile, {kRent, kFood, kPay});
  // The record goes to disk as raw bytes and is then read back and applied, so memory and file
  // agree. A WriteSettings with nothing changed in between then writes the bytes already there.
  const SettingsRecord s = NewSettingsRecord(t.p);
  t.WriteBytes(kSettingsFile, std::string(reinterpret_cast<const char*>(&s), sizeof s));
  ReadSettings(t.p);
  ApplySettings(t.p);
}

// Writes the whole settings record for one changed field, so a call with a new name makes one
// event. Repeating the present name would write equal bytes and keep nothing.
void SetUserName(TestProgram& t, const std::string& name) {
  SetField(t.p.settings.user_name, name);
  WriteSettings(t.p);
}

}  // namespace

TEST(History, KeepsOnlyTheYearFilesAndTheSettings) {
  // The second column is the name the history uses for the file, or empty when it keeps none.
  // Lower case comes back as upper case; a folder in front, a missing year or a further suffix
  // rules the name out.
  const std::pair<const char*, const char*> cases[] = {
      {"1996BKL.DAT", "1996BKL.DAT"}, {"1996cats.dat", "1996CATS.DAT"},
      {"personal.DAT", "PERSONAL.DAT"}, {"temp.$$$", ""}, {"tempcats.$$$", ""},
      {"tempsort.$$$", ""}, {"C:\\TMPtempcats.$$$", ""}, {"sub/1996BKL.DAT", ""},
      {"BKL.DAT", ""}, {"1996BKL.DAT.bak", ""}, {"standard.mcr", ""},
  };
  for (const auto& [name, kept] : cases) EXPECT_EQ(HistoryName(name), kept) << name;

  // A scratch category list written record by record leaves no history.
  TestProgram t;
  t.p.CategoryBuffer = MakeCategory("FD", "Food");
  WriteCategory(t.p, kReportCategories, 1);
  // Looking for the folder, not for events, also catches a write that made the folder and then
  // noted nothing in it.
  EXPECT_FALSE(t.Exists(kHistoryFolder));
}

TEST(History, KeepsThePreviousBytesPrivatelyBeforeEachKindOfWrite) {
  TestProgram t;
  WriteYear(t);
  const auto before = Files(t);

  // The three writes go to three different files, so each kept version must equal that file's
  // bytes in the one snapshot taken before them all.
  SaveEntries(t.p, t.p.YearDataFile, {kFood});                    // whole-file replace
  t.p.CategoryBuffer = MakeCategory("GR", "Grocer");
  WriteCategory(t.p, t.p.YearCategoryFile, 2);                    // in place
  SetUserName(t, "Ada");                                          // the settings record

  const std::string folder = t.dir.path + "/" + kHistoryFolder;
  // 0700 here and 0600 on the versions below leave group and others no access to the folder or to
  // the stored copies.
  EXPECT_EQ(Mode(folder), 0700);
  const std::vector<HistoryEvent> events = Events(t);
  ASSERT_EQ(events.size(), 3u);
  const std::string files[] = {t.p.YearDataFile, t.p.YearCategoryFile, kSettingsFile};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(events[i].number, static_cast<long>(i + 1));
    EXPECT_EQ(events[i].kind, HistoryKind::kChange);
    EXPECT_EQ(events[i].file, files[i]);
    std::string bytes, err;
    ASSERT_TRUE(ReadVersion(t.dir.path, events[i], &bytes, &err)) << err;
    EXPECT_EQ(bytes, before.at(files[i]));
    // Each file has one version so far, stored whole under its number and name, such as
    // 1.1996BKL.DAT.
    EXPECT_EQ(Mode(folder + "/" + std::to_string(i + 1) + "." + files[i]), 0600);
  }
  // The replaced year file's version is its old file itself, untouched by later writes.
  t.p.EntryBuffer = kPay;
  // The year file now holds a single record, and this overwrites it in place. If version #1 were
  // still the same file as the live one, the bytes read back below would change with it.
  WriteEntry(t.p, t.p.YearDataFile, 1);
  std::string bytes, err;
  ASSERT_TRUE(ReadVersion(t.dir.path, events[0], &bytes, &err)) << err;
  EXPECT_EQ(bytes, before.at(t.p.YearDataFile));
}

TEST(History, WritesThatChangeNothingKeepNothing) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, {kRent, kFood, kPay});  // the same records again
  t.p.EntryBuffer = kFood;
  // Positions count from 1, so entry 2 is kFood and this in-place write puts back the bytes
  // already there.
  WriteEntry(t.p, t.p.YearDataFile, 2);
  WriteSettings(t.p);
  SortCategories(t.p);  // already in order
  EXPECT_TRUE(Events(t).empty());

  // Back and forth: each real change is kept once.
  SaveEntries(t.p, t.p.YearDataFile, {kFood});
  // This brings back the original bytes, yet it is a change: a write is compared with the file as
  // it stands, not with older versions. That makes two events.
  SaveEntries(t.p, t.p.YearDataFile, {kRent, kFood, kPay});
  EXPECT_EQ(Events(t).size(), 2u);
}

TEST(History, KeepsTheLastHundredVersionsOfEachFile) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, {kFood});
  // With a limit of 100 this makes 105 settings changes, numbered 2 to 106 after the year file's
  // #1. The newest 100 are 7 to 106, so versions 2 to 6 have to go.
  for (int i = 0; i < kMaxVersionsPerFile + 5; ++i) SetUserName(t, "user " + std::to_string(i));

  const std::vector<HistoryEvent> events = Events(t);
  long settings = 0;
  // A negative size means that no bytes are stored for the event. The mark left at #6 is such an
  // event and must not count as a version.
  for (const HistoryEvent& e : events) settings += e.file == kSettingsFile && e.size >= 0;
  EXPECT_EQ(settings, kMaxVersionsPerFile);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().file, t.p.YearDataFile) << "another file's versions are not pruned";
  // The newest change whose version went stays as a mark where undo stops.
  EXPECT_EQ(events[1].number, 6);
  EXPECT_EQ(events[1].kind, HistoryKind::kLost);
  EXPECT_EQ(events[2].number, 7) << "the oldest five settings versions went";
  EXPECT_FALSE(fs::exists(t.dir.path + "/" + kHistoryFolder + "/2." + kSettingsFile));
  // Expected are the 100 settings versions and the year file's one. The mark at #6 lives in the
  // journal alone and has no file of its own.
  size_t kept = 0;
  for (const auto& f : fs::directory_iterator(t.dir.path + "/" + kHistoryFolder))
    kept += f.path().filename() != kHistoryJournal;
  EXPECT_EQ(kept, static_cast<size_t>(kMaxVersionsPerFile + 1));
}

TEST(History, AVersionThatCannotBeKeptLetsTheWriteGoOnAndStopsUndoThere) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, {kFood, kPay});  // #1, kept
  // Something stands where version #2 is to be written.
  fs::create_directory(t.dir.path + "/" + kHistoryFolder + "/2.1996BKL.DAT.tmp");
  // A directory cannot be opened for writing as a file, not even by root, so keeping the version
  // fails here whichever user runs the test.
  SaveEntries(t.p, t.p.YearDataFile, {kPay});
  // An entry record takes 58 bytes, so equality with the raw record shows that the file holds kPay
  // and nothing else.
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), std::string(reinterpret_cast<const char*>(&kPay), 58));

  const std::vector<HistoryEvent> events = Events(t);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, HistoryKind::kLost);
  EXPECT_FALSE(events[1].reason.empty());
  HistoryEvent made;
  std::string err;
  // Passing over the lost #2 to take back #1 would put back a state two changes old. Undo has to
  // refuse instead and leave the live file alone, which is checked below.
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
  EXPECT_NE(err.find("cannot be undone"), std::string::npos) << err;
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), std::string(reinterpret_cast<const char*>(&kPay), 58));

  // With no history folder to be had at all, the writes still go on.
  TestProgram u;
  WriteYear(u);
  // A plain file under the folder's name means that neither the folder nor anything inside it can
  // be created.
  u.WriteBytes(kHistoryFolder, "a file, not a folder");
  SaveEntries(u.p, u.p.YearDataFile, {kPay});
  SetUserName(u, "Ada");
  EXPECT_EQ(u.ReadBytes(u.p.YearDataFile).size(), 58u);
  EXPECT_EQ(FieldText(u.p.settings.user_name).substr(0, 3), "Ada");
}

TEST(History, TheBackupCopiesTheDataFilesButNotTheHistory) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, {kFood});
  SetUserName(t, "Ada");
  ASSERT_TRUE(fs::is_directory(t.dir.path + "/" + kHistoryFolder));
  ScopedTempDir drive;
  // Maps drive b: to the second temporary directory. Being declared after it, the variable is
  // restored before that directory is removed.
  ScopedEnv b{"LEDGERWISE_DRIVE_B", drive.path.c_str()};
  bool ok = false;
  const std::string out = RunDosCommand(t.dir.path, "copy *.dat b:", &ok);
  EXPECT_TRUE(ok) << out;
  std::vector<std::string> copied;
  for (const auto& f : fs::directory_iterator(drive.path)) copied.push_back(f.path().filename());
  // A directory iterator gives names in no fixed order, so they are sorted before the comparison.
  std::sort(copied.begin(), copied.end());
  // The exact list matters: a stored version such as 1.1996BKL.DAT also ends in .DAT and would
  // show up here if the copy went into the history folder.
  EXPECT_EQ(copied, (std::vector<std::string>{"1996BKL.DAT", "1996CATS.DAT", "PERSONAL.DAT"}));
}

namespace {

/// A kind of change made through the program's own screens and operations.
struct ChangeCase {
  const char* what;
  int changes;  // the writes of the operation, each one step of undo
  // Null when the files from WriteYear will do. It runs before the first snapshot and must leave
  // no history, or the count of events would be off.
  std::function<void(TestProgram&)> prepare;  // files as the change needs them, written directly
  // An ASSERT that fails in here leaves only this function; the test itself goes on to its next
  // check.
  std::function<void(TestProgram&)> run;
};

std::vector<ChangeCase> ChangeCases() {
  return {
      {"insert", 1, nullptr, [](TestProgram& t) {
         // The date lies between those of kFood and kRent, so the record belongs in the middle and
         // the ones behind it have to move.
         t.p.EntryBuffer = MakeEntry("03-11-96", "FD", -990000, "Shoes");
         ASSERT_TRUE(InsertInOrder(t.p));
       }},
      {"delete", 1, nullptr, [](TestProgram& t) {
         t.Keys({'y'});
         ASSERT_TRUE(t.Run([&] { DeleteEntry(t.p, 2); }));
       }},
      {"edit save", 1, nullptr, [](TestProgram& t) {
         // The keys type 12.50 into one field and end with F2. Only the save writes the file, so
         // the edit is one step of undo however many keys it took.
         t.Keys({kKeyDown, kKeyDown, kKeyEnter, '1', '2', '.', '5', '0', kKeyEnter, kKeyF2});
         ASSERT_TRUE(t.Run([&] { EditEntry(t.p, 2); }));
       }},
      {"resort", 1, [](TestProgram& t) { t.WriteEntries(t.p.YearDataFile, {kPay, kFood, kRent}); },
       [](TestProgram& t) { ASSERT_TRUE(t.Run([&] { ResortEntries(t.p); })); }},
      {"recode", 3, nullptr, [](TestProgram& t) {  // the category in place, its entries, the category sort
         // The recoded category is the first, Food, so kFood has to follow it. The new code sorts
         // after RE and SA, which moves the category to the end; if its place stayed the same, the
         // sort would write nothing new and only two changes would be kept.
         t.Keys({kKeyEnter});
         t.Type("Groceries");
         t.Keys({kKeyEnter, 'z', 'z', kKeyEnter});
         ASSERT_TRUE(t.Run([&] { EditCategory(t.p); }));
       }},
      {"remove category", 2, nullptr, [](TestProgram& t) {  // the category, then its entries
         // The category removed is the first, Food. kFood carries its code, which is what brings
         // about the second write.
         t.Keys({kKeyEnter, 'y', 'y'});
         ASSERT_TRUE(t.Run([&] { RemoveCategory(t.p); }));
       }},
      {"add category", 2, nullptr, [](TestProgram& t) {  // appended, then sorted
         // The code bk sorts before FD, so the appended category has to move to the front. A code
         // that sorted last would leave the file as appended, and the sort would keep no second
         // change.
         t.Type("Books");
         t.Keys({kKeyEnter});
         t.Type("bk");
         t.Keys({kKeyEnter});
         ASSERT_TRUE(t.Run([&] { AddCategory(t.p); }));
       }},
      {"settings change", 1, nullptr, [](TestProgram& t) { SetUserName(t, "Ada"); }},
  };
}

}  // namespace

TEST(Undo, AfterEachKindOfChangeRestoresTheFilesByteForByteAndRedoTakesItBack) {
  for (const ChangeCase& c : ChangeCases()) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    WriteYear(t);
    if (c.prepare) c.prepare(t);
    const auto before = Files(t);
    c.run(t);
    const auto after = Files(t);
    // A case that changed nothing would pass the comparisons below without testing anything. The
    // count of events then fixes how many undos are needed, since undo takes back single writes
    // and not whole operations.
    ASSERT_NE(after, before);
    ASSERT_EQ(Events(t).size(), static_cast<size_t>(c.changes));

    HistoryEvent made;
    std::string err;
    for (int i = 0; i < c.changes; ++i) ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
    EXPECT_EQ(Files(t), before);
    // Here made still describes the last undo of the loop, so this is checked before the next call
    // receives it.
    EXPECT_EQ(made.kind, HistoryKind::kUndo);
    EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
    EXPECT_EQ(err, "nothing to undo");
    EXPECT_FALSE(t.Exists(kUndoTemp));

    // Redo takes the undos back newest first, so the writes return in the order they were first
    // made.
    for (int i = 0; i < c.changes; ++i) ASSERT_TRUE(RedoLastUndo(t.dir.path, &made, &err)) << err;
    EXPECT_EQ(Files(t), after);
    EXPECT_FALSE(RedoLastUndo(t.dir.path, &made, &err));
    EXPECT_EQ(err, "nothing to redo");
  }
}

TEST(Undo, GoesBackOneChangeAtATimeAcrossFilesAndANewChangeEndsRedo) {
  TestProgram t;
  WriteYear(t);
  // states[i] is the files after i changes, so undoing change #i has to lead back to states[i -
  // 1].
  std::vector<std::map<std::string, std::string>> states{Files(t)};
  SaveEntries(t.p, t.p.YearDataFile, {kFood, kPay});
  states.push_back(Files(t));
  SetUserName(t, "Ada");
  states.push_back(Files(t));
  SaveEntries(t.p, t.p.YearDataFile, {kPay});
  states.push_back(Files(t));

  HistoryEvent made;
  std::string err;
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(made.ref, 3);
  EXPECT_EQ(Files(t), states[2]);
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(made.ref, 2);
  EXPECT_EQ(Files(t), states[1]);

  // The events are now changes #1 to #3, then #4, which undid #3, and #5, which undid #2. The next
  // undo has to step over all of these down to #1, while redo starts from the newest undo.
  std::vector<HistoryEvent> events = Events(t);
  EXPECT_EQ(NextUndo(events), 1);
  EXPECT_EQ(NextRedo(events), 5);  // the undo of #2
  EXPECT_TRUE(events[1].undone);
  EXPECT_TRUE(events[2].undone);
  EXPECT_FALSE(events[0].undone);

  ASSERT_TRUE(RedoLastUndo(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(Files(t), states[2]);
  SetUserName(t, "Grace");  // a new change: what was undone before it stays undone
  EXPECT_FALSE(RedoLastUndo(t.dir.path, &made, &err));
  // Three undos take back "Grace", then the redone "Ada", then the first save. Change #3 was
  // undone and never redone, so it is stepped over; undoing it again would put back bytes that do
  // not belong to this sequence.
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(Files(t), states[2]);
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(Files(t), states[1]);
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(Files(t), states[0]);
}

TEST(Undo, RestorePutsBackAnyKeptVersionAsAChangeOfItsOwn) {
  TestProgram t;
  WriteYear(t);
  const auto first = Files(t);
  SaveEntries(t.p, t.p.YearDataFile, {kFood, kPay});
  SaveEntries(t.p, t.p.YearDataFile, {kPay});
  const auto last = Files(t);

  HistoryEvent made;
  std::string err;
  // Version #1 is the file from before the first save, so this goes back over both saves at once.
  ASSERT_TRUE(RestoreVersion(t.dir.path, 1, &made, &err)) << err;
  EXPECT_EQ(made.kind, HistoryKind::kRestore);
  EXPECT_EQ(Files(t), first);
  // A restore is one event, so a single undo returns to the state before it, not to the one
  // between the two saves.
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(Files(t), last);
  EXPECT_FALSE(RestoreVersion(t.dir.path, 99, &made, &err));
  EXPECT_EQ(err, "no version #99 in the history");
}

TEST(Undo, ADamagedVersionIsRefusedAndTheFileStaysAsItIs) {
  TestProgram t;
  WriteYear(t);
  SaveEntries(t.p, t.p.YearDataFile, {kPay});
  const auto now = Files(t);
  // Version #1 is a whole file of three 58-byte records, 174 bytes, of which 10 are left.
  fs::resize_file(t.dir.path + "/" + kHistoryFolder + "/1.1996BKL.DAT", 10);  // cut short by a crash
  HistoryEvent made;
  std::string err;
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  EXPECT_EQ(Files(t), now);
  // A refused undo must add no event of its own, or the next undo would start from a step that
  // never took place.
  EXPECT_EQ(Events(t).size(), 1u);
}

TEST(Undo, WithNoHistoryThereIsNothingToUndo) {
  TestProgram t;
  HistoryEvent made;
  std::string err;
  EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
  // The text differs from "nothing to undo", which is for a history whose changes are all taken
  // back. Reading a history that is not there is no error, as the next line shows.
  EXPECT_EQ(err, "no history in this directory yet");
  EXPECT_TRUE(Events(t).empty());
}

namespace {

/// The names in the history folder, the journal aside.
std::vector<std::string> Stored(TestProgram& t) {
  std::vector<std::string> names;
  // The iterator throws when the folder is missing, so this may be called only after something has
  // been kept.
  for (const auto& f : fs::directory_iterator(t.dir.path + "/" + kHistoryFolder))
    if (f.path().filename() != kHistoryJournal) names.push_back(f.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/// How each kept version is stored: "whole" when only its whole file is
/// there, "patch" when only its patch is.
std::map<long, std::string> Forms(TestProgram& t) {
  std::map<long, std::string> forms;
  for (const HistoryEvent& e : Events(t)) {
    // Events without stored bytes have neither form and stay out of the map.
    if (e.size < 0) continue;
    const std::string base = t.dir.path + "/" + kHistoryFolder + "/" + std::to_string(e.number) + "." + e.file;
    // A version present in both forms, or in none, gets a text of its own, so the comparison of
    // maps shows which number is in that state.
    const bool whole = fs::exists(base), patch = fs::exists(base + ".patch");
    forms[e.number] = whole && !patch ? "whole" : patch && !whole ? "patch" : "both or neither";
  }
  return forms;
}

std::string Version(TestProgram& t, const HistoryEvent& e) {
  std::string bytes, err;
  EXPECT_TRUE(ReadVersion(t.dir.path, e, &bytes, &err)) << err;
  return bytes;
}

// The entries share one date but differ in amount and note, so removing or moving one of them
// changes the file's bytes in a way that a comparison sees.
std::vector<EntryRecord> FullYear(long n) {
  std::vector<EntryRecord> entries;
  for (long i = 0; i < n; ++i)
    entries.push_back(MakeEntry("12-28-96", "FD", -100 * (i + 1), "entry " + std::to_string(i + 1)));
  return entries;
}

}  // namespace

TEST(History, KeepsTheNewestVersionWholeAndTheOlderOnesAsPatchesThatCostWhatChanged) {
  TestProgram t;
  WriteYear(t);
  // Leaves room for the four inserts, at i = 0, 3, 6 and 9, even without the removals between
  // them.
  std::vector<EntryRecord> year = FullYear(kMaxRecords - 4);
  t.WriteEntries(t.p.YearDataFile, year);
  std::vector<std::string> states{t.ReadBytes(t.p.YearDataFile)};
  // Ten one-entry changes of each kind: an insert in order, an edit in
  // place, a removal by a whole-file replace.
  for (int i = 0; i < 10; ++i) {
    if (i % 3 == 0) {
      t.p.EntryBuffer = MakeEntry("06-15-96", "RE", -5000 * (i + 1), "inserted " + std::to_string(i));
      ASSERT_TRUE(InsertInOrder(t.p));
    } else if (i % 3 == 1) {
      t.p.EntryBuffer = MakeEntry("12-28-96", "FD", -7, "edited " + std::to_string(i));
      WriteEntry(t.p, t.p.YearDataFile, 100 * i);
    } else {
      std::vector<EntryRecord> now = EntryRecordsOf(t.ReadBytes(t.p.YearDataFile));
      // Removes the records at index 1000, 2500 and 4000, for i = 2, 5 and 8, so the year must
      // hold more than 4000 entries at that point.
      now.erase(now.begin() + 500 * i);
      SaveEntries(t.p, t.p.YearDataFile, now);
    }
    states.push_back(t.ReadBytes(t.p.YearDataFile));
  }
  // A version that cannot be kept does not stop the write, so a failure would show only in this
  // warning.
  ASSERT_EQ(t.p.history_warning, "");

  const std::vector<HistoryEvent> events = Events(t);
  ASSERT_EQ(events.size(), 10u);
  std::map<long, std::string> expected;
  for (const HistoryEvent& e : events) expected[e.number] = e.number == 10 ? "whole" : "patch";
  EXPECT_EQ(Forms(t), expected);
  uintmax_t bytes = 0;
  for (const std::string& name : Stored(t)) bytes += fs::file_size(t.dir.path + "/" + kHistoryFolder + "/" + name);
  // states[9] is version #10, the whole one. The nine patches may take up to 1000 bytes each on
  // average, although a removal shifts every record behind it.
  EXPECT_LT(bytes, states[9].size() + 9 * 1000) << "one whole year and nine small patches";
  // Compared inside EXPECT_TRUE so that a failure does not print two whole year files.
  for (size_t i = 0; i < events.size(); ++i) EXPECT_TRUE(Version(t, events[i]) == states[i]) << "#" << i + 1;

  // Undo goes back through every state, the folder staying as compact.
  HistoryEvent made;
  std::string err;
  // There are 11 states, so i runs from 9 down to 0, which is one undo for each of the ten
  // changes.
  for (size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
    ASSERT_TRUE(t.ReadBytes(t.p.YearDataFile) == states[i]) << "after undo back to state " << i;
  }
  size_t whole = 0;
  for (const auto& [number, form] : Forms(t)) whole += form == "whole";
  EXPECT_EQ(whole, 1u);
  // Version #10 was the whole one until the undos added newer versions; its bytes must still come
  // back exactly.
  ASSERT_TRUE(RestoreVersion(t.dir.path, 10, &made, &err)) << err;
  EXPECT_TRUE(t.ReadBytes(t.p.YearDataFile) == states[9]);
}

TEST(History, AHistoryOfWholeCopiesIsReadAsItIsAndMadePatchesByTheNextWrite) {
  TestProgram t;
  fs::copy(std::string(LEDGERWISE_SOURCE_DIR) + "/tests/data/whole_copy_history", t.dir.path,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Copied files bring their own permission bits along, so the folder is set to the 0700 that the
  // history gives a folder it makes.
  fs::permissions(t.dir.path + "/" + kHistoryFolder, fs::perms::owner_all);
  const auto first = Files(t);
  std::vector<HistoryEvent> events = Events(t);
  ASSERT_EQ(events.size(), 10u);
  std::map<long, std::string> kept;  // each version as its whole copy holds it
  for (const HistoryEvent& e : events) {
    // Read straight from the folder before any write, because the next write turns most of these
    // whole copies into patches and removes them.
    kept[e.number] = t.ReadBytes(std::string(kHistoryFolder) + "/" + std::to_string(e.number) + "." + e.file);
    EXPECT_EQ(Version(t, e), kept[e.number]) << "#" << e.number;
  }
  EXPECT_EQ(NextUndo(events), 10);

  // The next write keeps its version and makes every older one a patch.
  ReadSettings(t.p);
  ApplySettings(t.p);
  SaveEntries(t.p, t.p.YearDataFile, {kRent});
  events = Events(t);
  ASSERT_EQ(events.size(), 11u);
  kept[11] = first.at(t.p.YearDataFile);
  std::map<long, std::string> expected;
  // #11 is the newest version of the year file, #8 that of the category file and #9 that of the
  // settings. #10 was whole until #11 took its place.
  for (long n = 1; n <= 11; ++n) expected[n] = n == 11 || n == 8 || n == 9 ? "whole" : "patch";
  EXPECT_EQ(Forms(t), expected) << "the newest of each file whole";
  for (const HistoryEvent& e : events) EXPECT_EQ(Version(t, e), kept[e.number]) << "#" << e.number;

  // Undo takes back every change but those already undone, down to the
  // files as they were before the first.
  HistoryEvent made;
  std::string err;
  std::vector<long> undone;
  while (UndoLastChange(t.dir.path, &made, &err)) undone.push_back(made.ref);
  EXPECT_EQ(err, "nothing to undo");
  // Numbers 4 to 7 are absent because nothing in them was still open to undo.
  EXPECT_EQ(undone, (std::vector<long>{11, 10, 9, 8, 3, 2, 1}));
  // Each file must end as the version kept before its earliest change: #1 for the entries, #8 for
  // the categories and #2 for the settings.
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), kept[1]);
  EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), kept[8]);
  EXPECT_EQ(t.ReadBytes(kSettingsFile), kept[2]);
}

TEST(Undo, StopsAtAVersionThatCannotBeRebuiltAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(const std::string& patch)> harm;  // done to the patch of #2
    const char* said;                                    // by the undo of #2
  };
  const Case cases[] = {
      {"its patch removed", [](const std::string& patch) { fs::remove(patch); },
       "the version of 1996BKL.DAT kept at #2 cannot be read: .ledgerwise-history/2.1996BKL.DAT: "},
      {"a byte of its patch changed",
       [](const std::string& patch) {
         // The path is absolute, hence the root as the folder. Flipping one bit keeps the patch's
         // length, so the damage can be noticed only from its content.
         std::string bytes;
         ReadFileIfExists("/", patch, &bytes);
         bytes[bytes.size() - 5] ^= 0x10;
         // The unnamed stream is closed at the end of this statement, so the harmed patch is
         // complete on disk before undo reads it.
         std::ofstream(patch, std::ios::binary | std::ios::trunc) << bytes;
       },
       "the version of 1996BKL.DAT kept at #2 is damaged (.ledgerwise-history/2.1996BKL.DAT.patch: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    WriteYear(t);
    SaveEntries(t.p, t.p.YearDataFile, {kFood, kPay});  // #1
    SaveEntries(t.p, t.p.YearDataFile, {kPay});         // #2
    SaveEntries(t.p, t.p.YearDataFile, {kRent, kPay});  // #3
    const std::string after3 = t.ReadBytes(t.p.YearDataFile);
    // #3 is now stored whole, #2 as a patch against #3 and #1 as a patch against #2. Harm to #2
    // therefore takes #1 with it but leaves #3 readable.
    c.harm(t.dir.path + "/" + kHistoryFolder + "/2.1996BKL.DAT.patch");

    HistoryEvent made;
    std::string err;
    ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;  // #3 needs only the newest
    const std::string now = t.ReadBytes(t.p.YearDataFile);
    EXPECT_FALSE(UndoLastChange(t.dir.path, &made, &err));
    // Searching backwards from position 0 matches only at the start, so the reason that follows
    // the expected text may vary.
    EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), now);
    // The version before, rebuilt through #2, is lost with it; check says both.
    std::string bytes;
    EXPECT_FALSE(ReadVersion(t.dir.path, Events(t)[0], &bytes, &err));
    EXPECT_NE(err.find("kept at #1 cannot be rebuilt: the version kept at #2 that it is rebuilt from "),
              std::string::npos)
        << err;
    const std::vector<std::string> findings = CheckHistory(t.dir.path);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].rfind("history: the version of 1996BKL.DAT kept at #2 ", 0), 0u) << findings[0];
    EXPECT_NE(findings[0].find("; it cannot be put back"), std::string::npos) << findings[0];
    // Redo still takes the undo of #3 back.
    ASSERT_TRUE(RedoLastUndo(t.dir.path, &made, &err)) << err;
    // Redo uses the version that the undo of #3 kept, which does not depend on the harmed patch.
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), after3);
  }
}
