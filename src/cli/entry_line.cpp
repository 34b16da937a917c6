// The entry line of find and of the import's dry run.
#include "cli/entry_line.h"

#include "data/money.h"
#include "data/year_read.h"
#include "platform/cp437.h"

std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency) {
  std::string line;
  AppendEntryLine(&line, e, categories, currency);
  return line;
}

void AppendEntryLine(std::string* out, const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                     const std::string& currency) {
  // Each CP437 byte has its own UTF-8 form, so the pieces are converted one
  // after the other as the whole line would be.
  const CategoryRecord* c = FindCategory(categories, e.category);
  AppendCp437AsUtf8(out, std::string_view(e.date, sizeof e.date));
  out->append("  ");
  AppendCp437AsUtf8(out, std::string_view(e.category, sizeof e.category));
  out->append("  ");
  if (c)
    AppendCp437AsUtf8(out, std::string_view(c->name, sizeof c->name));
  else
    out->append(sizeof(CategoryRecord{}.name), ' ');
  out->push_back(' ');
  AppendCp437AsUtf8(out, currency);
  AppendCp437AsUtf8(out, FormatPicture(GetAmount(e), 14, true));
  out->append("  ");
  const std::string_view note(e.note, sizeof e.note);
  AppendCp437AsUtf8(out, note.substr(0, note.find_last_not_of(' ') + 1));
}
