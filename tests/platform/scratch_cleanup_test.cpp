/*
 * Checks that RemoveNamedScratchFiles deletes the files whose ScratchFileOnSignal guards are alive
 * when it runs and spares one whose guard has gone. Guards share a table of limited size, and
 * destroying one gives its slot back without deleting the file. The tests call the removal
 * directly, so no signal is raised.
 */
#include "platform/scratch_cleanup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "support/test_program.h"

namespace {

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST(ScratchCleanup, RemovesTheFilesOfLivingGuardsOnlyAndTheirNamesStayUntilTheGuardGoes) {
  TestProgram t;
  t.WriteBytes("held.$$$", "lines");
  t.WriteBytes("nested.$$$", "copy");
  t.WriteBytes("released.$$$", "gone");
  const std::string dir = t.dir.path + "/";
  const ScratchFileOnSignal held(dir + "held.$$$");
  {
    // This guard ends at the closing brace, before the first removal runs, so its file must
    // survive.
    const ScratchFileOnSignal released(dir + "released.$$$");
  }
  {
    const ScratchFileOnSignal nested(dir + "nested.$$$");
    RemoveNamedScratchFiles();
  }
  EXPECT_FALSE(Exists(dir + "held.$$$"));
  EXPECT_FALSE(Exists(dir + "nested.$$$"));
  EXPECT_TRUE(Exists(dir + "released.$$$"));
  // A file of the same name made later is removed again while the guard lives.
  t.WriteBytes("held.$$$", "again");
  RemoveNamedScratchFiles();
  EXPECT_FALSE(Exists(dir + "held.$$$"));
}

TEST(ScratchCleanup, NamesThatDoNotFitAreNotKeptAndTakeNoSlot) {
  TestProgram t;
  const ScratchFileOnSignal empty("");
  // PATH_MAX counts the terminating null, so a name of PATH_MAX characters is one byte too long.
  const ScratchFileOnSignal too_long(std::string(PATH_MAX, 'x'));
  EXPECT_FALSE(empty.named);
  EXPECT_FALSE(too_long.named);
  std::vector<std::unique_ptr<ScratchFileOnSignal>> guards;
  for (int i = 0; i < 20; ++i)
    guards.push_back(std::make_unique<ScratchFileOnSignal>(t.dir.path + "/f" + std::to_string(i)));
  EXPECT_TRUE(guards.front()->named);
  EXPECT_FALSE(guards.back()->named);  // the table is full: that file is left as it was
  // Destroying the guards empties their slots; without this the guard made below would find the
  // table still full.
  guards.clear();
  t.WriteBytes("later.$$$", "x");
  const ScratchFileOnSignal later(t.dir.path + "/later.$$$");
  EXPECT_TRUE(later.named);  // the slots are free again
  RemoveNamedScratchFiles();
  EXPECT_FALSE(Exists(t.dir.path + "/later.$$$"));
}
