#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/shell.h"
#include "support/file_faults.h"
#include "support/scoped_env.h"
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

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(Files, ReplacingKeepsTheFileWholeWithItsModeAndANewFileIsPrivate) {
  ScopedTempDir d;
  for (mode_t mode : {0644, 0600, 0640, 0400}) {
    SCOPED_TRACE(mode);
    const std::string path = d.path + "/1996BKL.DAT";
    AppendToFile(d.path, "1996BKL.DAT", "old");
    chmod(path.c_str(), mode);
    ReplaceWholeFile(d.path, "temp.$$$", "1996bkl.dat", "new content");
    EXPECT_EQ(ReadWholeFile(d.path, "1996BKL.DAT"), "new content");
    EXPECT_FALSE(FileExists(d.path, "temp.$$$"));
    EXPECT_EQ(ModeOf(path), mode);
    unlink(path.c_str());
  }
  ReplaceWholeFile(d.path, "temp.$$$", "1997BKL.DAT", "fresh");
  EXPECT_EQ(ModeOf(d.path + "/1997BKL.DAT"), 0600u);

  // The finished file of ReplaceFile takes the replaced one's mode too.
  AppendToFile(d.path, "1996CATS.DAT", "old");
  chmod((d.path + "/1996CATS.DAT").c_str(), 0644);
  CreateFileWith(d.path, "tempkeys.$$$", "new");
  ReplaceFile(d.path, "tempkeys.$$$", "1996CATS.DAT");
  EXPECT_EQ(ReadWholeFile(d.path, "1996CATS.DAT"), "new");
  EXPECT_EQ(ModeOf(d.path + "/1996CATS.DAT"), 0644u);
}

// A year file kept elsewhere and linked into the data directory, directly
// or through a second link: the content of the file it leads to is
// replaced, built beside it, and the links stay as they were.
TEST(Files, ReplacingALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
  ScopedTempDir d;
  mkdir((d.path + "/elsewhere").c_str(), 0700);
  const std::string real = d.path + "/elsewhere/real.dat";
  AppendToFile(d.path, "elsewhere/real.dat", "old");
  chmod(real.c_str(), 0644);
  ASSERT_EQ(symlink("elsewhere/real.dat", (d.path + "/1996BKL.DAT").c_str()), 0);
  ASSERT_EQ(symlink("1996BKL.DAT", (d.path + "/1996CATS.DAT").c_str()), 0);
  for (const char* name : {"1996BKL.DAT", "1996CATS.DAT"}) {
    SCOPED_TRACE(name);
    const std::string content = std::string("new through ") + name;
    ReplaceWholeFile(d.path, "tempsort.$$$", name, content);
    struct stat st;
    ASSERT_EQ(lstat((d.path + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(d.path, "elsewhere/real.dat"), content);
    EXPECT_EQ(ModeOf(real), 0644u);
    EXPECT_FALSE(FileExists(d.path, "tempsort.$$$"));
    EXPECT_FALSE(FileExists(d.path, "elsewhere/tempsort.$$$"));
  }
  char target[64] = {};
  ASSERT_GT(readlink((d.path + "/1996BKL.DAT").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "elsewhere/real.dat");

  // A link that leads nowhere is an error, and nothing is made.
  ASSERT_EQ(symlink("elsewhere/gone.dat", (d.path + "/1995BKL.DAT").c_str()), 0);
  EXPECT_THROW(ReplaceWholeFile(d.path, "tempsort.$$$", "1995BKL.DAT", "x"), FileError);
  EXPECT_FALSE(FileExists(d.path, "elsewhere/gone.dat"));
  EXPECT_FALSE(FileExists(d.path, "tempsort.$$$"));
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

TEST(Files, WritesAndAppendsRefuseWhatIsNotARegularFileInsteadOfWaiting) {
  ScopedTempDir d;
  ASSERT_EQ(mkfifo((d.path + "/report.txt").c_str(), 0600), 0);  // nobody reads it
  ASSERT_EQ(symlink("/dev/null", (d.path + "/null.txt").c_str()), 0);
  ASSERT_EQ(symlink((d.path + "/nowhere").c_str(), (d.path + "/dangling.txt").c_str()), 0);
  for (const char* name : {"report.txt", "null.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    try {
      AppendToFile(d.path, name, "line\r\n");
      ADD_FAILURE() << "appended";
    } catch (const FileError& e) {
      EXPECT_EQ(e.reason, "not a regular file");
    }
    const char record[4] = {'a', 'b', 'c', 'd'};
    EXPECT_THROW(WriteRecord(d.path, name, 4, 1, record), FileError);
  }
  EXPECT_FALSE(FileExists(d.path, "nowhere"));  // nothing made through the link
}

// Each failure branch of the writers, driven through the file-call table: a
// failing call stops the write with the system's reason, the file stays as
// it was and no temporary file is left; once the guard is gone the same
// write goes through.
TEST(FileFaults, AFailingCallStopsTheWriteAndLeavesTheFileAsItWas) {
  using K = FileCallKind;
  const std::string record(58, 'r');
  struct Case {
    const char* what;
    CallFault fault;
    std::function<void(const std::string& dir)> write;
    std::string after;  // the file once the write went through
    const char* reason;
  };
  const auto replace = [](const std::string& dir) { ReplaceWholeFile(dir, "temp.$$$", "1996BKL.DAT", "new"); };
  const auto append = [&](const std::string& dir) { WriteRecord(dir, "1996BKL.DAT", 58, 2, record.data()); };
  const auto overwrite = [&](const std::string& dir) { WriteRecord(dir, "1996BKL.DAT", 58, 1, record.data()); };
  const auto text = [](const std::string& dir) { AppendToFile(dir, "1996BKL.DAT", std::string(100, 't')); };
  const std::string old(58, 'o');
  const Case cases[] = {
      {"replace: the temporary file cannot be made", Failing(K::kOpen, EACCES).On("*/temp.$$$"),
       replace, "new", "Permission denied"},
      {"replace: a full disk", Failing(K::kWrite, ENOSPC), replace, "new", "No space left on device"},
      {"replace: a disk that fills mid-write", Failing(K::kWrite, ENOSPC).CutShort(), replace, "new",
       "No space left on device"},
      {"replace: the flush fails", Failing(K::kFsync, EIO), replace, "new", "Input/output error"},
      {"replace: the rename is refused", Failing(K::kRename, EXDEV), replace, "new", "Invalid cross-device link"},
      {"replace: the stale temporary cannot go", Failing(K::kUnlink, EPERM), replace, "new",
       "Operation not permitted"},
      {"a record appended onto a full disk", Failing(K::kWrite, ENOSPC).CutShort(), append,
       old + record, "No space left on device"},
      {"a record whose file cannot be measured", Failing(K::kStat, EIO).At(2), append, old + record,
       "Input/output error"},
      {"a record written in place", Failing(K::kWrite, EIO), overwrite, record, "Input/output error"},
      {"text appended onto a full disk", Failing(K::kWrite, ENOSPC).CutShort(), text,
       old + std::string(100, 't'), "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir d;
    AppendToFile(d.path, "1996BKL.DAT", old);
    {
      FileFaults faults({c.fault});
      try {
        c.write(d.path);
        ADD_FAILURE() << "the write went through";
      } catch (const FileError& e) {
        EXPECT_EQ(e.reason, c.reason);
      }
      EXPECT_GE(faults.hits(), 1);
    }
    EXPECT_EQ(ReadWholeFile(d.path, "1996BKL.DAT"), old);
    if (c.fault.call != K::kUnlink) {
      EXPECT_FALSE(FileExists(d.path, "temp.$$$"));
    }
    c.write(d.path);
    EXPECT_EQ(ReadWholeFile(d.path, "1996BKL.DAT"), c.after);
  }
}

TEST(FileFaults, AFaultHitsOnlyTheNthCallOnAMatchingPathUnlessItGoesOn) {
  ScopedTempDir d;
  {
    FileFaults faults({Failing(FileCallKind::kWrite, EIO).At(2).On("*/b.txt")});
    for (int i = 0; i < 3; ++i) AppendToFile(d.path, "a.txt", "x");
    AppendToFile(d.path, "b.txt", "1");
    EXPECT_THROW(AppendToFile(d.path, "b.txt", "2"), FileError);
    AppendToFile(d.path, "b.txt", "3");
    EXPECT_EQ(faults.hits(), 1);
    EXPECT_EQ(faults.matched(0), 3);
  }
  EXPECT_EQ(ReadWholeFile(d.path, "a.txt"), "xxx");
  EXPECT_EQ(ReadWholeFile(d.path, "b.txt"), "13");

  // Going on: the nth call and every later one fails, a disk that stays full.
  FileFaults faults({Failing(FileCallKind::kWrite, ENOSPC).At(2).Onward()});
  AppendToFile(d.path, "a.txt", "y");
  EXPECT_THROW(AppendToFile(d.path, "a.txt", "y"), FileError);
  EXPECT_THROW(AppendToFile(d.path, "b.txt", "y"), FileError);
  EXPECT_EQ(faults.hits(), 2);
}

// The failed flush of the directory comes after the rename has put the new
// file in place: the replace has happened and says so.
TEST(FileFaults, AReplaceWhoseDirectoryFlushFailsHasHappened) {
  ScopedTempDir d;
  AppendToFile(d.path, "1996BKL.DAT", "old");
  FileFaults faults({Failing(FileCallKind::kFsync, EIO).At(2)});
  // The rename has happened; the caller is told that it is not yet durable.
  EXPECT_FALSE(ReplaceWholeFile(d.path, "temp.$$$", "1996BKL.DAT", "new"));
  EXPECT_EQ(faults.hits(), 1);
  EXPECT_EQ(ReadWholeFile(d.path, "1996BKL.DAT"), "new");
  EXPECT_TRUE(ReplaceWholeFile(d.path, "temp.$$$", "1996BKL.DAT", "newer"));
}

// The DOS copy of the backup, through the same table: each failing call
// gets its DOS message, the copy already on the drive stays as it was and no
// temporary file is left there.
TEST(FileFaults, TheDosCopyNamesEachFailingCallAndLeavesTheTargetAsItWas) {
  using K = FileCallKind;
  struct Case {
    CallFault fault;
    const char* message;
  };
  const Case cases[] = {
      {Failing(K::kWrite, ENOSPC), "Insufficient disk space"},
      {Failing(K::kWrite, EROFS), "Write protect error writing drive A"},
      {Failing(K::kFsync, EIO), "Cannot write A:1996BKL.DAT - Input/output error"},
      {Failing(K::kRename, EACCES), "Access denied - A:1996BKL.DAT"},
      {Failing(K::kRead, EIO), "Cannot read 1996BKL.DAT - Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.fault));
    ScopedTempDir data, drive;
    ScopedEnv a("LEDGERWISE_DRIVE_A", drive.path.c_str());
    AppendToFile(data.path, "1996BKL.DAT", "new entries");
    AppendToFile(drive.path, "1996BKL.DAT", "last week's");
    bool ok = true;
    {
      FileFaults faults({c.fault});
      EXPECT_EQ(RunDosCommand(data.path, "copy 1996BKL.DAT a:", &ok),
                std::string(c.message) + "\n        0 file(s) copied\n");
      EXPECT_EQ(faults.hits(), 1);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadWholeFile(drive.path, "1996BKL.DAT"), "last week's");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.path), {}), 1);
  }
}
