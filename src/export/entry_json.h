// One entry as a member of a JSON document (find, due): its date, code,
// category name, amount and note.
#pragma once

#include "data/records.h"
#include "export/json_text.h"

/// The members of entry e of year (an open object of w): "date"
/// (YYYY-MM-DD, or the date field as it stands when it is no date of the
/// year), "code", "category" (null when the code has none), "amount",
/// "cents" and "note".
void EntryMembers(JsonWriter& w, const EntryRecord& e, int year, const CategoryRecord* category);
