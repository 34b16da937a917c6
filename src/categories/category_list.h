// One page of the year's categories as list lines, for the category panel,
// the picker, category maintenance and the report parameters, and the one
// pager those lists walk through.
#pragma once

#include <string>

#include "base/program.h"
#include "screen/pick_line.h"

/// Records on a full page of a category list, screen rows 4 to 21.
constexpr int kCategoryPageSize = 18;

/// Prints records first..last of a category file, one per row from (row,
/// column): code, a blank, the first 10 characters of the name. first is
/// raised to 1 and last lowered to the count; row ends below the last line.
/// A file of more than 18 records gets " (MORE...)      " at row 22, column
/// 63 on its first page.
void ListCategories(Program& p, const std::string& file, int& row, int& column, int& first, int& last);

/// The record count of the year category file.
long CategoryCount(Program& p);

/// How a paged list of the year's categories looks and moves in the
/// right-hand panel: its box (rows 2 to 23, columns 61 to 80, double frame)
/// with a title at row 3, column 63, the pointer's colours, the last row the
/// pointer reaches, and how many records a page flip moves.
struct CategoryPager {
  int box_fg;
  int box_bg;
  const char* title;
  int pointer_fg;
  int pointer_bg;
  int bottom_row;  // 21: the 18 listed lines; 22: also the more-mark line
  int step;        // 17: neighbouring pages share a line; 18: they do not
};

/// The pager's box and title. A shadow is asked for, but the box touches
/// column 80, so none is drawn.
void DrawCategoryPagerBox(Program& p, const CategoryPager& pager);

/// What the user did on a paged list: the ActionCode of the key, and for
/// Enter the record under the pointer; 0 for any other key and for Enter on
/// a line that shows no category.
struct CategoryChoice {
  ActionCode action;
  long record;
};

/// Lists the first page of the year's categories from row 4, column 65 in
/// the current colour and runs the pointer over it. Page Down and Page Up
/// repaint the box (so nothing of the previous page stays) and list the
/// next or previous window; any other key ends the paging. A window reaching
/// the end is pulled back to end at the last record; one moved past the top
/// becomes the first page. The more-mark line of the first page stands for
/// the record below the page; on any other page it is an empty line.
CategoryChoice PageCategories(Program& p, const CategoryPager& pager);
