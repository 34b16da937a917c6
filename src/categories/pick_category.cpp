// The category panel and picker. The panel is a passive list of the first
// page of the year's categories beside the main list and the report
// parameters; the picker pages through the categories 17 at a time, returns
// the one picked with Enter, and opens help and the category maintenance
// screens from its function keys.
#include "categories/pick_category.h"

#include "categories/category_list.h"
#include "categories/category_maintenance.h"
#include "data/year_files.h"
#include "screen/boxes.h"
#include "screen/help.h"
#include "screen/pick_line.h"

namespace {

constexpr int kPageStep = 17;  // consecutive pages share one record
constexpr int kTopRow = 4;
constexpr int kBottomRow = 21;

constexpr int kPanelColumn = 64;
constexpr int kPointerColumn = 63;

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
  ClearPointerStrip(p);
  DrawPickerBox(p);
}

// Shows pages from the first and acts on the keys. True when the picker is
// done (a pick, a way back, or an edit or removal of categories); false when
// it starts again from a fresh paint and count.
bool PickFromPages(Program& p, std::string& name, std::string& code) {
  const long n = CategoryCount(p);
  int first = 1;
  int last = kCategoryPageSize;
  ListCategoryPage(p, first, last);
  for (;;) {
    const ActionCode r =
        PickLine(p, kTopRow, kPointerColumn, kBottomRow, Color(p, kSecondary), Color(p, kPopUpBg));
    if (r == kActionPageDown) {
      DrawPickerBox(p);
      PageCategoriesForward(first, last, n, kPageStep);
      ListCategoryPage(p, first, last);
    } else if (r == kActionPageUp) {
      DrawPickerBox(p);
      PageCategoriesBack(first, last, n, kPageStep);
      ListCategoryPage(p, first, last);
    } else if (r < kActionPageDown) {
      const long rec = first + r - kTopRow;
      if (rec > n) return false;  // an empty line below the last category
      ReadCategory(p, p.YearCategoryFile, rec);
      name = FieldText(p.CategoryBuffer.name);
      code = FieldText(p.CategoryBuffer.code);
      return true;
    } else if (r == kActionF1) {
      ShowHelp(p);
      SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg));
      ClearScreen(p.screen);
      return false;
    } else if (r == kActionF2 || r == kActionIns) {
      AddCategory(p);
      return false;
    } else if (r == kActionF3) {
      EditCategory(p);
      return true;
    } else if (r == kActionF10 || r == kActionDel) {
      RemoveCategory(p);
      return true;
    } else if (r == kActionBack) {
      return true;
    } else {
      return false;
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
  int last = kCategoryPageSize;
  ListCategories(p, p.YearCategoryFile, row, column, first, last);
}

}  // namespace

void PickCategory(Program& p, std::string& name, std::string& code, int& mode) {
  if (name == kPanelName && mode == kPanelMode) {
    ShowPanel(p);
    return;
  }
  do {
    PaintPicker(p);
  } while (!PickFromPages(p, name, code));
}
