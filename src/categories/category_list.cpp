// One page of the year's categories as list lines: the code, a blank and
// the first ten characters of the name, with the more-mark under a first
// page that does not hold them all; and the pager that the picker, the
// report's picker and category maintenance share.
#include "categories/category_list.h"

#include <algorithm>
#include <vector>

#include "data/year_files.h"
#include "screen/boxes.h"

namespace {

constexpr int kMoreRow = 22;
constexpr int kMoreColumn = 63;
constexpr int kNameWidth = 10;  // of the 16-character name, on a list line
constexpr int kListRow = 4;     // the first listed record; rows 4 to 21
constexpr int kListColumn = 65;
constexpr int kPointerColumn = 63;

void ListCategoryPage(Program& p, int& first, int& last) {
  int row = kListRow;
  int column = kListColumn;
  ListCategories(p, p.YearCategoryFile, row, column, first, last);
}

void PageForward(int& first, int& last, long n, int step) {
  first += step;
  last += step;
  if (n <= last) {
    last = static_cast<int>(n);
    first = std::max(1, static_cast<int>(n) - (kCategoryPageSize - 1));
  }
}

void PageBack(int& first, int& last, long n, int step) {
  first -= step;
  last -= step;
  if (first < 1) {
    first = 1;
    last = kCategoryPageSize;
  }
  if (n < last) last = static_cast<int>(n);
}

}  // namespace

void ListCategories(Program& p, const std::string& file, int& row, int& column, int& first,
                    int& last) {
  // One read of the whole (small) file; each listed record passes through
  // CategoryBuffer, which is left holding the last one.
  const std::vector<CategoryRecord> records = LoadCategories(p, file);
  const long n = static_cast<long>(records.size());
  if (first < 1) first = 1;
  if (last > n) last = static_cast<int>(n);
  for (int i = first; i <= last; ++i) {
    p.CategoryBuffer = records[static_cast<size_t>(i - 1)];
    const std::string name = FieldText(p.CategoryBuffer.name);
    PrintAt(p.screen, row, column,
            FieldText(p.CategoryBuffer.code) + " " + name.substr(0, kNameWidth));
    ++row;
  }
  if (n > kCategoryPageSize && first == 1) PrintAt(p.screen, kMoreRow, kMoreColumn, " (MORE...)      ");
}

long CategoryCount(Program& p) { return RecordCount(p, p.YearCategoryFile, kCategoryLength); }

void DrawCategoryPagerBox(Program& p, const CategoryPager& pager) {
  DrawBox(p, 2, 61, 23, 80, {FrameKind::kDouble, pager.box_fg, pager.box_bg, Shadow::kDrawn});
  PrintAt(p.screen, 3, 63, pager.title);
}

CategoryChoice PageCategories(Program& p, const CategoryPager& pager) {
  const long n = CategoryCount(p);
  int first = 1;
  int last = kCategoryPageSize;
  ListCategoryPage(p, first, last);
  for (;;) {
    const ActionCode r =
        PickLine(p, kListRow, kPointerColumn, pager.bottom_row, pager.pointer_fg, pager.pointer_bg);
    if (r == kActionPageDown || r == kActionPageUp) {
      DrawCategoryPagerBox(p, pager);
      if (r == kActionPageDown)
        PageForward(first, last, n, pager.step);
      else
        PageBack(first, last, n, pager.step);
      ListCategoryPage(p, first, last);
      continue;
    }
    if (r >= kActionPageDown) return {r, 0};
    // Enter gives the pointer's screen row (every key code is 100 or more);
    // the count is taken afresh, as the picker always has.
    const long rec = first + (r - kListRow);
    const bool listed = rec <= last || first == 1;  // the more-mark line counts on page 1 only
    return {r, listed && rec <= CategoryCount(p) ? rec : 0};
  }
}
