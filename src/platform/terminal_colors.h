// DOS colour numbers as terminal colours, without curses: which mode a
// terminal gets from the colours and pairs it offers, the palette numbers
// of each mode, the colour pairs to define, and how one cell of foreground
// 0-15 on background 0-7 (8-15 for the program's few fixed colours that need
// a bright one) is drawn (pair, attributes, glyph or blank). The terminal
// console turns these into curses calls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

enum class ColorMode { kMono, k8, k16, k256, kDirect };

/// Attributes of a cell, as bits of CellLook::attrs.
constexpr unsigned kLookBold = 1;
constexpr unsigned kLookDim = 2;
constexpr unsigned kLookReverse = 4;

/// How one cell is drawn: a colour pair, attributes, and whether its glyph
/// must be drawn as a blank (the foreground equals the background).
struct CellLook {
  short pair = 0;
  unsigned attrs = 0;
  bool blank = false;
};

/// The mode for a terminal that started colours with this many colours
/// (COLORS) and pairs (COLOR_PAIRS). A terminal without colours is kMono.
ColorMode ChooseColorMode(int colors, int pairs);

/// The terminal colour of DOS colour dos (0-15): an RGB value 0xRRGGBB in
/// direct colour, else a palette number.
int TerminalColor(ColorMode mode, int dos);

/// The pair that draws fg on bg; backgrounds 8-15 take pairs 129-255.
short PairNumber(ColorMode mode, int fg, int bg);

/// Whether backgrounds 8-15 get pairs of their own in the mode, on a
/// terminal with this many pairs; without them they show as 0-7.
bool HasBrightBackgrounds(ColorMode mode, int pairs);

/// A colour pair to define: pair number, foreground and background as
/// terminal colours.
struct PairDefinition {
  short pair;
  int fg;
  int bg;
};

/// Every pair the mode uses (none for kMono), with the bright backgrounds'
/// pairs when they are wanted.
std::vector<PairDefinition> ColorPairs(ColorMode mode, bool bright_backgrounds = false);

/// A palette slot and the colour it is given, each component 0-1000.
struct PaletteSlot {
  short slot;
  int red;
  int green;
  int blue;
};

/// The exact VGA colours for the palette slots that 256-colour mode uses,
/// for a terminal that lets its colours be redefined.
std::array<PaletteSlot, 16> VgaPalette();

/// How fg on bg is drawn in the mode (fg is taken as 0-15, bg as 0-7, or
/// as 0-15 when the bright backgrounds have pairs).
CellLook LookOf(ColorMode mode, uint8_t fg, uint8_t bg, bool bright_backgrounds = false);
