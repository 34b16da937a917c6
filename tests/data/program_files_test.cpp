#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/history/history_event.h"
#include "data/program_files.h"
#include "platform/lock.h"
#include "support/scoped_env.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

// A data directory with the program's files, a scratch folder, another
// folder, and links of every kind into them.
struct ProgramFilesTest : ::testing::Test {
  void SetUp() override {
    t.StartAsUsual();  // PERSONAL.DAT
    t.p.ScratchPath = "scr/";
    t.WriteBytes("1996BKL.DAT", std::string(58, 'e'));
    t.WriteBytes("1996CATS.DAT", std::string(18, 'c'));
    t.WriteBytes(kLockFile, "");
    const fs::path d = t.dir.path;
    fs::create_directory(d / kHistoryFolder);
    t.WriteBytes(std::string(kHistoryFolder) + "/journal", "1 ...\n");
    fs::create_directory(d / "scr");
    t.WriteBytes("scr/ic_file.$$$", "");
    fs::create_directory(d / "other");
    t.WriteBytes("other/report.txt", "old\r\n");
    fs::create_symlink("1996BKL.DAT", d / "link.txt");
    fs::create_symlink("1997BKL.DAT", d / "dangling.txt");
    fs::create_symlink(".", d / "alias");
    fs::create_hard_link(d / "1996BKL.DAT", d / "other/hard.txt");
    fs::create_hard_link(d / std::string(kHistoryFolder) / "journal", d / "other/journal.txt");
    fs::create_directory_symlink(d / kHistoryFolder, d / "other/hist");
  }
  TestProgram t;
};

}  // namespace

TEST_F(ProgramFilesTest, TheProgramsFilesAreKnownByNameInAnyCaseAndByIdentity) {
  const std::string kName = "is a file of the program";
  const std::string kHistory = "is in the program's history folder";
  struct Case {
    const char* path;  // in the data directory
    std::string why;   // empty: not a file of the program
  };
  const Case cases[] = {
      {"1996BKL.DAT", kName},
      {"1996bkl.dat", kName},
      {"./1996CATS.DAT", kName},
      {"other/../1996CATS.DAT", kName},
      {"2001BKL.DAT", kName},  // any year, also one without files yet
      {"2001cats.dat", kName},
      {"PERSONAL.DAT", kName},
      {"personal.dat", kName},
      {".ledgerwise.lock", kName},
      {"TEMPSORT.$$$", kName},
      {"temp.$$$", kName},
      {"scr/IC_FILE.$$$", kName},  // a scratch file under the scratch path
      {"scr/temptext.$$$", kName},
      {".ledgerwise-history", kName},
      {".ledgerwise-history/journal", kHistory},
      {".ledgerwise-history/anything-new", kHistory},
      {"other/hist/journal", kHistory},
      {"link.txt", kName},      // a symbolic link to the year file
      {"dangling.txt", kName},  // a link to a year file not made yet
      {"alias/1996BKL.DAT", kName},
      {"other/hard.txt", "is the program's file 1996BKL.DAT"},
      {"other/journal.txt", "is the program's file .ledgerwise-history/journal"},
      // Files of the user.
      {"report.txt", ""},
      {"other/report.txt", ""},
      {"other/1996BKL.DAT", ""},  // a year file's name, but not in the data directory
      {"other/ic_file.$$$", ""},
      {"scr/report.txt", ""},
      {"1996BKL.DAT.txt", ""},
      {"BKL.DAT", ""},
      {"no_such_dir/1996BKL.DAT", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(IsProgramFile(t.p, t.dir.path + "/" + c.path, &why), !c.why.empty()) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
}

TEST_F(ProgramFilesTest, APrinterPortThatNamesAProgramFileIsRefusedAndCommandsAreNot) {
  const std::string year = t.dir.path + "/1996BKL.DAT";
  const std::string report = t.dir.path + "/other/report.txt";
  ScopedEnv lpt1("LEDGERWISE_LPT1", "|lp");
  ScopedEnv lpt2("LEDGERWISE_LPT2", year.c_str());
  ScopedEnv lpt3("LEDGERWISE_LPT3", report.c_str());
  std::string err;
  EXPECT_FALSE(PortWritesProgramFile(t.p, 1, &err));
  EXPECT_TRUE(PortWritesProgramFile(t.p, 2, &err));
  EXPECT_EQ(err, "LPT2: " + year + " is a file of the program");
  EXPECT_FALSE(PortWritesProgramFile(t.p, 3, &err));
}
