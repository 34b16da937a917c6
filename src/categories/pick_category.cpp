// The category panel and picker. The panel is a passive list of the first
// page of the year's categories beside the main list and the report
// parameters; the picker pages through the categories 17 at a time, returns
// the one picked with Enter, and opens help and the category maintenance
// screens from its function keys.
#include "categories/pick_category.h"

#include <vector>

#include "categories/category_list.h"
#include "categories/category_maintenance.h"
#include "data/year_files.h"
#include "screen/boxes.h"
#include "screen/help.h"
#include "screen/pick_line.h"

namespace {

constexpr int kPageSize = 18;  // records on a full page, screen rows 4 to 21
constexpr int kPageStep = 17;  // consecutive pages share one record
constexpr int kTopRow = 4;
constexpr int kBottomRow = 21;

constexpr int kPanelColumn = 64;
constexpr int kPickerColumn = 65;
constexpr int kPointerColumn = 63;

// What the picker does after acting on a key.
enum class Next { kReturn, kRepaint, kRecount };

// The panel frame: rows 2 to 23, columns 61 to 80.
void DrawPanelBox(Program& p, int style, int fg, int bg, int shadow) {
  DrawBox(p, 2, 61, 23, 80, 0, style, fg, bg, shadow);
}

// The picker's box and title, also repainted before every page flip so that
// no line or more-mark of the previous page is left behind.
void DrawPickerBox(Program& p) {
  DrawPanelBox(p, kFrameDouble, Color(p, kPopUpFg), Color(p, kPopUpBg), 1);
  PrintAt(p.screen, 3, 63, " SELECT Category ");
}

void PaintPicker(Program& p) {
  ShowBar(p, kBarPicker, Color(p, kBarFg), Color(p, kBarBg));
  // Blanks the selection cursor column of the screen underneath.
  DrawBox(p, 3, 3, 22, 4, 0, kFrameNone, Color(p, kMainFg), Color(p, kMainBg), 0);
  DrawPickerBox(p);
}

void ListPage(Program& p, int& first, int& last) {
  int row = kTopRow;
  int column = kPickerColumn;
  ListCategories(p, p.YearCategoryFile, row, column, first, last);
}

long CategoryCount(Program& p) { return RecordCount(p, p.YearCategoryFile, kCategoryLength); }

// The help screen opens here. The help module is not in the program yet, so
// for now F1 only leads to the repaint that follows help.
// Shows pages and acts on the keys until the user picks, backs out or asks
// for something that restarts the picker.
Next PickFromPages(Program& p, long& n, std::string& name, std::string& code) {
  int first = 1;
  int last = kPageSize;
  ListPage(p, first, last);
  for (;;) {
    const ActionCode r =
        PickLine(p, kTopRow, kPointerColumn, kBottomRow, Color(p, kSecondary), Color(p, kPopUpBg));
    if (r == kActionPageDown) {
      DrawPickerBox(p);
      first += kPageStep;
      last += kPageStep;
      if (n <= last) {  // pull the window back so that the last page is full
        last = static_cast<int>(n);
        first = static_cast<int>(n) - kPageStep;
      }
      ListPage(p, first, last);
    } else if (r == kActionPageUp) {
      DrawPickerBox(p);
      first -= kPageStep;
      last -= kPageStep;
      if (first < 1) {
        first = 1;
        last = kPageSize;
      }
      if (n < last) last = static_cast<int>(n);
      ListPage(p, first, last);
    } else if (r < kActionPageDown) {
      n = CategoryCount(p);
      const long rec = first + r - kTopRow;
      if (rec > n) return Next::kRepaint;  // an empty line below the last category
      ReadCategory(p, p.YearCategoryFile, rec);
      name = FieldText(p.CategoryBuffer.name);
      code = FieldText(p.CategoryBuffer.code);
      return Next::kReturn;
    } else if (r == kActionF1) {
      ShowHelp(p);
      SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg));
      ClearScreen(p.screen);
      return Next::kRecount;
    } else if (r == kActionF2 || r == kActionIns) {
      AddCategory(p);
      return Next::kRecount;
    } else if (r == kActionF3) {
      EditCategory(p);
      return Next::kReturn;
    } else if (r == kActionF10 || r == kActionDel) {
      RemoveCategory(p);
      return Next::kReturn;
    } else if (r == kActionBack) {
      return Next::kReturn;
    } else {
      return Next::kRepaint;
    }
  }
}

void ShowPanel(Program& p) {
  DrawPanelBox(p, kFrameSingle, Color(p, kPrimary), Color(p, kPopUpBg), 0);
  // The lines below are printed in the box's colours, which DrawBox leaves set.
  PrintAt(p.screen, 3, kPanelColumn, kDiamondChar + std::string(" categories ") + kDiamondChar);
  int row = kTopRow;
  int column = kPanelColumn;
  int first = 1;
  int last = kPageSize;
  ListCategories(p, p.YearCategoryFile, row, column, first, last);
}

}  // namespace

void PickCategory(Program& p, std::string& name, std::string& code, int& mode) {
  if (name == kPanelName && mode == kPanelMode) {
    ShowPanel(p);
    return;
  }
  for (;;) {
    long n = CategoryCount(p);
    Next next;
    do {
      PaintPicker(p);
      next = PickFromPages(p, n, name, code);
    } while (next == Next::kRepaint);
    if (next == Next::kReturn) return;
  }
}
