// The real program in a real terminal (tmux): glyphs, colours, Esc, signals
// and resizing, through the ncurses console.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "terminal/tmux_session.h"

namespace {

const char kTitle[] = " Ledgerwise 1.1(E) \x04 Today is: 03-15-1996";

// Esc on the main screen asks "Really Quit (Y/n)" (or quits at once); either
// way the program ends. True once the question is up or the program ended.
bool QuitQuestionOrEnd(TmuxSession& s, int timeout_ms = 10000) {
  return s.WaitUntil([&] { return s.Exited() || s.Capture().find("Really Quit") != std::string::npos; },
                     timeout_ms);
}

// A first start shows the reminders; a key clears them for the main list.
bool ReachMainScreen(TmuxSession& s) {
  if (!s.WaitForText("Press any key to clear this screen")) return false;
  s.SendKeys({"Enter"});
  return s.WaitForText("records for all categories");
}

void Quit(TmuxSession& s) {
  s.SendKeys({"Escape"});
  ASSERT_TRUE(QuitQuestionOrEnd(s)) << s.Capture();
  if (!s.Exited()) s.SendKeys({"y"});
}

}  // namespace

TEST(Terminal, FirstStartShowsTheBarsAndTheFrameAndEscQuitsWithStatusZero) {
  TmuxSession s;
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  EXPECT_EQ(s.Row(25).substr(19, sizeof kTitle - 1), kTitle) << s.Capture();
  EXPECT_EQ(s.Row(2)[0], '\xC9') << s.Capture();  // the frame's corner glyph

  Quit(s);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  EXPECT_EQ(std::filesystem::file_size(s.data_dir() + "/PERSONAL.DAT"), 640u);
}

TEST(Terminal, EscAnswersWithoutWaitingForTheRestOfASequence) {
  TmuxSession s;
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  // ncurses on its own waits a whole second after an Esc.
  s.SendKeys({"Escape"}, 700);
  EXPECT_TRUE(QuitQuestionOrEnd(s, 700)) << s.Capture();
}

TEST(Terminal, ColoursAreOpaqueAndTheScreenSitsTopLeftOfALargerTerminal) {
  // DOS blue bar and white title; black beyond column 80 and row 25. With 256
  // colours the VGA colours are xterm palette entries (blue 19, white 231,
  // black 16); with 8, ANSI numbers (blue 4) and bright as bold.
  struct Case { const char* term; int blue; int white; bool bold; int black; };
  for (const Case& c : {Case{"tmux-256color", 19, 231, false, 16}, Case{"screen", 4, 7, true, 0}}) {
    SCOPED_TRACE(c.term);
    TmuxOptions options;
    options.term = c.term;
    options.cols = 100;
    options.rows = 30;
    TmuxSession s(options);
    ASSERT_EQ(s.error(), "");
    ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
    EXPECT_EQ(s.Row(25).substr(19, sizeof kTitle - 1), kTitle);

    const CellStyle title = s.StyleAt(25, 21);  // the L of Ledgerwise
    EXPECT_EQ(title.bg, c.blue);
    EXPECT_EQ(title.fg, c.white);
    EXPECT_EQ(title.bold, c.bold);
    EXPECT_EQ(s.StyleAt(25, 1).bg, c.blue);  // the bar itself
    EXPECT_EQ(s.StyleAt(1, 80).bg, c.blue);
    EXPECT_EQ(s.StyleAt(1, 81).bg, c.black);   // right of the screen
    EXPECT_EQ(s.StyleAt(26, 1).bg, c.black);   // below it
    EXPECT_EQ(s.StyleAt(30, 100).bg, c.black);
    Quit(s);
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

TEST(Terminal, ASignalWhileWaitingForAKeyRestoresTheTerminalAndExits) {
  struct Case { int signal; int status; };
  for (const Case& c : {Case{SIGTERM, 143}, Case{SIGINT, 130}, Case{SIGHUP, 129}, Case{SIGQUIT, 131}}) {
    SCOPED_TRACE(c.signal);
    TmuxSession s;
    ASSERT_EQ(s.error(), "");
    ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
    ASSERT_EQ(kill(s.ProgramPid(), c.signal), 0);
    EXPECT_EQ(s.WaitForExit(), c.status) << s.Capture();
    EXPECT_NE(s.SttyBefore(), "");
    EXPECT_EQ(s.SttyAfter(), s.SttyBefore());
    // The shell's own screen is back: the program's screen was left.
    EXPECT_EQ(s.Capture().find("Today is:"), std::string::npos) << s.Capture();
  }
}

TEST(Terminal, ATooSmallTerminalAsksToBeEnlargedAndTheScreenComesBackWhole) {
  TmuxSession s;
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  const std::string before = s.Capture();

  s.Resize(60, 20);
  ASSERT_TRUE(s.WaitForText("Please enlarge the terminal to 80x25 (now 60x20)")) << s.Capture();
  EXPECT_EQ(s.Capture().find("Today is:"), std::string::npos);
  s.SendKeys({"F1"});  // dropped: the program is not shown keys it cannot show the effect of

  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitForText("Today is:")) << s.Capture();
  EXPECT_TRUE(s.WaitUntil([&] { return s.Capture() == before; })) << s.Capture();
  Quit(s);
  EXPECT_EQ(s.WaitForExit(), 0);
}
