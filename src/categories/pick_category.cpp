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

constexpr int kPanelRow = 4;
constexpr int kPanelColumn = 64;

CategoryPager PickerPager(const Program& p) {
  return {Color(p, kPopUpFg), Color(p, kPopUpBg), " SELECT Category ", Color(p, kSecondary),
          Color(p, kPopUpBg), 21, 17};
}

}  // namespace

void ShowCategoryPanel(Program& p) {
  DrawBox(p, 2, 61, 23, 80, {FrameKind::kSingle, Color(p, kPrimary), Color(p, kPopUpBg), Shadow::kNone});
  // The lines below are printed in the box's colours, which DrawBox leaves set.
  PrintAt(p.screen, 3, kPanelColumn, kDiamondChar + std::string(" categories ") + kDiamondChar);
  int row = kPanelRow;
  int column = kPanelColumn;
  int first = 1;
  int last = kCategoryPageSize;
  ListCategories(p, p.YearCategoryFile, row, column, first, last);
}

void PickCategory(Program& p, std::string& name, std::string& code) {
  const CategoryPager pager = PickerPager(p);
  // Every way round this loop starts again on page 1 with a fresh count.
  for (;;) {
    ShowBar(p, kBarPicker, Color(p, kBarFg), Color(p, kBarBg));
    ClearPointerStrip(p);
    DrawCategoryPagerBox(p, pager);
    const CategoryChoice choice = PageCategories(p, pager);
    switch (choice.action) {
      case kActionF1:
        ShowHelp(p);
        SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg));
        ClearScreen(p.screen);
        break;
      case kActionF2:
      case kActionIns:
        AddCategory(p);
        break;
      case kActionF3:
        EditCategory(p);
        return;
      case kActionF10:
      case kActionDel:
        RemoveCategory(p);
        return;
      case kActionBack:
        return;
      default:
        if (choice.record != 0) {  // Enter on a category
          ReadCategory(p, p.YearCategoryFile, choice.record);
          name = FieldText(p.CategoryBuffer.name);
          code = FieldText(p.CategoryBuffer.code);
          return;
        }
        break;  // an empty line or a key the picker does not act on
    }
  }
}
