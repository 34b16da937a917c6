// DOS colours as curses pairs: the mode, palette and pairs of
// terminal_colors defined through curses.
#include "platform/console_ncurses_colors.h"

#include "platform/console_ncurses_library.h"

namespace {

// Shared by SetUp and Reapply, so a palette restored later has the same slots and values as the
// first one.
void DefinePalette() {
  const CursesLibrary& nc = LoadedCurses();
  for (const PaletteSlot& s : VgaPalette()) nc.init_extended_color(s.slot, s.red, s.green, s.blue);
}

}  // namespace

void TerminalColors::SetUp() {
  const CursesLibrary& nc = LoadedCurses();
  // Mono is set before the checks, so either early return leaves a state that Look can use without
  // any colour pairs.
  mode = ColorMode::kMono;
  bright_backgrounds = false;
  if (!nc.has_colors() || nc.start_color() == ERR) return;
  // COLORS and COLOR_PAIRS are read through their addresses, and only after start_color, which
  // sets them.
  mode = ChooseColorMode(*nc.colors, *nc.color_pairs);
  if (mode == ColorMode::kMono) return;

  if (mode == ColorMode::k256 && nc.can_change_color()) {
    DefinePalette();
    palette_changed = true;
  }
  // Look passes this same flag to LookOf, so the pairs it picks match the ones defined here.
  bright_backgrounds = HasBrightBackgrounds(mode, *nc.color_pairs);
  for (const PairDefinition& d : ColorPairs(mode, bright_backgrounds))
    nc.init_extended_pair(d.pair, d.fg, d.bg);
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
