// The rules of money that every report output shares: which entries count
// (those of a listed category code), in which month (the value of the
// date's first two characters), on which side (money in from zero up,
// money out as positive amounts), how a listed category is found, and the
// percentage's rounding. The text report, the table by month, the budget
// and the web pages all take their figures through these.
#pragma once

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "data/money.h"
#include "data/records.h"

/// The two sections of a report: money in, and money out (held as positive amounts).
enum class ReportSide { kIn, kOut };

/// A category code as a number from 0 to 65535, for tables indexed by code.
inline int CodeKey(const char (&code)[2]) {
  return static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]);
}

/// A value for every category code (by CodeKey, 65,536 of them), made by
/// MakeCodeTable; a table made otherwise holds nothing until one is moved
/// into it. The reports, find and the exports index their codes by it.
template <typename T>
struct CodeTable {
  static_assert(std::is_trivial_v<T>);
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  T& operator[](size_t key) { return of[key]; }
  const T& operator[](size_t key) const { return of[key]; }
  std::unique_ptr<T[], Free> of;
};

/// A table of zero for every code. Its memory comes zeroed from the system,
/// and a page of it is only taken when a code on it is first written: a
/// year uses a few codes, and a table filled whole at the start would cost
/// a page fault for each of its pages on every command.
template <typename T>
CodeTable<T> MakeCodeTable() {
  CodeTable<T> t;
  t.of.reset(static_cast<T*>(std::calloc(size_t{1} << 16, sizeof(T))));
  if (!t.of) throw std::bad_alloc();
  return t;
}

/// The month an entry counts in: the value of its date's first two
/// characters by the numeric-text rule (so " 1" and "1 " are January as
/// well as "01"), 1 to 12; kNoMonth for any other value ("00", "13", "ab").
inline constexpr int kNoMonth = 0;
int ReportMonthOfText(const EntryRecord& e);  // the rule for any two characters
inline int ReportMonth(const EntryRecord& e) {
  // Two digits, the common case, inline for the tables' loops.
  const char a = e.date[0], b = e.date[1];
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9') {
    const int value = (a - '0') * 10 + (b - '0');
    return value >= 1 && value <= 12 ? value : kNoMonth;
  }
  return ReportMonthOfText(e);
}

/// The day of its month an entry counts on in a table by week: the value
/// of its date's fourth and fifth characters by the same rule as its month
/// (" 5" and "5 " are the 5th), its whole part held within the month, so
/// that every entry of a month counts in a week of that month: a day below
/// the 1st or no number ("00", "ab") counts on the 1st, a day past the
/// month's end ("31" of April) on its last day.
int ReportDay(const EntryRecord& e, int year, int month);

/// The side an amount counts on and what it counts there (money out as a
/// positive amount). False for the most negative amount, which has no
/// positive counterpart and so is left out rather than wrapped.
inline bool CountedAmount(Money amount, ReportSide* side, Money* counted) {
  if (amount >= 0) {
    *side = ReportSide::kIn;
    *counted = amount;
    return true;
  }
  if (amount == std::numeric_limits<Money>::min()) return false;
  *side = ReportSide::kOut;
  *counted = -amount;
  return true;
}

/// The distinct codes of a list of categories as groups, in order of first
/// listing: the group of every code (kNoGroup for a code not listed), the
/// group of every listed category, and how often each group's code is listed.
struct CodeGroups {
  static constexpr int kNoGroup = -1;
  CodeTable<int> group_after;  // by CodeKey: the group + 1, so that a code not listed is 0
  std::vector<int> listed;     // per listed category
  std::vector<int> copies;     // per group
};

/// The group of a code, or CodeGroups::kNoGroup.
inline int GroupOf(const CodeGroups& g, const char (&code)[2]) {
  return g.group_after[static_cast<size_t>(CodeKey(code))] - 1;
}
CodeGroups GroupCodes(const std::vector<CategoryRecord>& listed);

/// The report's categories: every record of the category file, or the
/// listed codes in the order given, comma-separated (a code may be given in
/// any case; an exact match goes first; listed twice, it counts twice), each
/// as the file (named file in errors) holds it. Throws DataError, beginning
/// "--categories: ", for a code that is not two characters or not found.
std::vector<CategoryRecord> ReportCategories(const std::vector<CategoryRecord>& categories,
                                             const std::string& codes, const std::string& file);

/// The share of part in total in hundredths of a percent, rounded to the
/// nearest, exact halves to the even neighbour; 0 for a zero total.
WideMoney ReportPercent(WideMoney part, WideMoney total);

/// A month text as the report prints it: "3" becomes "03"; a text that
/// already starts with "0" stays as it is.
std::string PaddedMonth(const std::string& text);

/// The text with blanks after it up to width; a longer text stays whole.
std::string Padded(std::string text, size_t width);
