/*
 * Drives BrowseFile with queued keys over files written to a test directory, then checks the
 * recorded screens, the line store temptext.$$$ and the printed output. The browser copies the
 * text after the heading into that store as 80-byte records and shows a window of them on rows 2
 * to 23. The store exists just while the browser runs, so tests that need its content read it from
 * the on_key_wait hook. Run gives true when the browser returns by itself and false when it still
 * waits for a key after the queue is empty. The FindDocument tests cover the order in which
 * document directories are searched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "screen/browser.h"
#include "support/scoped_env.h"
#include "support/screen_checks.h"

namespace {

std::string Numbered(int n) { return std::string("line ") + (n < 10 ? "0" : "") + std::to_string(n); }

// A heading and `count` numbered lines, CR LF ended as DOS wrote them.
std::string Text(int count) {
  std::string text = "The Heading\r\n";
  for (int i = 1; i <= count; ++i) text += Numbered(i) + "\r\n";
  return text;
}

// Cells that hold character 0 look empty on screen; turning them into blanks lets Trimmed and the
// text comparisons treat both alike.
std::string RowOf(const TextScreen& s, int row) {
  std::string text = RowText(s, row);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

std::string Trimmed(std::string text) {
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The first piece must be a std::string: adding a char to a plain literal would move the pointer
// instead of appending.
const std::string kLegend = std::string(" Brookmoorsoft FILE BROWSER ") + '\x04' +
                            " PGUP - PGDN - ARROWS - HOME - END - ESC - P PRINT ";

}  // namespace

TEST(BrowseFile, AHeadingOnlyTextShowsEmptyRowsAndNoKeyMovesIt) {
  TestProgram t;
  t.WriteBytes("one.txt", "Only a heading\r\n");
  t.RecordScreens();
  // One screen is recorded before each key is read, so eight keys give eight screens. The first
  // seven keys must leave the view as it was, and the last one ends the browser.
  t.Keys({kKeyEnd, kKeyPgDn, kKeyDown, kKeyUp, kKeyPgUp, kKeyHome, 'x', kKeyLeft});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "one.txt", 22); }));
  ASSERT_EQ(t.screens.size(), 8u);
  const TextScreen& first = t.screens[0];
  EXPECT_EQ(Trimmed(RowOf(first, 1)), "Only a heading");
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(first.cells[0][c - 1].fg, t.p.colors[kBarFg]);
    EXPECT_EQ(first.cells[0][c - 1].bg, t.p.colors[kBarBg]);
    EXPECT_EQ(first.cells[23][c - 1].ch, 0) << "row 24 holds empty cells";
    EXPECT_EQ(first.cells[23][c - 1].bg, t.p.colors[kBarBg]);
  }
  EXPECT_EQ(RowOf(first, 25).substr(0, kLegend.size()), kLegend);
  for (int r = 2; r <= 23; ++r) {
    EXPECT_EQ(Trimmed(RowOf(first, r)), "") << "row " << r;
    EXPECT_EQ(first.cells[r - 1][0].fg, t.p.colors[kMainFg]);
    EXPECT_EQ(first.cells[r - 1][0].bg, t.p.colors[kMainBg]);
  }
  for (const TextScreen& s : t.screens) EXPECT_EQ(DumpScreen(s), DumpScreen(first));
  // The Left arrow leaves like Esc: the store is gone and the screen cleared.
  EXPECT_FALSE(t.Exists("temptext.$$$"));
  EXPECT_EQ(Trimmed(t.Row(1)), "");
}

TEST(BrowseFile, ThirtyLinesPageScrollAndStopAtBothEnds) {
  TestProgram t;
  t.WriteBytes("thirty.txt", Text(30));
  t.RecordScreens();
  struct Step {
    KeyCode key;
    int first_shown;  // the line on row 2 after the key; row 23 shows first + 21
  };
  const Step steps[] = {
      {kKeyPgDn, 9}, {kKeyPgDn, 9}, {kKeyPgUp, 1}, {kKeyEnd, 9},  {kKeyHome, 1}, {kKeyDown, 2},
      {kKeyUp, 1},   {kKeyUp, 1},   {kKeyEnd, 9},  {kKeyDown, 9}, {kKeyPgUp, 1}, {kKeyPgUp, 1},
  };
  for (const Step& s : steps) t.Keys({s.key});
  t.Keys({kKeyEsc});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "thirty.txt", 22); }));
  ASSERT_EQ(t.screens.size(), std::size(steps) + 1);
  EXPECT_EQ(Trimmed(RowOf(t.screens[0], 1)), "The Heading");
  EXPECT_EQ(Trimmed(RowOf(t.screens[0], 2)), "line 01");
  EXPECT_EQ(Trimmed(RowOf(t.screens[0], 23)), "line 22");
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Screen 0 is the view before the first key, so the effect of key i is on screen i + 1.
    const TextScreen& s = t.screens[i + 1];
    EXPECT_EQ(Trimmed(RowOf(s, 2)), Numbered(steps[i].first_shown)) << "after key " << i;
    EXPECT_EQ(Trimmed(RowOf(s, 23)), Numbered(steps[i].first_shown + 21)) << "after key " << i;
    EXPECT_EQ(Trimmed(RowOf(s, 1)), "The Heading");
  }
}

TEST(BrowseFile, TheLineStoreHoldsEightyByteRecordsUnderTheScratchPath) {
  TestProgram t;
  ASSERT_EQ(mkdir((t.dir.path + "/scratch").c_str(), 0700), 0);
  t.p.ScratchPath = "scratch/";
  t.WriteBytes("temptext.$$$", "stale store in the wrong place");
  // 8000 bytes are 100 records, more than the three this text needs, so leftovers would show if
  // the browser did not start the store anew.
  t.WriteBytes("scratch/temptext.$$$", std::string(8000, 'z'));  // left by an earlier run
  t.WriteBytes("short.txt", Text(3));
  std::string store;
  t.console.on_key_wait = [&](const TextScreen&) { store = t.ReadBytes("scratch/temptext.$$$"); };
  t.Keys({kKeyEsc});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "short.txt", 22); }));
  EXPECT_EQ(store, Numbered(1) + std::string(73, ' ') + Numbered(2) + std::string(73, ' ') +
                       Numbered(3) + std::string(73, ' '));
  EXPECT_FALSE(t.Exists("scratch/temptext.$$$"));
  EXPECT_TRUE(t.Exists("temptext.$$$"));  // not the browser's: the scratch path is elsewhere
}

TEST(BrowseFile, LongLinesAreCutAtEightyAndEveryByteShowsAsItsGlyph) {
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += static_cast<char>('A' + i % 26);
  const std::string controls = "\x01\x07\x09\x0c\x1b\x7f";
  std::string high;
  for (int b = 128; b <= 255; ++b) high += static_cast<char>(b);
  // Not valid UTF-8, so the file is taken as CP437 bytes.
  TestProgram t;
  t.WriteBytes("bytes.txt", "Heading\r\n" + wide + "\r\n" + controls + "\r\n" + high.substr(0, 80) +
                               "\r\n" + high.substr(80) + "\r\n");
  // No key is queued, so Run gives false and the screen stays as the browser painted it, ready for
  // t.Row to read.
  EXPECT_FALSE(t.Run([&] { BrowseFile(t.p, "bytes.txt", 22); }));
  EXPECT_EQ(t.Row(2), wide.substr(0, 80));
  EXPECT_EQ(t.Row(3).substr(0, controls.size()), controls);
  EXPECT_EQ(Trimmed(t.Row(3).substr(controls.size())), "");
  EXPECT_EQ(t.Row(4), high.substr(0, 80));
  // The 128 high bytes fill one line of 80 and one of 48, which leaves 32 blanks in the second
  // row.
  EXPECT_EQ(t.Row(5), high.substr(80) + std::string(32, ' '));

  // A UTF-8 file, LF ended: its characters become their CP437 bytes.
  TestProgram u;
  u.WriteBytes("utf8.txt", "Caf\xC3\xA9 \xE2\x96\x91\n\xE2\x94\x80\xE2\x94\x80\n");
  EXPECT_FALSE(u.Run([&] { BrowseFile(u.p, "utf8.txt", 22); }));
  // Characters are mapped one by one: the two bytes C3 A9 become 82, and the three bytes E2 96 91
  // become B0.
  EXPECT_EQ(Trimmed(u.Row(1)), "Caf\x82 \xB0");
  EXPECT_EQ(Trimmed(u.Row(2)), "\xC4\xC4");
}

TEST(BrowseFile, PrintingSendsTheWholeFileWithHeadingAndFormFeedThenShowsTheSameWindow) {
  TestProgram t;
  const std::string lpt1 = t.dir.path + "/lpt1.out";
  const std::string lpt2 = t.dir.path + "/lpt2.out";
  // The variables name the files that stand for the ports, so what is printed can be read back.
  ScopedEnv env1("LEDGERWISE_LPT1", lpt1.c_str());
  ScopedEnv env2("LEDGERWISE_LPT2", lpt2.c_str());
  std::string text = Text(30);
  const std::string wide(100, 'w');
  text += wide + "\r\n";
  t.WriteBytes("report.txt", text);
  t.RecordScreens();
  // Page down, then p; Down, then F1 (asks again from LPT1), then Enter: LPT1.
  // Then P, Down, Enter: LPT2.
  t.Keys({kKeyPgDn, 'p', kKeyDown, kKeyF1, kKeyEnter, 'P', kKeyDown, kKeyEnter, kKeyEsc});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "report.txt", 22); }));

  // The long line is printed with its full 100 characters although the window shows 80 of them. A
  // form feed and a line end close the printout.
  const std::string printed = Text(30) + wide + "\r\n\f\r\n";
  EXPECT_EQ(t.ReadBytes("lpt1.out"), printed);
  EXPECT_EQ(t.ReadBytes("lpt2.out"), printed);

  // The port box: double frame at rows 11-15, columns 5-22, ports at column 9,
  // the pointer in the negative amounts colour on the information background.
  const TextScreen& box = t.screens[2];
  // The cells array counts from 0, so [10][4] is row 11, column 5.
  EXPECT_EQ(box.cells[10][4].ch, 201);
  EXPECT_EQ(box.cells[14][21].ch, 188);
  EXPECT_EQ(RowOf(box, 12).substr(8, 4), "LPT1");
  EXPECT_EQ(RowOf(box, 14).substr(8, 4), "LPT3");
  EXPECT_EQ(box.cells[11][6].ch, 16);
  EXPECT_EQ(box.cells[11][6].fg, t.p.colors[kNegative]);
  EXPECT_EQ(box.cells[11][6].bg, t.p.colors[kInfoBg]);
  EXPECT_EQ(t.screens[3].cells[12][6].ch, 16) << "Down moved the pointer to LPT2";
  EXPECT_EQ(t.screens[4].cells[11][6].ch, 16) << "another key asks again from LPT1";

  // After printing: the window of lines 10-31 again, with no trace of the box.
  const TextScreen& after = t.screens[5];
  // The long line makes 31 stored lines, so the last window starts at 31 - 22 + 1 = 10. Row 12,
  // checked below, lies where the box was.
  EXPECT_EQ(Trimmed(RowOf(after, 2)), Numbered(10));
  EXPECT_EQ(RowOf(after, 23), wide.substr(0, 80));
  EXPECT_EQ(Trimmed(RowOf(after, 12)), Numbered(20));
  EXPECT_EQ(DumpScreen(t.screens[8]), DumpScreen(after));
  EXPECT_FALSE(t.Exists("temptext.$$$"));
}

TEST(BrowseFile, EscInThePortBoxReturnsToThePageView) {
  TestProgram t;
  const std::string lpt1 = t.dir.path + "/lpt1.out";
  ScopedEnv env1("LEDGERWISE_LPT1", lpt1.c_str());
  t.WriteBytes("thirty.txt", Text(30));
  t.RecordScreens();
  t.Keys({kKeyDown, 'p', kKeyEsc, kKeyDown});
  EXPECT_FALSE(t.Run([&] { BrowseFile(t.p, "thirty.txt", 22); }));
  // The fifth screen comes from the wait that finds no key left, which is also why Run gives
  // false.
  ASSERT_EQ(t.screens.size(), 5u);
  EXPECT_EQ(DumpScreen(t.screens[3]), DumpScreen(t.screens[1])) << "the box is gone";
  EXPECT_EQ(Trimmed(RowOf(t.screens[4], 2)), Numbered(3)) << "still browsing";
  EXPECT_FALSE(t.Exists("lpt1.out"));
}

TEST(BrowseFile, AMissingFileShowsTheSystemMessageAndTheNameThenReturns) {
  TestProgram t;
  // No key is queued, so a true result shows that the message goes away after its pause without a
  // key.
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "nothere.txt", 22); }));
  EXPECT_TEXT(t, 12, 20, std::string(std::strerror(ENOENT)) + ": nothere.txt");
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_EQ(t.console.pauses, 1);
  EXPECT_EQ(t.console.paused_seconds, 2);
  EXPECT_FALSE(t.Exists("temptext.$$$"));
}

TEST(BrowseFile, APrinterFailureEndsTheBrowserWithItsMessage) {
  TestProgram t;
  ScopedEnv env2("LEDGERWISE_LPT2", nullptr);
  t.WriteBytes("thirty.txt", Text(30));
  // There is no Esc after the printer choice: the failure itself must end the browser for Run to
  // give true.
  t.Keys({'p', kKeyDown, kKeyEnter});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "thirty.txt", 22); }));
  EXPECT_TEXT(t, 12, 20, "LPT2 is not configured (set LEDGERWISE_LPT2): thirty.txt");
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_EQ(t.console.paused_seconds, 2);
  EXPECT_FALSE(t.Exists("temptext.$$$"));
}

TEST(BrowseFile, AnUnusableScratchPathIsReportedAndNothingIsLeft) {
  TestProgram t;
  t.p.ScratchPath = "missing-dir/";
  t.WriteBytes("thirty.txt", Text(30));
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "thirty.txt", 22); }));
  // The store cannot be created in a directory that does not exist. The message still names the
  // document being opened, not the store.
  EXPECT_TEXT(t, 12, 20, std::string(std::strerror(ENOENT)) + ": thirty.txt");
  EXPECT_EQ(t.console.beeps, 1);
}

TEST(FindDocument, TheDataDirectoryCopyComesFirstThenTheInstalledOne) {
  TestProgram t;
  const std::string installed = FindDocument(t.p, "bkl.man");
  EXPECT_NE(installed, "bkl.man");
  EXPECT_EQ(installed.substr(installed.size() - 8), "/bkl.man");
  struct stat st;
  EXPECT_EQ(stat(installed.c_str(), &st), 0);

  t.WriteBytes("BKL.MAN", "Our own manual\n");
  // The file is found whatever its letter case, and the name comes back as it was asked for. A
  // name that is found nowhere, or that has a directory part, also comes back unchanged.
  EXPECT_EQ(FindDocument(t.p, "bkl.man"), "bkl.man");
  EXPECT_EQ(FindDocument(t.p, "nothere.txt"), "nothere.txt");
  EXPECT_EQ(FindDocument(t.p, "sub/bkl.man"), "sub/bkl.man");
}

TEST(FindDocument, LedgerwiseDocDirComesBeforeTheInstalledDocumentsAndFallsThroughWhenItLacksOne) {
  TestProgram t;
  ScopedTempDir docs;
  const std::string installed = FindDocument(t.p, "bkl.man");
  const std::string own = docs.path + "/bkl.man";
  FILE* f = std::fopen(own.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  {
    ScopedEnv env("LEDGERWISE_DOC_DIR", docs.path.c_str());
    EXPECT_EQ(FindDocument(t.p, "bkl.man"), own);
    const std::string installed_dir = installed.substr(0, installed.size() - std::strlen("bkl.man"));
    // The directory from the variable has no aboutbkl.txt, so the search goes on to the installed
    // documents.
    EXPECT_EQ(FindDocument(t.p, "aboutbkl.txt"), installed_dir + "aboutbkl.txt");
  }
  ScopedEnv empty("LEDGERWISE_DOC_DIR", "");
  EXPECT_EQ(FindDocument(t.p, "bkl.man"), installed);
}

TEST(BrowseFile, APortThatTakesNoDataOrNamesAFileOfTheProgramEndsPrintingWithItsMessage) {
  TestProgram t;
  const std::string fifo = t.dir.path + "/printer";
  // A pipe that nobody reads takes no data, which stands in for a printer that is not ready.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string year = t.dir.path + "/1996BKL.DAT";
  t.WriteBytes("1996BKL.DAT", std::string(58, 'e'));
  ScopedEnv timeouts("LEDGERWISE_PRINT_TIMEOUTS", "200,200,100");
  ScopedEnv env1("LEDGERWISE_LPT1", fifo.c_str());
  ScopedEnv env2("LEDGERWISE_LPT2", year.c_str());
  t.WriteBytes("thirty.txt", Text(30));
  t.Keys({'p', kKeyEnter});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "thirty.txt", 22); }));
  EXPECT_TEXT(t, 12, 20, "LPT1 is not ready: thirty.txt");
  t.Keys({'p', kKeyDown, kKeyEnter});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "thirty.txt", 22); }));
  // From column 20 there are 80 - 20 + 1 = 61 columns left, so the message is cut there.
  EXPECT_TEXT(t, 12, 20, ("LPT2: " + year + " is a file of the program: thirty.txt").substr(0, 61));
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), std::string(58, 'e'));
  EXPECT_FALSE(t.Exists("temptext.$$$"));
}

TEST(BrowseFile, ATextLongerThanTheLineStoreShowsItsFirstLinesAndSaysSo) {
  TestProgram t;
  std::string text = "Heading\n";
  for (int i = 1; i <= 400002; ++i) text += "x\n";
  t.WriteBytes("long.txt", text);
  long stored = 0;
  t.console.on_key_wait = [&](const TextScreen&) {
    stored = static_cast<long>(std::filesystem::file_size(t.dir.path + "/temptext.$$$") / 80);
  };
  t.Keys({kKeyEnd});
  EXPECT_FALSE(t.Run([&] { BrowseFile(t.p, "long.txt", 22); }));
  // The store holds 400000 text lines and one record for the notice. End therefore puts the last
  // text line on row 22 and the notice on row 23.
  EXPECT_EQ(stored, 400001);
  EXPECT_EQ(Trimmed(RowOf(t.screen, 22)), "x");
  EXPECT_EQ(Trimmed(RowOf(t.screen, 23)), "... only the first 400000 lines are shown");
}

TEST(BrowseFile, AVeryLongLineCostsOnlyItsFirstEightyCharacters) {
  TestProgram t;
  t.WriteBytes("wide.txt", "H\xc3\xa9" + std::string(100000, 'h') + "\n\xc3\xa4" + std::string(5000000, 'w'));
  std::string store, heading;
  t.console.on_key_wait = [&](const TextScreen& s) {
    store = t.ReadBytes("temptext.$$$");
    heading = RowText(s, 1);
  };
  t.Keys({kKeyEsc});
  ASSERT_TRUE(t.Run([&] { BrowseFile(t.p, "wide.txt", 22); }));
  // The cut counts characters, not bytes: H, the two-byte e-acute and 78 more make 80.
  EXPECT_EQ(heading, "H\x82" + std::string(78, 'h'));  // e-acute is CP437 130
  EXPECT_EQ(store, "\x84" + std::string(79, 'w'));  // UTF-8 read as such: a-umlaut is CP437 132
}
