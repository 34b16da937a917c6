// Boxes and function bars: the two primitives every screen is painted from.
// DrawBox paints a framed, filled rectangle with an optional shadow; ShowBar
// paints bar rows 1, 24 and 25 with a screen's legend, caption and the title
// line. Both leave the current colour at the caller's fg on bg.
#pragma once

#include <string>
#include <string_view>

#include "base/program.h"

// Fixed characters of code page 437.
constexpr char kShadeChar = static_cast<char>(176);
constexpr char kBlockChar = static_cast<char>(219);
constexpr char kDiamondChar = 4;

// Bar selectors.
constexpr int kBarMainList = 1;
constexpr int kBarEditEntry = 5;
constexpr int kBarPicker = 6;
constexpr int kBarNewEntry = 7;
constexpr int kBarReport = 8;
constexpr int kBarHelp = 9;
constexpr int kBarCategoryView = 41;
constexpr int kBarColors = 1000;

/// A box's frame: none (the edge is painted with the fill character), a
/// single line or a double line.
enum class FrameKind { kNone, kSingle, kDouble };

/// A box's shadow, light grey on black below and right of the box; it is
/// left out when the box touches row 25 or column 80.
enum class Shadow { kNone, kDrawn };

/// How a box looks: its frame, its colours (frame and inside alike), its
/// shadow and the character that fills the inside (0 paints empty cells).
struct BoxStyle {
  FrameKind frame;
  int fg;
  int bg;
  Shadow shadow;
  char fill = 0;
};

/// Paints rows top..bottom, columns left..right in the box style: the frame,
/// the inside filled with the fill character, all in fg on bg, then the
/// shadow.
void DrawBox(Program& p, int top, int left, int bottom, int right, const BoxStyle& style);

/// Blanks the strip of the main list's selection cursor (rows 3 to 22,
/// columns 3 and 4) in the main colours, for a screen opened over the list.
void ClearPointerStrip(Program& p);

/// Paints the bars of the screen named by selector in fg on bg.
void ShowBar(Program& p, int selector, int fg, int bg);

/// The first column of a text of length n centred on a row: 40 - n/2,
/// exact halves going to the even neighbour.
int CentredColumn(int length);

/// The title line: " Ledgerwise 1.1(E) ", a diamond, " Today is: " and the date.
std::string TitleLine(Program& p);
