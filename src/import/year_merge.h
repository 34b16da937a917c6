// The import's merge: the rows of a statement into the entries of one year,
// each new row at its ordered place and rows the year already holds skipped.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

/// What the rows of one year make of that year's entries.
struct YearMerge {
  std::vector<EntryRecord> entries;  // the new content of the year file
  std::vector<EntryRecord> added;    // the rows that are new, in statement order
  long duplicates = 0;               // rows taken as an entry already there
};

/// A row equal to an entry of the year (date, code, amount and note) is that
/// entry, each entry standing for one row only, so that two genuine equal
/// payments stay two; every other row is inserted at its ordered place, in
/// statement order, as a new entry typed on the screen would be.
/// The rows are taken by value, so that a caller done with them hands them
/// over and the added ones are kept in their place.
YearMerge MergeIntoYear(const std::vector<EntryRecord>& existing, std::vector<EntryRecord> rows);

/// The same but for the new content, which is left empty: which rows are
/// new and how many are there already, for a dry run.
YearMerge FindNewRows(const std::vector<EntryRecord>& existing, std::vector<EntryRecord> rows);

/// The year's new content: the existing entries with the added ones
/// (FindNewRows) at their ordered places. The added ones are taken by
/// value: rows oldest first into an empty year are turned round where they
/// stand, so that a caller done with them costs no copy.
std::vector<EntryRecord> MergedYearEntries(const std::vector<EntryRecord>& existing, std::vector<EntryRecord> added);
