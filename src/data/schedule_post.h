// Posting the due occurrences of the schedules: each occurrence's entries
// into the year data file of its date, at their ordered place as a new
// entry is placed, a year without files first taking the categories of the
// nearest earlier year; and the schedules with their state read as one
// book for the due queue and the commands.
//
// The order of the writes makes every occurrence posted once or due at any
// instant: the state first notes the occurrences as pending, then each year
// file is replaced in one step, then the state notes them as posted.
#pragma once

#include <string>
#include <vector>

#include "base/program.h"
#include "data/schedule.h"
#include "data/schedule_state.h"

/// schedule.txt and the state, read together.
struct ScheduleBook {
  bool present = false;              // the data directory has a schedule.txt
  std::vector<Schedule> schedules;
  std::vector<std::string> errors;   // "line N: ..." or the state's; nothing is posted while any
  ScheduleState state;
  CalendarDate today;
};

/// Reads schedule.txt (codes checked against every year's categories) and
/// the state. With note_first_seen, a schedule read for the first time gets
/// today as its first day, written into the state at once. A file that
/// cannot be read throws FileError.
void ReadScheduleBook(Program& p, ScheduleBook* book, bool note_first_seen);

/// What to do with one occurrence: post these entries, or skip it for good.
struct Posting {
  Occurrence occurrence;
  bool skip = false;
  std::vector<EntryRecord> entries;  // the entry, or a macro's entries, dated the occurrence's day
};

/// The entry an entry schedule makes on a day.
EntryRecord EntryOfOccurrence(const Schedule& s, const CalendarDate& date);

/// Posts and skips, then rereads the state into book. Throws FileError when a
/// file cannot be written or a year would hold more than a year file can;
/// what was written before stays, and the state says so.
void PostOccurrences(Program& p, ScheduleBook& book, const std::vector<Posting>& postings);

/// The sum of the entries' amounts; false when it leaves the money range.
bool PostingTotal(const std::vector<Posting>& postings, Money* total);
