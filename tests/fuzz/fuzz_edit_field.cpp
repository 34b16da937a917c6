// The field editor with any field and any keys: the first bytes choose the
// mode, the place, the width and the starting text; the rest are the keys.
// The text it returns fits the field, a numeric field takes only its
// characters, and nothing outside the field's cells is written.
#include <algorithm>
#include <cstring>

#include "fuzz/support.h"
#include "screen/edit_field.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int mode = data[0] & 1 ? kFieldNumeric : kFieldText;
  const int row = 1 + data[1] % kScreenRows;
  const int column = 1 + data[2] % kScreenCols;
  const int width = 1 + data[3] % (kScreenCols - column + 1);  // the field stays on its row
  const size_t text_length = std::min<size_t>(data[4] % 96, size - 5);
  std::string text(reinterpret_cast<const char*>(data + 5), text_length);
  const std::string start = text;

  FuzzProgram f;
  for (KeyCode k : KeysOfBytes(data + 5 + text_length, size - 5 - text_length))
    f.console.keys.push_back(k);
  const TextScreen before = f.screen;
  int last_key = 0;
  bool ended = false;
  f.Run([&] {
    EditField(f.p, mode, text, row, column, width, last_key);
    ended = true;
  });
  if (ended) {
    if (text.size() > static_cast<size_t>(width)) Finding("the text is wider than the field");
    if (!text.empty() && text.back() == ' ') Finding("the text keeps trailing blanks");
    if (mode == kFieldNumeric)
      for (const char c : text) {
        const bool typed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ' ';
        // A character the field does not take can only come from its start.
        if (!typed && start.find(c) == std::string::npos)
          Finding("a numeric field took a character it does not accept");
      }
  }
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      if (r == row && c >= column && c < column + width) continue;
      if (std::memcmp(&f.screen.cells[r - 1][c - 1], &before.cells[r - 1][c - 1], sizeof(Cell)) != 0)
        Finding("the field editor wrote outside its field");
    }
  return 0;
}
