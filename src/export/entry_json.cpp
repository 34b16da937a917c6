// An entry's members in JSON.
#include "export/entry_json.h"

#include "data/dates.h"
#include "data/money.h"

void EntryMembers(JsonWriter& w, const EntryRecord& e, int year, const CategoryRecord* category) {
  const auto date = EntryDate(e, year);
  w.Cp437("date", date ? IsoDate(*date) : Trim(FieldText(e.date)));
  w.Cp437("code", FieldText(e.category));
  if (category)
    w.Cp437("category", Trim(FieldText(category->name)));
  else
    w.Null("category");
  w.AmountMembers(GetAmount(e));
  // Blanks at the start of a note are kept and only those at the end go, whereas the category name
  // loses both.
  w.Cp437("note", TrimRight(FieldText(e.note)));
}
