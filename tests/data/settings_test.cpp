#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/start_up.h"
#include "data/settings.h"
#include "platform/files.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

std::string Int16s(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  }
  return out;
}

}  // namespace

TEST(Settings, FirstStartCreatesTheDefaultRecordByteForByte) {
  TestProgram t("03-15-1996");
  t.Keys({kKeyEnter});  // clears the reminder screen of a first start
  StartUp(t.p);
  const std::string bytes = t.ReadBytes("PERSONAL.DAT");
  ASSERT_EQ(bytes.size(), 640u);
  std::string expected(640, '\0');
  expected.replace(0, 28, "Your Name (run SETUP)       ");
  expected.replace(33, 60, std::string(60, ' '));  // shared data path and scratch path
  expected[94] = '$';
  expected.replace(96, 32, Int16s({15, 1, 0, 7, 15, 0, 11, 0, 15, 5, 15, 4, 15, 12, 7, 14}));
  expected.replace(128, 10, "00-00-0000");
  expected.replace(138, 40, "your mom's birthday (for example)       ");
  expected.replace(630, 10, "03-15-1996");
  EXPECT_EQ(bytes, expected);
}

TEST(Settings, StartUpRecordsTheRunDateAndKeepsEverythingElse) {
  TestProgram t("04-01-1996");
  std::string bytes(640, '\0');
  for (int i = 0; i < 640; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  bytes.replace(33, 30, "\\\\server\\share\\ledger         ");
  bytes.replace(630, 10, "03-31-1996");
  bytes[31] = bytes[32] = 0;  // no passcode
  t.WriteBytes("personal.dat", bytes);  // found whatever the case of its name
  t.Keys({kKeyEnter});  // the reminders of a new month
  StartUp(t.p);
  std::string after = t.ReadBytes("personal.dat");
  EXPECT_EQ(after.substr(0, 630), bytes.substr(0, 630));
  EXPECT_EQ(after.substr(630), "04-01-1996");
  EXPECT_FALSE(t.Exists("PERSONAL.DAT"));
  EXPECT_EQ(t.p.SharedDataPath, "\\\\server\\share\\ledger");
}

TEST(Settings, ProgramWideValuesComeFromTheRecord) {
  TestProgram t;
  t.Keys({kKeyEnter});
  StartUp(t.p);
  SetField(t.p.settings.scratch_path, " D:\\");
  SetField(t.p.settings.currency, "#");
  SetInt16(t.p.settings.colors + 2 * kNegative, 9);
  SetInt16(t.p.settings.passcode, 0x1234);
  WriteSettings(t.p);
  EXPECT_EQ(t.ReadBytes("PERSONAL.DAT").substr(31, 2), "\x34\x12");
  t.Type("4660");  // the passcode 0x1234, then the reminders
  t.Keys({kKeyEnter, kKeyEnter});
  StartUp(t.p);
  EXPECT_EQ(t.p.ScratchPath, "D:\\");
  EXPECT_EQ(t.p.CurrencyChar, "#");
  EXPECT_EQ(t.p.colors[kNegative], 9);
  EXPECT_EQ(t.p.UserName, "Your Name (run SETUP)       ");
  EXPECT_EQ(Passcode(t.p.settings), 0x1234);
}

TEST(Settings, DefaultColorsChangeOnlyTheTable) {
  TestProgram t;
  t.Keys({kKeyEnter});
  StartUp(t.p);
  t.p.colors.fill(3);
  SetDefaultColors(t.p);
  EXPECT_EQ(t.p.colors, (ColorTable{15, 1, 0, 7, 15, 0, 11, 0, 15, 5, 15, 4, 15, 12, 7, 14}));
  EXPECT_EQ(GetInt16(t.p.settings.colors), 15);
}

TEST(Settings, AnUnwritableSettingsFileIsAnErrorNamingIt) {
  TestProgram t;
  t.p.data_dir = t.dir.path + "/missing";
  try {
    StartUp(t.p);
    FAIL() << "expected a file error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.file, "PERSONAL.DAT");
    EXPECT_EQ(e.reason, "No such file or directory");
  }
}

// The commands and check read PERSONAL.DAT as the screen's start does: a
// short record takes the values of a new file where it ends, so a 90-byte
// file (the user name and paths, no currency) still prints the dollar sign,
// and a record of blanks gets the default colours in place of invisible ones.
TEST(Settings, AShortRecordReadsTheSameForTheCommandsAsForTheScreen) {
  for (const size_t length : {size_t{5}, size_t{90}, size_t{400}, size_t{700}}) {
    TestProgram t("05-01-1996");
    std::string bytes = "Short Record";
    bytes.resize(length, ' ');
    t.WriteBytes("PERSONAL.DAT", bytes);
    t.WriteCategories("1996CATS.DAT", {MakeCategory("PY", "Pay")});
    t.WriteEntries("1996BKL.DAT", {MakeEntry("03-01-96", "PY", 100 * 10000, "")});

    TestProgram command("05-01-1996");
    command.p.data_dir = t.dir.path;
    ReadSettingsUnchanged(command.p);
    EXPECT_EQ(t.ReadBytes("PERSONAL.DAT"), bytes) << "a command wrote the settings";

    std::vector<std::string> mended = LoadSettings(t.p);
    ApplySettings(t.p);
    EXPECT_FALSE(mended.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&command.p.settings), 640),
              std::string(reinterpret_cast<const char*>(&t.p.settings), 640))
        << length;
    EXPECT_EQ(command.p.CurrencyChar, t.p.CurrencyChar);
    EXPECT_EQ(command.p.colors, t.p.colors);

    t.WriteBytes("PERSONAL.DAT", bytes);
    const CliRun r = RunCli({"report", "--year", "1996", "--dir", t.dir.path}, t.clock);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string currency = length > 94 ? std::string(1, bytes[94]) : "$";
    EXPECT_NE(r.out.find("Total Money IN ->  " + currency + "        100.00"), std::string::npos)
        << length << "\n" << r.out;
    // check judges what is stored: the fields a short file lacks are sound.
    if (length < 94) {
      const CliRun check = RunCli({"check", "--dir", t.dir.path}, t.clock);
      EXPECT_EQ(check.out, "PERSONAL.DAT: " + std::to_string(length) +
                               " bytes, not one record of 640\n1 problem found\n");
    }
  }
}
