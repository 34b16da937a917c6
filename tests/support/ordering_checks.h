// Fixtures shared by the ordering tests: entries with a given date and code,
// the re-sort as the record-by-record passes do it, and random hostile files.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "support/screen_checks.h"


inline EntryRecord Entry(const std::string& date, const std::string& code, const std::string& note) {
  return MakeEntry(date, code, -10000, note);
}

inline std::vector<std::string> Notes(const std::vector<EntryRecord>& entries) {
  std::vector<std::string> notes;
  for (const EntryRecord& e : entries) notes.push_back(TrimRight(FieldText(e.note)));
  return notes;
}

inline std::vector<std::string> Codes(const std::vector<CategoryRecord>& categories) {
  std::vector<std::string> codes;
  for (const CategoryRecord& c : categories) codes.push_back(FieldText(c.code));
  return codes;
}

/// The re-sort as the record-by-record algorithm does it: every pass runs over
/// all neighbouring pairs and exchanges them when the first key is smaller.
inline std::vector<EntryRecord> LiteralPasses(std::vector<EntryRecord> v, long passes,
                                       long* exchanging = nullptr) {
  const long n = static_cast<long>(v.size());
  long last_exchanging = 0;
  for (long pass = 1; pass <= passes && pass <= n; ++pass) {
    bool exchanged = false;
    for (long j = 0; j + 1 < n; ++j) {
      double a = SortKeyOf(v[j]);
      double b = SortKeyOf(v[j + 1]);
      if (a < b) {
        std::swap(v[j], v[j + 1]);
        exchanged = true;
      }
    }
    if (exchanged) last_exchanging = pass;
  }
  if (exchanging) *exchanging = last_exchanging;
  return v;
}

/// A file with many equal keys, lower-case and odd codes and a few hostile dates.
inline std::vector<EntryRecord> RandomFile(std::mt19937& rng, int max_entries) {
  static const char* dates[] = {"01-05-96", "01-05-96", "12-31-95", "03-15-96",
                                "03-15-96", "1 -05-96", "ab-cd-ef", "07-04-96"};
  static const char* codes[] = {"FD", "FD", "AB", "ZZ", "fd", "Ab", "\x05" "A", "\xE9" "X"};
  std::uniform_int_distribution<int> size(0, max_entries), pick(0, 7);
  std::vector<EntryRecord> v;
  int n = size(rng);
  for (int i = 0; i < n; ++i) v.push_back(Entry(dates[pick(rng)], codes[pick(rng)], std::to_string(i)));
  return v;
}

/// The year data file holds whole records only and no temporary file is left.
inline void ExpectWholeFile(const TestProgram& t, size_t records) {
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile).size(), records * sizeof(EntryRecord));
  EXPECT_FALSE(t.Exists(kOrderTemp));
}
