// The export as CSV for a spreadsheet.
#pragma once

#include <string>
#include <vector>

#include "data/year_read.h"
#include "export/csv_field.h"
#include "export/export_output.h"

/// The header row of the CSV export.
inline constexpr const char* kCsvExportHeader = "date,code,category,amount,note\r\n";

/// What the rows of a year are written with: each code's code and category
/// cells, made once per year, and the room where a row is made.
struct CsvRowWriter {
  CsvText mode = CsvText::kGuarded;
  CodeTable<int> cells_at;     // by CodeKey: the place of the code's cells + 1, 0 for none
  std::vector<std::string> cells;  // ",CODE,NAME," of each code of the year
  std::vector<int> used;       // the CodeKeys set in cells_at
  size_t longest_cells = 0;
  std::string room;  // where one row is made, long enough for any
};

CsvRowWriter StartCsvRows(CsvText mode);

/// One row per entry of the months first_month to last_month, oldest first
/// (the year file's order backwards): ISO date, code, category name, amount
/// with four decimals, note; the code, the name and the note are text cells
/// written as the writer's mode says. Throws DataError for an entry whose
/// date cannot be read.
void AppendCsvRows(ExportOutput* out, CsvRowWriter* w, const YearData& y, int first_month, int last_month);
