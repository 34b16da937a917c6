// Boxes and function bars: the two primitives every screen is painted from.
// DrawBox paints a framed, filled rectangle with an optional shadow; ShowBar
// paints bar rows 1, 24 and 25 with a screen's legend, caption and the title
// line. Both leave the current colour at the caller's fg on bg.
#pragma once

#include <string>
#include <string_view>

#include "base/program.h"

// Frame styles.
constexpr int kFrameNone = 0;
constexpr int kFrameSingle = 1;
constexpr int kFrameDouble = 2;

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

/// Paints rows top..bottom, columns left..right: frame of the style, inside
/// filled with the fill character, all in fg on bg. A shadow (shadow == 1) in
/// light grey on black runs below and right of the box unless the box touches
/// row 25 or column 80.
void DrawBox(Program& p, int top, int left, int bottom, int right, int fill, int style, int fg,
             int bg, int shadow);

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
