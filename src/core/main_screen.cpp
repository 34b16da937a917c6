// The main entry list. Each pass paints the whole screen afresh from the
// files, pages through the year's entries until a key that is not paging,
// then runs that key's feature and comes back for a new pass.
#include "core/main_screen.h"

#include <vector>

#include "categories/pick_category.h"
#include "core/category_view.h"
#include "core/due_queue.h"
#include "core/entry_lines.h"
#include "core/notices.h"
#include "core/year_select.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "entries/macros.h"
#include "entries/new_entry.h"
#include "entries/ordering_screens.h"
#include "platform/keys.h"
#include "reports/report_parameters.h"
#include "screen/boxes.h"
#include "screen/help.h"
#include "screen/pick_line.h"
#include "utilities/backup.h"
#include "utilities/calculator.h"
#include "utilities/setup.h"

namespace {

void DrawEntryBox(Program& p) {
  DrawBox(p, 2, 1, 23, 60, {FrameKind::kDouble, Color(p, kMainFg), Color(p, kMainBg), Shadow::kNone});
}

void ShowStatusLine(Program& p, long count, bool in_range, Money total) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
  PrintAt(s, 24, 1, std::string(kScreenCols, ' '));
  PrintAt(s, 24, 8, FormatNumber(count) + " " + DataYear(p) + " records for all categories ");
  PrintTotaling(p, Color(p, kMainBg), in_range, total);
  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
}

// Asks "Really Quit (Y/n)"; true unless the answer is n.
bool ConfirmQuit(Program& p) {
  DrawBox(p, 12, 30, 14, 50, {FrameKind::kDouble, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
  PrintAt(p.screen, 13, 32, "Really Quit (Y/n)");
  return UpperKey(GetKey(p)) != 'N';
}

// The category system: the picker, and the single-category view after a pick.
void OpenCategories(Program& p) {
  std::string name, code;
  PickCategory(p, name, code);
  if (!Trim(name).empty()) CategoryView(p, name, code);
}

}  // namespace

void MainScreen(Program& p) {
  for (;;) {
    TellHistoryWarning(p);  // once per run, after the feature that met it
    // Paint the whole screen afresh on the first page.
    ShowCategoryPanel(p);
    ShowBar(p, kBarMainList, Color(p, kBarFg), Color(p, kBarBg));
    DrawEntryBox(p);
    long first = 1, last = kEntryPageLength;
    const long count = RecordCount(p, p.YearDataFile, kEntryLength);
    Money total = 0;
    const bool in_range = SumAmounts(p, p.YearDataFile, total);
    ShowStatusLine(p, count, in_range, total);

    ActionCode code;
    for (;;) {
      int row = kEntryListTopRow;
      ShowEntryLines(p, p.YearDataFile, row, kEntryLineColumn, first, last);
      code = PickLine(p, kEntryListTopRow, kEntryPointerColumn, kEntryListBottomRow, Color(p, kSecondary),
                      Color(p, kMainBg), kKeyAltS);
      if (code == kActionPageDown) {
        DrawEntryBox(p);
        NextEntryPage(p, count, first, last);
      } else if (code == kActionPageUp) {
        DrawEntryBox(p);
        PreviousEntryPage(p, first, last);
      } else if (code == kActionEnd) {
        DrawEntryBox(p);
        LastEntryPage(count, first, last);
      } else {
        break;
      }
    }

    switch (code) {
      case kActionBack:
        if (ConfirmQuit(p)) return;
        break;
      case kActionF1: ShowHelp(p); break;
      case kActionF2:
      case kActionIns: NewEntry(p); break;
      case kActionF3: MacroUtility(p); break;
      case kActionF4: ReportParameters(p); break;
      case kActionF5: ResortEntries(p); break;
      case kActionF6: Calculator(p, 3, 63); break;
      case kActionF7: BackupToFloppy(p); break;
      case kActionF8:
      case kActionRight: OpenCategories(p); break;
      case kActionF9: SelectDataYear(p); break;
      case kActionF10: SetupScreen(p); break;
      case kActionAlso: ShowDueQueue(p, DueAsk::kAlways); break;  // Alt-S
      default:
        if (IsRowAction(code) && EntryOnRow(first, code) <= count) EditEntry(p, EntryOnRow(first, code));
        break;  // any other key: the screen is painted afresh
    }
  }
}
