// Schedules: reading schedule.txt and the calendar. The dates are day
// numbers (days since 1970-01-01) so that weeks and days step by addition;
// months and years step by the calendar, a day past a month's end being
// that month's last day.
#include "data/schedule.h"

#include <algorithm>
#include <map>

#include "platform/ascii_case.h"
#include "platform/files.h"

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Empty text is refused, so the callers can hand what passes to std::stoi, which throws on text
// without digits.
bool AllDigits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// A whole number of 1 to 3 digits, from 1 to most.
bool SmallNumber(const std::string& t, int most, int* n) {
  // Three digits at most keep std::stoi far from overflow; leading zeros are fine, "007" is 7. *n
  // is set even when the range check then fails.
  if (!AllDigits(t) || t.size() > 3) return false;
  *n = std::stoi(t);
  return *n >= 1 && *n <= most;
}

// The index is the weekday number that Weekday returns, 0 for Monday, so the order must not
// change.
constexpr const char* kWeekdays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

/// AMOUNT as export csv writes it: a sign or none, digits, "." and at most
/// four decimals, as ReadAmountWord takes it.
bool ParseAmount(const std::string& t, Money* amount, std::string* why) {
  const AmountWord form = ReadAmountWord(t, amount);
  if (form == AmountWord::kNotAnAmount) *why = "\"" + t + "\" is not an amount such as -1200.00";
  if (form == AmountWord::kTooManyDecimals) *why = "the amount " + t + " has more than four decimals";
  if (form == AmountWord::kOutOfRange) *why = "the amount " + t + " is more than an entry can hold";
  return form == AmountWord::kAmount;
}

/// A macro name: what the macro utility's field takes, a name and no path.
bool MacroName(const std::string& t) {
  // Neither a dot nor a slash passes, so a name typed with its extension is refused too.
  return !t.empty() && t.size() <= 8 && std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
  });
}

// The two vectors run in parallel. The starts let ParseLine cut the note out of the line itself
// instead of joining words.
struct Words {
  std::vector<std::string> w;
  std::vector<size_t> at;  // where each word starts in the line
};

Words Split(const std::string& line) {
  Words words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Blanks at the end of the line lead here; without the break an empty word would be added.
    if (i == line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.w.push_back(line.substr(start, i - start));
    words.at.push_back(start);
  }
  return words;
}

/// One line into s; false with why.
bool ParseLine(const std::string& line, const std::vector<std::string>& codes, Schedule* s,
               std::string* why) {
  const Words words = Split(line);
  const std::vector<std::string>& w = words.w;
  // k is the index of the first word not yet used; each calendar form sets it past its own words.
  // On failure s may be half filled, and ParseSchedules drops it.
  size_t k = 0;
  // A word past the end reads as empty, so the comparisons below need no bounds check, and
  // keywords match in any case.
  auto word = [&](size_t i) { return i < w.size() ? LowerAsciiText(w[i]) : std::string(); };
  // The year files' dates hold two digits of the year; the calendar starts
  // where the system's dates do, in 1980.
  auto date = [&](size_t i, CalendarDate* d) {
    if (ParseIsoDate(i < w.size() ? w[i] : "", d)) {
      if (d->year >= 1980) return true;
      *why = w[i] + " is before 1980";
      return false;
    }
    *why = i < w.size() ? "\"" + w[i] + "\" is not a date YYYY-MM-DD" : "a date YYYY-MM-DD is missing";
    return false;
  };
  const std::string when = word(0);
  std::string calendar;
  if (when == "monthly") {
    s->kind = Recurrence::kMonthly;
    if (!SmallNumber(word(1), 31, &s->value)) {
      *why = "monthly needs a day from 1 to 31";
      return false;
    }
    // The calendar text is rebuilt from the parsed value, so "Monthly 05" and "monthly 5" get the
    // same key.
    calendar = "monthly " + std::to_string(s->value);
    k = 2;
  } else if (when == "weekly") {
    s->kind = Recurrence::kWeekly;
    static constexpr const char* k_full_names[] = {"monday", "tuesday", "wednesday", "thursday",
                                                 "friday", "saturday", "sunday"};
    // 0 is Monday, so "not found" needs a negative value.
    s->value = -1;
    for (int i = 0; i < 7; ++i)
      if (word(1) == kWeekdays[i] || word(1) == k_full_names[i]) s->value = i;
    if (s->value < 0) {
      *why = "weekly needs a day mon, tue, wed, thu, fri, sat or sun";
      return false;
    }
    calendar = std::string("weekly ") + kWeekdays[s->value];
    k = 2;
  } else if (when == "every") {
    const std::string unit = word(2);
    if (!SmallNumber(word(1), 999, &s->value) ||
        (unit != "days" && unit != "weeks" && unit != "months" && unit != "day" && unit != "week" &&
         unit != "month") ||
        word(3) != "from") {
      *why = "every needs N days, weeks or months from YYYY-MM-DD";
      return false;
    }
    // The unit was checked above, so its first letter is enough to tell singular and plural forms
    // of the three apart.
    s->kind = unit[0] == 'd' ? Recurrence::kEveryDays
              : unit[0] == 'w' ? Recurrence::kEveryWeeks
                               : Recurrence::kEveryMonths;
    if (!date(4, &s->anchor)) return false;
    const char* units = s->kind == Recurrence::kEveryDays    ? "days"
                        : s->kind == Recurrence::kEveryWeeks ? "weeks"
                                                             : "months";
    calendar = "every " + std::to_string(s->value) + " " + units + " from " + IsoDate(s->anchor);
    k = 5;
  } else if (when == "yearly") {
    s->kind = Recurrence::kYearly;
    const std::string md = word(1);
    CalendarDate d;
    // 2000 is a leap year, so 02-29 is accepted; OccurrenceDates moves it to 02-28 in years
    // without that day.
    if (md.size() != 5 || md[2] != '-' || !ParseIsoDate("2000-" + md, &d)) {
      *why = "yearly needs a day MM-DD";
      return false;
    }
    s->month = d.month;
    s->value = d.day;
    calendar = "yearly " + md;
    k = 2;
  } else {
    *why = w.empty() ? "nothing to do" : "\"" + w[0] + "\" is not monthly, weekly, every or yearly";
    return false;
  }
  // The bounds may come in either order, each once. A repeated bound, or a "from" after an "every"
  // calendar, ends the loop and then fails as a category code, not having two characters.
  for (;;) {
    const std::string bound = word(k);
    if (bound == "from" && !s->has_from && s->kind != Recurrence::kEveryDays &&
        s->kind != Recurrence::kEveryWeeks && s->kind != Recurrence::kEveryMonths) {
      if (!date(k + 1, &s->from)) return false;
      s->has_from = true;
    } else if (bound == "until" && !s->has_until) {
      if (!date(k + 1, &s->until)) return false;
      s->has_until = true;
    } else {
      break;
    }
    k += 2;
  }
  // The anchor doubles as the from date, so the span check below and ScheduleStart need no case of
  // their own for it.
  if (s->kind == Recurrence::kEveryDays || s->kind == Recurrence::kEveryWeeks ||
      s->kind == Recurrence::kEveryMonths) {
    s->has_from = true;
    s->from = s->anchor;
  }
  if (s->has_from && s->has_until && s->until < s->from) {
    *why = "until " + IsoDate(s->until) + " is before from " + IsoDate(s->from);
    return false;
  }
  if (word(k) == "macro") {
    // The name must be the last word: a macro line takes no amount or note.
    if (!MacroName(k + 1 < w.size() ? w[k + 1] : "") || k + 2 != w.size()) {
      *why = "macro needs one name of at most 8 letters, digits, - or _";
      return false;
    }
    s->macro = w[k + 1];
    s->key = calendar + " macro " + LowerAsciiText(s->macro);
    return true;
  }
  // The note is optional: "monthly 5 AB 10" has k = 2 and four words, which is just enough.
  if (k + 2 > w.size()) {
    *why = "a code and an amount are missing after the calendar";
    return false;
  }
  s->code = UpperAsciiText(w[k]);
  if (s->code.size() != 2) {
    *why = "\"" + w[k] + "\" is not a two-character category code";
    return false;
  }
  // The comparison is exact, so codes must hold upper-case text.
  if (std::find(codes.begin(), codes.end(), s->code) == codes.end()) {
    *why = "no category has the code " + s->code;
    return false;
  }
  if (!ParseAmount(w[k + 1], &s->amount, why)) return false;
  // Cut from the line, the note keeps its inner runs of blanks. In "monthly 5 AB -9.50 Gym  fee"
  // word 4 starts at 19, and both blanks after "Gym" survive.
  if (k + 2 < w.size()) s->note = line.substr(words.at[k + 2]);
  s->note = TrimRight(s->note);
  if (s->note.size() > 40) s->note.resize(40);
  s->key = calendar + " " + s->code;
  return true;
}

// The day is passed apart from d, whose own day is ignored, so a caller can ask for the 31st again
// after a short month. For January 2024, one month and day 31, the index is 24289, giving February
// 2024 and the 29th.
CalendarDate AddMonths(const CalendarDate& d, long months, int day) {
  const long index = d.year * 12L + (d.month - 1) + months;
  CalendarDate r{static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, 0};
  r.day = std::min(day, MonthLength(r.year, r.month));
  return r;
}

}  // namespace

long DayNumber(const CalendarDate& d) {
  // Days from civil (proleptic Gregorian), after H. Hinnant's algorithm.
  const int y = d.year - (d.month <= 2 ? 1 : 0);
  // Years start in March here, which puts the leap day last. An era is 400 such years or 146097
  // days; the -399 makes the division round down for negative years.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // March to July have 153 days, as do the next five months, so this formula yields the days
  // before a month: 0 for March, 31 for April.
  const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01, the day that must come out as 0.
  return era * 146097 + doe - 719468;
}

CalendarDate DateOfDay(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The leap days are taken out before dividing by 365. On an era's last day, 146096, this gives
  // 145999 / 365 = 399; without the last term it would be 400, a year too many.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0. Day 31 of the year gives (155 + 2) / 153 = 1, April, and the
  // next line makes it the 1st.
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the calendar year after the one that began in March.
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int MonthLength(int year, int month) {
  // The month indexes the table directly, so it must be 1 to 12.
  static constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : k_days[month - 1];
}

std::string IsoDate(const CalendarDate& d) {
  // By hand: a listing of years of occurrences formats every date.
  std::string t = "0000-00-00";
  for (int i = 3, y = d.year; i >= 0; --i, y /= 10) t[i] = static_cast<char>('0' + y % 10);
  t[5] = static_cast<char>('0' + d.month / 10);
  t[6] = static_cast<char>('0' + d.month % 10);
  t[8] = static_cast<char>('0' + d.day / 10);
  t[9] = static_cast<char>('0' + d.day % 10);
  return t;
}

bool ParseIsoDate(const std::string& t, CalendarDate* d) {
  // The length is tested first so that the fixed positions exist, and the digits before std::stoi,
  // which would also take signs and leading blanks.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !AllDigits(t.substr(0, 4)) ||
      !AllDigits(t.substr(5, 2)) || !AllDigits(t.substr(8, 2)))
    return false;
  const CalendarDate r{std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2))};
  // The month is checked before MonthLength uses it as an index. *d keeps its old value on
  // failure.
  if (r.year < 1000 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > MonthLength(r.year, r.month))
    return false;
  *d = r;
  return true;
}

CalendarDate DateOfClockText(const std::string& t) {
  CalendarDate d;
  // The parts are put in ISO order, "01-31-2024" becoming "2024-01-31". The separators are not
  // looked at, and text after the tenth character is ignored.
  if (t.size() >= 10 && ParseIsoDate(t.substr(6, 4) + "-" + t.substr(0, 2) + "-" + t.substr(3, 2), &d))
    return d;
  return {1970, 1, 1};
}

std::string EntryDate(const CalendarDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", d.month, d.day, d.year % 100);
  return text;
}

bool ParseSchedules(const std::string& bytes, const std::vector<std::string>& codes,
                    std::vector<Schedule>* schedules, std::vector<std::string>* errors) {
  schedules->clear();
  errors->clear();
  if (bytes.size() > kMaxScheduleBytes) {
    errors->push_back(std::string(kScheduleFile) + " is larger than " +
                      std::to_string(kMaxScheduleBytes / 1024) + " KiB");
    return false;
  }
  // The mark goes before the lines are split, or the first line would match neither a keyword nor
  // "#".
  const bool bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const std::vector<std::string> lines = TextLinesOf(bom ? bytes.substr(3) : bytes);
  std::map<std::string, int> seen;  // keys so far, to tell equal calendars apart
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Trim(lines[i]);
    // Skipped lines still count in i, so the line numbers in the errors are those of the file.
    if (line.empty() || line[0] == '#') continue;
    Schedule s;
    s.line = static_cast<int>(i + 1);
    s.text = line;
    std::string why;
    // Reading goes on after a bad line so that all errors are reported at once. The good lines are
    // still stored, so the caller must look at the result before using them.
    if (!ParseLine(line, codes, &s, &why)) {
      errors->push_back("line " + std::to_string(s.line) + ": " + why);
      continue;
    }
    // A second line with the same calendar and code is a schedule of its own.
    if (const int n = ++seen[s.key]; n > 1) s.key += " #" + std::to_string(n);
    // The third line with the same key ends in " #3". The numbers follow the order in the file, so
    // swapping such lines swaps their keys.
    schedules->push_back(std::move(s));
  }
  return errors->empty();
}

CalendarDate ScheduleStart(const Schedule& s, const CalendarDate& started) {
  return s.has_from ? s.from : started;
}

// Dates are appended; what the vector already holds stays.
void OccurrenceDates(const Schedule& s, const CalendarDate& first, const CalendarDate& last,
                     std::vector<CalendarDate>* dates) {
  if (last < first) return;
  const long a = DayNumber(first), b = DayNumber(last);
  switch (s.kind) {
    case Recurrence::kMonthly:
      for (CalendarDate m{first.year, first.month, 1}; m <= last; m = AddMonths(m, 1, 1)) {
        // The loop steps over the firsts of months, so the day itself can still lie before first
        // or after last and is tested. Monthly 31 from 2024-01-31 to 2024-03-30 gives 01-31 and
        // 02-29 only.
        const CalendarDate d = AddMonths(m, 0, s.value);
        if (first <= d && d <= last) dates->push_back(d);
      }
      break;
    case Recurrence::kWeekly:
      // The + 7 keeps the remainder from going negative: from a Thursday (3) to Monday (0) it is
      // (0 - 3 + 7) % 7 = 4 days.
      for (long d = a + (s.value - Weekday(a) + 7) % 7; d <= b; d += 7) dates->push_back(DateOfDay(d));
      break;
    case Recurrence::kEveryDays:
    case Recurrence::kEveryWeeks: {
      const long step = s.value * (s.kind == Recurrence::kEveryWeeks ? 7L : 1L);
      const long anchor = DayNumber(s.anchor);
      long d = anchor;
      // Rounded up to whole steps, so the rhythm of the anchor is kept: anchor 100, step 14 and a
      // = 120 give 2 steps, day 128. No date comes before the anchor.
      if (d < a) d += (a - anchor + step - 1) / step * step;
      for (; d <= b; d += step) dates->push_back(DateOfDay(d));
      break;
    }
    case Recurrence::kEveryMonths: {
      long k = 0;
      const long months = (first.year - s.anchor.year) * 12L + (first.month - s.anchor.month);
      // A jump close to first, rounded down so that none is missed. Anchor 2023-11-30, every 3
      // months, first 2024-06-15: 7 / 3 = 2 gives 2024-05-30, which is skipped, then 2024-08-30.
      if (months > 0) k = months / s.value;
      for (;; ++k) {
        // Counted from the anchor, not from the previous date, so a day cut in February comes back
        // in March.
        const CalendarDate d = AddMonths(s.anchor, k * s.value, s.anchor.day);
        // This is the loop's only end; it is reached because the value is at least 1 and the dates
        // grow with k.
        if (last < d) break;
        if (first <= d) dates->push_back(d);
      }
      break;
    }
    case Recurrence::kYearly:
      for (int y = first.year; y <= last.year; ++y) {
        const CalendarDate d{y, s.month, std::min(s.value, MonthLength(y, s.month))};
        if (first <= d && d <= last) dates->push_back(d);
      }
      break;
  }
}

bool NextOccurrence(const Schedule& s, const CalendarDate& started, const CalendarDate& day,
                    CalendarDate* next) {
  CalendarDate first = std::max(day, ScheduleStart(s, started));
  // Every calendar falls at least once in 400 days (every N months at most
  // once in N months).
  const long span = s.kind == Recurrence::kEveryMonths ? 31L * s.value + 31
                    : s.kind == Recurrence::kEveryDays || s.kind == Recurrence::kEveryWeeks
                        ? 7L * s.value + 1
                        : 400;
  // Every 2 weeks looks 15 days ahead for a gap of 14, and every 3 months looks 124 days ahead.
  CalendarDate last = DateOfDay(DayNumber(first) + span);
  // When until lies before first, the range is empty, OccurrenceDates adds nothing and the result
  // is false.
  if (s.has_until) last = std::min(last, s.until);
  std::vector<CalendarDate> dates;
  OccurrenceDates(s, first, last, &dates);
  if (dates.empty()) return false;
  *next = dates.front();
  return true;
}
