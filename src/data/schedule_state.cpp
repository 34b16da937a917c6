// The state file of the schedules. Lines, fields apart by tabs (a key holds
// blanks):
//   seen     KEY  YYYY-MM-DD
//   done     KEY  FIRST  LAST  (every occurrence between the two days is settled)
//   posted   KEY  YYYY-MM-DD  FILE  EVENT  [LAST: a run of occurrences up to that day]
//   skipped  KEY  YYYY-MM-DD
//   pending  KEY  YYYY-MM-DD  FILE  COUNT  RECORD (116 hex digits)
#include "data/schedule_state.h"

#include <algorithm>
#include <set>

#include "data/history/history.h"
#include "platform/files.h"

namespace {

constexpr const char* kHeader = "# ledgerwise schedule state: which occurrences are posted or skipped";

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

bool Number(const std::string& t, long* n) {
  if (t.empty() || t.size() > 15 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  *n = std::stol(t);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(const std::string& t, std::string* bytes) {
  if (t.size() != 2 * sizeof(EntryRecord)) return false;
  bytes->clear();
  for (size_t i = 0; i < t.size(); i += 2) {
    const int hi = HexDigit(t[i]), lo = HexDigit(t[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

std::string ToHex(const std::string& bytes) {
  static constexpr char k_digits[] = "0123456789abcdef";
  std::string t;
  for (unsigned char c : bytes) {
    t += k_digits[c >> 4];
    t += k_digits[c & 15];
  }
  return t;
}

/// A year data file's name as the history names it: "2026BKL.DAT".
bool YearFileName(const std::string& t) {
  return t.size() == 11 && std::all_of(t.begin(), t.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }) &&
         t.compare(4, 7, "BKL.DAT") == 0;
}

}  // namespace

std::string OccurrenceName(const std::string& key, const CalendarDate& date) {
  return key + "\t" + IsoDate(date);
}

bool ParseScheduleState(const std::string& bytes, ScheduleState* state, std::string* err) {
  *state = {};
  size_t start = 0;
  for (int number = 1; start < bytes.size(); ++number) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Fields(line);
    CalendarDate date;
    bool good = f.size() >= 3 && !f[1].empty() && ParseIsoDate(f[2], &date);
    OccurrenceState o;
    if (good && f[0] == "seen" && f.size() == 3) {
      state->seen[f[1]] = date;
      continue;
    }
    DoneSpan span{date, date};
    if (good && f[0] == "done" && f.size() == 4 && ParseIsoDate(f[3], &span.last) && date <= span.last) {
      state->done[f[1]] = span;
      continue;
    }
    o.last = date;
    if (good && f[0] == "posted" && (f.size() == 5 || f.size() == 6)) {
      o.kind = StateKind::kPosted;
      good = YearFileName(f[3]) && Number(f[4], &o.number) &&
             (f.size() == 5 || (ParseIsoDate(f[5], &o.last) && date <= o.last));
      o.file = f[3];
    } else if (good && f[0] == "skipped" && f.size() == 3) {
      o.kind = StateKind::kSkipped;
    } else if (good && f[0] == "pending" && f.size() == 6) {
      o.kind = StateKind::kPending;
      good = YearFileName(f[3]) && Number(f[4], &o.number) && FromHex(f[5], &o.record);
      o.file = f[3];
    } else {
      good = false;
    }
    if (!good) {
      *err = std::string(kScheduleState) + " line " + std::to_string(number) +
             " cannot be read; nothing is posted until it is mended or removed";
      return false;
    }
    state->occurrences[OccurrenceName(f[1], date)] = o;
  }
  return true;
}

std::string ScheduleStateBytes(const ScheduleState& state) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [key, date] : state.seen) out += "seen\t" + key + "\t" + IsoDate(date) + "\n";
  for (const auto& [key, span] : state.done)
    out += "done\t" + key + "\t" + IsoDate(span.first) + "\t" + IsoDate(span.last) + "\n";
  for (const auto& [name, o] : state.occurrences) {
    switch (o.kind) {
      case StateKind::kPosted:
        out += "posted\t" + name + "\t" + o.file + "\t" + std::to_string(o.number);
        if (IsoDate(o.last).compare(name.substr(name.size() - 10)) > 0) out += "\t" + IsoDate(o.last);
        out += "\n";
        break;
      case StateKind::kSkipped: out += "skipped\t" + name + "\n"; break;
      case StateKind::kPending:
        out += "pending\t" + name + "\t" + o.file + "\t" + std::to_string(o.number) + "\t" + ToHex(o.record) + "\n";
        break;
    }
  }
  return out;
}

bool ReadScheduleState(const std::string& dir, ScheduleState* state, std::string* err) {
  std::string bytes;
  if (!ReadFileIfExists(dir, kScheduleState, &bytes)) {
    *state = {};
    return true;
  }
  if (bytes.size() > kMaxStateBytes) {
    *err = std::string(kScheduleState) + " is larger than " + std::to_string(kMaxStateBytes >> 20) +
           " MiB; nothing is posted until it is mended or removed";
    return false;
  }
  if (!ParseScheduleState(bytes, state, err)) return false;
  ResolveScheduleState(dir, state);
  return true;
}

void ResolveScheduleState(const std::string& dir, ScheduleState* state) {
  bool need_history = false;
  for (const auto& [name, o] : state->occurrences)
    need_history |= o.kind == StateKind::kPosted && o.number > 0;
  std::set<long> undone;
  if (need_history) {
    std::vector<HistoryEvent> events;
    std::string err;
    // A history that cannot be read undoes nothing either.
    if (ReadHistory(dir, &events, &err))
      for (const HistoryEvent& e : events)
        if (e.undone) undone.insert(e.number);
  }
  std::map<std::string, std::vector<EntryRecord>> years;  // the year files pending entries are looked for in
  for (auto& item : state->occurrences) {
    OccurrenceState& o = item.second;  // named, as a lambda below takes it
    if (o.kind == StateKind::kSkipped) {
      o.settled = true;
    } else if (o.kind == StateKind::kPosted) {
      o.settled = undone.count(o.number) == 0;
    } else {
      auto y = years.find(o.file);
      if (y == years.end()) {
        std::string bytes;
        ReadFileIfExists(dir, o.file, &bytes);
        y = years.emplace(o.file, EntryRecordsOf(bytes)).first;
      }
      const long held = std::count_if(y->second.begin(), y->second.end(), [&](const EntryRecord& e) {
        return RecordBytes(e) == o.record;
      });
      o.settled = held >= o.number;
    }
  }
}

bool NoteFirstSeen(const std::vector<Schedule>& schedules, ScheduleState* state, const CalendarDate& today) {
  bool noted = false;
  for (const Schedule& s : schedules)
    if (NeedsFirstSeen(s) && state->seen.emplace(s.key, today).second) noted = true;
  return noted;
}

namespace {

/// The first day of s not yet settled by the state's done day for it.
CalendarDate FirstOpenDay(const Schedule& s, const ScheduleState& state, const CalendarDate& today,
                          const CalendarDate& first) {
  const auto seen = state.seen.find(s.key);
  CalendarDate from = std::max(first, ScheduleStart(s, seen == state.seen.end() ? today : seen->second));
  // Past the done span when the walk would start inside it; a from moved
  // before it is walked, the span then settling the days it holds.
  if (const auto done = state.done.find(s.key);
      done != state.done.end() && done->second.first <= from && from <= done->second.last)
    from = DateOfDay(DayNumber(done->second.last) + 1);
  return from;
}

/// Calls open(date) for each date of s from first to last that the state
/// does not settle, walking the state's lines of s (they stand together,
/// by date, in the map) beside the dates.
template <typename Open>
void WalkOpen(const Schedule& s, const ScheduleState& state, const CalendarDate& from, const CalendarDate& last,
              std::vector<CalendarDate>& dates, Open open) {
  dates.clear();
  OccurrenceDates(s, from, s.has_until ? std::min(last, s.until) : last, &dates);
  if (const auto done = state.done.find(s.key); done != state.done.end() && done->second.first <= last)
    std::erase_if(dates, [&](const CalendarDate& d) { return done->second.first <= d && d <= done->second.last; });
  const std::string prefix = s.key + "\t";
  auto mine = [&](std::map<std::string, OccurrenceState>::const_iterator it) {
    return it != state.occurrences.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  };
  auto date_of = [&](std::map<std::string, OccurrenceState>::const_iterator it) {
    CalendarDate d;
    ParseIsoDate(it->first.substr(prefix.size()), &d);
    return d;
  };
  // The line that may cover the first date: the last one of s on or before it.
  auto line = state.occurrences.upper_bound(prefix + IsoDate(from));
  if (line != state.occurrences.begin() && mine(std::prev(line))) --line;
  if (!mine(line)) {
    for (const CalendarDate& d : dates) open(d);  // the state has no line of s
    return;
  }
  CalendarDate at = date_of(line);
  auto next = std::next(line);
  bool more = mine(next);
  CalendarDate next_at = more ? date_of(next) : CalendarDate{};
  for (const CalendarDate& d : dates) {
    // On to the last line of s that starts on or before d.
    while (more && !(d < next_at)) {
      line = next;
      at = next_at;
      next = std::next(line);
      more = mine(next);
      if (more) next_at = date_of(next);
    }
    const bool covered = at <= d && d <= std::max(at, line->second.last);
    if (!covered || !line->second.settled) open(d);
  }
}

}  // namespace

std::vector<Occurrence> UnpostedBetween(const std::vector<Schedule>& schedules, const ScheduleState& state,
                                        const CalendarDate& today, const CalendarDate& first,
                                        const CalendarDate& last) {
  std::vector<Occurrence> found;
  std::vector<CalendarDate> dates;
  for (size_t i = 0; i < schedules.size(); ++i) {
    const Schedule& s = schedules[i];
    WalkOpen(s, state, FirstOpenDay(s, state, today, first), last, dates,
             [&](const CalendarDate& d) { found.push_back({i, d}); });
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Occurrence& a, const Occurrence& b) { return a.date < b.date; });
  // Equal dates stay in schedule.txt's order: the schedules were walked in it.
  return found;
}

void CompactScheduleState(const std::vector<Schedule>& schedules, ScheduleState* state,
                          const CalendarDate& today, const std::set<long>& undoable) {
  std::vector<CalendarDate> dates;
  for (const Schedule& s : schedules) {
    CalendarDate open = DateOfDay(DayNumber(today) + 1);
    bool any = false;
    WalkOpen(s, *state, FirstOpenDay(s, *state, today, {1000, 1, 1}), today, dates, [&](const CalendarDate& d) {
      if (!any) open = d;
      any = true;
    });
    // The lines after the done span (or all) fold into it while each is
    // final; every occurrence before open has a line, so they follow on.
    const std::string prefix = s.key + "\t";
    const auto old = state->done.find(s.key);
    auto line = state->occurrences.upper_bound(prefix + (old == state->done.end() ? "" : IsoDate(old->second.last)));
    bool folded = false;
    DoneSpan span = old == state->done.end() ? DoneSpan{} : old->second;
    while (line != state->occurrences.end() && line->first.compare(0, prefix.size(), prefix) == 0) {
      CalendarDate d;
      if (!ParseIsoDate(line->first.substr(prefix.size()), &d) || !(d < open)) break;
      const OccurrenceState& o = line->second;
      const bool final = o.settled && (o.kind == StateKind::kSkipped ||
                                       (o.kind == StateKind::kPosted && undoable.count(o.number) == 0));
      if (!final) break;
      if (!folded && old == state->done.end()) span.first = d;
      span.last = std::max(d, o.last);
      folded = true;
      line = state->occurrences.erase(line);
    }
    if (folded) state->done[s.key] = span;
    // Every occurrence before open has a line, so lines of s that stand
    // side by side are neighbouring occurrences: a run of them posted by one
    // write becomes one line.
    auto run = state->occurrences.lower_bound(prefix);
    while (run != state->occurrences.end() && run->first.compare(0, prefix.size(), prefix) == 0) {
      auto next = std::next(run);
      OccurrenceState& o = run->second;
      if (next == state->occurrences.end() || next->first.compare(0, prefix.size(), prefix) != 0) break;
      const OccurrenceState& n = next->second;
      CalendarDate nd;
      ParseIsoDate(next->first.substr(prefix.size()), &nd);
      if (o.kind == StateKind::kPosted && n.kind == StateKind::kPosted && o.settled && n.settled &&
          o.file == n.file && o.number == n.number && nd < open) {
        o.last = std::max({o.last, nd, n.last});
        state->occurrences.erase(next);
      } else {
        run = next;
      }
    }
  }
}

std::vector<Occurrence> DueThrough(const std::vector<Schedule>& schedules, const ScheduleState& state,
                                   const CalendarDate& today, const CalendarDate& through) {
  return UnpostedBetween(schedules, state, today, {1000, 1, 1}, through);
}
