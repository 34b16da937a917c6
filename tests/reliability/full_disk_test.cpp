// Writes on a real full disk (a tmpfs filled to the page): for every amount
// of free space from none to enough, a write that lengthens a file leaves it
// byte for byte as it was or does the whole work, and the operations that
// change both year files stop at a state where every entry's code is still a
// category, saying in their error what was done and what was not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "categories/category_maintenance.h"
#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "reliability/full_disk.h"
#include "reliability/whole_file_ops.h"

namespace {

constexpr long kMostPages = 64;  // more free pages than any operation here needs
const std::string kNoSpace = std::strerror(ENOSPC);

template <typename Record>
std::string Bytes(const std::vector<Record>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

/// The year files as the operations find them: private files, so that the
/// history keeps its versions as links and every write needs pages of its own.
void PutYear(FullDisk& disk, const std::vector<EntryRecord>& entries,
             const std::vector<CategoryRecord>& categories) {
  CreateFileWith(disk.data, kDataFile, Bytes(entries));
  CreateFileWith(disk.data, kCategoryFile, Bytes(categories));
}

std::string Contents(const FullDisk& disk, const std::string& name) {
  return FileExists(disk.data, name) ? ReadWholeFile(disk.data, name) : "(missing)";
}

/// Runs an operation on the data directory with its keys; the error's
/// reason when it stopped with a file error.
template <typename F>
std::optional<FileError> RunOn(FullDisk& disk, std::initializer_list<KeyCode> keys, F&& operation) {
  HeadlessProgram h(disk.data);
  for (KeyCode k : keys) h.console.keys.push_back(k);
  try {
    operation(h.p);
  } catch (const FileError& e) {
    return e;
  }
  return std::nullopt;
}

void ExpectNoTemporaryFiles(const FullDisk& disk) {
  for (const char* name : {kOrderTemp, kExtendTemp, kRemoveCategoryTemp, kRemoveEntriesTemp, "tempset.$$$"})
    EXPECT_FALSE(FileExists(disk.data, name)) << name;
}

}  // namespace

// The low-level writes that lengthen a file, on a disk without one free
// page: a record past the end that would land its first bytes in the last
// page (the torn "only 10 of 18 bytes"), a record that overlaps the end, an
// append, and a fresh file.
TEST(FullDisk, AWriteThatLengthensAFileLeavesItByteForByteAsItWas) {
  FullDisk disk;
  SKIP_UNLESS_MOUNTED(disk);
  std::string categories;
  for (int i = 0; i < 227; ++i) categories += "AB" + std::string(16, static_cast<char>('a' + i % 26));
  ASSERT_EQ(categories.size(), 4086u);  // ten bytes short of a full page
  CreateFileWith(disk.data, "1996CATS.DAT", categories);
  disk.LeaveFree(0);

  const std::string record = "ZZ" + std::string(16, 'z');
  EXPECT_THROW(WriteRecord(disk.data, "1996CATS.DAT", 18, 228, record.data()), FileError);
  EXPECT_EQ(Contents(disk, "1996CATS.DAT"), categories);
  const std::string wide(640, 'w');
  EXPECT_THROW(WriteRecord(disk.data, "1996CATS.DAT", 640, 7, wide.data()), FileError);  // 3840 on
  EXPECT_EQ(Contents(disk, "1996CATS.DAT"), categories);
  EXPECT_THROW(AppendToFile(disk.data, "1996CATS.DAT", std::string(100, 'r')), FileError);
  EXPECT_EQ(Contents(disk, "1996CATS.DAT"), categories);
  EXPECT_THROW(CreateFileWith(disk.data, "report.txt", std::string(3 * kDiskPage, 'x')), FileError);
  EXPECT_FALSE(FileExists(disk.data, "report.txt"));

  // The same through the program's own record write, and then with room.
  HeadlessProgram h(disk.data);
  std::memcpy(&h.p.CategoryBuffer, record.data(), 18);
  try {
    WriteCategory(h.p, "1996CATS.DAT", 228);
    FAIL() << "the write should not fit";
  } catch (const FileError& e) {
    EXPECT_EQ(e.reason, kNoSpace);
  }
  EXPECT_EQ(Contents(disk, "1996CATS.DAT"), categories);
  ExpectNoTemporaryFiles(disk);
  disk.Reset();
  CreateFileWith(disk.data, "1996CATS.DAT", categories);
  WriteCategory(h.p, "1996CATS.DAT", 228);
  EXPECT_EQ(Contents(disk, "1996CATS.DAT"), categories + record);
}

TEST(FullDisk, AddingACategoryLeavesTheFileAsItWasOrAddsAndSortsItWhole) {
  FullDisk disk;
  SKIP_UNLESS_MOUNTED(disk);
  std::vector<CategoryRecord> categories;
  for (int i = 0; i < 227; ++i)
    categories.push_back(MakeCategory(std::string{static_cast<char>('B' + i / 26), static_cast<char>('A' + i % 26)},
                                      "Category " + std::to_string(i)));
  std::vector<CategoryRecord> expected = categories;
  expected.push_back(MakeCategory("AA", "Added"));
  SortCategoryRecords(expected);
  const auto add = [](Program& p) { AddCategory(p); };
  long stopped = 0;
  for (long pages = 0; pages <= kMostPages; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " free pages");
    disk.Reset();
    PutYear(disk, {}, categories);
    disk.LeaveFree(pages);
    const auto error = RunOn(disk, {'A', 'd', 'd', 'e', 'd', kKeyEnter, 'a', 'a', kKeyEnter}, add);
    ExpectNoTemporaryFiles(disk);
    if (!error) {
      EXPECT_EQ(Contents(disk, kCategoryFile), Bytes(expected));
      break;
    }
    ++stopped;
    EXPECT_EQ(error->reason, kNoSpace);
    // The add or the sort did not fit: the file is the old one or the
    // category appended whole, never a part of a record.
    const std::string now = Contents(disk, kCategoryFile);
    std::vector<CategoryRecord> appended = categories;
    appended.push_back(MakeCategory("AA", "Added"));
    EXPECT_TRUE(now == Bytes(categories) || now == Bytes(appended)) << now.size() << " bytes";
  }
  EXPECT_GT(stopped, 0) << "the disk never ran full";
  EXPECT_EQ(Contents(disk, kCategoryFile), Bytes(expected)) << "never enough room";
}

TEST(FullDisk, AFirstStartWritesTheWholeSettingsRecordOrNoneOfIt) {
  FullDisk disk;
  SKIP_UNLESS_MOUNTED(disk);
  long stopped = 0;
  for (long pages = 0; pages <= kMostPages; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " free pages");
    disk.Reset();
    disk.LeaveFree(pages);
    const auto error = RunOn(disk, {}, [](Program& p) { LoadSettings(p); });
    ExpectNoTemporaryFiles(disk);
    const std::string now = Contents(disk, kSettingsFile);
    if (!error) {
      EXPECT_EQ(now.size(), sizeof(SettingsRecord));
      break;
    }
    ++stopped;
    EXPECT_EQ(error->reason, kNoSpace);
    EXPECT_TRUE(now.empty() || now == "(missing)") << now.size() << " bytes";
  }
  EXPECT_GT(stopped, 0) << "the disk never ran full";
}

namespace {

/// A small year whose category CA ("Car") carries every third entry.
struct SmallYear {
  std::vector<CategoryRecord> categories{MakeCategory("CA", "Car"), MakeCategory("FD", "Food"),
                                         MakeCategory("HM", "Home")};
  std::vector<EntryRecord> entries;
  SmallYear() {
    const char* codes[] = {"CA", "FD", "HM"};
    for (int i = 0; i < 300; ++i)
      entries.push_back(MakeEntry("03-15-96", codes[i % 3], -100 * (i + 1), "entry " + std::to_string(i)));
  }
  YearState Of(const std::vector<EntryRecord>& e, const std::vector<CategoryRecord>& c) const {
    return {Bytes(e), Bytes(c)};
  }
};

std::vector<EntryRecord> Recoded(std::vector<EntryRecord> entries, const char* from, const char* to) {
  for (EntryRecord& e : entries)
    if (std::memcmp(e.category, from, 2) == 0) std::memcpy(e.category, to, 2);
  return entries;
}

/// Runs the operation with every amount of free space until it completes.
/// Each stop must leave one of the states, every entry with its category,
/// and the error must be the full disk followed by that state's note. Every
/// state but the last must have been a stopping point at least once.
template <typename F>
void StopAtEveryWrite(const SmallYear& y, std::initializer_list<KeyCode> keys, F&& operation,
                      const std::vector<std::pair<YearState, std::string>>& stops, const YearState& done) {
  FullDisk disk;
  SKIP_UNLESS_MOUNTED(disk);
  std::map<size_t, int> seen;
  bool completed = false;
  for (long pages = 0; pages <= kMostPages && !completed; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " free pages");
    disk.Reset();
    PutYear(disk, y.entries, y.categories);
    disk.LeaveFree(pages);
    const auto error = RunOn(disk, keys, operation);
    ExpectNoTemporaryFiles(disk);
    const YearState now{Contents(disk, kDataFile), Contents(disk, kCategoryFile)};
    EXPECT_EQ(EntriesWithoutCategory(now), 0);
    if (!error) {
      EXPECT_TRUE(now == done);
      completed = true;
      continue;
    }
    size_t k = 0;
    while (k < stops.size() && !(stops[k].first == now)) ++k;
    if (k == stops.size()) {
      ADD_FAILURE() << "an unexpected state: " << now.data.size() << " bytes of entries, "
                    << now.categories.size() << " of categories; " << error->what();
      continue;
    }
    ++seen[k];
    EXPECT_EQ(error->reason, kNoSpace + "; " + stops[k].second);
  }
  EXPECT_TRUE(completed) << "never enough room";
  for (size_t k = 0; k < stops.size(); ++k) EXPECT_GT(seen[k], 0) << "never stopped at: " << stops[k].second;
  std::printf("[ figures  ] stopped by a full disk:");
  for (const auto& [k, n] : seen) std::printf(" %d at \"%s\";", n, stops[k].second.c_str());
  std::printf(" completed %s\n", completed ? "yes" : "no");
}

}  // namespace

TEST(FullDisk, ARecodeStopsWithBothRecordsAndSaysWhatWasDone) {
  const SmallYear y;
  std::vector<CategoryRecord> both = y.categories;
  both.push_back(MakeCategory("ZZ", "Car"));
  const std::vector<CategoryRecord> after{MakeCategory("FD", "Food"), MakeCategory("HM", "Home"),
                                          MakeCategory("ZZ", "Car")};
  const std::vector<EntryRecord> recoded = Recoded(y.entries, "CA", "ZZ");
  StopAtEveryWrite(
      y, {kKeyEnter, kKeyEnter, 'z', 'z', kKeyEnter}, [](Program& p) { EditCategory(p); },
      {{y.Of(y.entries, y.categories), "nothing was changed"},
       {y.Of(y.entries, both), "the category ZZ Car was added beside CA Car; no entry was recoded"},
       {y.Of(recoded, both), "the entries now carry ZZ, but CA Car is still there beside ZZ Car"}},
      y.Of(recoded, after));
}

TEST(FullDisk, ARemovalWithItsEntriesStopsWithTheCategoryStillThereAndSaysWhatWasDone) {
  const SmallYear y;
  std::vector<EntryRecord> kept;
  for (const EntryRecord& e : y.entries)
    if (std::memcmp(e.category, "CA", 2) != 0) kept.push_back(e);
  const std::vector<CategoryRecord> after{MakeCategory("FD", "Food"), MakeCategory("HM", "Home")};
  StopAtEveryWrite(
      y, {kKeyEnter, 'y', 'y'}, [](Program& p) { RemoveCategory(p); },
      {{y.Of(y.entries, y.categories), "nothing was removed: the category CA Car and its entries are still there"},
       {y.Of(kept, y.categories), "the entries of CA were removed, but the category CA Car is still there"}},
      y.Of(kept, after));
}
