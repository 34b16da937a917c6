// Rows against a year's entries: equal records found by a sorted copy, new
// ones inserted in order.
#include "import/year_merge.h"

#include <algorithm>
#include <cstring>

#include "data/ordering.h"

namespace {

bool SameRecord(const EntryRecord& a, const EntryRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool RecordBefore(const EntryRecord& a, const EntryRecord& b) { return std::memcmp(&a, &b, sizeof a) < 0; }

// Inserts each of added at its ordered place in entries, in turn.
void InsertEntries(std::vector<EntryRecord>& entries, const std::vector<EntryRecord>& added) {
  std::vector<SortKey> keys = SortKeysOf(entries);
  for (const EntryRecord& e : added) InsertIntoOrder(entries, e, &keys);
}

}  // namespace

YearMerge MergeIntoYear(const std::vector<EntryRecord>& existing, const std::vector<EntryRecord>& rows) {
  YearMerge m;
  // Equal entries stand together in sorted, each run counting what it has
  // already stood for.
  std::vector<EntryRecord> sorted = existing;
  std::stable_sort(sorted.begin(), sorted.end(), RecordBefore);
  std::vector<size_t> used(sorted.size(), 0);
  for (const EntryRecord& e : rows) {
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
    m.added.push_back(e);
  }
  m.entries = existing;
  InsertEntries(m.entries, m.added);
  return m;
}
