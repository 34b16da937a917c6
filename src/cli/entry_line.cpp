// The entry line of find and of the import's dry run.
#include "cli/entry_line.h"

#include "data/money.h"
#include "data/year_read.h"
#include "platform/cp437.h"

std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency) {
  const CategoryRecord* c = FindCategory(categories, e.category);
  const std::string name = c ? FieldText(c->name) : std::string(sizeof(CategoryRecord{}.name), ' ');
  const std::string line = FieldText(e.date) + "  " + FieldText(e.category) + "  " + name + " " +
                           currency + FormatPicture(GetAmount(e), 14, true) + "  " +
                           TrimRight(FieldText(e.note));
  return Cp437ToUtf8(line);
}
