// The history describes each change from the records between what its two
// versions share, rebuilt in pieces from the patches: the description is
// the one the whole versions give, for every kind of change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/history/history_diff.h"
#include "data/year_files.h"
#include "support/test_program.h"

namespace {

// Every record differs from the others in amount and text, so equal records occur only where a
// test makes them. The days run from 01 to 28 and start again: i = 8 gives 03-09, i = 9 gives
// 03-10 and i = 28 gives 03-01.
std::vector<EntryRecord> Year(int n) {
  std::vector<EntryRecord> year;
  for (int i = 0; i < n; ++i)
    year.push_back(MakeEntry("03-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "-96",
                             i % 3 ? "FD" : "RE", -100 * (i + 1), "entry " + std::to_string(i)));
  return year;
}

// Joins the summary and the lines so that one comparison covers both and a failure prints the
// whole description.
std::string Described(const ChangeDescription& d) {
  std::string text = d.summary;
  for (const std::string& line : d.lines) text += "\n" + line;
  return text;
}

}  // namespace

TEST(HistoryDescribe, TheRecordsBetweenTheSharedEndsDescribeEveryChangeAsTheWholeVersionsDo) {
  TestProgram t;
  std::vector<EntryRecord> year = Year(60);
  t.WriteEntries(t.p.YearDataFile, year);
  t.WriteCategories(t.p.YearCategoryFile, {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent")});
  // Captures the vector by reference, so each call writes the year as it stands at that moment.
  auto save = [&] { SaveEntries(t.p, t.p.YearDataFile, year); };
  year.insert(year.begin() + 30, MakeEntry("03-15-96", "FD", -7, "inserted"));
  save();
  // With the first record gone the versions share only their end; the edit of the last record
  // below leaves them only their start.
  year.erase(year.begin());
  save();
  year.back() = MakeEntry("03-28-96", "RE", -9, "edited last");
  save();
  // Two edits far apart: the unchanged records 11 to 39 lie between the shared ends and must not
  // be described as changed.
  year[10] = MakeEntry("03-11-96", "FD", -1, "edited");
  year[40] = MakeEntry("03-13-96", "RE", -2, "edited too");
  save();
  std::reverse(year.begin() + 5, year.begin() + 15);  // re-sorted
  save();
  year.insert(year.begin() + 20, year[21]);  // a duplicate beside its twin
  save();
  SaveEntries(t.p, t.p.YearDataFile, year);  // no difference: nothing kept
  // A file cut inside its last record, then whole again.
  ReplaceKeepingHistory(t.p, "temp.$$$", t.p.YearDataFile, FileBytes(year).substr(0, 58 * 20 + 40));
  // The cut file held 20 whole records and 40 bytes of the next, 1200 bytes in all. Going from it
  // to 25 records makes the partial record the old side of a change, after it was the new side.
  year.resize(25);
  save();
  SaveCategories(t.p, t.p.YearCategoryFile, {MakeCategory("FD", "Groceries"), MakeCategory("RN", "Rent")});
  // The category change now lies between two changes of the year file, so the version after the
  // earlier one has to be found by file and not simply in the next event.
  year.clear();
  save();

  std::vector<HistoryEvent> events;
  std::string err;
  ASSERT_TRUE(ReadHistory(t.dir.path, &events, &err)) << err;
  // Ten changes were kept: six saves, the cut, the save after it, the categories and the emptied
  // year. The save without a difference adds none.
  ASSERT_GE(events.size(), 10u);
  VersionCache cache;  // newest first, as the listing reads them
  // The test comes before the decrement, so the unsigned index runs from the last event down to 0
  // without wrapping inside the loop.
  for (size_t i = events.size(); i-- > 0;) {
    const HistoryEvent& e = events[i];
    std::string before, after, cut_before, cut_after;
    ASSERT_TRUE(ReadVersion(t.dir.path, e, &before, &err)) << err;
    ASSERT_TRUE(ReadVersionAfter(t.dir.path, events, i, &after, &err)) << err;
    ASSERT_TRUE(ReadChangedRecords(t.dir.path, events, i, &cut_before, &cut_after, &err, &cache)) << err;
    EXPECT_EQ(Described(DescribeChange(e.file, cut_before, cut_after)), Described(DescribeChange(e.file, before, after)))
        << "#" << e.number << " " << e.file;
    if (e.file == "1996BKL.DAT" && before.size() % 58 == 0 && after.size() % 58 == 0 && before != after &&
        !after.empty()) {  // each change here leaves a shared end
      // Without this check, handing back the whole versions would pass the comparison above too.
      EXPECT_LT(cut_before.size() + cut_after.size(), before.size() + after.size()) << "#" << e.number;
    }
  }
}

TEST(HistoryDescribe, AVersionThatCannotBeRebuiltIsNamedAsReadVersionNamesIt) {
  TestProgram t;
  std::vector<EntryRecord> year = Year(10);
  t.WriteEntries(t.p.YearDataFile, year);
  for (int k = 0; k < 3; ++k) {
    year[static_cast<size_t>(k)] = MakeEntry("03-01-96", "FD", -k - 1, "change");
    SaveEntries(t.p, t.p.YearDataFile, year);  // #1..#3, #1 and #2 patches against the next
  }
  std::vector<HistoryEvent> events;
  std::string err;
  ASSERT_TRUE(ReadHistory(t.dir.path, &events, &err)) << err;
  ASSERT_EQ(events.size(), 3u);
  std::string bytes = t.ReadBytes(std::string(kHistoryFolder) + "/2." + events[1].file + ".patch");
  ASSERT_GT(bytes.size(), 70u);
  bytes[bytes.size() - 5] ^= 0x55;  // inside the frame
  t.WriteBytes(std::string(kHistoryFolder) + "/2." + events[1].file + ".patch", bytes);

  std::string before, after, whole, whole_err;
  // The patch of #2 is damaged itself; #1 is a patch against the version of #2, so it cannot be
  // rebuilt either. Both must give the same error text by either way of reading.
  for (size_t i : {size_t{1}, size_t{0}}) {
    ASSERT_FALSE(ReadVersion(t.dir.path, events[i], &whole, &whole_err));
    EXPECT_FALSE(ReadChangedRecords(t.dir.path, events, i, &before, &after, &err));
    EXPECT_EQ(err, whole_err);
  }
  // #3 is the newest change and needs neither of the older patches, so it can still be read.
  EXPECT_TRUE(ReadChangedRecords(t.dir.path, events, 2, &before, &after, &err)) << err;
}
