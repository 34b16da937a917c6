// The merge of a statement's new rows into a year against the insert one row
// at a time that it replaces: the same entries in the same order, byte for
// byte, on statements full of equal keys, in either order, into years in
// order and out of it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/ordering.h"
#include "data/year_read.h"
#include "import/year_merge.h"
#include "platform/ascii_case.h"

namespace {

// The merge as it was: every new row inserted in turn at its ordered place.
std::vector<EntryRecord> InsertOneByOne(std::vector<EntryRecord> entries, const std::vector<EntryRecord>& added) {
  std::vector<SortKey> keys = SortKeysOf(entries);
  for (const EntryRecord& e : added) InsertIntoOrder(entries, e, &keys);
  return entries;
}

// An entry of few days and codes, so that keys tie often; the note tells
// equal keys apart.
EntryRecord RandomEntry(std::mt19937& random, int serial) {
  static const char* const kCodes[] = {"FD", "MI", "PY", "fd"};
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-96", static_cast<int>(random() % 3 + 1),
                static_cast<int>(random() % 4 + 1));
  return MakeEntry(date, kCodes[random() % 4], static_cast<Money>(random() % 5) * kMoneyUnit,
                   "row " + std::to_string(serial % 7));
}

void ExpectSameRecords(const std::vector<EntryRecord>& got, const std::vector<EntryRecord>& expected,
                       const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(std::memcmp(&got[i], &expected[i], sizeof(EntryRecord)), 0) << what << ", entry " << i;
}

TEST(YearMerge, TheMergeGivesTheOrderOfTheInsertOneRowAtATime) {
  std::mt19937 random(20261225);
  for (int round = 0; round < 300; ++round) {
    std::vector<EntryRecord> existing, rows;
    const int old_count = static_cast<int>(random() % 40), new_count = static_cast<int>(random() % 60);
    for (int i = 0; i < old_count; ++i) existing.push_back(RandomEntry(random, i));
    // Most years are in order (as the screen keeps them); some are not.
    if (round % 4 != 0) existing = InsertOneByOne({}, existing);
    for (int i = 0; i < new_count; ++i) rows.push_back(RandomEntry(random, i + 3));
    // Statements come oldest first or newest first, or as they fall.
    const std::vector<EntryRecord> by_key = InsertOneByOne({}, rows);
    if (round % 3 == 1) rows.assign(by_key.rbegin(), by_key.rend());
    if (round % 3 == 2) rows = by_key;

    const YearMerge m = MergeIntoYear(existing, rows);
    const std::string what = "round " + std::to_string(round);
    ExpectSameRecords(m.entries, InsertOneByOne(existing, m.added), what);
    EXPECT_EQ(m.added.size() + static_cast<size_t>(m.duplicates), rows.size()) << what;
    ExpectSameRecords(MergedYearEntries(existing, m.added), m.entries, what);
    // The same rows into an empty year, as a first import of it.
    const YearMerge first = MergeIntoYear({}, rows);
    ExpectSameRecords(first.entries, InsertOneByOne({}, rows), what + " into an empty year");
    ExpectSameRecords(MergedYearEntries({}, rows), first.entries, what + " into an empty year");
  }
}

TEST(YearMerge, OfEqualKeysTheLaterRowStandsFirstAndNewBeforeOld) {
  const EntryRecord old_entry = MakeEntry("03-05-96", "FD", -kMoneyUnit, "old");
  const EntryRecord first = MakeEntry("03-05-96", "FD", -2 * kMoneyUnit, "first");
  const EntryRecord second = MakeEntry("03-05-96", "FD", -3 * kMoneyUnit, "second");
  const EntryRecord later_day = MakeEntry("03-06-96", "FD", -kMoneyUnit, "later day");
  const YearMerge m = MergeIntoYear({old_entry}, {first, later_day, second});
  std::vector<std::string> notes;
  for (const EntryRecord& e : m.entries) notes.push_back(Trim(FieldText(e.note)));
  EXPECT_EQ(notes, (std::vector<std::string>{"later day", "second", "first", "old"}));
}

TEST(YearMerge, AnEntryOfNoRealDayGoesWhereTheInsertOneByOnePutsItInTheBytesToo) {
  const std::vector<EntryRecord> existing = {MakeEntry("03-05-96", "FD", -kMoneyUnit, "old"),
                                             MakeEntry("13-45-96", "FD", -kMoneyUnit, "no date")};
  const std::vector<EntryRecord> added = {MakeEntry("03-06-96", "FD", -kMoneyUnit, "new"),
                                          MakeEntry("02-01-96", "MI", kMoneyUnit, "older")};
  const YearMerge m = MergeIntoYear(existing, added);
  ExpectSameRecords(m.entries, InsertOneByOne(existing, added), "merge");
  ExpectSameRecords(MergedYearEntries(existing, added), InsertOneByOne(existing, added), "the year's new content");
}

}  // namespace
