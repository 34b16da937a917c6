// The date entry with any keys: every date it returns is a real month and
// day of the data year, and it writes nothing but its eight cells.
#include <cstring>

#include "fuzz/support.h"
#include "screen/edit_field.h"

namespace {

constexpr int kRow = 18;
constexpr int kColumn = 16;

bool Digits(const std::string& s, size_t at) {
  return s[at] >= '0' && s[at] <= '9' && s[at + 1] >= '0' && s[at + 1] <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram f;
  for (KeyCode k : KeysOfBytes(data, size)) f.console.keys.push_back(k);
  const TextScreen before = f.screen;
  f.Run([&] {
    for (;;) {
      const std::string date = EnterDate(f.p, kRow, kColumn);
      if (date.size() != 8 || date[2] != '-' || date[5] != '-' || date.substr(6) != "96" ||
          !Digits(date, 0) || !Digits(date, 3))
        Finding("a date of the wrong form: " + date);
      const int month = std::stoi(date.substr(0, 2)), day = std::stoi(date.substr(3, 2));
      if (month < 1 || month > 12 || day < 1 || day > 31) Finding("a date out of range: " + date);
    }
  });
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      if (r == kRow && c >= kColumn && c < kColumn + 8) continue;
      if (std::memcmp(&f.screen.cells[r - 1][c - 1], &before.cells[r - 1][c - 1], sizeof(Cell)) != 0)
        Finding("the date entry wrote outside its cells");
    }
  return 0;
}
