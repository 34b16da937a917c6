// DOS colour numbers on a terminal through curses: sets the colour mode,
// the palette and the pairs up, and turns a cell's foreground (0-15) and
// background (0-7) into a curses colour pair and attributes. The mapping
// itself is in terminal_colors. Used by the terminal console only.
#pragma once

#include <curses.h>

#include <cstdint>

#include "platform/terminal_colors.h"

/// CellLook with curses' attributes.
struct CursesLook {
  short pair = 0;
  attr_t attrs = A_NORMAL;
  bool blank = false;
};

struct TerminalColors {
  /// Chooses the mode from what the terminal offers and defines the colours
  /// and the pairs once. Call after start_color (or without it for mono).
  void SetUp();
  /// Defines again what the terminal lost while the program was stopped.
  void Reapply();

  CursesLook Look(uint8_t fg, uint8_t bg) const;

  ColorMode mode = ColorMode::kMono;
  /// Backgrounds 8-15 have pairs of their own; else they show as 0-7.
  bool bright_backgrounds = false;
  /// SetUp redefined palette slots. endwin sends the terminal's orig_colors
  /// (oc) then; a restore that bypasses endwin must send it itself, or the
  /// slots stay changed after the program ends.
  bool palette_changed = false;
};
