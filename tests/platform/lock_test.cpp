#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/lock.h"
#include "support/test_program.h"
#include "terminal/pty_run.h"

TEST(DataLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  ScopedTempDir d;
  std::string err;
  {
    DataLock first;
    ASSERT_TRUE(LockDataDirectory(d.path, &first, &err)) << err;
    // flock locks belong to open files: a second open in another process is refused.
    pid_t child = fork();
    if (child == 0) {
      DataLock second;
      std::string e;
      _exit(LockDataDirectory(d.path, &second, &e) ? 1 : (e.find("another Ledgerwise") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  DataLock again;
  EXPECT_TRUE(LockDataDirectory(d.path, &again, &err)) << err;
}

TEST(DataLock, ALockLeftByADeadProcessNeverBlocks) {
  ScopedTempDir d;
  pid_t child = fork();
  if (child == 0) {
    DataLock held;
    std::string e;
    if (!LockDataDirectory(d.path, &held, &e)) _exit(1);
    kill(getpid(), SIGKILL);  // dies holding the lock, leaving the lock file behind
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  DataLock lock;
  std::string err;
  EXPECT_TRUE(LockDataDirectory(d.path, &lock, &err)) << err;
}

TEST(DataLock, TheProgramRefusesADirectoryInUseWithAClearMessage) {
  ScopedTempDir d;
  DataLock held;
  std::string err;
  ASSERT_TRUE(LockDataDirectory(d.path, &held, &err)) << err;
  // On a terminal: without one the program is refused before it looks at the lock.
  const PtyRun run = RunOnPty(d.path, {}, {}, false);
  EXPECT_NE(run.output.find("another Ledgerwise is already working on this directory"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_FALSE(std::filesystem::exists(d.path + "/PERSONAL.DAT"));
}
