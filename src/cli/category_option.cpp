// --categories: codes given in any case, found in the category file.
#include "cli/category_option.h"

#include "cli/cli_error.h"
#include "data/year_read.h"
#include "platform/cp437.h"

// Takes the comma-separated codes in one pass from left to right: each item is trimmed, converted
// to CP437, padded and looked up, and the first bad one throws, so no partial list is ever
// returned.
std::vector<CategoryRecord> ReportCategories(const std::vector<CategoryRecord>& categories,
                                             const std::string& codes, const std::string& file) {
  if (codes.empty()) return categories;
  std::vector<CategoryRecord> list;
  size_t start = 0;
  for (;;) {
    const size_t comma = codes.find(',', start);
    const std::string item =
        Trim(codes.substr(start, comma == std::string::npos ? comma : comma - start));
    const std::string code = ToCp437Text(item);
    // The size is measured after the conversion, where a letter such as é is one byte. An empty
    // item, as in "A,,B", fails here too.
    if (code.empty() || code.size() > 2)
      throw CliError("--categories: \"" + item + "\" is not a category code (two characters)");
    const std::string wanted = (code + " ").substr(0, 2);
    const CategoryRecord* found = nullptr;
    for (const CategoryRecord& c : categories)
      if (!found && CodeOf(c.code) == wanted) found = &c;
    // Runs to effect only when no exact match was found, so "ab" and "AB" can both be asked for.
    for (const CategoryRecord& c : categories)
      if (!found && FoldCase(CodeOf(c.code)) == FoldCase(wanted)) found = &c;
    if (!found) throw CliError("--categories: no category \"" + item + "\" in " + file);
    list.push_back(*found);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}
