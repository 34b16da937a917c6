// The field editor and the date entry. EditField keeps a field buffer of
// exactly width characters and writes it in the colour current at the call;
// EnterDate offers today's month and day in the data year and builds a new
// date from single digit keys, checking month and day before it is shown.
#include "screen/edit_field.h"

#include <algorithm>
#include <string>

#include "data/year_files.h"
#include "platform/keys.h"

namespace {

constexpr int kOverwriteEnd = 8;  // cursor scan lines 8-8: an underline
constexpr int kInsertEnd = 10;    // cursor scan lines 8-10: a block

bool IsPrintable(KeyCode key) { return key >= 32 && key <= 254; }

bool TakenInNumericField(KeyCode key) { return (key >= '0' && key <= '9') || key == '.' || key == '-'; }

/// The working state of one edit: the buffer and where it stands on screen.
struct Field {
  TextScreen& s;
  std::string buffer;
  int row;
  int column;
  int width;

  /// Writes the buffer from position (1-based) to the end of the field, with
  /// the cursor hidden while the cells change.
  void RewriteFrom(int position, int count) {
    ShowCursor(s, false);
    PrintAt(s, row, column + position - 1, std::string_view(buffer).substr(position - 1, count));
    ShowCursor(s, true);
  }
  void RewriteFrom(int position) { RewriteFrom(position, width - position + 1); }

  /// Removes the character at position; the rest moves left, a blank enters at the end.
  void DeleteAt(int position) {
    buffer.erase(static_cast<size_t>(position - 1), 1);
    buffer.push_back(' ');
  }
};

/// The digit a key stands for, or -1 for any other key.
int DigitOf(KeyCode key) { return (key >= '0' && key <= '9') ? key - '0' : -1; }

/// How a typed key stands in the date text while it is built: a character
/// key as itself, a key without a character as a blank.
char DateChar(KeyCode key) { return IsPrintable(key) ? static_cast<char>(key) : ' '; }

/// The value of a two-character month or day part, or -1 when it is not two
/// digits. A part with a non-digit in it fails the range check, so the stored
/// date is always two digits, a minus sign, two digits, a minus sign, two digits.
int PartValue(const std::string& part) {
  if (part.size() != 2 || DigitOf(part[0]) < 0 || DigitOf(part[1]) < 0) return -1;
  return DigitOf(part[0]) * 10 + DigitOf(part[1]);
}

/// Blanks the eight cells of the date and writes text over them.
void ShowDate(TextScreen& s, int row, int column, const std::string& text) {
  PrintAt(s, row, column, std::string(8, ' '));
  PrintAt(s, row, column, text);
}

/// Today's month and day, a minus sign after each, then the data file's year.
std::string DefaultDate(Program& p) {
  std::string today = p.clock.Today();
  today.resize(6, ' ');
  return today + DataYearShort(p);
}

}  // namespace

void EditField(Program& p, int mode, std::string& text, int row, int column, int width, int& last_key) {
  TextScreen& s = p.screen;
  width = std::max(width, 1);
  Field f{s, text.substr(0, static_cast<size_t>(width)), row, column, width};
  f.buffer.resize(static_cast<size_t>(width), ' ');
  const bool numeric = mode == kFieldNumeric;
  bool insert = false;
  int position = 1;

  SetCursorShape(s, 8, kOverwriteEnd);
  Locate(s, row, column);
  ShowCursor(s, true);
  PrintAt(s, row, column, f.buffer);

  for (bool editing = true; editing;) {
    Locate(s, row, column + position - 1);
    const KeyCode key = GetKey(p);
    if (key == kKeyBackspace) {
      --position;
      if (position >= 1) {
        if (insert)
          f.DeleteAt(position);
        else
          f.buffer[static_cast<size_t>(position - 1)] = ' ';
        f.RewriteFrom(position);
      }
    } else if (key == kKeyEnter || key == kKeyEsc) {
      last_key = key;
      editing = false;
    } else if (IsPrintable(key)) {
      if (numeric && !TakenInNumericField(key)) continue;
      const char c = static_cast<char>(key);
      if (insert) {
        f.buffer.insert(static_cast<size_t>(position - 1), 1, c);
        f.buffer.pop_back();  // the field's last character is lost
        f.RewriteFrom(position);
      } else {
        f.buffer[static_cast<size_t>(position - 1)] = c;
        f.RewriteFrom(position, 1);
      }
      ++position;
    } else if (key == kKeyLeft) {
      --position;
    } else if (key == kKeyRight) {
      ++position;
    } else if (key == kKeyHome) {
      position = 1;
    } else if (key == kKeyEnd) {
      const size_t last = f.buffer.find_last_not_of(' ');
      position = last == std::string::npos ? 1 : static_cast<int>(last) + 2;
    } else if (key == kKeyIns) {
      insert = !insert;
      SetCursorShape(s, 8, insert ? kInsertEnd : kOverwriteEnd);
    } else if (key == kKeyDel) {
      f.DeleteAt(position);
      f.RewriteFrom(position);
    } else {
      // Tab, the arrows up and down, the paging and function keys, control
      // characters and 255 leave the field as Enter does, but last_key stays.
      editing = false;
    }
    position = std::clamp(position, 1, width);
  }

  const size_t end = f.buffer.find_last_not_of(' ');
  text = end == std::string::npos ? std::string() : f.buffer.substr(0, end + 1);
  ShowCursor(s, false);
  SetCursorShape(s, 8, kOverwriteEnd);
}

std::string EnterDate(Program& p, int row, int column) {
  TextScreen& s = p.screen;
  std::string shown = DefaultDate(p);
  for (;;) {
    ShowDate(s, row, column, shown);
    KeyCode key = GetKey(p);
    if (key == kKeyEnter || key == kKeyEsc) return shown;

    // Month: a first key of 1 starts it with 1, any other key with 0; the
    // next key, whatever it is, is the second digit.
    std::string month = key == '1' ? "1" : "0";
    ShowDate(s, row, column, month);
    month += DateChar(GetKey(p));
    std::string typed = month + "-";
    ShowDate(s, row, column, typed);

    // Day: 4 to 9 cannot begin a day, so such a key is the day 04 to 09;
    // any other key is the first of two day digits.
    std::string day;
    key = GetKey(p);
    if (DigitOf(key) > 3) {
      day = std::string("0") + DateChar(key);
    } else {
      day = DateChar(key);
      ShowDate(s, row, column, typed + day);
      day += DateChar(GetKey(p));
    }
    typed += day + "-";
    ShowDate(s, row, column, typed);
    typed += DataYearShort(p);
    ShowDate(s, row, column, typed);

    const int m = PartValue(month);
    const int d = PartValue(day);
    if (m >= 1 && m <= 12 && d >= 1 && d <= 31) {
      shown = typed;
    } else {
      Beep(p);
      shown = DefaultDate(p);
    }
  }
}
