// CP437 bytes on a terminal that is not UTF-8: line drawing from the
// terminal's alternate character set, ASCII for the rest.
#include "platform/terminal_glyphs.h"

namespace {

// Turns one byte into a PlainGlyph that holds either a character or a line glyph. These two
// helpers build the two forms: Line leaves a blank in the character field, and Ascii leaves kNone
// in the line field, which tells the caller to use the character. FallbackGlyph picks between them
// by value alone and keeps no state, so calls may come in any order.
PlainGlyph Line(LineGlyph g) { return PlainGlyph{' ', g}; }
PlainGlyph Ascii(char c) { return PlainGlyph{c, LineGlyph::kNone}; }

}  // namespace

PlainGlyph FallbackGlyph(uint8_t byte) {
  // Settled before the switch, so the cases need only cover 0-31 and 127-255.
  if (byte >= 32 && byte < 127) return Ascii(static_cast<char>(byte));
  switch (byte) {
    case 0: case 255: return Ascii(' ');
    case 4: return Line(LineGlyph::kDiamond);
    case 16: return Line(LineGlyph::kRightArrow);
    case 17: return Line(LineGlyph::kLeftArrow);
    case 24: case 30: return Line(LineGlyph::kUpArrow);
    case 25: case 31: return Line(LineGlyph::kDownArrow);
    case 26: return Line(LineGlyph::kRightArrow);
    case 27: return Line(LineGlyph::kLeftArrow);
    case 7: case 249: case 250: return Line(LineGlyph::kBullet);
    case 156: return Line(LineGlyph::kSterling);
    case 176: case 177: return Line(LineGlyph::kCheckerBoard);
    // Half blocks (220-223) and the small square (254) become full blocks, so their shape is lost.
    case 178: case 219: case 220: case 221: case 222: case 223: case 254:
      return Line(LineGlyph::kBlock);
    case 179: case 186: return Line(LineGlyph::kVerticalLine);
    case 196: case 205: return Line(LineGlyph::kHorizontalLine);
    // Single, double and mixed corners share one glyph: 218, 201, 213 and 214 all draw alike. The
    // tees and crosses below are folded the same way.
    case 218: case 201: case 213: case 214: return Line(LineGlyph::kUpperLeftCorner);
    case 191: case 187: case 183: case 184: return Line(LineGlyph::kUpperRightCorner);
    case 192: case 200: case 211: case 212: return Line(LineGlyph::kLowerLeftCorner);
    case 217: case 188: case 189: case 190: return Line(LineGlyph::kLowerRightCorner);
    case 195: case 204: case 198: case 199: return Line(LineGlyph::kLeftTee);
    case 180: case 185: case 181: case 182: return Line(LineGlyph::kRightTee);
    case 194: case 203: case 209: case 210: return Line(LineGlyph::kTopTee);
    case 193: case 202: case 207: case 208: return Line(LineGlyph::kBottomTee);
    case 197: case 206: case 215: case 216: return Line(LineGlyph::kPlus);
    case 227: return Line(LineGlyph::kPi);
    case 241: return Line(LineGlyph::kPlusMinus);
    case 242: return Line(LineGlyph::kGreaterEqual);
    case 243: return Line(LineGlyph::kLessEqual);
    case 248: return Line(LineGlyph::kDegree);
    // Bytes without a case end here, 127 and the accented letters among them.
    default: return Ascii('?');
  }
}
