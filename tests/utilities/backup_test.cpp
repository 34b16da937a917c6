/*
 * Runs the floppy backup with temporary directories standing in for drives, and checks the screen,
 * the pause and the files that arrive. The fixture sets up five DAT files and a macro file, and an
 * environment variable points drive B at an empty directory. Each test queues its keys before it
 * calls BackupToFloppy, which reads them from that queue. Copies are compared byte for byte with
 * the program's own files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scoped_env.h"
#include "support/screen_checks.h"
#include "utilities/backup.h"

namespace {

namespace fs = std::filesystem;

struct BackupTest : ::testing::Test {
  void SetUp() override {
    t.StartAsUsual();  // creates PERSONAL.DAT
    for (const char* name : {"1996BKL.DAT", "1996CATS.DAT", "1997BKL.DAT", "1997CATS.DAT"})
      t.WriteBytes(name, std::string("bytes of ") + name);
    t.WriteBytes("standard.mcr", "' a macro\n");
    // The main list leaves the pointer colours set.
    SetColor(t.screen, Color(t.p, kSecondary), Color(t.p, kMainBg));
  }
  size_t FilesOnDrive() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(drive.path), fs::directory_iterator()));
  }

  TestProgram t;
  ScopedTempDir drive;
  // Declared after drive because its initialiser reads drive.path, and members are built in the
  // order of declaration.
  ScopedEnv drive_b{"LEDGERWISE_DRIVE_B", drive.path.c_str()};
};

}  // namespace

TEST_F(BackupTest, CopiesEveryDatFileToThePressedDriveAndSaysDone) {
  t.Keys({'1', kKeyEnter, kKeyF1, 'b'});  // only the letter starts the copy
  ASSERT_TRUE(t.Run([&] { BackupToFloppy(t.p); }));
  EXPECT_TEXT(t, 2, 1, "insert a floppy disk in the target drive, and press the drive letter...");
  EXPECT_TEXT(t, 4, 1, "target drive? (A, B, etc.) (ESC to abort) ");
  EXPECT_TEXT(t, 5, 1, "working...");
  const char* copied[] = {"1996BKL.DAT", "1996CATS.DAT", "1997BKL.DAT", "1997CATS.DAT", "PERSONAL.DAT"};
  // The names come in alphabetical order from row 6, so five of them end on row 10 and the count
  // stands on row 11.
  for (int i = 0; i < 5; ++i) EXPECT_TEXT(t, 6 + i, 1, copied[i]);
  EXPECT_TEXT(t, 11, 1, "        5 file(s) copied");
  EXPECT_TEXT(t, 12, 1, "Done!");
  EXPECT_COLORS(t, 12, 1, 80, Color(t.p, kSecondary), Color(t.p, kMainBg));
  EXPECT_EQ(t.console.paused_seconds, 2);
  EXPECT_EQ(FilesOnDrive(), 5u);
  for (const char* name : copied) {
    std::ifstream in(drive.path + "/" + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, t.ReadBytes(name)) << name;
  }
  EXPECT_FALSE(fs::exists(drive.path + "/standard.mcr"));
}

TEST_F(BackupTest, EscReturnsAtOnceWithoutCopying) {
  t.Keys({kKeyEsc});
  ASSERT_TRUE(t.Run([&] { BackupToFloppy(t.p); }));
  EXPECT_EQ(t.Row(5), std::string(80, ' '));
  EXPECT_EQ(FilesOnDrive(), 0u);
  EXPECT_EQ(t.console.pauses, 0);
}

TEST_F(BackupTest, AFailedCopyLeavesTheMessageAndSaysTheBackupFailed) {
  ScopedEnv unset("LEDGERWISE_DRIVE_X", nullptr);
  ScopedEnv missing("LEDGERWISE_DRIVE_Y", (drive.path + "/gone").c_str());
  // A directory cannot be opened as a target file, so the four year files go through and the fifth
  // copy fails. Its message is expected on row 11, below the names on rows 6 to 10.
  fs::create_directory(drive.path + "/PERSONAL.DAT");  // in the way of the last copy
  struct Case { KeyCode key; int row; const char* message; };
  const Case cases[] = {
      {'x', 6, "Invalid drive specification"},
      {'Y', 6, "Invalid drive specification"},
      {'B', 11, "Cannot write B:PERSONAL.DAT - Is a directory"},
  };
  for (const Case& c : cases) {
    t.console.paused_seconds = 0;
    t.Keys({c.key});
    ASSERT_TRUE(t.Run([&] { BackupToFloppy(t.p); }));
    EXPECT_TEXT(t, c.row, 1, c.message);
    EXPECT_TEXT(t, c.row + 2, 1, "Backup failed!");
    EXPECT_EQ(t.Dump().find("Done!"), std::string::npos) << t.Dump();
    EXPECT_EQ(t.console.paused_seconds, 2);
  }
}

// The 20 added files make 25 with the fixture's five. From row 6 the names would run to row 30 and
// Done! would fall on row 32, so finding it on row 24 means eight lines have scrolled away.
TEST_F(BackupTest, ALongListScrollsSoThatDoneStaysOnTheScreen) {
  for (int year = 1970; year < 1990; ++year) t.WriteBytes(std::to_string(year) + "BKL.DAT", "x");
  t.Keys({'b'});
  ASSERT_TRUE(t.Run([&] { BackupToFloppy(t.p); }));
  EXPECT_TEXT(t, 22, 1, "PERSONAL.DAT");
  EXPECT_TEXT(t, 23, 1, "       25 file(s) copied");
  EXPECT_TEXT(t, 24, 1, "Done!");
  EXPECT_EQ(FilesOnDrive(), 25u);
}
