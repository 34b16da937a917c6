// The general help screen: a navigation panel, the function keys of the main
// screen and a few notes on a shaded background; M opens the manual and A the
// about text in the file browser, Esc goes back.
#include "screen/help.h"

#include <initializer_list>
#include <string>

#include "data/schedule.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/browser.h"
#include "screen/pick_line.h"

namespace {

constexpr int kPageLength = 22;

void PrintLines(Program& p, int row, int col, std::initializer_list<const char*> lines) {
  for (const char* line : lines) PrintAt(p.screen, row++, col, line);
}

void PaintHelp(Program& p) {
  TextScreen& s = p.screen;
  const int main_fg = Color(p, kMainFg);
  const int main_bg = Color(p, kMainBg);
  const int note_fg = Color(p, kSecondary);

  ShowBar(p, kBarHelp, Color(p, kBarFg), Color(p, kBarBg));
  DrawBox(p, 2, 1, 23, 80,
          {FrameKind::kNone, Color(p, kAltBarFg), Color(p, kAltBarBg), Shadow::kNone, kShadeChar});

  DrawBox(p, 3, 4, 9, 77, {FrameKind::kDouble, main_fg, main_bg, Shadow::kNone});
  PrintAt(s, 3, 6, " Navigation ");
  SetColor(s, note_fg, main_bg);
  PrintAt(s, 4, 6,
          std::string("Select items on screen by pointing with this cursor ") + kPointerChar +
              ". Use the Up and");
  PrintLines(p, 5, 6,
             {"Down arrow keys to move cursor up and down. Use the Page Up and Page",
              "Down keys to switch to the next or previous screenful of data. Press",
              "the ENTER key to select the item or execute the function that the",
              "cursor is pointing to. (Also try the left and right arrow keys)"});

  DrawBox(p, 10, 4, 22, 39, {FrameKind::kDouble, main_fg, main_bg, Shadow::kNone});
  PrintAt(s, 10, 6, " Function Keys ");
  PrintAt(s, 11, 6, "* At Main Screen *");
  SetColor(s, note_fg, main_bg);
  PrintLines(p, 12, 6,
             {"F1  this help screen", "F2  add new record", "F3  run the Macro utility",
              "F4  reports utility", "F5  re-sort current data file",
              "F6  use the Adderbox calculator", "F7  run backup utility", "F8  category system",
              "F9  change data year", "F10 SETUP (colors, passcode, etc)"});

  DrawBox(p, 10, 40, 22, 77, {FrameKind::kDouble, main_fg, main_bg, Shadow::kNone});
  PrintAt(s, 10, 42, " Notes ");
  SetColor(s, note_fg, main_bg);
  PrintLines(p, 11, 42,
             {"Function Key assignments vary", "depending on where you are in the",
              "program. Always look at the top", "line of the screen for options."});
  PrintLines(p, 16, 42,
             {"The ESCAPE key almost always lets", "you back out of whatever you are",
              "doing without changing anything."});
  PrintLines(p, 20, 42, {"Also, the INS and DEL keys work ", "as you might expect."});
  // Only where schedules are kept, so the screen is otherwise as it always was.
  if (FileExists(p.data_dir, kScheduleFile)) PrintAt(s, 19, 42, "Alt-S: the schedules that are due");
}

}  // namespace

void ShowHelp(Program& p) {
  for (;;) {
    PaintHelp(p);
    switch (UpperKey(GetKey(p))) {
      case 'M': BrowseFile(p, "bkl.man", kPageLength); break;
      case 'A': BrowseFile(p, "aboutbkl.txt", kPageLength); break;
      case kKeyEsc: return;
      default: break;  // any other key paints the screen again
    }
  }
}
