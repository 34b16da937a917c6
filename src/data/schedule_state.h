// Which occurrences of the schedules are posted or skipped, and when each
// schedule without a from date was first read: the state file SCHEDULE.DAT
// of the data directory, a text file of one fact a line. And from the
// schedules and the state, the occurrences not yet posted between two days:
// what is due (everything up to today) and what a forecast will show.
//
// A posting notes its occurrences as pending (with the entry they make and
// how many such entries the year file must then hold) before it writes the
// year files, and as posted (with the history event of the write) after.
// A pending occurrence counts as posted while its year file holds the
// entry; a posted one counts as posted unless undo has taken its write
// back. So a posting killed at any instant leaves each occurrence posted
// once or due, and undo of a posting makes it due again.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/schedule.h"

inline constexpr const char* kScheduleState = "SCHEDULE.DAT";
inline constexpr const char* kScheduleStateTemp = "tempsched.$$$";
/// The most the state file may hold: far beyond what years of use leave,
/// as runs of postings are one line each.
constexpr size_t kMaxStateBytes = 16u << 20;

enum class StateKind { kPosted, kSkipped, kPending };

/// What the state says of one occurrence.
struct OccurrenceState {
  StateKind kind = StateKind::kPosted;
  std::string file;    // posted, pending: the year data file written
  long number = 0;     // posted: the history event of the write (0: none kept); pending: the count
  std::string record;  // pending: the 58 bytes of the entry (its first, for a macro)
  CalendarDate last;   // posted: the last occurrence of the run of them this line stands for
  bool settled = true; // worked out by ResolveScheduleState: posted or skipped for good
};

/// Every occurrence of a schedule from first to last is settled for good.
struct DoneSpan {
  CalendarDate first, last;
};

struct ScheduleState {
  std::map<std::string, CalendarDate> seen;               // key -> the day it was first read
  std::map<std::string, DoneSpan> done;                   // key -> the days whose occurrences are all settled
  std::map<std::string, OccurrenceState> occurrences;     // OccurrenceName -> its state
};

/// The name of an occurrence in the state: its schedule's key and its date.
std::string OccurrenceName(const std::string& key, const CalendarDate& date);

/// The state of bytes (the state file's content). False, with err naming the
/// line, when a line cannot be read: nothing should then be posted.
bool ParseScheduleState(const std::string& bytes, ScheduleState* state, std::string* err);
std::string ScheduleStateBytes(const ScheduleState& state);

/// Reads the state file of dir (none is an empty state) and works out which
/// occurrences are settled: a posted one whose write undo has taken back is
/// not, a pending one is while its year file holds its entry.
bool ReadScheduleState(const std::string& dir, ScheduleState* state, std::string* err);
void ResolveScheduleState(const std::string& dir, ScheduleState* state);

/// Keeps the state small over years of use: folds into each schedule's
/// done day the settled occurrences before its oldest unsettled one (up to
/// today) that undo can no longer take back (skipped ones, and posted ones
/// whose history event is not among undoable), and joins a run of
/// neighbouring occurrences posted by one write into one line.
void CompactScheduleState(const std::vector<Schedule>& schedules, ScheduleState* state,
                          const CalendarDate& today, const std::set<long>& undoable);

/// Notes today as the first day of every schedule that needs one and has
/// none yet; true when it noted any (the state is then to be written).
bool NoteFirstSeen(const std::vector<Schedule>& schedules, ScheduleState* state,
                   const CalendarDate& today);

/// One occurrence of schedules[schedule].
struct Occurrence {
  size_t schedule = 0;
  CalendarDate date;
};

/// The occurrences from first to last (both included) neither posted nor
/// skipped, oldest first (equal dates in schedule.txt's order). A schedule
/// without a from date and not yet seen starts on today.
std::vector<Occurrence> UnpostedBetween(const std::vector<Schedule>& schedules, const ScheduleState& state,
                                        const CalendarDate& today, const CalendarDate& first,
                                        const CalendarDate& last);

/// What is due through a day: every unposted occurrence up to it.
std::vector<Occurrence> DueThrough(const std::vector<Schedule>& schedules, const ScheduleState& state,
                                   const CalendarDate& today, const CalendarDate& through);
