// Entry ordering: the SortKey of an entry, the ordered insert into a year in
// memory, the order after a number of re-sort passes and the count of passes
// that change anything, and the sort of the year category file by
// upper-cased code. Nothing here draws or reads a key: the notices, the pass
// line and Esc belong to the screens that call it (entries/ordering_screens).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/program.h"

using SortKey = double;

/// The key of the entry in EntryBuffer: YY, MM, DD of the date and the
/// decimal character codes of the two code characters, read as one number.
void MakeSortKey(Program& p, SortKey& key);

/// The key of any entry (what MakeSortKey computes for EntryBuffer).
SortKey SortKeyOf(const EntryRecord& e);

/// Sorts the year category file by upper-cased code; equal codes keep their
/// order. Draws nothing. Afterwards CategoryBuffer holds the file's last
/// record, when it has two or more.
void SortCategories(Program& p);

/// The same order for categories in memory.
void SortCategoryRecords(std::vector<CategoryRecord>& categories);

/// The order after `passes` bubble passes that exchange neighbours only when
/// the first key is less than the second (what the re-sort's passes do).
void ApplyResortPasses(std::vector<EntryRecord>& entries, long passes);

/// How many of those passes exchange anything: every later pass leaves the
/// order as it is (0 for a file already in order).
long ResortPassesThatExchange(const std::vector<EntryRecord>& entries);

/// The keys of entries, in file order.
std::vector<SortKey> SortKeysOf(const std::vector<EntryRecord>& entries);

/// Inserts entry before the first of entries whose key is not greater (the
/// record-by-record search and move-down) and returns its place. keys, when
/// given, are the keys of entries in step with them, and are kept so.
size_t InsertIntoOrder(std::vector<EntryRecord>& entries, const EntryRecord& entry,
                       std::vector<SortKey>* keys = nullptr);

struct KeyedIndex {
  SortKey key;
  uint32_t index;  // position in the file before the passes
};

/// What a re-sort of a year needs to know before its first pass: the keys in
/// file order, the final order, and how many passes exchange anything.
struct ResortPlan {
  std::vector<KeyedIndex> keyed;
  std::vector<KeyedIndex> sorted;
  long exchanging = 0;
};
ResortPlan PlanResort(const std::vector<EntryRecord>& entries);

/// entries (those the plan was made of) in the order after `passes` passes.
std::vector<EntryRecord> OrderAfterPasses(const ResortPlan& plan, const std::vector<EntryRecord>& entries,
                                          long passes);
