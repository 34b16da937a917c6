// The glyphs of a terminal that cannot show the PC glyphs (its locale is not
// UTF-8), without curses: printable ASCII as itself, the line-drawing,
// arrow and shade bytes as a glyph of the terminal's alternate character
// set, everything else as '?'. The terminal console turns LineGlyph into
// the curses ACS_ value.
#pragma once

#include <cstdint>

/// The alternate-character-set glyphs the fallback uses (curses' ACS_ names).
enum class LineGlyph {
  kNone,  // not a line glyph: the ASCII character stands
  kDiamond, kRightArrow, kLeftArrow, kUpArrow, kDownArrow, kBullet, kSterling,
  kCheckerBoard, kBlock, kVerticalLine, kHorizontalLine,
  kUpperLeftCorner, kUpperRightCorner, kLowerLeftCorner, kLowerRightCorner,
  kLeftTee, kRightTee, kTopTee, kBottomTee, kPlus,
  kPi, kPlusMinus, kGreaterEqual, kLessEqual, kDegree,
};

/// What one CP437 byte shows as: line when it is not kNone, else ascii.
struct PlainGlyph {
  char ascii = '?';
  LineGlyph line = LineGlyph::kNone;
};

/// The glyph drawn for a CP437 byte on a terminal that is not UTF-8.
PlainGlyph FallbackGlyph(uint8_t byte);
