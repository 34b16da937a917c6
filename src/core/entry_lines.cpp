// Entry lines: a run of entries printed as list lines, and the total as the
// status lines show it.
#include "core/entry_lines.h"

#include <vector>

#include "data/year_files.h"
#include "platform/files.h"

std::string TotalText(bool in_range, Money total) {
  return in_range ? ScreenAbsAmount(total) : kAmountOverflowMark;
}

void PrintTotaling(Program& p, int bg, bool in_range, Money total) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kSecondary), bg);
  Print(s, " (Totaling " + p.CurrencyChar);
  // The text carries no minus sign, so this colour alone tells a negative total from a positive
  // one.
  SetColor(s, Color(p, total < 0 ? kNegative : kPositive), bg);
  Print(s, TotalText(in_range, total));
  SetColor(s, Color(p, kSecondary), bg);
  Print(s, ")");
}

void ShowEntryLines(Program& p, const std::string& file_name, int& row, int column, long& first,
                    long& last) {
  TextScreen& s = p.screen;
  const long n = RecordCount(p, file_name, kEntryLength);
  if (last > n) last = n;
  // An empty file lowers last to 0, below first, so nothing is read and row stays as it was.
  if (first > last || first < 1) return;
  std::vector<EntryRecord> page(static_cast<size_t>(last - first + 1));
  ReadRecords(p.data_dir, file_name, kEntryLength, first, last - first + 1, page.data());
  const bool whole_note = file_name.size() >= 3 && file_name.compare(file_name.size() - 3, 3, "$$$") == 0;
  const int bg = s.bg;  // colour changes inside a line keep the caller's background
  const int fg = s.fg;
  for (const EntryRecord& e : page) {
    // The shared buffer is left holding the last entry printed.
    p.EntryBuffer = e;
    const Money amount = GetAmount(e);
    SetColor(s, fg, bg);
    PrintAt(s, row, column, FieldText(e.date) + " " + p.CurrencyChar);
    SetColor(s, Color(p, amount < 0 ? kNegative : kPositive), bg);
    Print(s, ScreenAbsAmount(amount));
    SetColor(s, Color(p, kPrimary), bg);
    Print(s, "  " + FieldText(e.category) + "  ");
    SetColor(s, Color(p, kMainFg), bg);
    Print(s, FieldText(e.note).substr(0, whole_note ? 40 : 24));
    NewLine(s);
    ++row;
  }
}

void NextEntryPage(Program& p, long count, long& first, long& last) {
  first += kEntryPageLength;
  last += kEntryPageLength;
  // A last page is filled backwards, not left short: with 45 entries, 21-40 moves to 41-60, past
  // the end, and becomes 26-45.
  if (count < last) {
    Beep(p);
    LastEntryPage(count, first, last);
  }
}

void PreviousEntryPage(Program& p, long& first, long& last) {
  first -= kEntryPageLength;
  last -= kEntryPageLength;
  // Pages need not start at 1, 21, 41: from 26-45 this gives 6-25, then -14 to 5, which becomes
  // 1-20. That 20 may exceed the entry count; ShowEntryLines lowers it.
  if (first < 1) {
    Beep(p);
    first = 1;
    last = kEntryPageLength;
  }
}

void LastEntryPage(long count, long& first, long& last) {
  last = count;
  first = count - (kEntryPageLength - 1);
  // Twelve entries give -7, raised to 1, so the page is 1-12; none give 1-0, which ShowEntryLines
  // takes as nothing to print.
  if (first < 1) first = 1;
}
