/*
 * Checks what a terminal without UTF-8 shows for the 256 possible screen bytes. FallbackGlyph
 * answers either with a line glyph or, when that is kNone, with an ASCII character; a table fixes
 * known bytes, and a loop over all values checks that the ASCII answers are printable.
 */
#include <gtest/gtest.h>

#include "platform/terminal_glyphs.h"

TEST(TerminalGlyphs, WithoutUtf8BytesShowAsAsciiOrLineGlyphs) {
  struct Case { int byte; char ascii; LineGlyph line; };
  // An ascii of 0 is only a filler beside a line glyph and is not compared. Double and single
  // lines can share a glyph: 201 and 218 both give the upper left corner.
  const Case cases[] = {
      {'A', 'A', LineGlyph::kNone},     {' ', ' ', LineGlyph::kNone},     {'~', '~', LineGlyph::kNone},
      {0, ' ', LineGlyph::kNone},       {255, ' ', LineGlyph::kNone},     {127, '?', LineGlyph::kNone},
      {1, '?', LineGlyph::kNone},       {13, '?', LineGlyph::kNone},      {130, '?', LineGlyph::kNone},
      {4, 0, LineGlyph::kDiamond},      {16, 0, LineGlyph::kRightArrow},  {17, 0, LineGlyph::kLeftArrow},
      {24, 0, LineGlyph::kUpArrow},     {31, 0, LineGlyph::kDownArrow},   {250, 0, LineGlyph::kBullet},
      {156, 0, LineGlyph::kSterling},   {176, 0, LineGlyph::kCheckerBoard}, {177, 0, LineGlyph::kCheckerBoard},
      {219, 0, LineGlyph::kBlock},      {254, 0, LineGlyph::kBlock},
      {186, 0, LineGlyph::kVerticalLine}, {205, 0, LineGlyph::kHorizontalLine},
      {201, 0, LineGlyph::kUpperLeftCorner}, {187, 0, LineGlyph::kUpperRightCorner},
      {200, 0, LineGlyph::kLowerLeftCorner}, {188, 0, LineGlyph::kLowerRightCorner},
      {218, 0, LineGlyph::kUpperLeftCorner}, {217, 0, LineGlyph::kLowerRightCorner},
      {204, 0, LineGlyph::kLeftTee},    {185, 0, LineGlyph::kRightTee},   {203, 0, LineGlyph::kTopTee},
      {202, 0, LineGlyph::kBottomTee},  {206, 0, LineGlyph::kPlus},       {227, 0, LineGlyph::kPi},
      {241, 0, LineGlyph::kPlusMinus},  {242, 0, LineGlyph::kGreaterEqual}, {243, 0, LineGlyph::kLessEqual},
      {248, 0, LineGlyph::kDegree},
  };
  for (const Case& c : cases) {
    const PlainGlyph g = FallbackGlyph(static_cast<uint8_t>(c.byte));
    EXPECT_EQ(g.line, c.line) << c.byte;
    if (c.line == LineGlyph::kNone) {
      EXPECT_EQ(g.ascii, c.ascii) << c.byte;
    }
  }
}

TEST(TerminalGlyphs, NoByteReachesTheTerminalAsAControlCharacter) {
  // b is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    const PlainGlyph g = FallbackGlyph(static_cast<uint8_t>(b));
    if (g.line == LineGlyph::kNone) {
      EXPECT_TRUE(g.ascii >= 32 && g.ascii < 127) << b;
    }
  }
}
