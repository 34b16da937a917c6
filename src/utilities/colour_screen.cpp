// The colour configuration. Every paint reads the program-wide ColorTable, so
// each change shows at once in the previews; the item list itself stays in
// fixed light grey on black so that it remains readable whatever is chosen.
#include "utilities/colour_screen.h"

#include <string>

#include "data/money.h"
#include "data/records.h"
#include "data/settings.h"
#include "screen/boxes.h"
#include "screen/pick_line.h"

namespace {

constexpr int kListFg = 7;
constexpr int kPointerFg = 15;
constexpr int kListBg = 0;

constexpr int kFirstItemRow = 4;  // entry n stands on row n + 3
constexpr int kLastItemRow = 19;
constexpr int kSaveRow = 21;
constexpr int kDefaultsRow = 22;

// The list's label of entry index: its name between blanks, 22 characters.
std::string Label(int index) {
  std::string label = " " + ColorName(index);
  label.resize(21, ' ');
  return label + " ";
}

/// The four sample lines of a preview panel at column, on the panel's
/// background: the currency characters in the panel's foreground, the
/// amounts and highlights in their own foregrounds.
void PaintSamples(Program& p, int column, int fg, int bg) {
  TextScreen& s = p.screen;
  SetColor(s, fg, bg);
  PrintAt(s, 4, column, p.CurrencyChar);
  SetColor(s, Color(p, kPositive), bg);
  Print(s, " 100.00 (+)");
  SetColor(s, fg, bg);
  PrintAt(s, 5, column, p.CurrencyChar);
  SetColor(s, Color(p, kNegative), bg);
  Print(s, " 100.00 (-)");
  SetColor(s, Color(p, kPrimary), bg);
  PrintAt(s, 7, column, " Highlight 1 ");
  SetColor(s, Color(p, kSecondary), bg);
  PrintAt(s, 8, column, " Highlight 2 ");
}

/// A colour number as printed in the list: a blank, then the digits.
std::string ValueText(int value) { return TrimRight(FormatNumber(value)); }

void PaintColorScreen(Program& p) {
  TextScreen& s = p.screen;
  ShowBar(p, kBarColors, Color(p, kBarFg), Color(p, kBarBg));

  DrawBox(p, 2, 31, 23, 59, {FrameKind::kDouble, Color(p, kMainFg), Color(p, kMainBg), Shadow::kNone});
  PaintSamples(p, 34, Color(p, kMainFg), Color(p, kMainBg));

  SetColor(s, Color(p, kAltBarFg), Color(p, kAltBarBg));
  PrintAt(s, 1, 60, " Alt. Function Bar   ");

  DrawBox(p, 2, 60, 23, 80, {FrameKind::kSingle, Color(p, kPopUpFg), Color(p, kPopUpBg), Shadow::kNone});
  PaintSamples(p, 63, Color(p, kPopUpFg), Color(p, kPopUpBg));

  DrawBox(p, 12, 45, 14, 70, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(s, 13, 47, "Information Box");
  DrawBox(p, 17, 45, 19, 70, {FrameKind::kDouble, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
  PrintAt(s, 18, 47, "Warning Box");

  DrawBox(p, 2, 1, 23, 30, {FrameKind::kDouble, kListFg, kListBg, Shadow::kNone});
  PrintAt(s, 3, 4, "       ITEM           VAL");
  for (int i = 0; i < 16; ++i)
    PrintAt(s, kFirstItemRow + i, 4, Label(i) + ValueText(p.colors[i]));
  PrintAt(s, kSaveRow, 4, " Save Colors and EXIT");
  PrintAt(s, kDefaultsRow, 4, " Default Colors");
}

/// Puts the program-wide colours into the settings record and writes all of it.
void SaveColors(Program& p) {
  for (int i = 0; i < 16; ++i) SetInt16(p.settings.colors + 2 * i, p.colors[i]);
  WriteSettings(p);
}

}  // namespace

int NextColorValue(int index, int value) {
  const int next = value + 1;
  return next > ColorRange(index) ? 0 : next;
}

void ColorScreen(Program& p) {
  for (;;) {
    PaintColorScreen(p);
    const ActionCode action = PickLine(p, kFirstItemRow, 3, kDefaultsRow, kPointerFg, kListBg);
    if (action >= kFirstItemRow && action <= kLastItemRow) {
      const int index = action - kFirstItemRow;
      p.colors[index] = NextColorValue(index, p.colors[index]);
    } else if (action == kSaveRow) {
      SaveColors(p);
      return;
    } else if (action == kDefaultsRow) {
      SetDefaultColors(p);  // in effect at once; the file keeps the saved ones
    } else if (action == kActionBack) {
      return;
    }
    // Row 20, paging and function keys: repaint and choose again.
  }
}
