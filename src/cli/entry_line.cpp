// The entry line of find and of the import's dry run.
#include "cli/entry_line.h"

#include <cstring>
#include <string_view>

#include "data/money.h"
#include "data/year_read.h"
#include "platform/cp437.h"

namespace {

constexpr size_t kAmountCells = 14;  // the amount's picture, right-aligned

}  // namespace

std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency) {
  std::string line;
  AppendEntryLine(&line, e, categories, currency);
  return line;
}

void AppendEntryLine(std::string* out, const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                     const std::string& currency) {
  AppendEntryLine(out, e, FindCategory(categories, e.category), currency);
}

void AppendEntryLine(std::string* out, const EntryRecord& e, const CategoryRecord* category,
                     const std::string& currency) {
  // The line in CP437 first, then in UTF-8 (plain ASCII runs pass as they
  // are); made on the stack unless the currency text is long.
  char picture[64];
  const std::string_view amount = PictureInto(picture, GetAmount(e), static_cast<int>(kAmountCells), true);
  const std::string_view note(e.note, sizeof e.note);
  const std::string_view kept = note.substr(0, note.find_last_not_of(' ') + 1);
  const size_t size = sizeof e.date + 2 + sizeof e.category + 2 + sizeof category->name + 1 + currency.size() +
                      amount.size() + 2 + kept.size();
  char small[160];
  std::memset(small, ' ', sizeof small);
  std::string large;
  char* line = small;
  if (size > sizeof small) {
    large.assign(size, ' ');
    line = large.data();
  }
  char* at = line;
  const auto put = [&at](const char* bytes, size_t n) {
    std::memcpy(at, bytes, n);
    at += n;
  };
  put(e.date, sizeof e.date);
  at += 2;
  put(e.category, sizeof e.category);
  at += 2;
  if (category) put(category->name, sizeof category->name);
  else at += sizeof category->name;
  at += 1;
  put(currency.data(), currency.size());
  if (amount.size() == kAmountCells && line == small) {
    std::memcpy(at, amount.data(), kAmountCells);  // a size known here: no call
    at += kAmountCells;
  } else {
    put(amount.data(), amount.size());
  }
  at += 2;
  // The note's whole field where the line has room for it (only the kept
  // part is the line's), else the kept part.
  if (line == small && at + sizeof e.note <= small + sizeof small)
    std::memcpy(at, e.note, sizeof e.note);
  else
    put(kept.data(), kept.size());
  AppendCp437AsUtf8(out, std::string_view(line, size));
}

ListedCategories::ListedCategories(const std::vector<CategoryRecord>& categories)
    : records(categories), place(MakeCodeTable<uint32_t>()) {
  for (size_t k = 0; k < categories.size(); ++k) {
    uint32_t& slot = place[static_cast<size_t>(CodeKey(categories[k].code))];
    if (slot == 0) slot = static_cast<uint32_t>(k + 1);
  }
}

const CategoryRecord* ListedCategories::Find(const char (&code)[2]) const {
  const uint32_t at = place[static_cast<size_t>(CodeKey(code))];
  return at == 0 ? nullptr : &records[at - 1];
}
