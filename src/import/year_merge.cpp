// Rows against a year's entries: equal records found by a sorted copy; the
// new ones sorted by key and merged with the year in one pass, to the same
// order that inserting them one by one (InsertIntoOrder) gives.
#include "import/year_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/ordering.h"

namespace {

bool SameRecord(const EntryRecord& a, const EntryRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool RecordBefore(const EntryRecord& a, const EntryRecord& b) { return std::memcmp(&a, &b, sizeof a) < 0; }

// A new entry and the place it goes to: before entries[gap], the first entry
// of the year whose key is not greater than its own.
struct Placed {
  SortKey key;
  uint32_t gap;
  uint32_t index;  // in statement order
};

// Inserting one by one puts each new entry before the first entry, old or
// new, whose key is not greater. Every old entry before that place has a
// greater key, and so has every new entry placed before it, so each new
// entry lands before the first old entry not greater than it (its gap).
// Within a gap the new entries stand by key, greatest first, and of equal
// keys the later one first. The gaps follow from the running minimum of the
// old keys, which never grows, so that a binary search finds each one; the
// year itself need not be in order. False, with nothing placed, when a key
// compares with nothing: only the insert one by one knows where that goes.
bool PlaceInOrder(const std::vector<EntryRecord>& entries, const std::vector<EntryRecord>& added,
                  std::vector<Placed>* placed, bool* reversed) {
  *reversed = false;
  if (entries.empty()) {
    // Rows oldest first (keys that never fall) into an empty year stand in
    // the reverse of their order, later ones of a key first: nothing to place.
    bool rising = true;
    SortKey before = 0;
    for (size_t i = 0; i < added.size(); ++i) {
      const SortKey key = SortKeyOf(added[i]);
      if (std::isnan(key)) return false;
      rising = rising && (i == 0 || key >= before);
      before = key;
    }
    if (rising) {
      *reversed = true;
      return true;
    }
  }
  std::vector<SortKey> least(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const SortKey key = SortKeyOf(entries[i]);
    if (std::isnan(key)) return false;
    least[i] = i > 0 ? std::min(key, least[i - 1]) : key;
  }
  placed->resize(added.size());
  for (size_t i = 0; i < added.size(); ++i) {
    const SortKey key = SortKeyOf(added[i]);
    if (std::isnan(key)) return false;
    const auto at = std::partition_point(least.begin(), least.end(), [&](SortKey m) { return m > key; });
    (*placed)[i] = {key, static_cast<uint32_t>(at - least.begin()), static_cast<uint32_t>(i)};
  }
  const auto before = [](const Placed& a, const Placed& b) {
    if (a.gap != b.gap) return a.gap < b.gap;
    if (a.key != b.key) return a.key > b.key;
    return a.index > b.index;
  };
  // Rows oldest first, as banks send them, stand in the reverse of that
  // order already: turned round, they need no sort.
  if (std::is_sorted(placed->rbegin(), placed->rend(), before))
    std::reverse(placed->begin(), placed->end());
  else
    std::sort(placed->begin(), placed->end(), before);
  return true;
}

// The year's new content: runs of old entries and the new ones between
// them, in the order placed, each handed to put(first, count).
template <typename Put>
void PutInOrder(const std::vector<EntryRecord>& entries, const std::vector<EntryRecord>& added,
                const std::vector<Placed>& placed, Put put) {
  size_t next = 0;
  for (const Placed& p : placed) {
    put(entries.data() + next, p.gap - next);
    next = p.gap;
    put(&added[p.index], 1);
  }
  put(entries.data() + next, entries.size() - next);
}

std::vector<EntryRecord> InsertEachInOrder(const std::vector<EntryRecord>& existing,
                                           const std::vector<EntryRecord>& added) {
  std::vector<EntryRecord> entries = existing;
  std::vector<SortKey> keys = SortKeysOf(entries);
  for (const EntryRecord& e : added) InsertIntoOrder(entries, e, &keys);
  return entries;
}

}  // namespace

YearMerge FindNewRows(const std::vector<EntryRecord>& existing, std::vector<EntryRecord> rows) {
  YearMerge m;
  // Equal entries stand together in sorted, each run counting what it has
  // already stood for.
  std::vector<EntryRecord> sorted = existing;
  std::stable_sort(sorted.begin(), sorted.end(), RecordBefore);
  std::vector<size_t> used(sorted.size(), 0);
  // The new rows are moved up over the duplicates, in their order.
  size_t kept = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const EntryRecord& e = rows[i];
    const auto run = std::lower_bound(sorted.begin(), sorted.end(), e, RecordBefore);
    const auto first = static_cast<size_t>(run - sorted.begin());
    if (run != sorted.end() && SameRecord(*run, e)) {
      const auto end = std::upper_bound(run, sorted.end(), e, RecordBefore);
      if (used[first] < static_cast<size_t>(end - run)) {
        ++used[first];
        ++m.duplicates;
        continue;
      }
    }
    if (kept != i) rows[kept] = e;
    ++kept;
  }
  rows.resize(kept);
  m.added = std::move(rows);
  return m;
}

YearMerge MergeIntoYear(const std::vector<EntryRecord>& existing, std::vector<EntryRecord> rows) {
  YearMerge m = FindNewRows(existing, std::move(rows));
  m.entries = MergedYearEntries(existing, m.added);
  return m;
}

std::vector<EntryRecord> MergedYearEntries(const std::vector<EntryRecord>& existing, std::vector<EntryRecord> added) {
  std::vector<Placed> placed;
  bool reversed = false;
  if (!PlaceInOrder(existing, added, &placed, &reversed)) return InsertEachInOrder(existing, added);
  if (reversed) {  // the rows alone, turned round where they stand
    std::reverse(added.begin(), added.end());
    return added;
  }
  std::vector<EntryRecord> entries;
  entries.reserve(existing.size() + added.size());
  PutInOrder(existing, added, placed,
             [&](const EntryRecord* first, size_t count) { entries.insert(entries.end(), first, first + count); });
  return entries;
}
