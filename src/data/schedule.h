// Schedules: the recurring entries of schedule.txt in the data directory, one
// a line, and the calendar that turns each into the dates it falls on. Read
// by the due queue on the screen and by the due, post and schedule commands;
// nothing here draws, reads a key or writes a file.
//
//   WHEN CODE AMOUNT NOTE...      or      WHEN macro NAME
//
// WHEN is "monthly D", "weekly mon..sun", "every N days|weeks|months from
// YYYY-MM-DD" or "yearly MM-DD", each optionally followed by "from
// YYYY-MM-DD" and "until YYYY-MM-DD". Blank lines and lines starting with #
// are left out.
#pragma once

#include <string>
#include <vector>

#include "data/money.h"
#include "data/records.h"

/// The file of schedules in the data directory, and the most it may hold.
inline constexpr const char* kScheduleFile = "schedule.txt";
constexpr size_t kMaxScheduleBytes = 256 * 1024;

/// A calendar day.
struct CalendarDate {
  int year = 0, month = 0, day = 0;
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

/// Days since 1970-01-01 (negative before), and back.
long DayNumber(const CalendarDate& d);
CalendarDate DateOfDay(long z);
/// The weekday of a day number: 0 Monday to 6 Sunday (1970-01-01 was a Thursday).
inline int Weekday(long day) { return static_cast<int>(((day % 7) + 7 + 3) % 7); }
int MonthLength(int year, int month);
/// "YYYY-MM-DD"; and its reading (false unless a real day of years 1000-9999).
std::string IsoDate(const CalendarDate& d);
bool ParseIsoDate(const std::string& t, CalendarDate* d);
/// The clock's "MM-DD-YYYY".
CalendarDate DateOfClockText(const std::string& t);
/// The entry record's "MM-DD-YY" of a day.
std::string EntryDate(const CalendarDate& d);

enum class Recurrence { kMonthly, kWeekly, kEveryDays, kEveryWeeks, kEveryMonths, kYearly };

struct Schedule {
  int line = 0;          // its line number in schedule.txt
  std::string text;      // the line as written, blanks at its ends removed (CP437)
  Recurrence kind = Recurrence::kMonthly;
  int value = 0;         // monthly: the day; weekly: 0 Monday .. 6 Sunday; every: N; yearly: the day
  int month = 0;         // yearly: the month
  CalendarDate anchor;   // every: the first date
  bool has_from = false, has_until = false;
  CalendarDate from, until;
  std::string code;      // two characters, upper case; empty for a macro
  Money amount = 0;
  std::string note;      // at most 40 characters
  std::string macro;     // the macro's name without ".mcr"; empty for an entry
  /// What identifies the schedule's occurrences in the state: its calendar
  /// (without from and until) and its code or macro, so that editing the
  /// amount, the note or the span does not make its past occurrences due again.
  std::string key;
};

/// The schedules of schedule.txt's bytes (UTF-8, a byte order mark left out;
/// else CP437). codes are the category codes an entry may use. False when a
/// line cannot be used: errors then says why, one "line N: ..." each, and no
/// schedule of the file is to be posted.
bool ParseSchedules(const std::string& bytes, const std::vector<std::string>& codes,
                    std::vector<Schedule>* schedules, std::vector<std::string>* errors);

/// The dates of s from first to last, both included, oldest first, ignoring
/// from and until (the caller bounds first and last by them).
void OccurrenceDates(const Schedule& s, const CalendarDate& first, const CalendarDate& last,
                     std::vector<CalendarDate>* dates);

/// The first day s can fall on: its from, or its anchor, or started (the
/// day it was first read) when it has neither.
CalendarDate ScheduleStart(const Schedule& s, const CalendarDate& started);

/// The next date of s on or after day, within its span; false when none.
bool NextOccurrence(const Schedule& s, const CalendarDate& started, const CalendarDate& day,
                    CalendarDate* next);

/// Whether s's calendar needs the day it was first read to start.
inline bool NeedsFirstSeen(const Schedule& s) {
  return !s.has_from && s.kind != Recurrence::kEveryDays && s.kind != Recurrence::kEveryWeeks &&
         s.kind != Recurrence::kEveryMonths;
}
