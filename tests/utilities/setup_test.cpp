// The setup screen: its fixed-colour layout and passcode mask, and every
// item written to PERSONAL.DAT at once and in effect for the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "support/screen_checks.h"
#include "utilities/setup.h"

namespace {

struct SetupScreenTest : ::testing::Test {
  void SetUp() override { t.StartAsUsual(); }

  void Press(KeyCode key, int times = 1) {
    for (int i = 0; i < times; ++i) t.Keys({key});
  }
  /// Moves the pointer from row 3 to row and presses Enter.
  void Pick(int row) {
    // Empty rows 4 and 8 count as steps too, so the number of presses is simply the distance from
    // row 3. The pointer is back on row 3 after an item is done, which lets several picks follow
    // each other in one run.
    Press(kKeyDown, row - 3);
    Press(kKeyEnter);
  }
  // True when SetupScreen returned by itself, false when the queued keys ran out while it still
  // waited for another. A test can therefore stop in the middle of a field and look at the screen
  // there.
  bool RunSetup() {
    return t.Run([&] { SetupScreen(t.p); });
  }
  std::string File() const { return t.ReadBytes("PERSONAL.DAT"); }
  // Reads the number from the file and not from the settings in memory, so it proves that the item
  // was written. The offset must leave two bytes before the end of the file.
  int Int16At(size_t offset) const {
    const std::string b = File();
    return GetInt16(reinterpret_cast<const uint8_t*>(b.data() + offset));
  }
  // Sets the passcode in memory and in the file alike, so that a test starts with both in
  // agreement.
  void StorePasscode(int passcode) {
    SetInt16(t.p.settings.passcode, passcode);
    WriteSettings(t.p);
  }

  TestProgram t;
};

TEST_F(SetupScreenTest, PaintsTheSettingsInFixedColoursWhateverTheColourTable) {
  // With every entry at 4, anything painted from the colour table would show up as 4 where 7 or 15
  // is expected.
  t.p.colors.fill(4);
  EXPECT_FALSE(RunSetup());
  EXPECT_GOLDEN(t, "setup_screen_defaults");
  EXPECT_TEXT(t, 3, 10, "Current User name: Your Name (run SETUP)");
  EXPECT_TEXT(t, 11, 10, "Remember: 00-00-0000 your mom's birthday (for example)");
  EXPECT_COLORS(t, 3, 6, 2, 7, 0);
  EXPECT_COLORS(t, 3, 9, 64, 7, 0);
  EXPECT_COLORS(t, 11, 10, 60, 7, 0);
  EXPECT_CELL(t, 2, 6, 201, 7, 0);
  EXPECT_CELL(t, 22, 7, 176, 7, 0);  // the shadow
  EXPECT_CELL(t, 3, 8, 16, 15, 0);   // the pointer
}

TEST_F(SetupScreenTest, PasscodeShowsAsAMaskNeverAsItsDigits) {
  struct Case { int passcode; const char* shown; };
  // Zero stands for no passcode and is shown as it is. Two digits with a sign give the same four
  // stars as four digits, so the mask tells nothing about the length.
  for (const Case& c : {Case{0, " 0"}, Case{1234, " ****"}, Case{-57, " ****"}}) {
    StorePasscode(c.passcode);
    EXPECT_FALSE(RunSetup());
    EXPECT_EQ(TrimRight(t.TextAt(5, 10, 40)), std::string("Current passcode : ") + c.shown);
    EXPECT_EQ(t.Dump().find("1234"), std::string::npos);
    EXPECT_EQ(t.Dump().find("57"), std::string::npos);
  }
}

TEST_F(SetupScreenTest, PasscodeNoteStandsOverTheListWhileAnEmptyFieldIsTyped) {
  StorePasscode(1234);
  Pick(5);
  EXPECT_FALSE(RunSetup());
  EXPECT_TEXT(t, 7, 12, " NOTE: make passcode of numbers 0 through 9 ONLY.    ");
  EXPECT_TEXT(t, 8, 12, " Maximum of 4 characters long, no spaces. (ie: 1234) ");
  EXPECT_TEXT(t, 9, 12, " NOTE: Set Passcode to <zero> to skip upon start-up. ");
  EXPECT_TEXT(t, 10, 12, " If forgotten, delete the file -> PERSONAL.DAT.      ");
  EXPECT_CELL(t, 6, 8, 201, 15, 0);
  EXPECT_COLORS(t, 7, 12, 53, 15, 0);
  // The field opens blank although 1234 is stored, so the old passcode is not revealed while a new
  // one is typed.
  EXPECT_TEXT(t, 5, 29, "    ");
  EXPECT_EQ(t.screen.row, 5);
  EXPECT_EQ(t.screen.col, 29);
}

TEST_F(SetupScreenTest, TypedPasscodeIsStoredRoundedAsA16BitNumber) {
  struct Case { const char* typed; int stored; };
  // Halves go to the even number: 12.5 becomes 12 and 13.5 becomes 14. Letters and blanks are
  // dropped, so "4a 2" gives 42, and an empty field counts as 0.
  const Case cases[] = {
      {"", 0}, {"42", 42}, {"9999", 9999}, {"12.5", 12}, {"13.5", 14}, {"-7", -7}, {"4a 2", 42},
  };
  for (const Case& c : cases) {
    // Puts a known passcode back before each case; without it the empty entry could pass because 0
    // was already stored.
    StorePasscode(1234);
    Pick(5);
    t.Type(c.typed);
    Press(kKeyEnter);
    EXPECT_FALSE(RunSetup());  // back on the item list
    const std::string b = File();
    ASSERT_EQ(b.size(), 640u);
    EXPECT_EQ(Int16At(31), c.stored) << "typed " << c.typed;
    EXPECT_EQ(Passcode(t.p.settings), c.stored);
    if (c.stored == 0) {
      EXPECT_EQ(b[31], '\0');
      EXPECT_EQ(b[32], '\0');
    }
  }
}

TEST_F(SetupScreenTest, ReminderModeCyclesAlwaysNewMonthNeverAndIsWrittenEachStep) {
  struct Step { int stored; const char* name; };
  // The stored numbers do not follow the order on the screen: from the initial 0 the steps go to
  // 2, then 1, then back to 0.
  for (const Step& s : {Step{2, "On New Month"}, Step{1, "Never"}, Step{0, "Always"}}) {
    Pick(10);
    EXPECT_FALSE(RunSetup());
    EXPECT_EQ(Int16At(628), s.stored);
    EXPECT_EQ(TrimRight(t.TextAt(10, 38, 20)), s.name);
  }
  // Any other stored value acts as On New Month, so it shows and steps so.
  SetInt16(t.p.settings.reminder_mode, 7);
  WriteSettings(t.p);
  EXPECT_FALSE(RunSetup());
  EXPECT_EQ(TrimRight(t.TextAt(10, 38, 20)), "On New Month");
  // The stored 7 is treated as 2, and the step after 2 is 1.
  Pick(10);
  EXPECT_FALSE(RunSetup());
  EXPECT_EQ(Int16At(628), 1);
}

TEST_F(SetupScreenTest, ReminderThreeEditsItsDateThenItsTextAndWritesOnceAfterBoth) {
  // A reminder takes 50 bytes, 10 for the date and 40 for the text, and the first one starts at
  // offset 128. The third, on row 13, therefore starts at 228.
  const size_t slot = 128 + 50 * 2;
  const std::string before = File();

  // Stopped in the text field: the date alone is not written yet.
  Pick(13);
  t.Type("12-25-1996");
  Press(kKeyEnter);
  EXPECT_FALSE(RunSetup());
  EXPECT_EQ(File(), before);
  EXPECT_TEXT(t, 4, 12, " NOTE: Reminder DATE must be in format MM-DD-YYYY    ");
  EXPECT_TEXT(t, 7, 12, " * See the manual for more information *             ");
  EXPECT_TEXT(t, 13, 20, "12-25-1996");
  EXPECT_EQ(t.screen.row, 13);
  EXPECT_EQ(t.screen.col, 31);

  // The recorded screen with index n is the one on which key n was awaited. Pick(13) uses ten
  // Downs and an Enter, keys 0 to 10, and the Enter after the date is key 21, so indexes 11 and 22
  // show the cursor as each field opens.
  t.RecordScreens();
  Pick(13);  // keys 0-10
  t.Type("12-25-1996");  // keys 11-20, the first typed at the date
  Press(kKeyEnter);
  t.Type("Xmas party");  // keys 22-31, the first typed at the text
  Press(kKeyEnter);
  EXPECT_FALSE(RunSetup());
  ASSERT_GE(t.screens.size(), 23u);
  EXPECT_EQ(t.screens[11].row, 13);
  EXPECT_EQ(t.screens[11].col, 20);
  EXPECT_EQ(t.screens[22].row, 13);
  EXPECT_EQ(t.screens[22].col, 31);

  const std::string b = File();
  ASSERT_EQ(b.size(), 640u);
  EXPECT_EQ(b.substr(slot, 10), "12-25-1996");
  EXPECT_EQ(b.substr(slot + 10, 40), "Xmas party" + std::string(30, ' '));
  // The bytes on both sides of the slot must stay as they were, so the other reminders and
  // settings are not disturbed.
  EXPECT_EQ(b.substr(0, slot), before.substr(0, slot));
  EXPECT_EQ(b.substr(slot + 50), before.substr(slot + 50));
  EXPECT_TEXT(t, 13, 10, "Remember: 12-25-1996 Xmas party");
}

TEST_F(SetupScreenTest, ScratchPathIsStoredPaddedAndUsedAtOnce) {
  std::filesystem::create_directories(t.dir.path + "/D:/TMP");
  Pick(9);
  t.Type("D:\\TMP\\");
  Press(kKeyEnter);
  EXPECT_FALSE(RunSetup());
  EXPECT_EQ(File().substr(63, 30), "D:\\TMP\\" + std::string(23, ' '));
  // In the record the path is padded to 30 characters, but in use it has no blanks. ScratchName
  // puts the file name straight after it, which is why the path must end with a separator.
  EXPECT_EQ(t.p.ScratchPath, "D:\\TMP\\");
  EXPECT_EQ(ScratchName(t.p, "temp.$$$"), "D:\\TMP\\temp.$$$");
  EXPECT_TEXT(t, 9, 10, "Scratch File Path : D:\\TMP\\");
  EXPECT_TRUE(std::filesystem::is_empty(t.dir.path + "/D:/TMP"));  // the trial file is gone
}

TEST_F(SetupScreenTest, ScratchPathIsReadAsAPlainEchoedLineOverTheClearedOldPath) {
  SetField(t.p.settings.scratch_path, "C:\\LONGPATH\\");
  WriteSettings(t.p);
  Pick(9);
  // No Enter follows, so the run stops inside the line. The old path had 11 characters, and the
  // blanks expected after "D:" show that none of them is left behind.
  t.Type("D:");
  EXPECT_FALSE(RunSetup());
  EXPECT_TEXT(t, 9, 30, "D:" + std::string(28, ' '));
  EXPECT_COLORS(t, 9, 30, 2, 15, 0);
  EXPECT_EQ(t.screen.row, 9);
  EXPECT_EQ(t.screen.col, 32);
  EXPECT_TRUE(t.screen.cursor_visible);
  EXPECT_TEXT(t, 18, 12, " This program makes extensive use of temporary files.");
  EXPECT_TEXT(t, 21, 12, " your hard disk!                                     ");
  EXPECT_TEXT(t, 22, 12, " Format: [drive letter]:\\ (ie: D:\\) * See the manual *");
}

TEST_F(SetupScreenTest, LineReaderTakesBackspaceEscAndIgnoresOtherKeys) {
  struct Case { std::vector<KeyCode> keys; std::string line; std::string path; };
  // Backspace on an empty line does nothing, and Esc empties the line but stays in it. An empty
  // line is accepted and clears the path. Blanks around a path are stored as typed but trimmed
  // from the path in use.
  const Case cases[] = {
      {{'A', 'B', kKeyBackspace, 'C', '/'}, "AC/", "AC/"},
      {{kKeyBackspace, 'E', ':', '\\'}, "E:\\", "E:\\"},
      {{'X', 'Y', kKeyEsc, 'Z', '/'}, "Z/", "Z/"},
      {{kKeyF1, kKeyUp, kKeyLeft, kKeyTab, 'Q', '/'}, "Q/", "Q/"},
      {{}, "", ""},
      {{' ', 'E', ':', '\\', ' '}, " E:\\ ", "E:\\"},
  };
  // The directories of the typed paths must exist, or the paths would be refused and the old one
  // kept.
  for (const char* dir : {"AC", "E:", "Z", "Q"}) std::filesystem::create_directory(t.dir.path + "/" + dir);
  for (const Case& c : cases) {
    Pick(9);
    for (KeyCode k : c.keys) Press(k);
    Press(kKeyEnter);
    EXPECT_FALSE(RunSetup());
    EXPECT_EQ(File().substr(63, 30), c.line + std::string(30 - c.line.size(), ' '));
    EXPECT_EQ(t.p.ScratchPath, c.path);
  }
  EXPECT_EQ(t.console.beeps, 0);
}

// The line starts at column 30, which leaves 51 columns up to column 80. The path and 48 blanks
// fill them exactly, so the y is the one character too many.
TEST_F(SetupScreenTest, LineReaderStopsAtTheEndOfTheRowWithABeep) {
  std::filesystem::create_directory(t.dir.path + "/xx");
  Pick(9);
  // Blanks after the path are typed up to the end of the row; one more beeps.
  t.Type("xx/" + std::string(48, ' ') + "y");
  Press(kKeyEnter);
  EXPECT_FALSE(RunSetup());
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_EQ(t.p.ScratchPath, "xx/");
  // Only the first 30 characters are kept. The line was longer, but just blanks are lost, so the
  // path is still accepted.
  EXPECT_EQ(File().substr(63, 30), "xx/" + std::string(27, ' '));
}

TEST_F(SetupScreenTest, AScratchPathThatCannotHoldFilesBeepsSaysWhyAndKeepsTheOldOne) {
  std::filesystem::create_directory(t.dir.path + "/old");
  std::filesystem::create_directory(t.dir.path + "/locked");
  std::filesystem::permissions(t.dir.path + "/locked", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
  t.WriteBytes("plain", "a file, not a directory");
  struct Case { const char* typed; std::string reason; };
  // The record keeps 30 characters, which every later start reads: a path
  // that does not fit is not cut before its separator.
  const std::string deep = "old/" + std::string(32, 'd') + "/";
  // This directory exists, so its length of 37 characters is the only reason left to refuse it.
  std::filesystem::create_directory(t.dir.path + "/" + deep);
  std::vector<Case> cases = {
      {"missing/", "No such file or directory"},
      {"old", "end the path with \\ or /"},
      {"plain/", "Not a directory"},
      {deep.c_str(), "more than 30 characters"},
      {"old/ddddddddddddddddddddddddd/", "No such file or directory"},  // 30: checked whole
  };
  if (::geteuid() != 0) cases.push_back({"locked/", "Permission denied"});  // root writes anywhere
  for (const Case& c : cases) {
    // The record, the file and the path in use all go back to "old/", so each case can show that
    // none of them changed.
    SetField(t.p.settings.scratch_path, "old/");
    WriteSettings(t.p);
    t.p.ScratchPath = "old/";
    const std::string before = File();
    std::string atPause;
    // The refusal is on the screen only during the pause and is painted over afterwards, so row 9
    // is copied at that moment. The lambda writes to a string local to this case, so each case
    // must install its own.
    t.console.on_pause = [&](const TextScreen& s) { atPause = RowText(s, 9); };
    const int beeps = t.console.beeps;
    Pick(9);
    t.Type(c.typed);
    Press(kKeyEnter);
    EXPECT_FALSE(RunSetup());
    std::string shown = "Old path kept: " + c.reason;
    shown.resize(42, ' ');
    // Without a pause the string stays empty, which means the path was accepted. The check also
    // keeps substr within the row, since 29 + 42 is 71.
    ASSERT_GE(atPause.size(), 71u) << c.typed << " was taken";
    EXPECT_EQ(atPause.substr(29, 42), shown) << c.typed;
    EXPECT_EQ(t.console.beeps, beeps + 1) << c.typed;
    EXPECT_EQ(File(), before) << c.typed;
    EXPECT_EQ(t.p.ScratchPath, "old/") << c.typed;
    EXPECT_TEXT(t, 9, 10, "Scratch File Path : old/") << c.typed;  // painted again
    // Keys that a failed case left unread would otherwise be taken by the next one.
    t.console.keys.clear();
  }
  std::filesystem::permissions(t.dir.path + "/locked", std::filesystem::perms::owner_all);
}

TEST_F(SetupScreenTest, UserNameAndCurrencyAreStoredAndUsedAtOnce) {
  Pick(3);
  // Unlike the passcode, the name is edited in place, so the old one is deleted first. 28 presses
  // cover the full width of the field.
  Press(kKeyDel, 28);
  t.Type("Ann Smith");
  Press(kKeyEnter);
  Pick(6);
  t.Type("#");
  Press(kKeyEnter);
  EXPECT_FALSE(RunSetup());
  const std::string b = File();
  ASSERT_EQ(b.size(), 640u);
  EXPECT_EQ(b.substr(0, 28), "Ann Smith" + std::string(19, ' '));
  // The name keeps its padding in memory, unlike the scratch path, which is trimmed.
  EXPECT_EQ(t.p.UserName, "Ann Smith" + std::string(19, ' '));
  EXPECT_EQ(b[94], '#');
  EXPECT_EQ(t.p.CurrencyChar, "#");
  EXPECT_TEXT(t, 3, 29, "Ann Smith ");
  EXPECT_TEXT(t, 6, 10, "Currency Character = #");
}

TEST_F(SetupScreenTest, EscAndLeftReturnWhileEmptyRowsAndOtherKeysOnlyRepaint) {
  struct Case { std::vector<KeyCode> keys; bool returns; };
  const Case cases[] = {
      {{kKeyEsc}, true},
      {{kKeyLeft}, true},
      {{kKeyDown, kKeyEnter}, false},  // row 4
      {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter}, false},  // row 8
      {{kKeyPgDn}, false},
      {{kKeyF1}, false},
      {{kKeySpace}, false},
      {{kKeyRight}, false},
  };
  const std::string before = File();
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) Press(k);
    EXPECT_EQ(RunSetup(), c.returns) << "first key " << c.keys[0];
    EXPECT_EQ(File(), before);
    if (!c.returns) {
      EXPECT_TEXT(t, 3, 10, "Current User name: ");
    }
    t.console.keys.clear();
  }
}

TEST_F(SetupScreenTest, ChangeScreenColorsOpensTheColourScreenAndComesBack) {
  Pick(7);
  EXPECT_FALSE(RunSetup());
  EXPECT_TEXT(t, 24, 27, "Screen Color Configuration");
  Pick(7);
  // Only the colour screen takes this Esc. If it closed the setup screen as well, the run would
  // return true.
  Press(kKeyEsc);  // leaves the colour screen
  EXPECT_FALSE(RunSetup());
  EXPECT_TEXT(t, 7, 10, "Change Screen Colors?");
  EXPECT_CELL(t, 3, 8, 16, 15, 0);
}

}  // namespace
