// Posting the schedules' occurrences; see the header for the order of the
// writes. The history's journal tells which event each year file's write
// made, so that the state can later see whether undo took it back.
#include "data/schedule_post.h"

#include <algorithm>
#include <map>
#include <set>

#include "data/history/history.h"
#include "data/history/history_event.h"
#include "data/ordering.h"
#include "data/year_categories.h"
#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/files.h"

namespace {

/// Every category code of every year of dir, upper case.
std::vector<std::string> KnownCodes(const std::string& dir) {
  std::vector<std::string> codes;
  std::string bytes;
  for (int year : YearsWithFiles(dir))
    if (ReadFileIfExists(dir, YearCategoryName(year), &bytes))
      for (const CategoryRecord& c : CategoryRecordsOf(bytes)) codes.push_back(UpperAsciiText(FieldText(c.code)));
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

/// The newest change the history noted for file (its HistoryName), above
/// after; 0 when none.
long NewestChange(const std::string& dir, const std::string& file, long after) {
  std::vector<HistoryEvent> events;
  std::string err;
  if (!ReadHistory(dir, &events, &err)) return 0;
  for (auto e = events.rbegin(); e != events.rend(); ++e)
    if (e->number > after && e->file == file && e->kind == HistoryKind::kChange) return e->number;
  return 0;
}

long NewestEvent(const std::string& dir) {
  std::vector<HistoryEvent> events;
  std::string err;
  return ReadHistory(dir, &events, &err) && !events.empty() ? events.back().number : 0;
}

/// The events undo could still take back: those whose version is kept.
std::set<long> UndoableEvents(const std::string& dir) {
  std::vector<HistoryEvent> events;
  std::string err;
  std::set<long> kept;
  if (ReadHistory(dir, &events, &err))
    for (const HistoryEvent& e : events)
      if (e.size >= 0) kept.insert(e.number);
  return kept;
}

void WriteState(Program& p, const ScheduleState& state) {
  ReplaceKeepingHistory(p, kScheduleStateTemp, kScheduleState, ScheduleStateBytes(state));
}

}  // namespace

void ReadScheduleBook(Program& p, ScheduleBook* book, bool note_first_seen) {
  *book = {};
  book->today = DateOfClockText(p.clock.Today());
  std::string bytes;
  book->present = ReadFileIfExists(p.data_dir, kScheduleFile, &bytes);
  if (!book->present) return;
  ParseSchedules(bytes, KnownCodes(p.data_dir), &book->schedules, &book->errors);
  std::string err;
  if (!ReadScheduleState(p.data_dir, &book->state, &err)) {
    book->errors.push_back(err);
    return;
  }
  if (note_first_seen && book->errors.empty() && NoteFirstSeen(book->schedules, &book->state, book->today))
    WriteState(p, book->state);
}

EntryRecord EntryOfOccurrence(const Schedule& s, const CalendarDate& date) {
  return MakeEntry(EntryDate(date), s.code, s.amount, s.note);
}

bool PostingTotal(const std::vector<Posting>& postings, Money* total) {
  Money sum = 0;
  for (const Posting& posting : postings) {
    if (posting.skip) continue;
    for (const EntryRecord& e : posting.entries) {
      const std::optional<Money> next = AddMoney(sum, GetAmount(e));
      if (!next) return false;
      sum = *next;
    }
  }
  *total = sum;
  return true;
}

void PostOccurrences(Program& p, ScheduleBook& book, const std::vector<Posting>& postings) {
  if (!book.errors.empty()) throw FileError(kScheduleFile, book.errors.front());
  ScheduleState& state = book.state;

  // The year files the postings reach, as they are now.
  struct Year {
    std::vector<EntryRecord> entries;
    bool exists = false;
    std::vector<const Posting*> postings;
  };
  std::map<int, Year> years;
  for (const Posting& posting : postings) {
    if (posting.skip || posting.entries.empty()) continue;
    const int year = posting.occurrence.date.year;
    auto [it, made] = years.try_emplace(year);
    if (made) {
      std::string bytes;
      it->second.exists = ReadFileIfExists(p.data_dir, YearDataName(year), &bytes);
      it->second.entries = EntryRecordsOf(bytes);
    }
    it->second.postings.push_back(&posting);
  }
  for (auto& [year, y] : years) {
    size_t added = 0;
    for (const Posting* posting : y.postings) added += posting->entries.size();
    if (y.entries.size() + added > static_cast<size_t>(kMaxRecords))
      throw FileError(YearDataName(year), "the year would hold more than " + std::to_string(kMaxRecords) +
                                              " entries; nothing was posted");
  }

  // First the state: skips for good, postings pending with the count of
  // their entry that their year file will hold once it is written.
  std::vector<std::string> written;  // the occurrences to note as posted at the end
  for (const Posting& posting : postings) {
    const Schedule& s = book.schedules[posting.occurrence.schedule];
    const std::string name = OccurrenceName(s.key, posting.occurrence.date);
    OccurrenceState o;
    if (posting.skip || posting.entries.empty()) {
      o.kind = StateKind::kSkipped;  // a macro without entries posts nothing and is done
    } else {
      const int year = posting.occurrence.date.year;
      const Year& y = years[year];
      o.kind = StateKind::kPending;
      o.file = YearDataName(year);
      o.record = std::string(RecordBytes(posting.entries.front()));
      auto same = [&](const EntryRecord& e) { return RecordBytes(e) == o.record; };
      long count = std::count_if(y.entries.begin(), y.entries.end(), same);
      for (const Posting* other : y.postings) count += std::count_if(other->entries.begin(), other->entries.end(), same);
      o.number = count;
      written.push_back(name);
    }
    state.occurrences[name] = o;
  }
  WriteState(p, state);

  // Then each year file in one replace, a new year with its categories first.
  std::map<std::string, long> events;  // year file -> the history event of its write
  for (auto& [year, y] : years) {
    const std::string file = YearDataName(year);
    if (!y.exists && !FileExists(p.data_dir, YearCategoryName(year))) {
      std::vector<CategoryRecord> categories;
      int from = 0;
      if (!CategoriesOfNearestEarlierYear(p.data_dir, year, &categories, &from)) {
        // A year before every year with categories takes the nearest later one's.
        for (int later : YearsWithFiles(p.data_dir)) {
          std::string bytes;
          if (later > year && ReadFileIfExists(p.data_dir, YearCategoryName(later), &bytes) &&
              !(categories = CategoryRecordsOf(bytes)).empty())
            break;
        }
      }
      if (!categories.empty()) ReplaceKeepingHistory(p, kOrderTemp, YearCategoryName(year), FileBytes(categories));
    }
    std::vector<SortKey> keys = SortKeysOf(y.entries);
    for (const Posting* posting : y.postings)
      for (const EntryRecord& e : posting->entries) InsertIntoOrder(y.entries, e, &keys);
    const long before = y.exists ? NewestEvent(p.data_dir) : 0;
    ReplaceKeepingHistory(p, kOrderTemp, file, FileBytes(y.entries));
    events[file] = y.exists ? NewestChange(p.data_dir, HistoryName(file), before) : 0;
  }

  // Last the state again: the pending occurrences are posted, and what undo
  // can no longer reach is folded away.
  for (const std::string& name : written) {
    OccurrenceState& o = state.occurrences[name];
    o.kind = StateKind::kPosted;
    o.number = events[o.file];
    o.record.clear();
    ParseIsoDate(name.substr(name.size() - 10), &o.last);
  }
  CompactScheduleState(book.schedules, &state, book.today, UndoableEvents(p.data_dir));
  WriteState(p, state);
  ResolveScheduleState(p.data_dir, &state);
}
