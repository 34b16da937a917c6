// A year's entries as CSV rows, oldest first.
#include "export/csv_export.h"

#include "data/dates.h"
#include "data/money.h"
#include "platform/cp437.h"

std::string CsvExport(const YearData& y, CsvText mode) {
  std::string text = "date,code,category,amount,note\r\n";
  for (size_t i = y.entries.size(); i-- > 0;) {
    const EntryRecord& e = y.entries[i];
    const CategoryRecord* cat = FindCategory(y.categories, e.category);
    text += IsoDate(EntryDateOrThrow(y, i)) + "," + CsvTextField(Cp437ToUtf8(FieldText(e.category)), mode) +
            "," + CsvTextField(cat ? Cp437ToUtf8(TrimRight(FieldText(cat->name))) : "", mode) + "," +
            MoneyText(GetAmount(e)) + "," + CsvTextField(Cp437ToUtf8(TrimRight(FieldText(e.note))), mode) +
            "\r\n";
  }
  return text;
}
