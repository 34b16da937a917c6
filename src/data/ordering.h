// Entry ordering: the SortKey of an entry, the insertion of a new entry at
// its place, the re-sort of the year data file in passes that Esc can stop,
// and the sort of the year category file by upper-cased code. The year file
// is worked on in memory and replaced in one step.
#pragma once

#include <vector>

#include "data/program.h"

using SortKey = double;

/// The key of the entry in EntryBuffer: YY, MM, DD of the date and the
/// decimal character codes of the two code characters, read as one number.
void MakeSortKey(Program& p, SortKey& key);

/// The key of any entry (what MakeSortKey computes for EntryBuffer).
SortKey SortKeyOf(const EntryRecord& e);

/// Writes the entry in EntryBuffer into the year data file before the first
/// entry whose key is not greater. Returns false (and shows a message box,
/// waiting for a key) when the file is full and the entry was not written.
bool InsertInOrder(Program& p);

/// Re-sorts the year data file in passes, showing the pass number; Esc
/// between passes stops with the order reached so far.
void ResortEntries(Program& p);

/// Sorts the year category file by upper-cased code; equal codes keep their
/// order. Draws nothing.
void SortCategories(Program& p);

/// The order after `passes` bubble passes that exchange neighbours only when
/// the first key is less than the second (what the re-sort's passes do).
void ApplyResortPasses(std::vector<EntryRecord>& entries, long passes);

/// How many of those passes exchange anything: every later pass leaves the
/// order as it is (0 for a file already in order).
long ResortPassesThatExchange(const std::vector<EntryRecord>& entries);
