// The terms of find's query and their test on one entry.
#include "reports/query.h"

#include <algorithm>

#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// YYYY, YYYY-MM or YYYY-MM-DD as the first and the last day it covers.
bool ParseDatePart(const std::string& text, Date* first, Date* last) {
  const std::string y = text.substr(0, 4);
  if (text.size() < 4 || !AllDigits(y) || (text.size() != 4 && text.size() != 7 && text.size() != 10))
    return false;
  const int year = std::stoi(y);
  int month_a = 1, month_b = 12;
  if (text.size() >= 7) {
    if (text[4] != '-' || !AllDigits(text.substr(5, 2))) return false;
    month_a = month_b = std::stoi(text.substr(5, 2));
    if (month_a < 1 || month_a > 12) return false;
  }
  int day_a = 1, day_b = DaysInMonth(year, month_b);
  if (text.size() == 10) {
    if (text[7] != '-' || !AllDigits(text.substr(8, 2))) return false;
    day_a = day_b = std::stoi(text.substr(8, 2));
    if (day_a < 1 || day_a > DaysInMonth(year, month_a)) return false;
  }
  *first = {year, month_a, day_a};
  *last = {year, month_b, day_b};
  return true;
}

int DayNumber(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

}  // namespace

FindQuery ParseFindQuery(const std::vector<std::string>& words) {
  FindQuery q;
  std::vector<std::string> split;
  for (const std::string& w : words) {
    size_t start = 0;
    while (start < w.size()) {
      const size_t blank = w.find(' ', start);
      const size_t end = blank == std::string::npos ? w.size() : blank;
      if (end > start) split.push_back(w.substr(start, end - start));
      start = end + 1;
    }
  }
  bool terms = false;
  for (const std::string& w : split)
    terms = terms || StartsWith(w, "code:") || StartsWith(w, "amount:") || StartsWith(w, "date:");
  if (!terms) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    if (text.empty()) throw DataError("find: the text to look for is empty");
    q.texts.push_back(FoldCase(ToCp437Text(text)));
    return q;
  }
  for (const std::string& w : split) {
    if (StartsWith(w, "code:")) {
      const std::string code = ToCp437Text(w.substr(5));
      if (code.empty() || code.size() > 2)
        throw DataError("find: \"" + EscapeControls(w) + "\" needs a category code of one or two characters");
      q.codes.push_back(FoldCase((code + " ").substr(0, 2)));
    } else if (StartsWith(w, "amount:")) {
      std::string rest = w.substr(7);
      FindQuery::AmountTerm a;
      for (const char* op : {">=", "<=", ">", "<", "="})
        if (a.op.empty() && StartsWith(rest, op)) a.op = op;
      rest = rest.substr(a.op.size());
      if (a.op.empty()) a.op = "=";
      const bool number = !rest.empty() && rest.find_first_not_of("-.0123456789") == std::string::npos &&
                          rest.find('-', 1) == std::string::npos && rest != "-" && rest != ".";
      const auto value = number ? ParseMoney(rest) : std::nullopt;
      if (!value)
        throw DataError("find: \"" + EscapeControls(w) + "\" is not amount: with <, >, <=, >= or = and a number, such as amount:>100");
      a.value = *value;
      q.amounts.push_back(a);
    } else if (StartsWith(w, "date:")) {
      const std::string rest = w.substr(5);
      const size_t dots = rest.find("..");
      Date first, last, ignored;
      bool good = true;
      if (dots == std::string::npos) {
        good = ParseDatePart(rest, &first, &last);
        if (good) q.from = first, q.to = last;
      } else {
        const std::string a = rest.substr(0, dots), b = rest.substr(dots + 2);
        good = !(a.empty() && b.empty());
        if (good && !a.empty()) good = ParseDatePart(a, &first, &ignored), q.from = first;
        if (good && !b.empty()) good = ParseDatePart(b, &ignored, &last), q.to = last;
      }
      if (!good || (q.from && q.to && DayNumber(*q.from) > DayNumber(*q.to)))
        throw DataError("find: \"" + EscapeControls(w) + "\" is not date: with a month such as 2026-03 or days such as "
                       "2026-03-01..2026-03-31");
    } else {
      q.texts.push_back(FoldCase(ToCp437Text(w)));
    }
  }
  return q;
}

bool QueryMatches(const FindQuery& q, const EntryRecord& e, const CategoryRecord* category, int year) {
  for (const std::string& text : q.texts) {
    const bool hit = FoldCase(TrimRight(FieldText(e.note))).find(text) != std::string::npos ||
                     (category && FoldCase(Trim(FieldText(category->name))).find(text) != std::string::npos);
    if (!hit) return false;
  }
  if (!q.codes.empty()) {
    const std::string code = FoldCase(FieldText(e.category));
    if (std::find(q.codes.begin(), q.codes.end(), code) == q.codes.end()) return false;
  }
  const Money amount = GetAmount(e);
  for (const FindQuery::AmountTerm& a : q.amounts) {
    const bool hit = a.op == "<"    ? amount < a.value
                     : a.op == ">"  ? amount > a.value
                     : a.op == "<=" ? amount <= a.value
                     : a.op == ">=" ? amount >= a.value
                                    : amount == a.value;
    if (!hit) return false;
  }
  if (q.from || q.to) {
    const auto date = EntryDate(e, year);
    if (!date) return false;
    if (q.from && DayNumber(*date) < DayNumber(*q.from)) return false;
    if (q.to && DayNumber(*date) > DayNumber(*q.to)) return false;
  }
  return true;
}

std::vector<std::string> QueryYears(const FindQuery& q, const std::vector<std::string>& in_directory) {
  if (!q.from && !q.to) return {};
  std::vector<std::string> years;
  for (const std::string& y : in_directory) {
    const int year = std::stoi(y);
    if ((!q.from || year >= q.from->year) && (!q.to || year <= q.to->year)) years.push_back(y);
  }
  if (years.empty()) years.push_back(std::to_string(q.from ? q.from->year : q.to->year));
  return years;
}
