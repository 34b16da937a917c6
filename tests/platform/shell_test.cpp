/*
 * Runs DOS-style commands through RunDosCommand on real temporary directories and checks the
 * returned text, the ok flag, and the names, bytes and modes of the files afterwards. The fixture
 * fills one directory with five files and makes a second, empty one drive A through an environment
 * variable, so each fixture test starts from the same state. Failure cases look at the directories
 * too, because a refused copy must leave nothing behind. The last test needs no files: it writes
 * to a TextScreen and checks wrapping and scrolling.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/shell.h"
#include "support/scoped_env.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Keeps only the permission bits; a file that cannot be examined gives -1, which equals no mode.
int Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

struct ShellTest : ::testing::Test {
  void SetUp() override {
    // The length is given because the bytes begin with a NUL, where a plain C string would end:
    // five control or high bytes and the five of " year" make 10.
    Write(data.path + "/1996BKL.DAT", std::string("\x00\xff\r\n\x1a year", 10));
    Write(data.path + "/1996cats.dat", "FDFood            ");
    Write(data.path + "/Personal.Dat", std::string(640, '\x07'));
    Write(data.path + "/standard.mcr", "' macro\n");
    Write(data.path + "/notes.datx", "not data");
  }
  std::string Run(const std::string& command, bool* ok) { return RunDosCommand(data.path, command, ok); }

  ScopedTempDir data;
  // Declared before drive_a, whose initializer reads drive.path; members are built in the order of
  // declaration.
  ScopedTempDir drive;
  ScopedEnv drive_a{"LEDGERWISE_DRIVE_A", drive.path.c_str()};
};

}  // namespace

TEST_F(ShellTest, CopiesEveryMatchingFileToADriveByteForByteWhateverTheCase) {
  // The second command runs over the copies the first one made, so it also checks that existing
  // targets are replaced.
  for (const char* command : {"copy *.dat a:", "COPY *.DAT A:\\"}) {
    bool ok = false;
    EXPECT_EQ(Run(command, &ok), "1996BKL.DAT\n1996cats.dat\nPersonal.Dat\n        3 file(s) copied\n")
        << command;
    EXPECT_TRUE(ok);
    EXPECT_EQ(Names(drive.path), (std::set<std::string>{"1996BKL.DAT", "1996cats.dat", "Personal.Dat"}));
    for (const char* name : {"1996BKL.DAT", "1996cats.dat", "Personal.Dat"}) {
      EXPECT_EQ(Read(drive.path + "/" + name), Read(data.path + "/" + name)) << name;
      EXPECT_EQ(Mode(drive.path + "/" + name), 0600) << name;
    }
  }
}

// Three spellings meet here: the command says personal.dat, the source is Personal.Dat and the
// target PERSONAL.DAT. The old entry keeps its own spelling; a second file beside it would show up
// in Names.
TEST_F(ShellTest, ACopyReplacesTheTargetThatDiffersOnlyInCase) {
  Write(drive.path + "/PERSONAL.DAT", "an older backup");
  bool ok = false;
  Run("copy personal.dat a:", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Names(drive.path), std::set<std::string>{"PERSONAL.DAT"});
  EXPECT_EQ(Read(drive.path + "/PERSONAL.DAT"), std::string(640, '\x07'));
}

TEST_F(ShellTest, CopiesOneFileToAnotherNameWithoutListingIt) {
  Write(data.path + "/1997CATS.DAT", "");  // opening the new year created it empty
  bool ok = false;
  EXPECT_EQ(Run("copy 1996CATS.DAT 1997CATS.DAT", &ok), "        1 file(s) copied\n");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Read(data.path + "/1997CATS.DAT"), "FDFood            ");
  EXPECT_EQ(Mode(data.path + "/1997CATS.DAT"), 0600);
  EXPECT_EQ(Names(data.path).size(), 6u);  // no temporary file left behind
}

TEST_F(ShellTest, ReportsWhatItCannotDoAndChangesNothing) {
  const std::string nowhere = data.path + "/no-such-dir";
  // Q is unset, E is empty, N names a missing directory and F a regular file; the four give the
  // same message.
  ScopedEnv unset("LEDGERWISE_DRIVE_Q", nullptr);
  ScopedEnv empty("LEDGERWISE_DRIVE_E", "");
  ScopedEnv missing("LEDGERWISE_DRIVE_N", nowhere.c_str());
  ScopedEnv file("LEDGERWISE_DRIVE_F", (data.path + "/standard.mcr").c_str());
  struct Case { const char* command; const char* output; };
  const Case cases[] = {
      {"copy *.xyz a:", "File not found - *.xyz\n        0 file(s) copied\n"},
      {"copy 1995CATS.DAT a:", "File not found - 1995CATS.DAT\n        0 file(s) copied\n"},
      {"copy ../1996BKL.DAT a:", "File not found - ../1996BKL.DAT\n        0 file(s) copied\n"},
      {"copy *.dat q:", "Invalid drive specification\n        0 file(s) copied\n"},
      {"copy *.dat e:", "Invalid drive specification\n        0 file(s) copied\n"},
      {"copy *.dat n:", "Invalid drive specification\n        0 file(s) copied\n"},
      {"copy *.dat f:", "Invalid drive specification\n        0 file(s) copied\n"},
      {"copy 1996BKL.DAT ../out.dat", "Invalid path - ../out.dat\n        0 file(s) copied\n"},
      {"copy *.dat all.dat", "Cannot copy several files into one file - all.dat\n        0 file(s) copied\n"},
      {"copy 1996cats.dat 1996CATS.DAT", "File cannot be copied onto itself\n        0 file(s) copied\n"},
      {"del *.dat", "Bad command or file name\n"},
      {"echo $(touch hacked)", "Bad command or file name\n"},
      {"", "Bad command or file name\n"},
      {"copy", "Required parameter missing\n"},
      {"copy *.dat", "Required parameter missing\n"},
      {"copy *.dat a: b:", "Too many parameters - b:\n"},
  };
  const std::set<std::string> before = Names(data.path);
  for (const Case& c : cases) {
    bool ok = true;
    EXPECT_EQ(Run(c.command, &ok), c.output) << c.command;
    EXPECT_FALSE(ok) << c.command;
  }
  EXPECT_EQ(Names(data.path), before);
  EXPECT_TRUE(Names(drive.path).empty());
  EXPECT_FALSE(fs::exists(nowhere));
  // Copying 1996cats.dat onto itself has to be refused before anything is truncated, or its only
  // contents would be lost.
  EXPECT_EQ(Read(data.path + "/1996cats.dat"), "FDFood            ");
}

TEST_F(ShellTest, NamesThatLookLikeShellSyntaxAreOnlyNames) {
  const std::string cwd_marker = fs::current_path().string() + "/hacked";
  Write(data.path + "/$(touch hacked).dat", "one");
  Write(data.path + "/a;touch_hacked.dat", "two");
  Write(data.path + "/`touch_hacked`.dat", "three");
  bool ok = false;
  const std::string out = Run("copy *.dat a:", &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(out.find("a;touch_hacked.dat\n"), std::string::npos) << out;
  EXPECT_NE(out.find("        6 file(s) copied\n"), std::string::npos) << out;
  EXPECT_EQ(Read(drive.path + "/$(touch hacked).dat"), "one");
  EXPECT_EQ(Read(drive.path + "/a;touch_hacked.dat"), "two");
  EXPECT_EQ(Read(drive.path + "/`touch_hacked`.dat"), "three");

  EXPECT_EQ(Run("copy 1996cats.dat x.dat;rm", &ok), "        1 file(s) copied\n");
  EXPECT_EQ(Read(data.path + "/x.dat;rm"), "FDFood            ");
  // rfind with position 0 tests only the beginning of a name, so $(touch hacked).dat, which has
  // the word further on, passes.
  for (const std::string& dir : {data.path, drive.path})
    for (const std::string& name : Names(dir)) EXPECT_NE(name.rfind("hacked", 0), 0u) << name;
  EXPECT_FALSE(fs::exists(cwd_marker));
  EXPECT_FALSE(fs::exists(data.path + "/touch_hacked"));
}

TEST_F(ShellTest, AFailedWriteNamesItsCauseAndLeavesNoPartialFile) {
  // The directory is the target of Personal.Dat when case is ignored. The two files copied before
  // it stay and are counted, and the message uses the source's spelling after the drive letter.
  fs::create_directory(drive.path + "/PERSONAL.DAT");  // something in the way of the last copy
  bool ok = true;
  EXPECT_EQ(Run("copy *.dat a:", &ok),
            "1996BKL.DAT\n1996cats.dat\nPersonal.Dat\nCannot write A:Personal.Dat - Is a directory\n"
            "        2 file(s) copied\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(Names(drive.path), (std::set<std::string>{"1996BKL.DAT", "1996cats.dat", "PERSONAL.DAT"}));
}

TEST_F(ShellTest, AReadOnlyTargetIsAccessDenied) {
  fs::permissions(drive.path, fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write &
                                  ~fs::perms::others_write);
  // The child may run as another user, who has to be able to enter the data directory and read its
  // files.
  fs::permissions(data.path, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  for (const auto& e : fs::directory_iterator(data.path))
    fs::permissions(e.path(), fs::perms::others_read, fs::perm_options::add);
  // The superuser writes anywhere, so the copy runs in a child that is not.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has given up the superuser's rights, setgid would be
    // refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    bool ok = true;
    std::string text = RunDosCommand(data.path, "copy 1996BKL.DAT a:", &ok);
    text += ok ? "ok" : "failed";
    // _exit skips the exit handlers and destructors that belong to the parent's test run; status 3
    // marks a short write and 2, above, a failed change of user.
    _exit(write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
  }
  // While the parent holds a write end open, the read loop below never sees the end of the pipe.
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Restored before the ASSERT, which leaves the test at once when it fails.
  fs::permissions(drive.path, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(text, "Access denied - A:1996BKL.DAT\n        0 file(s) copied\nfailed");
  EXPECT_TRUE(Names(drive.path).empty());
}

TEST(ShellConsole, LinesWrapAtTheRowEndAndTheScreenScrollsAtTheBottom) {
  TextScreen s;
  PrintAt(s, 1, 1, "top row");
  PrintAt(s, 3, 1, "third row");
  Locate(s, 24, 1);
  // From row 24, 80 x fill the row and 5 go to row 25. The newline there scrolls once, "last" is
  // written on row 25, and its newline scrolls again: the full row ends at 22, the five x at 23,
  // "last" at 24 and the cursor on the blank row 25.
  WriteConsoleText(s, std::string(85, 'x') + "\nlast\n");
  EXPECT_EQ(RowText(s, 1).substr(0, 9), "third row");  // scrolled up twice
  EXPECT_EQ(RowText(s, 22), std::string(80, 'x'));
  EXPECT_EQ(RowText(s, 23).substr(0, 6), "xxxxx ");
  EXPECT_EQ(RowText(s, 24).substr(0, 5), "last ");
  EXPECT_EQ(RowText(s, 25), std::string(80, ' '));
  EXPECT_EQ(s.row, 25);
  EXPECT_EQ(s.col, 1);
}
