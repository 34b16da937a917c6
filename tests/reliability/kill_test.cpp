// Kills every whole-file writer with SIGKILL at many instants while it works
// on a full year, and checks that each year file is then the old content or
// the new one, byte for byte, and that what a kill leaves behind does not
// harm the next run of the operation.
//
// The operation runs in a forked child on the files of a fresh directory.
// One run to the end first measures when its temporary file appears and
// when it ends; the kill instants then spread over the whole run, and most
// of them over the stretch after the temporary file has shown, where the
// file is written, flushed and renamed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "reliability/kill_child.h"
#include "reliability/whole_file_ops.h"
#include "support/test_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKillsPerOperation = 30;
constexpr int kRerunsPerOperation = 3;  // leftovers checked by running the operation again

/// Starts the operation in a child; the child ends with 0 when it finished.
pid_t StartChild(WholeFileOp op, const std::string& dir) {
  return RunInChild([&] {
    RunOperation(op, dir);
    return true;
  });
}

bool AnyExists(const std::string& dir, const std::vector<std::string>& names) {
  struct stat st;
  for (const std::string& name : names)
    if (::stat((dir + "/" + name).c_str(), &st) == 0) return true;
  return false;
}

/// When, after the fork, a temporary file was first and last seen, and when
/// the child had ended.
struct Timing {
  long temp_us = -1;
  long temp_last_us = -1;
  long end_us = 0;
};

Timing Calibrate(const WholeFileCase& c, const std::string& dir) {
  RestoreDirFiles(dir, c.before);
  Timing t;
  const auto start = Clock::now();
  const pid_t pid = StartChild(c.op, dir);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (!AnyExists(dir, c.temps)) continue;
    t.temp_last_us = MicrosSince(start);
    if (t.temp_us < 0) t.temp_us = t.temp_last_us;
  }
  t.end_us = MicrosSince(start);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " failed unkilled";
  if (t.temp_us < 0) t.temp_us = t.temp_last_us = t.end_us / 2;
  return t;
}

struct Figures {
  int kills = 0;
  int old_clean = 0;  // old content, nothing left behind: killed before the write
  int old_temp = 0;   // old content and a temporary file: killed while writing
  int between = 0;    // a state between two replaces (macro entries, category first)
  int fresh = 0;      // new content
  int finished = 0;   // the child had already finished when the kill came
  int reruns = 0;     // leftovers proven harmless by a rerun
  int broken = 0;     // any other content: a failure
};

std::string Describe(const DirFiles& files) {
  std::string text;
  for (const auto& [name, bytes] : files)
    text += " " + name + " (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

void KillRepeatedly(WholeFileOp op, int kills = kKillsPerOperation) {
  const WholeFileCase c = MakeCase(op);
  const std::vector<YearState> states = ExpectedStates(c);
  ASSERT_GE(states.size(), 2u);
  ASSERT_NE(states.front(), states.back()) << "the operation must change the year files";
  if (c.keeps_categories) {
    ASSERT_EQ(EntriesWithoutCategory(states.front()), 0) << "every entry starts with its category";
    for (const YearState& s : states) EXPECT_EQ(EntriesWithoutCategory(s), 0) << c.name;
  }
  ScopedTempDir dir;
  const Timing timing = Calibrate(c, dir.path);
  ASSERT_EQ(YearStateOf(ReadDirFiles(dir.path)), states.back());

  std::mt19937 rng(static_cast<unsigned>(op) + 7);
  // Of the planned kills, a third anywhere in the run (and a little past
  // it), the rest at a moment after the temporary file has shown, over the
  // stretch that writes, flushes and renames it, and as long again after
  // it. Where that missed the old files, the new ones or a state between
  // two replaces (a loaded machine runs the work slower than it was timed),
  // more kills aim between the instants that left the states either side.
  const long window = 2 * (timing.temp_last_us - timing.temp_us) + 100;
  std::uniform_int_distribution<long> writing(0, window);
  std::vector<int> wanted;
  for (size_t s = 0; s < states.size(); ++s) wanted.push_back(static_cast<int>(s));
  KillPlan plan(timing.end_us, static_cast<int>(states.size()), wanted, kills,
                static_cast<unsigned>(op) + 7);
  Figures f;
  while (plan.More()) {
    const bool planned = plan.Kills() < kills;
    const bool from_start = !planned || plan.Kills() % 3 == 0;
    const long delay = !planned ? plan.Aim() : from_start ? plan.Spread() : writing(rng);
    RestoreDirFiles(dir.path, c.before);
    const auto forked = Clock::now();
    auto start = forked;
    const pid_t pid = StartChild(c.op, dir.path);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool reaped = false;
    if (!from_start) {
      while (!AnyExists(dir.path, c.temps))
        if ((reaped = waitpid(pid, &status, WNOHANG) == pid)) break;
      start = Clock::now();
    }
    while (!reaped && MicrosSince(start) < delay) {
    }
    const long at = MicrosSince(forked);
    if (!reaped) {
      kill(pid, SIGKILL);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    ++f.kills;
    if (WIFEXITED(status)) {
      ++f.finished;
      EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << " failed unkilled";
    }

    const DirFiles after = ReadDirFiles(dir.path);
    const YearState state = YearStateOf(after);
    const auto found = std::find(states.begin(), states.end(), state);
    const bool left_temp = AnyExists(dir.path, c.temps);
    plan.Saw(at, found == states.end() ? 0 : static_cast<int>(found - states.begin()));
    if (c.keeps_categories && EntriesWithoutCategory(state) != 0) {
      ++f.broken;
      ADD_FAILURE() << c.name << " killed " << delay << " us left " << EntriesWithoutCategory(state)
                    << " entries without their category";
      continue;
    }
    if (found == states.end()) {
      ++f.broken;
      ADD_FAILURE() << c.name << " killed " << delay << " us after the "
                    << (from_start ? "start" : "temporary file") << " left neither the old nor the new "
                    << "year files:" << Describe(after);
      continue;
    }
    if (found == states.begin()) {
      ++(left_temp ? f.old_temp : f.old_clean);
    } else if (found + 1 == states.end()) {
      ++f.fresh;
    } else {
      ++f.between;
    }
    // Nothing but the year files, the macro file and the operation's own
    // temporary files may be there.
    for (const auto& [name, bytes] : after)
      EXPECT_TRUE(c.before.count(name) ||
                  std::find(c.temps.begin(), c.temps.end(), name) != c.temps.end())
          << "unexpected file " << name;

    // What a kill leaves behind must not harm the next run: from the old
    // files and the leftovers, the operation gives the new files and leaves
    // no temporary file.
    if (left_temp && f.reruns < kRerunsPerOperation) {
      ++f.reruns;
      PutBackFiles(dir.path, c.before);
      RunOperation(c.op, dir.path);
      EXPECT_EQ(YearStateOf(ReadDirFiles(dir.path)), states.back()) << c.name << " rerun";
      EXPECT_FALSE(AnyExists(dir.path, c.temps)) << c.name << " rerun left a temporary file";
    }
  }
  std::printf(
      "[ figures  ] %s: %d kills (run %ld us, temporary file %ld-%ld us): old %d "
      "(%d with a temporary file), between %d, new %d (%d finished first), reruns %d, broken %d\n",
      c.name.c_str(), f.kills, timing.end_us, timing.temp_us, timing.temp_last_us,
      f.old_clean + f.old_temp, f.old_temp, f.between, f.fresh, f.finished, f.reruns, f.broken);
  EXPECT_EQ(f.broken, 0);
  // The instants must have landed on both sides of the replace.
  EXPECT_GT(f.old_clean + f.old_temp, 0) << c.name;
  EXPECT_GT(f.fresh, 0) << c.name;
  if (states.size() > 2) {
    EXPECT_GT(f.between, 0) << c.name << ": no kill came between two replaces";
  }
}

}  // namespace

TEST(KillTest, InsertInOrderLeavesTheOldOrTheNewYearFile) { KillRepeatedly(WholeFileOp::kInsert); }
TEST(KillTest, ResortEntriesLeavesTheOldOrTheNewYearFile) { KillRepeatedly(WholeFileOp::kResort); }
TEST(KillTest, DeleteEntryLeavesTheOldOrTheNewYearFile) { KillRepeatedly(WholeFileOp::kDelete); }
TEST(KillTest, RecodeEntriesLeavesTheOldOrTheNewYearFile) { KillRepeatedly(WholeFileOp::kRecode); }
TEST(KillTest, RemoveCategoryEntriesLeavesTheOldOrTheNewYearFile) {
  KillRepeatedly(WholeFileOp::kRemoveEntries);
}
// The two operations that change both year files, killed more often: at
// every instant each entry's code is a category, the files whole.
constexpr int kKillsPerTwoFileOperation = 60;

TEST(KillTest, RemoveCategoryReplacesTheDataFileThenTheCategoryFileWholeNeverOrphaningAnEntry) {
  KillRepeatedly(WholeFileOp::kRemoveCategory, kKillsPerTwoFileOperation);
}
TEST(KillTest, EditCategoryRecodesThroughAStateWithBothRecordsNeverOrphaningAnEntry) {
  KillRepeatedly(WholeFileOp::kEditCategory, kKillsPerTwoFileOperation);
}
TEST(KillTest, SortCategoriesLeavesTheOldOrTheNewCategoryFile) {
  KillRepeatedly(WholeFileOp::kSortCategories);
}
TEST(KillTest, PlayMacroLeavesTheYearFileWholeAfterEachEntry) {
  KillRepeatedly(WholeFileOp::kPlayMacro);
}
