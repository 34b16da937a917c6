// Kills a write in place of a year file with SIGKILL at many instants, when
// the history already holds a hundred changes of it, so that the kill lands
// while the version is kept, the record written, the oldest version pruned
// and the rest made patches. Every kill must leave the year file old or new,
// a history that check finds sound, every version reading back as it was,
// no change that never happened, and an undo that takes back the newest
// change that did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reliability/kill_child.h"
#include "reliability/whole_file_ops.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr long kEntries = 1500;
constexpr int kKills = 60;
constexpr int kFollowUps = 8;  // of each outcome, undo is run to prove it

/// The year before change #1 and after each change: entry 2k changed at k.
std::vector<std::vector<EntryRecord>> States(int changes) {
  std::vector<EntryRecord> year;
  for (long i = 0; i < kEntries; ++i)
    year.push_back(MakeEntry("12-28-96", "FD", -100 * (i + 1), "entry " + std::to_string(i + 1)));
  std::vector<std::vector<EntryRecord>> states{year};
  for (int k = 1; k <= changes; ++k) {
    year[static_cast<size_t>(2 * k)] = MakeEntry("06-01-96", "RE", -5000 * k, "changed " + std::to_string(k));
    states.push_back(year);
  }
  return states;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  ReadFileIfExists("/", path, &bytes);
  return bytes;
}

/// The write in place that the child makes: entry 1 given a new note.
const EntryRecord kInPlace = MakeEntry("12-28-96", "FD", -100, "written in place");

void WriteInPlace(const std::string& dir) {
  HeadlessProgram h(dir);
  h.p.EntryBuffer = kInPlace;
  WriteEntry(h.p, kDataFile, 1);
}

void Copy(const std::string& from, const std::string& to) {
  for (const auto& item : fs::directory_iterator(to)) fs::remove_all(item.path());
  fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace

TEST(HistoryPruneKillTest, AKilledWriteInPlaceAtTheLimitLeavesAConsistentHistory) {
  const auto records = States(kMaxVersionsPerFile);
  std::vector<std::string> states;
  for (const auto& r : records) states.push_back(FileBytes(r));
  std::vector<EntryRecord> written = records.back();
  written[0] = kInPlace;
  const std::string after = FileBytes(written), before = states.back();

  // The directory before the write: a hundred changes, each version kept.
  ScopedTempDir laid, dir;
  {
    HeadlessProgram h(laid.path);
    CreateFileWith(laid.path, kDataFile, states[0]);
    for (int k = 1; k <= kMaxVersionsPerFile; ++k) SaveEntries(h.p, kDataFile, records[static_cast<size_t>(k)]);
  }
  // Change #n kept state n - 1; the child's, #101, keeps the last state.
  auto state_of = [&](long number) { return states[static_cast<size_t>(number - 1)]; };

  Copy(laid.path, dir.path);
  auto start = SteadyClock::now();
  int status = 0;
  waitpid(RunInChild([&] {
            WriteInPlace(dir.path);
            return true;
          }),
          &status, 0);
  const long run_us = MicrosSince(start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(ReadFile(dir.path + "/" + kDataFile), after);

  // Stages: the old file; the new one with the oldest version kept; the
  // new one with it pruned (and the rest being made patches). The kills
  // aim at the first and the last.
  KillPlan plan(run_us, 3, {0, 2}, kKills, 1996);
  int old_file = 0, new_file = 0, noted = 0, pruned = 0, undone_old = 0, undone_new = 0;
  while (plan.More()) {
    Copy(laid.path, dir.path);
    const long delay = plan.Next();
    long at = 0;
    status = KillAfter(RunInChild([&] {
                         WriteInPlace(dir.path);
                         return true;
                       }),
                       SteadyClock::now(), delay, &at);
    SCOPED_TRACE("killed after " + std::to_string(at) + " us");
    const std::string file = ReadFile(dir.path + "/" + kDataFile);
    const std::string journal = ReadFile(dir.path + "/" + kHistoryFolder + "/" + kHistoryJournal);
    const bool lost = journal.find(" lost ") != std::string::npos;
    pruned += lost;
    plan.Saw(at, file == before ? 0 : lost ? 2 : 1);
    EXPECT_EQ(CheckHistory(dir.path), std::vector<std::string>{});
    std::vector<HistoryEvent> events;
    std::string err;
    ASSERT_TRUE(ReadHistory(dir.path, &events, &err)) << err;
    ASSERT_FALSE(events.empty());
    // Check compares every version with the hash noted when it was kept;
    // for the kills followed up, the bytes are compared as well.
    const bool followed = file == before ? undone_old < kFollowUps : undone_new < kFollowUps;
    VersionCache cache;  // newest first, each version is rebuilt from the one after it
    for (size_t i = events.size(); followed && i-- > 0;) {
      const HistoryEvent& e = events[i];
      std::string bytes;
      if (e.size < 0) continue;
      ASSERT_TRUE(ReadVersion(dir.path, e, &bytes, &err, &cache)) << err;
      EXPECT_TRUE(bytes == state_of(e.number)) << "#" << e.number;
    }
    HistoryEvent made;
    if (file == before) {
      ++old_file;
      noted += journal.find("\n" + std::to_string(kMaxVersionsPerFile + 1) + " ") != std::string::npos;
      EXPECT_EQ(events.back().number, kMaxVersionsPerFile) << "no change that never happened";
      if (undone_old++ >= kFollowUps) continue;
      ASSERT_TRUE(UndoLastChange(dir.path, &made, &err)) << err;
      EXPECT_EQ(made.ref, kMaxVersionsPerFile);
      EXPECT_TRUE(ReadFile(dir.path + "/" + kDataFile) == states[kMaxVersionsPerFile - 1]);
    } else {
      ASSERT_TRUE(file == after) << "the year file is neither before nor after";
      ++new_file;
      EXPECT_EQ(events.back().number, kMaxVersionsPerFile + 1) << "the write happened, so its change is there";
      if (undone_new++ >= kFollowUps) continue;
      ASSERT_TRUE(UndoLastChange(dir.path, &made, &err)) << err;
      EXPECT_EQ(made.ref, kMaxVersionsPerFile + 1);
      EXPECT_TRUE(ReadFile(dir.path + "/" + kDataFile) == before);
    }
  }
  std::printf("[ figures  ] %d kills (run %ld us): old file %d (%d with the change noted), new file %d, "
              "%d with the oldest version pruned\n",
              plan.Kills(), run_us, old_file, noted, new_file, pruned);
  EXPECT_GT(old_file, 0);
  EXPECT_GT(new_file, 0);
  EXPECT_GT(pruned, 0);
}
