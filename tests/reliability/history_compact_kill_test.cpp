// Kills a change of a full year with SIGKILL at many instants while its
// history turns a dozen whole versions into patches (the first write after
// a history of whole copies), and checks that every kill leaves the year
// file old or new, and a history in which every version recorded reads back
// byte for byte (none is ever rebuilt wrong, none is lost); and that the
// next write then finishes the work: the newest version whole, the rest
// patches, each still reading back as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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
#include "data/year_files.h"
#include "platform/files.h"
#include "reliability/kill_child.h"
#include "reliability/whole_file_ops.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kKept = 12;       // whole versions in the history before the change
constexpr int kKills = 80;
constexpr int kFollowUps = 6;  // kills after which the next write is run and checked

/// The year before change #1, then after each of the kept changes and the
/// change the child makes: one entry edited each time.
std::vector<std::vector<EntryRecord>> States() {
  std::vector<EntryRecord> year;
  for (long i = 0; i < kMaxRecords; ++i)
    year.push_back(MakeEntry("12-28-96", "FD", -100 * (i + 1), "entry " + std::to_string(i + 1)));
  std::vector<std::vector<EntryRecord>> states{year};
  for (int k = 1; k <= kKept + 1; ++k) {
    year[static_cast<size_t>(2000 * k)] = MakeEntry("06-01-96", "RE", -5000 * k, "changed " + std::to_string(k));
    states.push_back(year);
  }
  return states;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  ReadFileIfExists("/", path, &bytes);
  return bytes;
}

/// The history as the program kept it so far: every version a whole copy.
void Lay(const std::string& dir, const std::vector<std::string>& states) {
  for (const auto& item : fs::directory_iterator(dir)) fs::remove_all(item.path());
  const std::string folder = dir + "/" + kHistoryFolder;
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all);
  std::string journal;
  for (int k = 1; k <= kKept; ++k) {
    const std::string& before = states[static_cast<size_t>(k - 1)];
    WriteFile(folder + "/" + std::to_string(k) + "." + kDataFile, before);
    journal += std::to_string(k) + " " + std::to_string(820000000 + k) + " change 0 " +
               std::to_string(before.size()) + " " + kDataFile + "\n";
  }
  WriteFile(folder + "/" + kHistoryJournal, journal);
  WriteFile(dir + "/" + kDataFile, states[kKept]);
}

/// The change whose write turns the whole versions into patches.
void Change(const std::string& dir, const std::vector<EntryRecord>& to) {
  HeadlessProgram h(dir);
  SaveEntries(h.p, kDataFile, to);
}

pid_t Start(const std::string& dir, const std::vector<EntryRecord>& to) {
  return RunInChild([&] {
    Change(dir, to);
    return true;
  });
}

/// What a history holds after a kill.
struct Look {
  long versions = 0;   // events that kept a version
  long wrong = 0;      // versions rebuilt with other bytes than they kept
  long lost = 0;       // versions that cannot be rebuilt
  long patches = 0;    // versions stored as a patch
  long whole = 0;      // versions stored whole
  bool changed = false;  // the change the child makes is in the journal
  std::string first_lost;
};

Look LookAt(const std::string& dir, const std::vector<std::string>& states) {
  Look look;
  std::vector<HistoryEvent> events;
  std::string err;
  EXPECT_TRUE(ReadHistory(dir, &events, &err)) << err;
  for (const HistoryEvent& e : events) {
    if (e.size < 0) continue;
    ++look.versions;
    // The child's change is numbered above the others: #13, or higher when
    // a kill left a version under that number without its journal line.
    look.changed = look.changed || e.number > kKept;
    const std::string stored = dir + "/" + kHistoryFolder + "/" + std::to_string(e.number) + "." + e.file;
    look.whole += fs::exists(stored);
    look.patches += fs::exists(stored + ".patch") && !fs::exists(stored);
    std::string bytes;
    if (!ReadVersion(dir, e, &bytes, &err)) {
      if (look.lost++ == 0) look.first_lost = err;
    } else if (e.number < 1 || bytes != states[static_cast<size_t>(std::min<long>(e.number, kKept + 1) - 1)]) {
      ++look.wrong;
    }
  }
  return look;
}

}  // namespace

TEST(HistoryCompactKillTest, AKillWhileVersionsBecomePatchesLosesNoVersionAndTheNextWriteFinishes) {
  const std::vector<std::vector<EntryRecord>> records = States();
  std::vector<std::string> states;
  for (const auto& r : records) states.push_back(FileBytes(r));
  const std::vector<EntryRecord>& to = records[kKept + 1];
  ScopedTempDir dir;
  const std::string live = dir.path + "/" + kDataFile;

  Lay(dir.path, states);
  auto start = SteadyClock::now();
  int status = 0;
  waitpid(Start(dir.path, to), &status, 0);
  const long run_us = MicrosSince(start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Look done = LookAt(dir.path, states);
  ASSERT_EQ(done.versions, kKept + 1);
  ASSERT_EQ(done.whole, 1) << "one run to the end leaves only the newest version whole";
  ASSERT_EQ(done.wrong + done.lost, 0) << done.first_lost;

  // Stages: the file old; new with the versions still whole; new in the
  // middle of making patches; new with all made. The kills aim at the
  // middle.
  KillPlan plan(run_us, 4, {0, 2}, kKills, 1996);
  int before = 0, after = 0, midway = 0, followed = 0;
  while (plan.More()) {
    Lay(dir.path, states);
    const long delay = plan.Next();
    long at = 0;
    start = SteadyClock::now();
    status = KillAfter(Start(dir.path, to), start, delay, &at);
    SCOPED_TRACE("killed after " + std::to_string(at) + " us");
    const std::string file = ReadFile(live);
    const Look look = LookAt(dir.path, states);
    EXPECT_EQ(look.wrong, 0);
    EXPECT_EQ(look.lost, 0) << look.first_lost;
    if (file == states[kKept + 1]) {
      ++after;
      EXPECT_TRUE(look.changed) << "the change was made, so its version is recorded";
      midway += look.patches > 0 && look.whole > 1;
      plan.Saw(at, look.whole == 1 ? 3 : look.patches > 0 ? 2 : 1);
    } else {
      ++before;
      plan.Saw(at, 0);
      EXPECT_EQ(file, states[kKept]) << "the year file is neither before nor after";
      EXPECT_FALSE(look.changed) << "a change that did not happen is not in the history";
    }
    if (followed >= kFollowUps && !(look.patches > 0 && look.whole > 1)) continue;
    if (followed >= 2 * kFollowUps) continue;
    ++followed;
    // The next write (the change, or again the same bytes) finishes the work.
    Change(dir.path, to);
    EXPECT_EQ(ReadFile(live), states[kKept + 1]);
    done = LookAt(dir.path, states);
    EXPECT_EQ(done.versions, kKept + 1);
    EXPECT_EQ(done.whole, 1);
    EXPECT_EQ(done.wrong + done.lost, 0) << done.first_lost;
  }
  std::printf("[ figures  ] %d kills (run %ld us): not done %d, done %d (%d of them in the middle of "
              "making patches), %d followed by the next write\n",
              plan.Kills(), run_us, before, after, midway, followed);
  EXPECT_GT(before, 0);
  EXPECT_GT(midway, 0) << "no kill came while the versions were being made patches";
}
