// Start-up behind a passcode and a macro played on a date, in the real
// program: a wrong passcode, then the right one; F3 with a macro file of the
// data directory; its entries on the main list and in the year file.
#include <gtest/gtest.h>

#include "data/settings.h"
#include "support/test_program.h"
#include "terminal/end_to_end.h"

namespace {

// The settings record of a new file, built by the program's own settings
// code, with the passcode 1234.
std::string SettingsWithPasscode(int passcode) {
  TestProgram t("03-15-1996");
  SettingsRecord settings = NewSettingsRecord(t.p);
  SetInt16(settings.passcode, passcode);
  return std::string(reinterpret_cast<const char*>(&settings), sizeof settings);
}

// Two groups of three data lines, a comment and an empty line; the code of
// the second group in lower case between blanks.
const char kBills[] =
    "'monthly bills\r\n"
    "RE\r\n"
    "-450\r\n"
    "rent\r\n"
    "\r\n"
    " ut \r\n"
    "-62.5\r\n"
    "electricity\r\n";

}  // namespace

TEST(EndToEndPasscodeAndMacros, AWrongThenTheRightPasscodeOpensTheListAndAMacroAddsItsEntries) {
  TmuxOptions options = SeededYearOptions();
  options.files.push_back({"PERSONAL.DAT", SettingsWithPasscode(1234)});
  options.files.push_back({"bills.mcr", kBills});
  TmuxSession s(options);
  ASSERT_EQ(s.error(), "");
  const std::string seeded = EntryBytes(SeededEntries());

  ASSERT_TRUE(s.WaitForRow(12, 26, "passcode please")) << s.Capture();
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cursor().row == 12 && s.Cursor().col == 41; }))
      << s.Capture();
  EXPECT_TRUE(s.Cursor().visible);
  EXPECT_TRUE(ColoursAre(s, 12, 26, 15, 7, 0));
  s.SendText("4321");
  ASSERT_TRUE(s.WaitForStill()) << s.Capture();
  EXPECT_EQ(s.Row(12).substr(40, 4), "    ");  // typed black on black
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(14, 20, "Invalid passcode. Try again.")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 14, 20, 28, 7, 0));
  EXPECT_NE(s.Capture().find("passcode please"), std::string::npos);
  EXPECT_EQ(s.Capture().find("records for all categories"), std::string::npos);

  s.SendText("1234");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();  // reminder mode Always: the reminders first
  const std::string settings = s.ReadDataFile("PERSONAL.DAT");
  ASSERT_EQ(settings.size(), 640u);
  EXPECT_EQ(GetInt16(reinterpret_cast<const uint8_t*>(settings.data()) + 31), 1234);
  EXPECT_EQ(settings.substr(630, 10), "03-15-1996");

  // F3: the name field starts with the default, which is cleared for bills.
  s.SendKeys({"F3"});
  ASSERT_TRUE(s.WaitForRow(14, 7, "Macro Name? standard.mcr")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 14, 5, 30, 15, 5));
  s.SendKeys({"DC", "DC", "DC", "DC", "DC", "DC", "DC", "DC"});
  s.SendText("bills");
  ASSERT_TRUE(s.WaitForRow(14, 7, "Macro Name? bills   .mcr")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(18, 7, "Date?    03-15-96")) << s.Capture();
  s.SendText("0301");
  ASSERT_TRUE(s.WaitForRow(18, 16, "03-01-96")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(22, 7, "       Continue? (Y/n)")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 22, 5, 30, 15, 4));
  EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), seeded);
  s.SendKeys({"y"});

  // Each entry shows its line while it is placed.
  EXPECT_TRUE(s.WaitForRow(9, 10, "03-01-96 RE -450 rent ")) << s.Capture();
  EXPECT_TRUE(s.WaitForRow(9, 10, "03-01-96 UT -62.5 electricity ")) << s.Capture();

  const EntryRecord electricity = MakeEntry("03-01-96", "UT", -625000, "electricity");
  const EntryRecord rent = MakeEntry("03-01-96", "RE", -4500000, "rent");
  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(electricity))) << s.Capture();
  EXPECT_EQ(s.Row(4).substr(4, 54), ListLine(rent));
  EXPECT_EQ(s.Row(5).substr(4, 54), ListLine(SeededEntries()[0]));
  ASSERT_TRUE(s.WaitForRow(24, 8, " 47  1996 records")) << s.Capture();
  EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), EntryBytes({electricity, rent}) + seeded);
  EXPECT_FALSE(s.DataFileExists("tempmac.$$$"));

  ASSERT_TRUE(QuitFromMainList(s)) << s.Capture();
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}
