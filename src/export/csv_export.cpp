// A year's entries as CSV rows, oldest first.
#include "export/csv_export.h"

#include "data/dates.h"
#include "data/money.h"
#include "platform/cp437.h"
#include "reports/report_rules.h"

CsvRowWriter StartCsvRows(CsvText mode) {
  CsvRowWriter w;
  w.mode = mode;
  w.cells_at.assign(65536, -1);
  return w;
}

void AppendCsvRows(ExportOutput* out, CsvRowWriter* w, const YearData& y, int first_month, int last_month) {
  // The code and category cells of the year's codes: the first category of
  // a code names it, a code without one has an empty name.
  for (const int key : w->used) w->cells_at[static_cast<size_t>(key)] = -1;
  w->used.clear();
  w->cells.clear();
  std::string& text = out->text;
  const int year = std::stoi(y.year);
  for (size_t i = y.entries.size(); i-- > 0;) {
    const EntryRecord& e = y.entries[i];
    const std::optional<Date> date = EntryDate(e, year);
    if (!date) EntryDateOrThrow(y, i);  // throws, naming the record
    if (date->month < first_month || date->month > last_month) continue;
    const int key = CodeKey(e.category);
    int& at = w->cells_at[static_cast<size_t>(key)];
    if (at < 0) {
      at = static_cast<int>(w->cells.size());
      w->used.push_back(key);
      const CategoryRecord* cat = FindCategory(y.categories, e.category);
      std::string cells = ",";
      AppendCsvTextField(&cells, Cp437ToUtf8(FieldText(e.category)), w->mode);
      cells += ',';
      AppendCsvTextField(&cells, cat ? Cp437ToUtf8(TrimRight(FieldText(cat->name))) : "", w->mode);
      cells += ',';
      w->cells.push_back(std::move(cells));
    }
    AppendIsoDate(&text, *date);
    text += w->cells[static_cast<size_t>(at)];
    const Money amount = GetAmount(e);
    if (amount < 0) text += '-';
    const uint64_t v = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    text += std::to_string(v / 10000);
    const char fraction[5] = {'.', static_cast<char>('0' + v / 1000 % 10), static_cast<char>('0' + v / 100 % 10),
                              static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    text.append(fraction, sizeof fraction);
    text += ',';
    // The note without its blanks at the end.
    std::string_view note(e.note, sizeof e.note);
    const size_t last = note.find_last_not_of(' ');
    w->note.clear();
    if (last != std::string_view::npos) AppendCp437AsUtf8(&w->note, note.substr(0, last + 1));
    AppendCsvTextField(&text, w->note, w->mode);
    text += "\r\n";
    WriteIfFull(out);
  }
}

std::string CsvExport(const YearData& y, CsvText mode) {
  ExportOutput out;
  out.text.reserve(64 + y.entries.size() * 72);  // the whole text, grown once
  out.text = kCsvExportHeader;
  CsvRowWriter w = StartCsvRows(mode);
  AppendCsvRows(&out, &w, y, 1, 12);
  return std::move(out.text);
}
