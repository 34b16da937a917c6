#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records.h"

TEST(Records, FileBytesAndRecordsAreEachOthersInverse) {
  const std::vector<EntryRecord> entries = {MakeEntry("03-12-96", "RE", -123400, "Rent"),
                                            MakeEntry("02-01-96", "SA", 15000000, "Salary")};
  const std::string bytes = FileBytes(entries);
  ASSERT_EQ(bytes.size(), 2u * kEntryLength);
  // An expense of 12.34 is stored as f8 1d fe ff ff ff ff ff at offset 10.
  EXPECT_EQ(bytes.substr(0, 18), std::string("03-12-96RE\xf8\x1d\xfe\xff\xff\xff\xff\xff", 18));
  EXPECT_EQ(RecordBytes(entries[1]), bytes.substr(kEntryLength));
  EXPECT_EQ(FileBytes(EntryRecordsOf(bytes)), bytes);

  const std::vector<CategoryRecord> categories = {MakeCategory("FD", "Food")};
  EXPECT_EQ(FileBytes(categories), "FDFood            ");
  EXPECT_EQ(RecordBytes(categories[0]), FileBytes(categories));
  EXPECT_EQ(FileBytes(CategoryRecordsOf(FileBytes(categories))), FileBytes(categories));
  EXPECT_EQ(FileBytes(std::vector<EntryRecord>{}), "");
}

TEST(Records, BytesAreCountedToTheNearestRecordAndAShortLastOneIsZeroPadded) {
  const std::string one = FileBytes(std::vector<CategoryRecord>{MakeCategory("FD", "Food")});
  struct Case {
    size_t length;  // of the first bytes of two records
    size_t records;
  };
  // 18-byte records: 9 bytes are half a record and round to the even count 0;
  // 27 bytes are one and a half and round to 2.
  for (Case c : {Case{0, 0}, Case{8, 0}, Case{9, 0}, Case{10, 1}, Case{18, 1}, Case{26, 1}, Case{27, 2},
                 Case{36, 2}}) {
    const std::string bytes = (one + one).substr(0, c.length);
    const std::vector<CategoryRecord> records = CategoryRecordsOf(bytes);
    ASSERT_EQ(records.size(), c.records) << c.length;
    const std::string back = FileBytes(records);
    // What the file holds comes back; what it lacks reads as zero bytes.
    EXPECT_EQ(back.substr(0, std::min(back.size(), bytes.size())), bytes.substr(0, back.size())) << c.length;
    for (size_t i = bytes.size(); i < back.size(); ++i) EXPECT_EQ(back[i], '\0') << c.length << " at " << i;
  }
  EXPECT_EQ(EntryRecordsOf(std::string(29, 'x')).size(), 0u);  // half of 58: to the even 0
  EXPECT_EQ(EntryRecordsOf(std::string(30, 'x')).size(), 1u);
}
