/*
 * Checks how the sixteen DOS colours reach terminals that offer fewer colours or pairs. A mode is
 * chosen from the two counts; TerminalColor then gives the colour number for that mode, and LookOf
 * turns a foreground and background into a pair, attributes and a blank flag. The pair LookOf
 * names has to be among those ColorPairs defines for the same mode and the same choice about
 * bright backgrounds, so the tests look up one in the other.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/terminal_colors.h"

namespace {

const char* Name(ColorMode m) {
  switch (m) {
    case ColorMode::kMono: return "mono";
    case ColorMode::k8: return "8";
    case ColorMode::k16: return "16";
    case ColorMode::k256: return "256";
    case ColorMode::kDirect: return "direct";
  }
  return "?";
}

}  // namespace

TEST(TerminalColors, TheModeFollowsTheColoursAndPairsTheTerminalOffers) {
  struct Case { int colors; int pairs; ColorMode mode; };
  // Eight colours on eight backgrounds take pairs up to 7 * 8 + 7 = 63, so 64 are needed and 63
  // give mono. A terminal with too few pairs drops to a lower mode however many colours it has:
  // 256 colours with 64 pairs is k8.
  const Case cases[] = {
      {0, 0, ColorMode::kMono},          {2, 2, ColorMode::kMono},
      {8, 64, ColorMode::k8},            {8, 63, ColorMode::kMono},
      {16, 256, ColorMode::k16},         {16, 129, ColorMode::k16},
      {16, 128, ColorMode::k8},          // 16 foregrounds need pair 128 and so 129 pairs
      {88, 7744, ColorMode::k16},        {256, 32767, ColorMode::k256},
      {256, 64, ColorMode::k8},          {256, 32, ColorMode::kMono},
      {0x1000000, 0x10000, ColorMode::kDirect}, {0x1000000, 64, ColorMode::k8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Name(ChooseColorMode(c.colors, c.pairs)), std::string(Name(c.mode)))
        << c.colors << " colours, " << c.pairs << " pairs";
}

TEST(TerminalColors, DosColoursBecomeTheColoursOfEachMode) {
  struct Case { ColorMode mode; int dos; int color; };
  // In the 16-colour rows bits 0 and 2 trade places and the bright bit stays: 6 (0110) becomes 3
  // (0011), 9 (1001) becomes 12 (1100). The 256-colour rows follow xterm's cube, 16 + 36r + 6g +
  // b: brown AA5500 is nearest to levels 3, 1, 0, so 16 + 108 + 6 = 130. Light grey AAAAAA lands
  // on the grey ramp instead, where 248 is nearer than the cube's greys.
  const Case cases[] = {
      // The VGA palette itself; brown is not a dark yellow.
      {ColorMode::kDirect, 0, 0x000000}, {ColorMode::kDirect, 1, 0x0000AA},
      {ColorMode::kDirect, 6, 0xAA5500}, {ColorMode::kDirect, 8, 0x555555},
      {ColorMode::kDirect, 14, 0xFFFF55}, {ColorMode::kDirect, 15, 0xFFFFFF},
      // The nearest xterm colours above the themed 0-15.
      {ColorMode::k256, 0, 16}, {ColorMode::k256, 1, 19}, {ColorMode::k256, 4, 124},
      {ColorMode::k256, 6, 130}, {ColorMode::k256, 7, 248}, {ColorMode::k256, 15, 231},
      // ANSI order: red and blue swap, brown is ANSI 3, yellow bright 11.
      {ColorMode::k16, 1, 4}, {ColorMode::k16, 3, 6}, {ColorMode::k16, 4, 1},
      {ColorMode::k16, 6, 3}, {ColorMode::k16, 9, 12}, {ColorMode::k16, 12, 9},
      {ColorMode::k16, 14, 11}, {ColorMode::k16, 15, 15},
      // Eight colours: the dim colour of the same name.
      {ColorMode::k8, 9, 4}, {ColorMode::k8, 12, 1}, {ColorMode::k8, 14, 3}, {ColorMode::k8, 15, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminalColor(c.mode, c.dos), c.color) << Name(c.mode) << " colour " << c.dos;
}

TEST(TerminalColors, EachCellGetsItsPairAttributesAndBlank) {
  struct Case { ColorMode mode; int fg; int bg; short pair; unsigned attrs; bool blank; };
  // Pairs are 1 + fg * 8 + bg, except in k8, where the 1 is left out to fit 64 pairs; black on
  // black would then be pair 0, so it borrows foreground 7. Equal colours give a blank whose pair
  // has a contrasting foreground. The mono rows use pair 0 and show a background other than black
  // by reversing. The last row counts 31 as 15 and 9 as 1.
  const Case cases[] = {
      {ColorMode::k256, 15, 1, 1 + 15 * 8 + 1, 0, false},
      {ColorMode::k256, 0, 7, 1 + 0 * 8 + 7, 0, false},
      {ColorMode::k256, 1, 1, 1 + 7 * 8 + 1, 0, true},   // invisible: a blank in a defined pair
      {ColorMode::k256, 7, 7, 1 + 0 * 8 + 7, 0, true},
      {ColorMode::kDirect, 14, 4, 1 + 14 * 8 + 4, 0, false},
      {ColorMode::k16, 8, 0, 1 + 8 * 8 + 0, 0, false},
      {ColorMode::k8, 14, 1, 6 * 8 + 1, kLookBold, false},  // yellow: bold brown
      {ColorMode::k8, 9, 1, 1 * 8 + 1, kLookBold, false},   // bright on its own dim colour
      {ColorMode::k8, 8, 0, 7 * 8 + 0, kLookDim, false},    // dark grey on black: dim light grey
      {ColorMode::k8, 7, 0, 7 * 8 + 0, 0, false},
      {ColorMode::k8, 0, 0, 7 * 8 + 0, 0, true},
      {ColorMode::k8, 3, 3, 0 * 8 + 3, 0, true},
      {ColorMode::kMono, 7, 0, 0, 0, false},
      {ColorMode::kMono, 15, 0, 0, kLookBold, false},
      {ColorMode::kMono, 15, 1, 0, kLookBold | kLookReverse, false},
      {ColorMode::kMono, 0, 7, 0, kLookReverse, false},
      {ColorMode::kMono, 1, 1, 0, kLookReverse, true},
      {ColorMode::kMono, 0, 0, 0, 0, true},
      // Out-of-range numbers are taken as 0-15 and 0-7.
      {ColorMode::k256, 31, 9, 1 + 15 * 8 + 1, 0, false},
  };
  for (const Case& c : cases) {
    const CellLook look = LookOf(c.mode, static_cast<uint8_t>(c.fg), static_cast<uint8_t>(c.bg));
    SCOPED_TRACE(std::string(Name(c.mode)) + " " + std::to_string(c.fg) + " on " + std::to_string(c.bg));
    EXPECT_EQ(look.pair, c.pair);
    EXPECT_EQ(look.attrs, c.attrs);
    EXPECT_EQ(look.blank, c.blank);
  }
}

TEST(TerminalColors, EveryCellIsDrawnInADefinedPairOfItsOwnBackground) {
  for (ColorMode mode : {ColorMode::k8, ColorMode::k16, ColorMode::k256, ColorMode::kDirect}) {
    SCOPED_TRACE(Name(mode));
    std::map<short, PairDefinition> defined;
    for (const PairDefinition& d : ColorPairs(mode)) {
      EXPECT_GT(d.pair, 0) << "pair 0 is the terminal's own colours";
      EXPECT_TRUE(defined.emplace(d.pair, d).second) << "pair " << d.pair << " defined twice";
    }
    // Curses takes pair numbers below the count the terminal offers, so these bounds match the 64
    // and 129 pairs that ChooseColorMode asks for.
    EXPECT_LT(defined.rbegin()->first, mode == ColorMode::k8 ? 64 : 129);
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        const CellLook look = LookOf(mode, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
        auto it = defined.find(look.pair);
        ASSERT_NE(it, defined.end()) << fg << " on " << bg;
        EXPECT_EQ(it->second.bg, TerminalColor(mode, bg)) << fg << " on " << bg;
        // Dark grey on black in k8 is the exception: its dim foreground would be black as well, so
        // light grey 7 is used.
        if (!look.blank)
          EXPECT_EQ(it->second.fg, TerminalColor(mode, mode == ColorMode::k8 && fg == 8 && bg == 0 ? 7 : fg))
              << fg << " on " << bg;
        else
          EXPECT_NE(it->second.fg, it->second.bg) << "a blank still needs an opaque pair";
      }
  }
  EXPECT_TRUE(ColorPairs(ColorMode::kMono).empty());
}

TEST(TerminalColors, BrightBackgroundsHaveTheirOwnPairsOnlyWhereTheTerminalOffersThem) {
  EXPECT_TRUE(HasBrightBackgrounds(ColorMode::k256, 256));
  EXPECT_TRUE(HasBrightBackgrounds(ColorMode::kDirect, 65536));
  // Pair 0 counts towards the number offered, so pairs up to 255 need 256.
  EXPECT_FALSE(HasBrightBackgrounds(ColorMode::k16, 255));  // pair 255 is 15 on 14
  EXPECT_FALSE(HasBrightBackgrounds(ColorMode::k8, 256));
  EXPECT_FALSE(HasBrightBackgrounds(ColorMode::kMono, 0));
  for (ColorMode mode : {ColorMode::k16, ColorMode::k256, ColorMode::kDirect}) {
    SCOPED_TRACE(Name(mode));
    std::map<short, PairDefinition> defined;
    for (const PairDefinition& d : ColorPairs(mode, true)) defined.emplace(d.pair, d);
    EXPECT_LE(defined.rbegin()->first, 255);
    // Yellow on light red, the fixed colours of the three-strikes message.
    const CellLook look = LookOf(mode, 14, 12, true);
    ASSERT_TRUE(defined.count(look.pair));
    EXPECT_EQ(defined[look.pair].fg, TerminalColor(mode, 14));
    EXPECT_EQ(defined[look.pair].bg, TerminalColor(mode, 12));
    // Without the pairs the background folds to its dim colour.
    EXPECT_EQ(LookOf(mode, 14, 12).pair, PairNumber(mode, 14, 4));
  }
}

TEST(TerminalColors, ThePaletteGivesTheXtermSlotsTheExactVgaColours) {
  const auto palette = VgaPalette();
  for (int dos = 0; dos < 16; ++dos) {
    const PaletteSlot& s = palette[static_cast<size_t>(dos)];
    EXPECT_EQ(s.slot, TerminalColor(ColorMode::k256, dos));
    // The terminal description scales 0-1000 back to 0-255 by truncating.
    const int rgb = TerminalColor(ColorMode::kDirect, dos);
    // The stored value has to be rounded up: 0xAA is 170, and 170 * 1000 / 255 is 666.7; 667 * 255
    // / 1000 truncates to 170, but 666 gives 169.
    EXPECT_EQ(s.red * 255 / 1000, rgb >> 16) << dos;
    EXPECT_EQ(s.green * 255 / 1000, (rgb >> 8) & 0xFF) << dos;
    EXPECT_EQ(s.blue * 255 / 1000, rgb & 0xFF) << dos;
  }
}
