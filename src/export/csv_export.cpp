// A year's entries as CSV rows, oldest first.
#include "export/csv_export.h"

#include <charconv>
#include <cstring>

#include "data/dates.h"
#include "data/money.h"
#include "export/ledger_entries.h"
#include "platform/cp437.h"
#include "reports/report_rules.h"

namespace {

// The longest note field: every byte three bytes of UTF-8, every one a
// doubled quote, the quotes around it and the guard.
constexpr size_t kMostNoteField = 2 * sizeof(EntryRecord::note) * kMostUtf8PerCp437 + 3;

// The longest amount: a sign, fifteen digits, a point and four decimals.
constexpr size_t kMostAmount = 21;

// The room of a row whose code and category cells are `cells` bytes: the
// date, the cells, the amount, the note and the line end.
size_t RowRoom(size_t cells) { return 10 + cells + kMostAmount + 1 + kMostNoteField + 2; }

}  // namespace

CsvRowWriter StartCsvRows(CsvText mode) {
  CsvRowWriter w;
  w.mode = mode;
  w.cells_at = MakeCodeTable<int>();
  w.room.resize(RowRoom(0));
  return w;
}

void AppendCsvRows(ExportOutput* out, CsvRowWriter* w, const YearData& y, int first_month, int last_month) {
  // The code and category cells of the year's codes: the first category of
  // a code names it, a code without one has an empty name.
  for (const int key : w->used) w->cells_at.of[static_cast<size_t>(key)] = 0;
  w->used.clear();
  w->cells.clear();
  const int year = std::stoi(y.year);
  const Utf8Glyphs& glyphs = Cp437Utf8Glyphs();
  for (size_t i = y.entries.size(); i-- > 0;) {
    const EntryRecord& e = y.entries[i];
    const std::optional<Date> read = EntryDate(e, year);
    const Date date = read ? *read : EntryDateOrThrow(y, i);  // throws, naming the record
    if (date.month < first_month || date.month > last_month) continue;
    const int key = CodeKey(e.category);
    int& place = w->cells_at.of[static_cast<size_t>(key)];
    if (place == 0) {
      place = static_cast<int>(w->cells.size()) + 1;
      w->used.push_back(key);
      const CategoryRecord* cat = FindCategory(y.categories, e.category);
      std::string cells = ",";
      AppendCsvTextField(&cells, Cp437ToUtf8(FieldText(e.category)), w->mode);
      cells += ',';
      AppendCsvTextField(&cells, cat ? Cp437ToUtf8(TrimRight(FieldText(cat->name))) : "", w->mode);
      cells += ',';
      if (cells.size() > w->longest_cells) {
        w->longest_cells = cells.size();
        w->room.resize(RowRoom(cells.size()));
      }
      w->cells.push_back(std::move(cells));
    }
    char* const start = w->room.data();
    char* p = PutIsoDate(start, date);
    p = PutText(p, w->cells[static_cast<size_t>(place - 1)]);
    // The amount with four decimals.
    const Money amount = GetAmount(e);
    if (amount < 0) *p++ = '-';
    const uint64_t v = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    p = std::to_chars(p, p + 20, v / 10000).ptr;
    const auto fraction = static_cast<unsigned>(v % 10000);
    p[0] = '.';
    p[1] = static_cast<char>('0' + fraction / 1000);
    p[2] = static_cast<char>('0' + fraction / 100 % 10);
    p[3] = static_cast<char>('0' + fraction / 10 % 10);
    p[4] = static_cast<char>('0' + fraction % 10);
    p[5] = ',';
    p += 6;
    // The note without its blanks at the end.
    size_t size = sizeof e.note;
    while (size >= 8 && std::memcmp(e.note + size - 8, "        ", 8) == 0) size -= 8;
    while (size > 0 && e.note[size - 1] == ' ') --size;
    char utf8[sizeof e.note * kMostUtf8PerCp437 + 1];
    const char* const utf8_end = PutCp437AsUtf8(utf8, std::string_view(e.note, size), glyphs);
    p = PutCsvTextField(p, std::string_view(utf8, static_cast<size_t>(utf8_end - utf8)), w->mode);
    p[0] = '\r';
    p[1] = '\n';
    out->text.append(start, static_cast<size_t>(p + 2 - start));
    WriteIfFull(out);
  }
}
