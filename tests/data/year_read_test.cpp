/*
 * Tests reading a year's entries in chunks instead of whole. ReadEntryChunks fills the caller's
 * buffer with at most kEntryChunkRecords records and hands them to a callback; the tests gather
 * the chunks and compare them with what EntryRecordsOf makes of the same bytes. ReadYearCategories
 * is checked for reading the categories while leaving the entries on disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/year_read.h"
#include "platform/files.h"
#include "support/test_program.h"

namespace {

// The bytes of n entries, each different, and the records that the whole
// file makes of them.
std::string EntryBytes(size_t n) {
  std::vector<EntryRecord> entries;
  for (size_t i = 0; i < n; ++i)
    entries.push_back(MakeEntry("03-15-96", "FD", static_cast<Money>(i) * kMoneyUnit, "entry " + std::to_string(i)));
  return FileBytes(entries);
}

TEST(EntryChunks, GiveTheRecordsOfTheWholeFileThroughOneBufferOfAChunk) {
  const size_t chunk = kEntryChunkRecords, record = sizeof(EntryRecord);
  const struct {
    const char* name;
    size_t bytes;
  } cases[] = {
      {"empty", 0},
      {"one record", record},
      {"a chunk exactly", chunk * record},
      {"a chunk and a record", (chunk + 1) * record},
      {"three chunks and a little", 3 * chunk * record + 7 * record},
      // A short last record counts when the length rounds to it, halves
      // going to the even count, as the whole-file reading counts it.
      {"28 bytes over: left out", 2 * record + 28},
      {"29 bytes over an even count: left out", 2 * record + 29},
      {"29 bytes over an odd count: counted", 3 * record + 29},
      {"30 bytes over: counted, zero-padded", 2 * record + 30},
      {"30 bytes over a chunk: counted", chunk * record + 30},
      {"a lone short record", 40},
  };
  TestProgram t;
  std::vector<EntryRecord> buffer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds one record more than fits in the length, then cuts the bytes to size, so a short last
    // record is the true beginning of an entry.
    const std::string bytes = EntryBytes(c.bytes / record + 1).substr(0, c.bytes);
    t.WriteBytes("1996BKL.DAT", bytes);
    std::vector<EntryRecord> got;
    size_t read = 0, calls = 0;
    ASSERT_TRUE(ReadEntryChunks(t.dir.path, "1996BKL.DAT", &buffer, [&](EntryChunk records) {
      ++calls;
      EXPECT_LE(records.size(), chunk);
      // The chunk is a view of the shared buffer, whose contents change with the next chunk, so
      // the callback has to copy what it wants to keep.
      EXPECT_EQ(records.data(), buffer.data());
      got.insert(got.end(), records.begin(), records.end());
    }, &read));
    // The byte count takes in trailing bytes that were too few to count as a record.
    EXPECT_EQ(read, c.bytes);
    EXPECT_EQ(FileBytes(got), FileBytes(EntryRecordsOf(bytes)));
    // The number of chunks rounded up: none for an empty file, two for a chunk and one record.
    EXPECT_EQ(calls, (got.size() + chunk - 1) / chunk);
    EXPECT_LE(buffer.capacity(), chunk);
  }
}

TEST(EntryChunks, AMissingFileIsFalseAndCreatesNothingAndADirectoryIsAnError) {
  TestProgram t;
  std::vector<EntryRecord> buffer;
  bool called = false;
  // A missing file is an ordinary result here, false with nothing created, unlike RecordCount,
  // which makes the file.
  EXPECT_FALSE(ReadEntryChunks(t.dir.path, "1996BKL.DAT", &buffer, [&](EntryChunk) { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_FALSE(t.Exists("1996BKL.DAT"));
  ASSERT_EQ(::mkdir((t.dir.path + "/1997BKL.DAT").c_str(), 0700), 0);
  EXPECT_THROW(ReadEntryChunks(t.dir.path, "1997BKL.DAT", &buffer, [](EntryChunk) {}), FileError);
}

TEST(EntryChunks, AYearsCategoriesAreReadAndItsEntriesLeftInTheirFile) {
  TestProgram t;
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  t.WriteBytes("1996BKL.DAT", EntryBytes(3));
  const YearData y = ReadYearCategories(t.p, "1996");
  // has_entries tells that the year has an entry file even though entries is left empty.
  EXPECT_TRUE(y.has_entries);
  EXPECT_TRUE(y.entries.empty());
  ASSERT_EQ(y.categories.size(), 1u);
  EXPECT_EQ(t.p.YearDataFile, "1996BKL.DAT");
  EXPECT_THROW(ReadYearCategories(t.p, "1997"), DataError);
}

}  // namespace
