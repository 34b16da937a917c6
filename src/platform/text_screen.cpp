// The text screen's painting: colour, position, text, clearing and the cursor.
#include "platform/text_screen.h"

#include <algorithm>

// Paints into the cells of a TextScreen that the caller owns; nothing here reaches a terminal. The
// colour functions and Locate set state that later Print and ClearScreen calls use, so they must
// come first. RowText and DumpScreen read the cells back.
void SetColor(TextScreen& s, int fg, int bg) {
  s.fg = static_cast<uint8_t>(fg & 15);
  s.bg = static_cast<uint8_t>(bg & 7);
}

void SetFixedColor(TextScreen& s, int fg, int bg) {
  s.fg = static_cast<uint8_t>(fg & 15);
  s.bg = static_cast<uint8_t>(bg & 15);
}

void Locate(TextScreen& s, int row, int col) {
  s.row = std::clamp(row, 1, kScreenRows);
  s.col = std::clamp(col, 1, kScreenCols);
}

void Print(TextScreen& s, std::string_view text) {
  for (char c : text) {
    // Wrapping waits for the next character: text that ends in column 80 leaves col at 81 and the
    // row unchanged.
    if (s.col > kScreenCols) {
      s.col = 1;
      ++s.row;
    }
    if (s.row > kScreenRows) {
      // Parked past the last cell, so a later Print wraps to row 26 and stops here again.
      s.row = kScreenRows;
      s.col = kScreenCols + 1;
      return;
    }
    s.cells[s.row - 1][s.col - 1] = Cell{static_cast<uint8_t>(c), s.fg, s.bg};
    ++s.col;
  }
}

void PrintAt(TextScreen& s, int row, int col, std::string_view text) {
  Locate(s, row, col);
  Print(s, text);
}

void NewLine(TextScreen& s) {
  s.col = 1;
  if (s.row < kScreenRows) ++s.row;
}

void ClearScreen(TextScreen& s) {
  for (auto& line : s.cells)
    for (auto& cell : line) cell = Cell{32, s.fg, s.bg};
  s.row = 1;
  s.col = 1;
}

void ShowCursor(TextScreen& s, bool visible) { s.cursor_visible = visible; }

void SetCursorShape(TextScreen& s, int start, int end) {
  s.cursor_start = start;
  s.cursor_end = end;
}

std::string RowText(const TextScreen& s, int row) {
  std::string text(kScreenCols, ' ');
  for (int c = 0; c < kScreenCols; ++c) text[c] = static_cast<char>(s.cells[row - 1][c].ch);
  return text;
}

std::string DumpScreen(const TextScreen& s) {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string line = RowText(s, r);
    std::replace(line.begin(), line.end(), '\0', ' ');
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}
