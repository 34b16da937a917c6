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
  size_t gap;
  SortKey key;
  size_t index;  // in statement order
};

// Inserting one by one puts each new entry before the first entry, old or
// new, whose key is not greater. Every old entry before that place has a
// greater key, and so has every new entry placed before it, so each new
// entry lands before the first old entry not greater than it (its gap).
// Within a gap the new entries stand by key, greatest first, and of equal
// keys the later one first. The gaps follow from the running minimum of the
// old keys, which never grows, so that a binary search finds each one; the
// year itself need not be in order.
// least holds the running minimum of the old keys, added_keys the key of
// each new entry.
std::vector<EntryRecord> MergeInOrder(const std::vector<EntryRecord>& entries, const std::vector<SortKey>& least,
                                      const std::vector<EntryRecord>& added, const std::vector<SortKey>& added_keys) {
  std::vector<Placed> placed(added.size());
  for (size_t i = 0; i < added.size(); ++i) {
    const SortKey key = added_keys[i];
    const auto at = std::partition_point(least.begin(), least.end(), [&](SortKey m) { return m > key; });
    placed[i] = {static_cast<size_t>(at - least.begin()), key, i};
  }
  const auto before = [](const Placed& a, const Placed& b) {
    if (a.gap != b.gap) return a.gap < b.gap;
    if (a.key != b.key) return a.key > b.key;
    return a.index > b.index;
  };
  // Rows oldest first, as banks send them, stand in the reverse of that
  // order already: turned round, they need no sort.
  if (std::is_sorted(placed.rbegin(), placed.rend(), before))
    std::reverse(placed.begin(), placed.end());
  else
    std::sort(placed.begin(), placed.end(), before);
  std::vector<EntryRecord> merged;
  merged.reserve(entries.size() + added.size());
  size_t next = 0;
  for (const Placed& p : placed) {
    merged.insert(merged.end(), entries.begin() + static_cast<long>(next), entries.begin() + static_cast<long>(p.gap));
    next = p.gap;
    merged.push_back(added[p.index]);
  }
  merged.insert(merged.end(), entries.begin() + static_cast<long>(next), entries.end());
  return merged;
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
  // The keys, each worked out once: the running minimum of the old ones and
  // those of the new entries.
  bool unordered = false;
  std::vector<SortKey> least(existing.size());
  for (size_t i = 0; i < existing.size(); ++i) {
    const SortKey key = SortKeyOf(existing[i]);
    unordered = unordered || std::isnan(key);
    least[i] = i > 0 ? std::min(key, least[i - 1]) : key;
  }
  std::vector<SortKey> added_keys(m.added.size());
  for (size_t i = 0; i < m.added.size(); ++i) {
    added_keys[i] = SortKeyOf(m.added[i]);
    unordered = unordered || std::isnan(added_keys[i]);
  }
  if (unordered) {
    // A key that compares with nothing: only the insert one by one knows
    // where it goes.
    m.entries = existing;
    std::vector<SortKey> keys = SortKeysOf(m.entries);
    for (const EntryRecord& e : m.added) InsertIntoOrder(m.entries, e, &keys);
  } else {
    m.entries = MergeInOrder(existing, least, m.added, added_keys);
  }
  return m;
}
