// What the commands share: the directory and year options and the entry line.
#include "cli/data_access.h"

#include <sys/stat.h>

#include "data/money.h"
#include "platform/cp437.h"
#include "platform/files.h"

// stat follows symbolic links, so a link to a directory passes; any stat failure, even a denied
// path, is reported as a missing directory.
void RequireDirectory(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) throw CliError("no such directory: " + dir);
  if (!S_ISDIR(st.st_mode)) throw CliError("not a directory: " + dir);
}

// An empty result means the year is valid; otherwise the result is the message, which YearOrToday
// puts after "--year: ".
std::string CheckYear(const std::string& text) {
  return IsYearText(text) ? "" : "\"" + text + "\" is not a four-digit year";
}

std::string YearOrToday(const std::string& option, Clock& clock) {
  if (option.empty()) {
    const std::string today = clock.Today();
    // The clock's day ends in its year: "03-09-2024" gives "2024".
    return today.substr(today.size() - 4);
  }
  if (const std::string why = CheckYear(option); !why.empty()) throw CliError("--year: " + why);
  return option;
}

std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency) {
  const CategoryRecord* c = FindCategory(categories, e.category);
  // A code without a category still gets its line, with 16 blanks for the name.
  const std::string name = c ? FieldText(c->name) : std::string(16, ' ');
  const std::string line = FieldText(e.date) + "  " + FieldText(e.category) + "  " + name + " " +
                           currency + FormatPicture(GetAmount(e), 14, true) + "  " +
                           TrimRight(FieldText(e.note));
  // Converted last, so the fields are joined while each character is still one byte.
  return Cp437ToUtf8(line);
}
