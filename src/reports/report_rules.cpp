// The shared rules of the report outputs.
#include "reports/report_rules.h"

#include <algorithm>
#include <limits>

#include "data/schedule.h"
#include "data/year_read.h"
#include "platform/cp437.h"

// Reads the months, days, category codes and amounts that reports count by. The date readers rely
// on NumericText for text that is not plain digits, and ReportDay also needs year and month to
// know the month's length. GroupCodes numbers codes through a table indexed by CodeKey, while
// ReportCategories turns a typed list into records. The rest are rounding and padding for print.
int ReportMonthOfText(const EntryRecord& e) {
  const Money value = NumericText(std::string_view(e.date, 2));
  // Two characters make a whole number wherever they make 1 to 12 (a
  // fraction needs a leading point, which keeps it below 1).
  if (value < 1 * kMoneyUnit || value > 12 * kMoneyUnit || value % kMoneyUnit != 0) return kNoMonth;
  return static_cast<int>(value / kMoneyUnit);
}

int ReportDay(const EntryRecord& e, int year, int month) {
  const char a = e.date[3], b = e.date[4];
  long day;
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9')
    day = (a - '0') * 10 + (b - '0');
  else
    day = static_cast<long>(NumericText(std::string_view(e.date + 3, 2)) / kMoneyUnit);
  return static_cast<int>(std::clamp<long>(day, 1, MonthLength(year, month)));
}

CodeGroups GroupCodes(const std::vector<CategoryRecord>& listed) {
  CodeGroups g;
  g.group_after = MakeCodeTable<int>();
  g.listed.reserve(listed.size());
  for (const CategoryRecord& c : listed) {
    // Zero means the code has not been met yet, so the group is stored plus one. Codes A, B, A
    // give listed 0, 1, 0 and copies 2, 1.
    int& after = g.group_after[static_cast<size_t>(CodeKey(c.code))];
    if (after == 0) {
      g.copies.push_back(0);
      after = static_cast<int>(g.copies.size());
    }
    const int group = after - 1;
    ++g.copies[static_cast<size_t>(group)];
    g.listed.push_back(group);
  }
  return g;
}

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
    // An empty item, as in "A,,B" or after a trailing comma, is an error too.
    if (code.empty() || code.size() > 2)
      throw DataError("--categories: \"" + item + "\" is not a category code (two characters)");
    // A one-character code is compared with a blank after it, as "A ".
    const std::string wanted = (code + " ").substr(0, 2);
    const CategoryRecord* found = nullptr;
    // The exact pass covers the whole list before case is ignored, so an earlier "AB" cannot take
    // the place of "ab".
    for (const CategoryRecord& c : categories)
      if (!found && std::string(c.code, 2) == wanted) found = &c;
    for (const CategoryRecord& c : categories)
      if (!found && FoldCase(std::string(c.code, 2)) == FoldCase(wanted)) found = &c;
    if (!found) throw DataError("--categories: no category \"" + item + "\" in " + file);
    list.push_back(*found);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

WideMoney ReportPercent(WideMoney part, WideMoney total) {
  // Multiplying first keeps the two decimals: 1 of 3 gives 3333, which is 33.33 percent.
  return total == 0 ? 0 : RoundedQuotient(part * 10000, total);
}

std::string PaddedMonth(const std::string& text) {
  if (NumericText(text) < 10 * kMoneyUnit && (text.empty() || text[0] != '0')) return "0" + text;
  return text;
}

std::string Padded(std::string text, size_t width) {
  // The larger of the two sizes keeps resize from cutting a long text.
  text.resize(std::max(width, text.size()), ' ');
  return text;
}
