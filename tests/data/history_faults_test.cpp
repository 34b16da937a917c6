// The history's failure branches, driven in-process through the file-call
// table: each kind of call fails at each step of a change, an undo and a
// redo in turn (the 1st call of that kind, the 2nd, ... until a run that
// the fault no longer reaches), and after each run what the history
// promises is checked, whatever the order of the calls inside it:
// - an operation that fails leaves the live file as it was, whole, and done
//   again without the fault it goes through;
// - one that goes through leaves the new file, whole; its change can be
//   taken back, or, when its version could not be kept, the history warning
//   says so and undo refuses rather than skip the change;
// - no version kept before stops reading back as what it kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/history/history_store.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "support/file_faults.h"
#include "support/test_program.h"

namespace {

using K = FileCallKind;

const std::string kFile = "1996BKL.DAT";
const char* const kTemp = "tempsort.$$$";
constexpr int kLen = 58;

/// The year file after k changes: 40 records, one more changed by each
/// change, and a record more after every odd one.
std::string Content(int k) {
  std::string bytes;
  for (int r = 0; r < 40 + (k + 1) / 2; ++r) bytes += std::string(kLen, static_cast<char>('A' + r % 26));
  for (int i = 1; i <= k; ++i) bytes[static_cast<size_t>((i * 7 % 40) * kLen + i)] = static_cast<char>('a' + i);
  return bytes;
}

const std::string kRecord(kLen, '#');

struct Fixture {
  TestProgram t;
  /// What each event of the history kept, by its number.
  std::map<long, std::string> kept;

  std::string Live() const { return t.ReadBytes(kFile); }

  /// The journal as it lies on disk, before any reading settles it.
  std::vector<HistoryEvent> JournalOnDisk() const {
    std::vector<HistoryEvent> events;
    std::string err;
    bool newline = true;
    UniqueFd folder(OpenHistoryFolder(t.dir.path, false, &err));
    EXPECT_TRUE(folder.fd >= 0 && ReadJournal(folder.fd, &events, &newline, &err)) << err;
    return events;
  }

  std::vector<HistoryEvent> Events() const {
    std::vector<HistoryEvent> events;
    std::string err;
    EXPECT_TRUE(ReadHistory(t.dir.path, &events, &err)) << err;
    return events;
  }

  /// Three changes, so that the older versions are kept as patches. A live
  /// file of mode 0600 is kept by a link before a replace, one that others
  /// may read by a copy.
  void Build(mode_t mode) {
    t.WriteBytes(kFile, Content(0));
    ::chmod((t.dir.path + "/" + kFile).c_str(), mode);
    for (int k = 1; k <= 3; ++k) ReplaceKeepingHistory(t.p, kTemp, kFile, Content(k));
    const std::vector<HistoryEvent> events = Events();
    EXPECT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) kept[events[i].number] = Content(static_cast<int>(i));
  }

  /// The files and the history of another fixture (cheaper than building
  /// them again, which flushes each change to the disk).
  void CopyFrom(const Fixture& model) {
    using std::filesystem::copy_options;
    std::filesystem::copy(model.t.dir.path, t.dir.path,
                          copy_options::recursive | copy_options::overwrite_existing);
    kept = model.kept;
  }

  bool Undo(std::string* err) {
    HistoryEvent made;
    return UndoLastChange(t.dir.path, &made, err);
  }
  bool Redo(std::string* err) {
    HistoryEvent made;
    return RedoLastUndo(t.dir.path, &made, err);
  }
};

/// One operation on the history: its own start from the fixture, what it
/// does (false or a FileError when it fails) and what takes it back.
struct Operation {
  const char* what;
  std::function<void(Fixture&)> prepare;
  std::function<bool(Fixture&, std::string* err)> run;
  std::function<bool(Fixture&, std::string* err)> takeBack;
  bool keepsAVersion;  // a change, which warns when its version is lost
  bool inPlace = false;  // a write into the live file, not a replace
};

bool Change(const std::function<void()>& write, std::string* err) {
  try {
    write();
    return true;
  } catch (const FileError& e) {
    *err = e.what();
    return false;
  }
}

const Operation kReplace = {
    "a whole-file replace", [](Fixture&) {},
    [](Fixture& f, std::string* err) {
      return Change([&] { ReplaceKeepingHistory(f.t.p, kTemp, kFile, Content(4)); }, err);
    },
    [](Fixture& f, std::string* err) { return f.Undo(err); }, true};

const Operation kRecordInPlace = {
    "a record written in place", [](Fixture&) {},
    [](Fixture& f, std::string* err) {
      return Change([&] { WriteRecordKeepingHistory(f.t.p, kFile, kLen, 3, kRecord.data()); }, err);
    },
    [](Fixture& f, std::string* err) { return f.Undo(err); }, true, true};

const Operation kRecordAppended = {
    "a record appended", [](Fixture&) {},
    [](Fixture& f, std::string* err) {
      const long next = static_cast<long>(Content(3).size()) / kLen + 1;
      return Change([&] { WriteRecordKeepingHistory(f.t.p, kFile, kLen, next, kRecord.data()); }, err);
    },
    [](Fixture& f, std::string* err) { return f.Undo(err); }, true};

const Operation kUndo = {
    "an undo", [](Fixture&) {}, [](Fixture& f, std::string* err) { return f.Undo(err); },
    [](Fixture& f, std::string* err) { return f.Redo(err); }, false};

const Operation kRedo = {
    "a redo",
    [](Fixture& f) {
      std::string err;
      ASSERT_TRUE(f.Undo(&err)) << err;
      f.kept[f.Events().back().number] = Content(3);
    },
    [](Fixture& f, std::string* err) { return f.Redo(err); },
    [](Fixture& f, std::string* err) { return f.Undo(err); }, false};

/// The faults each operation meets at every step in turn: a full disk (once,
/// filling mid-write, and staying full), a failing read and flush, refused
/// renames and removals, opens and measures that fail.
std::vector<CallFault> Faults() {
  return {Failing(K::kWrite, ENOSPC),
          Failing(K::kWrite, ENOSPC).CutShort(),
          Failing(K::kWrite, ENOSPC).Onward(),
          Failing(K::kRead, EIO),
          Failing(K::kFsync, EIO),
          Failing(K::kRename, EXDEV),
          Failing(K::kRename, EPERM),
          Failing(K::kUnlink, EIO),
          Failing(K::kOpen, EACCES),
          Failing(K::kStat, EIO)};
}

/// Every version kept before the operation still reads back as what it
/// kept, and one made by the operation as the file before it.
void ExpectVersionsIntact(Fixture& f, const std::string& before) {
  for (const HistoryEvent& e : f.Events()) {
    if (e.size < 0) continue;
    std::string bytes, err;
    const auto known = f.kept.find(e.number);
    if (!ReadVersion(f.t.dir.path, e, &bytes, &err)) {
      // A version the operation set out to keep may be lost, and says so;
      // one kept before never is.
      EXPECT_EQ(known, f.kept.end()) << "#" << e.number << ": " << err;
      continue;
    }
    EXPECT_TRUE(bytes == (known != f.kept.end() ? known->second : before)) << "#" << e.number;
  }
}

/// Whether fault leaves the disk full after it hits.
bool StaysFull(const CallFault& fault) { return fault.onward || fault.effect == FaultEffect::kShortWrite; }

/// Whether the sweep lets pass the one known way a failed change stays in
/// the history (see the skipped test at the end).
enum class LeftEvent { kRefused, kPassedOnAFullDisk };

/// What undo and redo would take back next.
using Stacks = std::pair<long, long>;
Stacks StacksOf(const Fixture& f) {
  const std::vector<HistoryEvent> events = f.Events();
  return {NextUndo(events), NextRedo(events)};
}

/// Checks one run of op that met fault (hit or not); before and after are
/// the live file before op and once op is done.
void ExpectKeptPromises(Fixture& f, const Operation& op, const CallFault& fault, bool done,
                        const std::string& err, const std::string& before, const std::string& after,
                        const Stacks& stacks, LeftEvent left) {
  const std::string live = f.Live();
  if (!done) {
    ExpectVersionsIntact(f, before);
    // Nothing happened, and the history shows nothing either.
    if (live == before && StacksOf(f) != stacks) {
      EXPECT_TRUE(left == LeftEvent::kPassedOnAFullDisk && StaysFull(fault))
          << "a failed operation left an event behind";
      // Still nothing lost: the event left keeps the live file as it is.
      const std::vector<HistoryEvent> events = f.Events();
      std::string kept, why;
      EXPECT_TRUE(ReadVersion(f.t.dir.path, events.back(), &kept, &why) && kept == live) << why;
    }
    if (live == before && left == LeftEvent::kRefused) {
      for (const HistoryEvent& e : f.JournalOnDisk())
        EXPECT_TRUE(f.kept.count(e.number)) << "a failed operation left #" << e.number << " in the journal";
    }
    // A record written in place is not one atomic step: a write that fails
    // halfway keeps its event, so undo puts the file back as it was.
    if (live != before && op.inPlace) {
      std::string why;
      EXPECT_TRUE(f.Undo(&why)) << why;
      EXPECT_TRUE(f.Live() == before) << "a torn record write that undo cannot take back";
    } else {
      EXPECT_TRUE(live == before) << "failed (" << err << ") but changed the live file";
    }
    std::string again;
    ASSERT_TRUE(op.run(f, &again)) << "done again without the fault: " << again;
    EXPECT_TRUE(f.Live() == after) << "done again without the fault";
    return;
  }
  ASSERT_TRUE(live == after) << "went through, but the live file is not the new one";
  ExpectVersionsIntact(f, before);
  const std::string& warning = f.t.p.history_warning;
  std::string why;
  // A directory that could not be flushed after the rename is told too, but
  // the version before the change was kept: it can be taken back as usual.
  const bool unflushed = warning.find("its directory could not be flushed") != std::string::npos;
  if (warning.empty() || unflushed) {
    EXPECT_TRUE(op.takeBack(f, &why)) << "told nothing lost, yet cannot be taken back: " << why;
    EXPECT_TRUE(f.Live() == before) << "told nothing lost, yet taken back to something else";
    return;
  }
  ASSERT_TRUE(op.keepsAVersion) << warning;
  EXPECT_EQ(warning.rfind("no earlier version of " + kFile + " could be kept (", 0), 0u) << warning;
  if (StaysFull(fault)) {
    // With the journal unwritable too, the loss may not be noted; whatever
    // undo then does, redo takes it back.
    if (f.Undo(&why)) {
      EXPECT_TRUE(f.Redo(&why)) << why;
      EXPECT_TRUE(f.Live() == after);
    }
    return;
  }
  EXPECT_FALSE(f.Undo(&why)) << "undo went past a change whose version was lost";
  EXPECT_TRUE(f.Live() == after);
}

/// Runs op with fault at its 1st matching call, its 2nd, ... until a run the
/// fault does not reach; returns how many runs it hit.
long FailEachCallInTurn(const Operation& op, const CallFault& fault, mode_t mode, LeftEvent left) {
  Fixture model;
  model.Build(mode);
  op.prepare(model);
  if (::testing::Test::HasFatalFailure()) return 0;
  const std::string before = model.Live();
  const Stacks stacks = StacksOf(model);
  std::string after;
  {
    Fixture clean;  // what the operation leaves with no fault
    clean.CopyFrom(model);
    std::string err;
    EXPECT_TRUE(op.run(clean, &err)) << err;
    after = clean.Live();
  }
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE(std::string(op.what) + " on a file of mode " + (mode == 0600 ? "0600" : "0644") + ", " +
                 Describe(fault.At(nth)));
    Fixture f;
    f.CopyFrom(model);
    bool done = false;
    std::string err;
    long hits = 0;
    {
      FileFaults faults({fault.At(nth)});
      done = op.run(f, &err);
      hits = faults.hits();
    }
    if (hits == 0) {
      EXPECT_TRUE(done) << err;
      return nth - 1;
    }
    ExpectKeptPromises(f, op, fault, done, err, before, after, stacks, left);
    if (::testing::Test::HasFailure() || nth >= 400) return nth;
  }
}

void FailEveryStepOf(const Operation& op) {
  for (const mode_t mode : {0600, 0644}) {
    for (const CallFault& fault : Faults()) {
      const long runs = FailEachCallInTurn(op, fault, mode, LeftEvent::kPassedOnAFullDisk);
      if (::testing::Test::HasFailure()) return;
      // A change, an undo and a redo all read, write, open and measure files.
      if (fault.call == K::kWrite || fault.call == K::kRead || fault.call == K::kOpen) {
        EXPECT_GT(runs, 0) << Describe(fault) << " never reached " << op.what;
      }
    }
  }
}

}  // namespace

TEST(HistoryFaults, AReplaceThatMeetsAFailingCallLeavesTheOldFileOrTheNewOneAndTellsALostVersion) {
  FailEveryStepOf(kReplace);
}

TEST(HistoryFaults, ARecordWriteThatMeetsAFailingCallLeavesTheOldFileOrTheNewOneAndTellsALostVersion) {
  FailEveryStepOf(kRecordAppended);
  FailEveryStepOf(kRecordInPlace);
}

TEST(HistoryFaults, AnUndoThatMeetsAFailingCallLeavesTheLiveFileAsItWas) { FailEveryStepOf(kUndo); }

TEST(HistoryFaults, ARedoThatMeetsAFailingCallLeavesTheLiveFileAsItWas) { FailEveryStepOf(kRedo); }

// A replace whose temporary file meets a full disk takes back the event it
// noted, though the full disk refuses the journal's rewrite too: the line is
// cut off the journal instead, also when the version is a copy (a live file
// readable by others is never linked), which reading would not tell from a
// change that never happened once a later line stands after it.
TEST(HistoryFaults, AReplaceThatFailsOnAFullDiskLeavesNoChangeInTheHistory) {
  for (const CallFault& fault : {Failing(K::kWrite, ENOSPC).Onward(), Failing(K::kWrite, ENOSPC).CutShort()})
    FailEachCallInTurn(kReplace, fault, 0644, LeftEvent::kRefused);
}

// A version is a hard link where it can be; where the link is refused (a
// file system without links, a protected file) it is kept as a copy.
TEST(HistoryFaults, ARefusedLinkKeepsTheVersionAsACopy) {
  long runs = 0;
  for (const Operation& op : {kReplace, kUndo})
    for (const int error : {EXDEV, EPERM, EMLINK})
      runs += FailEachCallInTurn(op, Failing(K::kLink, error), 0600, LeftEvent::kRefused);
  if (runs == 0) GTEST_SKIP() << "the history makes its links past the file-call table";
}

// The newest line of a journal notes the creation of another year file that
// never happened (a kill before the write); the next change takes it out,
// but the journal's rewrite is refused. The line stays, and no change may
// take its number: a later line with the same number is never read, and
// undo would go past the change.
TEST(HistoryFaults, AChangeIsNeverNumberedOverALineThatCouldNotBeTakenOut) {
  Fixture f;
  f.Build(0600);
  {
    std::ofstream journal(f.t.dir.path + "/" + kHistoryFolder + "/" + kHistoryJournal, std::ios::app);
    journal << "4 1000 change 0 0 1997BKL.DAT absent\n";
  }
  {
    FileFaults faults({Failing(K::kRename, EXDEV)});  // the rewrite, the first rename of the change
    ReplaceKeepingHistory(f.t.p, kTemp, kFile, Content(4));
    EXPECT_EQ(faults.hits(), 1);
  }
  std::string err;
  ASSERT_TRUE(f.Undo(&err)) << err;
  EXPECT_TRUE(f.Live() == Content(3)) << "undo went past the change";
}
