// The field editor and the date entry: a one-line editor for a fixed-width
// field (overwrite and insert modes, a numeric mode), and the quick entry of
// an entry date digit by digit with its checks.
#pragma once

#include <string>

#include "base/program.h"

constexpr int kFieldText = 0;
constexpr int kFieldNumeric = 1;

/// Edits text in a field of width cells at (row, column) in the current
/// colour, starting in overwrite mode on the first position; mode
/// kFieldNumeric takes only digits, the point and the minus sign. Returns
/// when Enter or Esc (which set last_key to 13 or 27) or any other
/// non-printable key (which leaves last_key as it was) ends the edit; text
/// then holds the field with trailing blanks removed (Esc keeps the edit).
void EditField(Program& p, int mode, std::string& text, int row, int column, int width, int& last_key);

/// Shows the default date (today's month and day, the data file's year) at
/// (row, column) and reads a date typed digit by digit; Enter or Esc returns
/// the date shown. A typed date whose month is not 01-12 or whose day is not
/// 01-31 (a non-digit in either counts as wrong) beeps and brings the default
/// back. Always returns "MM-DD-YY" with digits and the data file's year.
std::string EnterDate(Program& p, int row, int column);
