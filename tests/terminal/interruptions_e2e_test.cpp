// The edit screen interrupted in the real program: a terminal made too small
// and enlarged again, signals while a field is being edited, and input that ends.
#include <gtest/gtest.h>

#include <csignal>

#include "support/test_program.h"
#include "terminal/end_to_end.h"
#include "terminal/pty_run.h"

namespace {

// From the main list into the note field of record 1's edit screen.
bool EditTheFirstNote(TmuxSession& s) {
  s.SendKeys({"Enter"});
  if (!s.WaitForRow(9, 12, "\x10 02-17-96")) return false;
  s.SendKeys({"Down", "Down", "Down", "Enter"});
  return s.WaitUntil([&] {
    const CursorState c = s.Cursor();
    return c.visible && c.row == 12 && c.col == 14;
  }) && s.WaitForStill();
}

}  // namespace

TEST(EndToEndInterruptions, ResizingDuringAnEditShowsTheNoticeAndThenTheSameEditScreen) {
  TmuxSession s(SeededYearOptions());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  ASSERT_TRUE(EditTheFirstNote(s)) << s.Capture();
  const std::string before = s.Capture();

  s.Resize(60, 20);
  ASSERT_TRUE(s.WaitForText("Please enlarge the terminal to 80x25 (now 60x20)")) << s.Capture();
  EXPECT_EQ(s.Capture().find("BACK (UNDO CHANGES)"), std::string::npos);
  s.Resize(80, 25);
  EXPECT_TRUE(s.WaitUntil([&] { return s.Capture() == before; })) << s.Capture();
  EXPECT_TRUE(s.WaitUntil([&] {
    const CursorState c = s.Cursor();
    return c.visible && c.row == 12 && c.col == 14;
  }));

  // The field goes on where it was: the typed letter replaces the first one.
  s.SendText("X");
  ASSERT_TRUE(s.WaitForRow(12, 14, "Xntry 01 ")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(9, 12, "\x10")) << s.Capture();
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForRow(16, 22, "Record has not been changed...")) << s.Capture();
  EXPECT_EQ(s.Row(15).substr(19, 34), "\xDA" + std::string(32, '\xC4') + "\xBF");
  ASSERT_TRUE(s.WaitForRow(1, 1, " <ESC> QUIT ")) << s.Capture();
  EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), EntryBytes(SeededEntries()));

  ASSERT_TRUE(QuitFromMainList(s)) << s.Capture();
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

TEST(EndToEndInterruptions, ASignalDuringAnEditRestoresTheTerminalAndLeavesTheYearFileWhole) {
  // SIGTERM and SIGHUP from outside, Ctrl-C typed at the keyboard.
  struct Case { int signal; const char* keys; int status; };
  for (const Case& c : {Case{SIGTERM, nullptr, 143}, Case{SIGHUP, nullptr, 129}, Case{0, "C-c", 130}}) {
    SCOPED_TRACE(c.status);
    TmuxSession s(SeededYearOptions());
    ASSERT_EQ(s.error(), "");
    ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
    const std::string year = s.ReadDataFile("1996BKL.DAT");
    ASSERT_EQ(year, EntryBytes(SeededEntries()));
    ASSERT_TRUE(EditTheFirstNote(s)) << s.Capture();
    s.SendText("changed");
    ASSERT_TRUE(s.WaitForRow(12, 14, "changed1")) << s.Capture();  // typed over "entry 01"

    if (c.keys)
      s.SendKeys({c.keys});
    else
      ASSERT_EQ(kill(s.ProgramPid(), c.signal), 0);
    EXPECT_EQ(s.WaitForExit(), c.status) << s.Capture();
    EXPECT_NE(s.SttyBefore(), "");
    EXPECT_EQ(s.SttyAfter(), s.SttyBefore());
    EXPECT_EQ(s.Capture().find("BACK (UNDO CHANGES)"), std::string::npos) << s.Capture();
    EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), year);
    for (const char* name : {"temp.$$$", "tempsort.$$$"})
      EXPECT_FALSE(s.DataFileExists(name)) << name;
  }
}

TEST(EndToEndInterruptions, InputThatEndsEndsTheProgramInsteadOfSpinning) {
  // The terminal goes away under a program that ignores the hang-up signal
  // (as under nohup): the key wait sees the end of the input and the program
  // ends as for a hang-up. (Input that is no terminal at all is refused
  // before the start: UnusableTerminal.)
  ScopedTempDir d;
  signal(SIGHUP, SIG_IGN);  // inherited by the program, which keeps it ignored
  const PtyRun run = RunOnPty(
      d.path, {}, [](const std::string& out) { return out.find("clear this screen") != std::string::npos; },
      true);
  signal(SIGHUP, SIG_DFL);
  EXPECT_NE(run.output.find("clear this screen"), std::string::npos);
  EXPECT_EQ(run.status, 129) << "-1: the program kept running without its terminal";
}
