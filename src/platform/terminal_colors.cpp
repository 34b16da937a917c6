// DOS colours on terminals: the VGA palette, its nearest xterm colours and
// the ANSI order, chosen by what the terminal offers.
#include "platform/terminal_colors.h"

#include <cstddef>

namespace {

// The VGA text palette, as 0xRRGGBB. Brown (6) is #AA5500, not a dark yellow.
constexpr int kVga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The nearest entries of the standard xterm 256-colour palette, by RGB
// distance, chosen among 16-255 only: 0-15 follow the user's theme and can be
// anything. Brown comes out as #af5f00. When the terminal lets us redefine
// colours these slots get the exact VGA values; a terminal that claims to but
// ignores it still shows these near colours.
constexpr short kXterm256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};

// ANSI numbers the primaries red = 1, blue = 4, the PC blue = 1, red = 4: swap
// red and blue (so cyan and yellow swap too). PC brown is ANSI 3, which
// terminals show as their dim yellow or brown; PC yellow (14) is bright 11.
constexpr short kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// ncurses takes colour components as 0-1000; rounded up, so that the
// terminal description's own scaling back (which truncates) gives the value.
int Permille(int component) { return (component * 1000 + 254) / 255; }

}  // namespace

ColorMode ChooseColorMode(int colors, int pairs) {
  ColorMode mode = ColorMode::kMono;
  if (colors >= 0x1000000)
    mode = ColorMode::kDirect;  // direct-colour terminal: colour numbers are RGB values
  else if (colors >= 256)
    mode = ColorMode::k256;
  else if (colors >= 16)
    mode = ColorMode::k16;
  else if (colors >= 8)
    mode = ColorMode::k8;
  if (mode != ColorMode::k8 && mode != ColorMode::kMono && pairs <= PairNumber(mode, 15, 7))
    mode = ColorMode::k8;  // too few pairs for 16 foregrounds: bright ones go bold
  if (mode == ColorMode::k8 && pairs < 64) mode = ColorMode::kMono;
  return mode;
}

int TerminalColor(ColorMode mode, int dos) {
  switch (mode) {
    case ColorMode::kDirect: return kVga[dos];
    case ColorMode::k256: return kXterm256[dos];
    case ColorMode::k16: return kAnsi[dos];
    default: return kAnsi[dos & 7];
  }
}

// Pair numbers. Pair 0 is the terminal's own default colours, which can be
// anything (dark on light, transparent), so it is never used: the DOS screen
// is opaque. With 16 foregrounds, 1 + fg*8 + bg needs pairs up to 128. With 8
// colours (bright foregrounds drawn bold) the pairs are fg*8 + bg: terminals
// of 8 colours offer exactly 64 pairs (0-63), so black on black has none.
short PairNumber(ColorMode mode, int fg, int bg) {
  if (bg >= 8) return static_cast<short>(129 + fg * 8 + (bg - 8));
  return static_cast<short>(mode == ColorMode::k8 ? fg * 8 + bg : 1 + fg * 8 + bg);
}

bool HasBrightBackgrounds(ColorMode mode, int pairs) {
  // The fixed bright backgrounds (14 on 12) need pairs up to 255, which not
  // every terminal of 16 colours offers.
  return mode != ColorMode::k8 && mode != ColorMode::kMono && pairs > PairNumber(mode, 15, 14);
}

std::vector<PairDefinition> ColorPairs(ColorMode mode, bool bright_backgrounds) {
  std::vector<PairDefinition> pairs;
  if (mode == ColorMode::kMono) return pairs;
  const int foregrounds = mode == ColorMode::k8 ? 8 : 16;
  const int backgrounds = bright_backgrounds && mode != ColorMode::k8 ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < backgrounds; ++bg) {
      // An equal pair draws only blanks, and any pair with that background
      // does that; with 8 colours the pair still serves bright-on-dim (9 on 1).
      if (fg == bg && mode != ColorMode::k8) continue;
      const short pair = PairNumber(mode, fg, bg);
      if (pair == 0) continue;
      pairs.push_back({pair, TerminalColor(mode, fg), TerminalColor(mode, bg)});
    }
  return pairs;
}

std::array<PaletteSlot, 16> VgaPalette() {
  std::array<PaletteSlot, 16> slots{};
  for (int i = 0; i < 16; ++i)
    slots[static_cast<std::size_t>(i)] = {kXterm256[i], Permille(kVga[i] >> 16),
                                     Permille((kVga[i] >> 8) & 0xFF), Permille(kVga[i] & 0xFF)};
  return slots;
}

CellLook LookOf(ColorMode mode, uint8_t fg, uint8_t bg, bool bright_backgrounds) {
  fg &= 15;
  bg &= bright_backgrounds && mode != ColorMode::k8 && mode != ColorMode::kMono ? 15 : 7;
  CellLook look;
  // A glyph in the colour of its background cannot be seen on the PC (the
  // passcode is typed black on black; the bars are full blocks in their own
  // colour). Drawing a blank keeps it so on every terminal, mono included.
  look.blank = fg == bg;
  switch (mode) {
    case ColorMode::kMono:
      if (bg != 0) look.attrs |= kLookReverse;
      if (fg >= 8 && !look.blank) look.attrs |= kLookBold;
      return look;
    case ColorMode::k8: {
      int base = fg & 7;
      if (look.blank) {
        base = bg == 0 ? 7 : 0;
      } else if (fg >= 8) {
        look.attrs |= kLookBold;
        // Dark grey on black would need pair 0: light grey, dimmed.
        if (base == 0 && bg == 0) {
          base = 7;
          look.attrs = kLookDim;
        }
      }
      look.pair = PairNumber(mode, base, bg);
      return look;
    }
    default:
      look.pair = PairNumber(mode, look.blank ? (bg == 7 ? 0 : 7) : fg, bg);
      return look;
  }
}
