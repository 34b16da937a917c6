#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "support/test_program.h"

TEST(Files, NamesMatchWithoutRegardToCase) {
  ScopedTempDir d;
  AppendToFile(d.path, "personal.dat", "x");
  EXPECT_EQ(ResolvePath(d.path, "PERSONAL.DAT"), d.path + "/personal.dat");
  EXPECT_TRUE(FileExists(d.path, "Personal.Dat"));
  EXPECT_EQ(ResolvePath(d.path, "NEW.DAT"), d.path + "/NEW.DAT");  // created as spelled
  EXPECT_EQ(ResolvePath(d.path, "/abs/name"), "/abs/name");
  EXPECT_EQ(ResolvePath(d.path, "sub\\x.$$$"), d.path + "/sub/x.$$$");
}

TEST(Files, ReplacingKeepsTheFileWholeAndPrivate) {
  ScopedTempDir d;
  AppendToFile(d.path, "1996BKL.DAT", "old");
  chmod((d.path + "/1996BKL.DAT").c_str(), 0644);
  ReplaceWholeFile(d.path, "temp.$$$", "1996bkl.dat", "new content");
  EXPECT_EQ(ReadWholeFile(d.path, "1996BKL.DAT"), "new content");
  EXPECT_FALSE(FileExists(d.path, "temp.$$$"));
  struct stat st;
  ASSERT_EQ(stat((d.path + "/1996BKL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, AFailedReplaceLeavesTheOldFile) {
  ScopedTempDir d;
  AppendToFile(d.path, "1996BKL.DAT", "old");
  try {
    ReplaceWholeFile(d.path, "nodir/temp.$$$", "1996BKL.DAT", "new");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.file, "nodir/temp.$$$");
    EXPECT_EQ(e.reason, "No such file or directory");
  }
  EXPECT_EQ(ReadWholeFile(d.path, "1996BKL.DAT"), "old");
}

TEST(Files, TextLinesAreUtf8OrCp437WithEitherLineEnd) {
  ScopedTempDir d;
  AppendToFile(d.path, "utf8.txt", "caf\xC3\xA9 \xE2\x96\x91\r\nsecond\nlast");
  auto lines = ReadTextLines(d.path, "utf8.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "caf\x82 \xB0");
  EXPECT_EQ(lines[1], "second");
  EXPECT_EQ(lines[2], "last");
  AppendToFile(d.path, "dos.txt", "caf\x82\r\n\r\n");
  lines = ReadTextLines(d.path, "dos.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "caf\x82");
  EXPECT_EQ(lines[1], "");
  EXPECT_THROW(ReadTextLines(d.path, "missing.txt"), FileError);
}
