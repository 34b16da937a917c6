// `ledgerwise --dir DIR` without a command, run in tmux: the ledger screen
// starts on DIR, as if the program had been started there.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "support/cli_run.h"
#include "support/test_program.h"
#include "terminal/end_to_end.h"

namespace {

// Two directories are in play: money holds the data, while the tmux session starts the program in
// its own. The 45 records on the bottom row show that the screen reads money.
TEST(ScreenDirectory, DirAloneStartsTheScreenOnThatDirectoryAndWritesNothingWhereItWasStarted) {
  ScopedTempDir money;
  std::ofstream(money.path + "/1996BKL.DAT", std::ios::binary) << EntryBytes(SeededEntries());
  std::ofstream(money.path + "/1996CATS.DAT", std::ios::binary) << CategoryBytes(SeededCategories());
  TmuxOptions options;
  options.args = {"--dir", money.path};
  TmuxSession s(options);
  // A session that failed to start stops the test here, before keys are sent to it.
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  EXPECT_NE(s.Row(24).find("45  1996 records for all categories"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(3).find("entry 01"), std::string::npos) << s.Capture();
  ASSERT_TRUE(QuitFromMainList(s)) << s.Capture();
  // Waiting for the exit comes before the file checks, so they see what the program left when it
  // had finished.
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  EXPECT_TRUE(FileExists(money.path, "PERSONAL.DAT"));
  EXPECT_FALSE(s.DataFileExists("PERSONAL.DAT")) << "the directory it was started in stays as it was";
}

TEST(ScreenDirectory, ADirThatCannotBeEnteredIsOneLineAndStatusOne) {
  ScopedTempDir scratch;
  // The directory nowhere is never created under scratch, so entering it fails with ENOENT;
  // strerror supplies the expected text in the platform's own wording.
  const ProgramRun r = RunProgram({"--dir", scratch.path + "/nowhere"}, Output::kFile, scratch.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ledgerwise: " + scratch.path + "/nowhere: " + std::strerror(ENOENT) + "\n");
}

}  // namespace
