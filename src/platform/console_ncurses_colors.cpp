// DOS colours as curses pairs: the mode, palette and pairs of
// terminal_colors defined through curses.
#include "platform/console_ncurses_colors.h"

namespace {

void DefinePalette() {
  for (const PaletteSlot& s : VgaPalette()) init_extended_color(s.slot, s.red, s.green, s.blue);
}

}  // namespace

void TerminalColors::SetUp() {
  mode = ColorMode::kMono;
  bright_backgrounds = false;
  if (!has_colors() || start_color() == ERR) return;
  mode = ChooseColorMode(COLORS, COLOR_PAIRS);
  if (mode == ColorMode::kMono) return;

  if (mode == ColorMode::k256 && can_change_color()) {
    DefinePalette();
    palette_changed = true;
  }
  bright_backgrounds = HasBrightBackgrounds(mode, COLOR_PAIRS);
  for (const PairDefinition& d : ColorPairs(mode, bright_backgrounds))
    init_extended_pair(d.pair, d.fg, d.bg);
}

void TerminalColors::Reapply() {
  if (palette_changed) DefinePalette();
}

CursesLook TerminalColors::Look(uint8_t fg, uint8_t bg) const {
  const CellLook look = LookOf(mode, fg, bg, bright_backgrounds);
  CursesLook out;
  out.pair = look.pair;
  out.blank = look.blank;
  if (look.attrs & kLookBold) out.attrs |= A_BOLD;
  if (look.attrs & kLookDim) out.attrs |= A_DIM;
  if (look.attrs & kLookReverse) out.attrs |= A_REVERSE;
  return out;
}
