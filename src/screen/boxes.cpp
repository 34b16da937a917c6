// Boxes and function bars: the frame characters of each style, the legend
// and caption of each bar selector, and the painting of both.
#include "screen/boxes.h"

#include "ledgerwise_version.h"

namespace {

// Paints boxes and function bars by printing whole strings of code page 437 characters. DrawBox
// takes its edge characters from FrameOf, and ShowBar takes its wording from Legend, Caption and
// TitleLine. PrintAt is given no colour, so each SetColor decides how the prints after it look,
// and the order of these calls matters.
struct Frame {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

Frame FrameOf(FrameKind frame, char fill) {
  switch (frame) {
    case FrameKind::kSingle: return {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
    case FrameKind::kDouble: return {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
    case FrameKind::kNone: break;
  }
  // Without a frame the edge cells take the fill, so edge and inside look alike.
  return {fill, fill, fill, fill, fill, fill};
}

std::string Legend(int selector) {
  // A string rather than a char, because adding a char to a literal would move a pointer instead
  // of joining text.
  const std::string d(1, kDiamondChar);
  switch (selector) {
    case kBarMainList:
      return " <ESC> QUIT " + d + " <F1> HELP " + d + " <F2> ADD " + d + " <F4> REPORTS " + d +
             " <F8> CATEGORY " + d + " <RET> EDIT ";
    case kBarEditEntry:
      return " <ESC> BACK (UNDO CHANGES) " + d + " <F2> SAVE REVISED ENTRY " + d + " <F10> DELETE";
    case kBarPicker:
      return " <ESC> BACK " + d + " <F1> HELP " + d + " <F2> ADD NEW Cat " + d + " <F3> EDIT Cat " +
             d + " <F10> DELETE A Cat ";
    case kBarReport:
      return " Specify report parameters...                                        <ESC> QUIT";
    case kBarHelp:
      return " <ESC> BACK " + d + " <M> READ MANUAL " + d + " <A> ABOUT THIS PROGRAM ";
    case kBarCategoryView:
      return " <ESC> BACK " + d + " <F1> HELP " + d + " <ENTER> EDIT ";
    case kBarColors:
      return "                                Main Function Bar ";
    // A selector without a case, such as kBarNewEntry, gets an empty legend, which leaves row 1 a
    // plain bar.
    default:
      return "";
  }
}

std::string Caption(int selector) {
  switch (selector) {
    case kBarHelp: return "General Help  (PRESS M *NOW* TO READ MANUAL)";
    case kBarColors: return "Screen Color Configuration";
    default: return "";
  }
}

}  // namespace

void DrawBox(Program& p, int top, int left, int bottom, int right, const BoxStyle& style) {
  TextScreen& s = p.screen;
  SetColor(s, style.fg, style.bg);
  const Frame f = FrameOf(style.frame, style.fill);
  // The cells between the two edges; right must be greater than left, or the negative count would
  // turn into a huge size.
  const size_t inside = static_cast<size_t>(right - left - 1);
  PrintAt(s, top, left, f.top_left + std::string(inside, f.horizontal) + f.top_right);
  const std::string middle = f.vertical + std::string(inside, style.fill) + f.vertical;
  for (int r = top + 1; r <= bottom - 1; ++r) PrintAt(s, r, left, middle);
  PrintAt(s, bottom, left, f.bottom_left + std::string(inside, f.horizontal) + f.bottom_right);
  if (style.shadow == Shadow::kDrawn && bottom <= 24 && right <= 79) {
    SetColor(s, 7, 0);  // the shadow is light grey on black whatever the box colours
    // The bottom shadow starts one column in: a box from column 5 to 22 gets 17 cells, columns 6
    // to 22. The loop below adds column 23, corner included.
    PrintAt(s, bottom + 1, left + 1, std::string(static_cast<size_t>(right - left), kShadeChar));
    for (int r = top + 1; r <= bottom + 1; ++r) PrintAt(s, r, right + 1, std::string(1, kShadeChar));
    SetColor(s, style.fg, style.bg);
  }
}

void ClearPointerStrip(Program& p) {
  // Columns 3 and 4 are both edges with nothing between them, so the frameless style blanks the
  // strip with the default fill of 0.
  DrawBox(p, 3, 3, 22, 4, {FrameKind::kNone, Color(p, kMainFg), Color(p, kMainBg), Shadow::kNone});
}

int CentredColumn(int length) {
  // 40 - n/2 with halves to even: work in halves to stay exact.
  int twice = 80 - length;  // 2 * (40 - n/2)
  // A length of 35 gives 45 halves, and 22 is even and stays; 33 gives 47, and 23 goes up to 24.
  // Texts of up to 78 characters start at column 1 or later.
  int whole = twice / 2;
  if (twice % 2 != 0 && whole % 2 != 0) ++whole;
  return whole;
}

std::string TitleLine(Program& p) {
  return std::string(" ") + kVersionLine + " " + kDiamondChar + " Today is: " + p.clock.Today();
}

void ShowBar(Program& p, int selector, int fg, int bg) {
  TextScreen& s = p.screen;
  // With both colours set to bg, the block characters show as solid bar colour. The bars go down
  // first because the texts cover only part of each row.
  SetColor(s, bg, bg);
  const std::string bar(kScreenCols, kBlockChar);
  for (int row : {1, 24, 25}) PrintAt(s, row, 1, bar);
  SetColor(s, fg, bg);
  const std::string title = TitleLine(p);
  PrintAt(s, 25, CentredColumn(static_cast<int>(title.size())), title);
  PrintAt(s, 1, 1, Legend(selector));
  const std::string caption = Caption(selector);
  if (!caption.empty()) PrintAt(s, 24, CentredColumn(static_cast<int>(caption.size())), caption);
}
