// Data year selection. The year stays a four-digit number, because the rest
// of the program reads the year from the first four characters of the data
// file's name: Up at 9999 and Down at 1000 beep and leave it. The category
// copy for a new year goes through the command interpreter.
#include "core/year_select.h"

#include <cstdlib>
#include <string>

#include "data/money.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "screen/boxes.h"

namespace {

constexpr int kFirstYear = 1000;
constexpr int kLastYear = 9999;
constexpr int kOutputRow = 17;        // the interpreter's lines go below the box
constexpr int kFailureSeconds = 3;    // long enough to read why the copy failed

/// Today's year: the last four characters of the date MM-DD-YYYY.
int TodaysYear(Program& p) {
  const std::string today = p.clock.Today();
  int year = today.size() >= 4 ? std::atoi(today.substr(today.size() - 4).c_str()) : 0;
  return year < kFirstYear ? kFirstYear : year > kLastYear ? kLastYear : year;
}

void PaintBox(Program& p) {
  DrawBox(p, 12, 18, 15, 54, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kNone});
}

void ShowYear(Program& p, int year) {
  PrintAt(p.screen, 13, 25, " Look at year -> " + FormatNumber(year));
  PrintAt(p.screen, 15, 25, " (use arrows to select) ");
}

/// Waits for Enter, stepping the year with Up and Down.
int ChooseYear(Program& p, int year) {
  for (;;) {
    ShowYear(p, year);
    const KeyCode key = GetKey(p);
    if (key == kKeyEnter) return year;
    if (key == kKeyUp || key == kKeyDown) {
      const int next = year + (key == kKeyUp ? 1 : -1);
      if (next < kFirstYear || next > kLastYear)
        Beep(p);
      else
        year = next;
    }
  }
}

/// Copies the previous year's categories to the chosen year's file. The
/// interpreter's output is shown below the box; when the copy failed it
/// stays a few seconds so that it can be read before the list repaints.
void CopyCategories(Program& p, const std::string& previous_category_file) {
  const std::string command = "copy " + previous_category_file + " " + p.YearCategoryFile;
  bool ok = false;
  const std::string output = RunDosCommand(p.data_dir, command, &ok);
  Locate(p.screen, kOutputRow, 1);
  WriteConsoleText(p.screen, output);
  if (!ok) PauseSeconds(p, kFailureSeconds);
}

}  // namespace

void SelectDataYear(Program& p) {
  const std::string previous_category_file = p.YearCategoryFile;
  PaintBox(p);
  int year = TodaysYear(p);
  for (;;) {
    year = ChooseYear(p, year);
    const std::string year_text = std::to_string(year);
    SetDataYear(p, year_text);
    // Opening the category file creates it empty when the year has none.
    if (FileLength(p.data_dir, p.YearCategoryFile) != 0) return;

    PaintBox(p);
    PrintAt(p.screen, 13, 22, "you have no records for " + year_text);
    PrintAt(p.screen, 14, 22, "create new data files? (y/n)");
    const KeyCode answer = UpperKey(GetKey(p));
    if (answer == 'Y') {
      CopyCategories(p, previous_category_file);
      return;
    }
    if (answer == 'N') year = TodaysYear(p);
    PaintBox(p);
  }
}
