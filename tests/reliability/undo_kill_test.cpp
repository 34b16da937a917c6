// Kills undo and redo with SIGKILL at many instants while they put back a
// full year file, and checks that each kill leaves the change either undone
// and recorded as undone (so redo takes it back) or not undone and recorded
// as not undone (so undo does it), never the file of one with the history of
// the other; and that the next undo or redo then does what it says.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reliability/kill_child.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kFullYear = 32767;
constexpr int kFollowUps = 4;  // of each outcome, the next operation is run to prove it
constexpr const char* kDataFile = "1996BKL.DAT";

std::string YearBytes(long n) {
  std::mt19937 rng(1996);
  std::uniform_int_distribution<int> month(1, 12), day(1, 28);
  std::vector<EntryRecord> entries;
  char date[9];
  for (long i = 0; i < n; ++i) {
    std::snprintf(date, sizeof date, "%02d-%02d-96", month(rng), day(rng));
    entries.push_back(MakeEntry(date, "AB", -1000 * (i + 1), "entry " + std::to_string(i)));
  }
  return FileBytes(entries);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  ReadFileIfExists("/", path, &bytes);
  return bytes;
}

/// The directory as it is before the operation: for undo, the year after
/// change #1 (the version before it kept); for redo, the year after undo #2
/// of that change.
struct Before {
  std::string older;  // the year before change #1
  std::string newer;  // the year after it
};

void Lay(const std::string& dir, const Before& b, bool forRedo) {
  for (const auto& item : fs::directory_iterator(dir)) fs::remove_all(item.path());
  const std::string folder = dir + "/" + kHistoryFolder;
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all);
  WriteFile(folder + "/1." + std::string(kDataFile), b.older);
  std::string journal = "1 820000000 change 0 " + std::to_string(b.older.size()) + " " + kDataFile + "\n";
  if (forRedo) {
    WriteFile(folder + "/2." + std::string(kDataFile), b.newer);
    journal += "2 820000100 undo 1 " + std::to_string(b.newer.size()) + " " + kDataFile + "\n";
  }
  WriteFile(folder + "/" + kHistoryJournal, journal);
  WriteFile(dir + "/" + kDataFile, forRedo ? b.older : b.newer);
}

pid_t Start(const std::string& dir, bool redo) {
  return RunInChild([&] {
    HistoryEvent made;
    std::string err;
    return redo ? RedoLastUndo(dir, &made, &err) : UndoLastChange(dir, &made, &err);
  });
}

void KillRepeatedly(bool redo, int kills) {
  const Before b{YearBytes(kFullYear - 1), YearBytes(kFullYear)};
  ScopedTempDir dir;
  // Where the operation leaves the file, and where it starts from.
  const std::string done = redo ? b.newer : b.older;
  const std::string undone = redo ? b.older : b.newer;

  Lay(dir.path, b, redo);
  auto start = Clock::now();
  int status = 0;
  waitpid(Start(dir.path, redo), &status, 0);
  const long run_us = MicrosSince(start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(ReadFile(dir.path + "/" + kDataFile), done);

  // Stages: not done, not done with its event noted, done. The kills aim
  // at the noted one, between the noting and the replace; and every fourth
  // comes shortly after the journal has grown.
  KillPlan plan(run_us, 3, {1, 2}, kills, redo ? 11 : 7);
  const std::string journal_path = dir.path + "/" + kHistoryFolder + "/" + kHistoryJournal;
  Lay(dir.path, b, redo);
  const auto laid_journal = fs::file_size(journal_path);
  const auto grown = [&] {
    std::error_code ec;
    const auto size = fs::file_size(journal_path, ec);
    return !ec && size > laid_journal;
  };
  // How long after the noting to kill: narrowed while those kills find
  // the work done, widened while they find it not.
  std::mt19937 rng(redo ? 13 : 17);
  long after_noting = run_us / 10;
  int before = 0, pending = 0, after = 0, finished = 0, broken = 0;
  while (plan.More()) {
    Lay(dir.path, b, redo);
    const bool watch = plan.Kills() % 4 == 3;
    const long delay = watch ? std::uniform_int_distribution<long>(0, after_noting)(rng) : plan.Next();
    long at = 0;
    start = Clock::now();
    status = watch ? KillAfterSign(Start(dir.path, redo), start, grown, delay, &at)
                   : KillAfter(Start(dir.path, redo), start, delay, &at);
    finished += WIFEXITED(status);

    const std::string file = ReadFile(dir.path + "/" + kDataFile);
    std::vector<HistoryEvent> events;
    std::string err;
    ASSERT_TRUE(ReadHistory(dir.path, &events, &err)) << err;
    const bool change_undone = !events.empty() && events.front().undone;
    const long next_undo = NextUndo(events), next_redo = NextRedo(events);
    HistoryEvent made;
    if (watch) after_noting = file == done ? std::max(20L, after_noting * 2 / 3) : after_noting * 5 / 4;
    if (file == done) {
      ++after;
      plan.Saw(at, 2);
      // Recorded as done: the way back is the one the history offers.
      EXPECT_EQ(change_undone, !redo) << "killed after " << at << " us";
      if (after > kFollowUps) continue;
      ASSERT_TRUE(redo ? UndoLastChange(dir.path, &made, &err) : RedoLastUndo(dir.path, &made, &err))
          << err << " (killed after " << delay << " us)";
      EXPECT_EQ(ReadFile(dir.path + "/" + kDataFile), undone);
    } else if (file == undone) {
      ++before;
      // Killed after its event was noted but before its replace: still in
      // the journal, and recognised as not done.
      const std::string journal = ReadFile(dir.path + "/" + kHistoryFolder + "/" + kHistoryJournal);
      const bool noted = std::count(journal.begin(), journal.end(), '\n') > (redo ? 2 : 1);
      pending += noted;
      plan.Saw(at, noted ? 1 : 0);
      // Recorded as not done: the operation can simply be run again.
      EXPECT_EQ(change_undone, redo) << "killed after " << at << " us";
      EXPECT_EQ(redo ? next_redo : next_undo, redo ? 2 : 1) << "killed after " << at << " us";
      if (before > kFollowUps) continue;
      ASSERT_TRUE(redo ? RedoLastUndo(dir.path, &made, &err) : UndoLastChange(dir.path, &made, &err))
          << err << " (killed after " << delay << " us)";
      EXPECT_EQ(ReadFile(dir.path + "/" + kDataFile), done);
    } else {
      ++broken;
      plan.Saw(at, 0);
      ADD_FAILURE() << "killed after " << at << " us: the year file is neither before nor after";
    }
  }
  std::printf(
      "[ figures  ] %s: %d kills (run %ld us): not done %d (%d with its event noted), done %d (%d "
      "finished first), broken %d\n",
      redo ? "redo" : "undo", plan.Kills(), run_us, before, pending, after, finished, broken);
  EXPECT_EQ(broken, 0);
  EXPECT_GT(before, 0);
  EXPECT_GT(pending, 0) << "no kill came between the noting and the replace";
  EXPECT_GT(after, 0);
}

}  // namespace

TEST(UndoKillTest, AKilledUndoIsEitherDoneAndRecordedOrNotDone) { KillRepeatedly(false, 120); }
TEST(UndoKillTest, AKilledRedoIsEitherDoneAndRecordedOrNotDone) { KillRepeatedly(true, 60); }
