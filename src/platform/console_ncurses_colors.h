// DOS colour numbers on a terminal: the one place that turns a cell's
// foreground (0-15) and background (0-7; 8-15 for the few fixed colours) into
// a curses colour pair and attributes, for terminals of direct colour, 256,
// 16, 8 or no colours.
// Used by the terminal console only.
#pragma once

#include <curses.h>

#include <cstdint>

enum class ColorMode { kMono, k8, k16, k256, kDirect };

/// How one cell is drawn: a colour pair, attributes, and whether its glyph
/// must be drawn as a blank (the foreground equals the background).
struct CellLook {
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

  CellLook Look(uint8_t fg, uint8_t bg) const;

  ColorMode mode = ColorMode::kMono;
  /// Backgrounds 8-15 have pairs of their own; else they show as 0-7.
  bool bright_backgrounds = false;
  /// SetUp redefined palette slots. endwin sends the terminal's orig_colors
  /// (oc) then; a restore that bypasses endwin must send it itself, or the
  /// slots stay changed after the program ends.
  bool palette_changed = false;
};
