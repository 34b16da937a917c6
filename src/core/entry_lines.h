// Entry lines: a run of entries printed as list lines, for the main entry
// list and the single-category view, and the total of their status lines.
#pragma once

#include <string>

#include "base/program.h"

/// Prints records first..last of an entry file as list lines, one per row
/// from (row, column): date, blank, currency, amount, code, note (the first
/// 24 characters, or all 40 for a file whose name ends in "$$$"). last is
/// lowered to the record count; row ends one below the last line printed.
void ShowEntryLines(Program& p, const std::string& file_name, int& row, int column, long& first,
                    long& last);

/// The status line text of a total: its absolute value as a screen amount
/// (ScreenAbsAmount), or the overflow mark when the amounts cannot be added
/// up in range.
std::string TotalText(bool in_range, Money total);

/// Prints " (Totaling ", the currency, TotalText in the colour of the
/// total's sign and ")" at the cursor on background bg, the words in the
/// secondary colour, which stays set after it.
void PrintTotaling(Program& p, int bg, bool in_range, Money total);

/// Entries on a page of the entry lists: record first on row 3, first + 19 on row 22.
constexpr long kEntryPageLength = 20;
constexpr int kEntryListTopRow = 3;
constexpr int kEntryListBottomRow = 22;
constexpr int kEntryPointerColumn = 3;  // the selection pointer
constexpr int kEntryLineColumn = 5;     // the lines themselves

/// The record shown on screen row `row` of a page that begins with record first.
constexpr long EntryOnRow(long first, int row) { return first + (row - kEntryListTopRow); }

/// The page after a Page Down over count entries; past the end it beeps and
/// shows the last page.
void NextEntryPage(Program& p, long count, long& first, long& last);
/// The page after a Page Up; past the start it beeps and shows the first page.
void PreviousEntryPage(Program& p, long& first, long& last);
/// The last page of count entries.
void LastEntryPage(long count, long& first, long& last);
