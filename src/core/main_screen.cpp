#include "core/main_screen.h"

#include <vector>

#include "categories/pick_category.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/pick_line.h"

namespace {

constexpr int kPageLength = 20;

void DrawEntryBox(Program& p) {
  DrawBox(p, 2, 1, 23, 60, 0, kFrameDouble, Color(p, kMainFg), Color(p, kMainBg), 0);
}

void ShowStatusLine(Program& p, long count, bool in_range, Money total) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
  PrintAt(s, 24, 1, std::string(kScreenCols, ' '));
  PrintAt(s, 24, 8, FormatNumber(count) + " " + DataYear(p) + " records for all categories ");
  SetColor(s, Color(p, kSecondary), Color(p, kMainBg));
  Print(s, " (Totaling " + p.CurrencyChar);
  SetColor(s, Color(p, total < 0 ? kNegative : kPositive), Color(p, kMainBg));
  Print(s, TotalText(in_range, total));
  SetColor(s, Color(p, kSecondary), Color(p, kMainBg));
  Print(s, ")");
  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
}

// Asks "Really Quit (Y/n)"; true unless the answer is n.
bool ConfirmQuit(Program& p) {
  DrawBox(p, 12, 30, 14, 50, 0, kFrameDouble, Color(p, kWarnFg), Color(p, kWarnBg), 1);
  PrintAt(p.screen, 13, 32, "Really Quit (Y/n)");
  return UpperKey(GetKey(p)) != 'N';
}

// The category system: the picker, and the single-category view after a pick.
void OpenCategories(Program& p) {
  std::string name, code;
  int mode = 0;
  PickCategory(p, name, code, mode);
}

}  // namespace

std::string TotalText(bool in_range, Money total) {
  if (!in_range) return "     %OVERFLOW";
  return FormatAbsAmount(total);
}

void ShowEntryLines(Program& p, const std::string& fileName, int& row, int column, long& first,
                    long& last) {
  TextScreen& s = p.screen;
  const long n = RecordCount(p, fileName, kEntryLength);
  if (last > n) last = n;
  if (first > last || first < 1) return;
  std::vector<EntryRecord> page(static_cast<size_t>(last - first + 1));
  ReadRecords(p.data_dir, fileName, kEntryLength, first, last - first + 1, page.data());
  const bool whole_note = fileName.size() >= 3 && fileName.compare(fileName.size() - 3, 3, "$$$") == 0;
  const int bg = s.bg;  // colour changes inside a line keep the caller's background
  const int fg = s.fg;
  for (const EntryRecord& e : page) {
    p.EntryBuffer = e;
    const Money amount = GetAmount(e);
    SetColor(s, fg, bg);
    PrintAt(s, row, column, FieldText(e.date) + " " + p.CurrencyChar);
    SetColor(s, Color(p, amount < 0 ? kNegative : kPositive), bg);
    Print(s, FormatAbsAmount(amount));
    SetColor(s, Color(p, kPrimary), bg);
    Print(s, "  " + FieldText(e.category) + "  ");
    SetColor(s, Color(p, kMainFg), bg);
    Print(s, FieldText(e.note).substr(0, whole_note ? 40 : 24));
    NewLine(s);
    ++row;
  }
}

void MainScreen(Program& p) {
  for (;;) {
    // Paint the whole screen afresh on the first page.
    std::string panel = kPanelName, none;
    int panel_mode = kPanelMode;
    PickCategory(p, panel, none, panel_mode);
    ShowBar(p, kBarMainList, Color(p, kBarFg), Color(p, kBarBg));
    DrawEntryBox(p);
    long first = 1, last = kPageLength;
    const long count = RecordCount(p, p.YearDataFile, kEntryLength);
    Money total = 0;
    const bool in_range = SumAmounts(p, p.YearDataFile, total);
    ShowStatusLine(p, count, in_range, total);

    ActionCode code;
    for (;;) {
      int row = 3;
      ShowEntryLines(p, p.YearDataFile, row, 5, first, last);
      code = PickLine(p, 3, 3, 22, Color(p, kSecondary), Color(p, kMainBg));
      if (code == kActionPageDown) {
        DrawEntryBox(p);
        first += kPageLength;
        last += kPageLength;
        if (count < last) {
          Beep(p);
          last = count;
          first = count - (kPageLength - 1);
          if (first < 1) first = 1;
        }
      } else if (code == kActionPageUp) {
        DrawEntryBox(p);
        first -= kPageLength;
        last -= kPageLength;
        if (first < 1) {
          Beep(p);
          first = 1;
          last = kPageLength;
        }
      } else if (code == kActionEnd) {
        last = RecordCount(p, p.YearDataFile, kEntryLength);
        DrawEntryBox(p);
        first = last - (kPageLength - 1);
        if (first < 1) first = 1;
      } else {
        break;
      }
    }

    if (code < 100) {
      const long record = code + first - 3;
      (void)record;  // the edit screen opens record `record` when it is at most count
    } else if (code == kActionBack) {
      if (ConfirmQuit(p)) return;
    } else if (code == kActionF5) {
      ResortEntries(p);
    } else if (code == kActionF8 || code == kActionRight) {
      OpenCategories(p);
    }
  }
}
