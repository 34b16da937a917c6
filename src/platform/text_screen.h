// The text screen: 25 rows of 80 cells, each a code page 437 byte with a DOS
// foreground (0-15) and background (0-7, or 0-15 for the program's few fixed
// colours that need it), plus the current colour and the text
// cursor. All painting writes here; a Console presents it on the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = 32;
  uint8_t fg = 7;
  uint8_t bg = 0;
};

struct TextScreen {
  Cell cells[kScreenRows][kScreenCols];
  uint8_t fg = 7;
  uint8_t bg = 0;
  int row = 1;  // print position, 1-based
  int col = 1;
  bool cursor_visible = false;
  int cursor_start = 8;  // scan lines of the cursor: 8-8 underline, 8-10 block
  int cursor_end = 8;
};

/// Sets the current colour (fg 0-15, bg 0-7; higher values are folded in).
/// Every colour of the user's settings goes through here.
void SetColor(TextScreen& s, int fg, int bg);
/// Sets the current colour with any of the 16 colours as the background, for
/// the few fixed colours of the program that need a bright one (14 on 12).
void SetFixedColor(TextScreen& s, int fg, int bg);
/// Moves the print position; rows and columns count from 1 and are clamped.
void Locate(TextScreen& s, int row, int col);
/// Writes text at the print position in the current colour. Writing past
/// column 80 goes on at column 1 of the next row; nothing is written below row 25.
void Print(TextScreen& s, std::string_view text);
/// Locate, then Print.
void PrintAt(TextScreen& s, int row, int col, std::string_view text);
/// Moves the print position to column 1 of the next row (a line end).
void NewLine(TextScreen& s);
/// Fills every cell with a blank in the current colour and homes the position.
void ClearScreen(TextScreen& s);
/// Shows or hides the text cursor at the print position, with its scan lines.
void ShowCursor(TextScreen& s, bool visible);
void SetCursorShape(TextScreen& s, int start, int end);

/// Text of one row (1-25) as CP437 bytes, all 80 cells.
std::string RowText(const TextScreen& s, int row);
/// The 25 rows with trailing blanks (and empty cells) removed, one per line,
/// cells holding byte 0 shown as blanks. Makes test failures readable.
std::string DumpScreen(const TextScreen& s);
