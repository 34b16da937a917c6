/*
 * Runs the help screen of the program on scripted keys and compares what it paints. The first test
 * pins cells and colours, the second walks through the two texts and back, and the third does the
 * same with no text in the data directory, so that the copies under the source tree's docs must
 * appear. The last test reads those copies directly and holds them to the limits of the text
 * browser. The recorded screens count one for each time a key is asked for, which is how a screen
 * is matched to its key.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.h"
#include "screen/help.h"
#include "support/screen_checks.h"

namespace {

// A text of blanks only gives npos, and npos + 1 is 0, so the whole text is erased; "ab  " finds
// index 1 and is cut from index 2.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Cells that were never written hold NUL; they become blanks first so that trimming removes them
// too.
std::string HeadingRow(const TextScreen& s) {
  std::string row = RowText(s, 1);
  for (char& c : row)
    if (c == '\0') c = ' ';
  return Trimmed(row);
}

const std::string kDocs = std::string(LEDGERWISE_SOURCE_DIR) + "/docs";

}  // namespace

TEST(ShowHelp, PaintsTheNavigationFunctionKeyAndNotesPanels) {
  TestProgram t;
  // No keys are queued here, so the run is expected to give false; the next test ends its keys
  // with Esc and expects true.
  EXPECT_FALSE(t.Run([&] { ShowHelp(t.p); }));
  EXPECT_GOLDEN(t, "help_screen");
  const auto& c = t.p.colors;
  // The shaded background in the alternate bar colours, the panels in the
  // main screen colours, their texts in the secondary highlight.
  EXPECT_CELL(t, 2, 1, 176, c[kAltBarFg], c[kAltBarBg]);
  EXPECT_CELL(t, 23, 80, 176, c[kAltBarFg], c[kAltBarBg]);
  EXPECT_CELL(t, 3, 4, 201, c[kMainFg], c[kMainBg]);
  EXPECT_COLORS(t, 3, 6, 12, c[kMainFg], c[kMainBg]);
  EXPECT_CELL(t, 4, 58, 16, c[kSecondary], c[kMainBg]);
  EXPECT_COLORS(t, 11, 6, 18, c[kMainFg], c[kMainBg]);
  EXPECT_COLORS(t, 21, 6, 33, c[kSecondary], c[kMainBg]);
  EXPECT_COLORS(t, 20, 42, 32, c[kSecondary], c[kMainBg]);
  EXPECT_COLORS(t, 1, 1, 55, c[kBarFg], c[kBarBg]);  // the legend
}

TEST(ShowHelp, MOpensTheManualAndATheAboutTextAndOtherKeysRepaint) {
  TestProgram t;
  t.WriteBytes("bkl.man", "Manual heading\nfirst line\n");
  // The upper-case name checks that the copy is found although the shipped file is named in lower
  // case.
  t.WriteBytes("ABOUTBKL.TXT", "About heading\n");
  t.RecordScreens();
  // Seven keys give seven screens: screen 0 is the help before 'm', 1 the manual before Esc, 3 the
  // about text, and 4 to 6 the help before 'x', F1 and the last Esc.
  t.Keys({'m', kKeyEsc, 'A', kKeyEsc, 'x', kKeyF1, kKeyEsc});
  ASSERT_TRUE(t.Run([&] { ShowHelp(t.p); }));
  ASSERT_EQ(t.screens.size(), 7u);
  const std::string help = DumpScreen(t.screens[0]);
  EXPECT_EQ(HeadingRow(t.screens[1]), "Manual heading");
  EXPECT_EQ(DumpScreen(t.screens[2]), help);
  EXPECT_EQ(HeadingRow(t.screens[3]), "About heading");
  for (int i : {2, 4, 5, 6}) EXPECT_EQ(DumpScreen(t.screens[i]), help) << "screen " << i;
  EXPECT_FALSE(t.Exists("temptext.$$$"));
}

TEST(ShowHelp, WithoutACopyInTheDataDirectoryTheShippedDocumentsAreShown) {
  // The first character is the key and the rest the file name: "Mbkl.man" presses M and compares
  // with bkl.man.
  for (const char* key_and_name : {"Mbkl.man", "Aaboutbkl.txt"}) {
    TestProgram t;
    t.RecordScreens();
    t.Keys({key_and_name[0]});
    EXPECT_FALSE(t.Run([&] { ShowHelp(t.p); }));
    ASSERT_EQ(t.screens.size(), 2u);
    const auto lines = ReadTextLines(kDocs, key_and_name + 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(HeadingRow(t.screens[1]), Trimmed(lines[0]));
    EXPECT_EQ(t.console.beeps, 0);
  }
}

TEST(ShowHelp, TheShippedDocumentsFitTheBrowser) {
  for (const char* name : {"bkl.man", "aboutbkl.txt", "standard.mcr"}) {
    const auto lines = ReadTextLines(kDocs, name);
    ASSERT_GT(lines.size(), 1u) << name;
    EXPECT_FALSE(Trimmed(lines[0]).empty()) << name << " starts with its heading";
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 78u) << name << " line " << i + 1;
      // A byte above 127 fails whether char is signed or not: it is either negative or at least
      // 128.
      for (char ch : lines[i])
        EXPECT_TRUE(ch >= 32 && ch < 127) << name << " line " << i + 1 << " is plain text";
    }
  }
}
