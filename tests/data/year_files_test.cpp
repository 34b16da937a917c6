/*
 * Tests reading and writing a year's files of fixed-length records, 58 bytes for an entry and 18
 * for a category. Records are numbered from 1, so record n starts at (n - 1) times the length, and
 * single records pass through the buffers in t.p. The tests put bytes on disk with the TestProgram
 * helpers, call the function under test, then check bytes, counts, modes or inodes. Two rules
 * recur: a partial last record is counted by rounding, and a replace goes through a temporary file
 * that must be gone afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "data/year_files.h"
#include "platform/files.h"
#include "support/test_program.h"

TEST(YearFiles, NamesComeFromTheYear) {
  TestProgram t;
  SetDataYear(t.p, "1996");
  EXPECT_EQ(t.p.YearDataFile, "1996BKL.DAT");
  EXPECT_EQ(t.p.YearCategoryFile, "1996CATS.DAT");
  EXPECT_EQ(DataYear(t.p), "1996");
  EXPECT_EQ(DataYearShort(t.p), "96");
  SetDataYear(t.p, "1997");
  EXPECT_EQ(t.p.YearCategoryFile, "1997CATS.DAT");
}

// An entry is the date in 8 bytes, the code in 2, the amount in 8 from offset 10 and the note in
// 40, blank-padded. The amount is a little-endian two's complement integer in ten-thousandths:
// -12.34 is -123400, stored as f8 1d fe and then ff bytes.
TEST(YearFiles, EntryRecordBytesMatchTheFileFormat) {
  EntryRecord expense = MakeEntry("01-05-96", "FD", -123400, "groceries");
  const auto* b = reinterpret_cast<const unsigned char*>(&expense);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 10), "01-05-96FD");
  const unsigned char expense_amount[8] = {0xf8, 0x1d, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(0, std::memcmp(b + 10, expense_amount, 8));
  EXPECT_EQ(FieldText(expense.note), "groceries" + std::string(31, ' '));

  EntryRecord income = MakeEntry("01-05-96", "PY", 15000000, "");
  const unsigned char income_amount[8] = {0xc0, 0xe1, 0xe4, 0x00, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<const unsigned char*>(&income) + 10, income_amount, 8));
  EXPECT_EQ(GetAmount(income), 15000000);
  EXPECT_EQ(GetAmount(expense), -123400);

  // The 41st character is cut off, so a long note cannot run past its field.
  EntryRecord longnote = MakeEntry("01-05-96", "FD", 0, std::string(41, 'x'));
  EXPECT_EQ(FieldText(longnote.note), std::string(40, 'x'));
}

TEST(YearFiles, RecordCountRoundsHalvesToEven) {
  struct Case { long bytes; int len; long count; };
  // 29 of 58 bytes is 0.5 and goes to 0, 87 is 1.5 and goes to 2, and 145 is 2.5 and goes to 2 as
  // well; one byte more, 146, is past the half and gives 3.
  for (Case c : {Case{0, 58, 0}, Case{580, 58, 10}, Case{29, 58, 0}, Case{30, 58, 1}, Case{87, 58, 2},
                 Case{145, 58, 2}, Case{146, 58, 3}, Case{9, 18, 0}, Case{27, 18, 2}, Case{640, 640, 1}})
    EXPECT_EQ(RecordsInLength(c.bytes, c.len), c.count) << c.bytes << " bytes of " << c.len;
}

TEST(YearFiles, MissingFileIsCreatedEmptyWithPrivateMode) {
  TestProgram t;
  // Merely counting the records creates the missing file, which is why it exists on the next line.
  EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), 0);
  ASSERT_TRUE(t.Exists("1996BKL.DAT"));
  struct stat st;
  ASSERT_EQ(stat((t.dir.path + "/1996BKL.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // SumAmounts adds to the total it is given, so an empty file leaves the 5 as it was.
  Money total = 5;
  EXPECT_TRUE(SumAmounts(t.p, t.p.YearDataFile, total));
  EXPECT_EQ(total, 5);
}

TEST(YearFiles, RecordsAreReadAndWrittenByNumber) {
  TestProgram t;
  std::vector<EntryRecord> entries;
  for (int i = 1; i <= 10; ++i) entries.push_back(MakeEntry("01-05-96", "FD", -i * 10000, "n" + std::to_string(i)));
  t.WriteEntries("1996BKL.DAT", entries);
  // The lower-case name finds the file written in upper case.
  EXPECT_EQ(RecordCount(t.p, "1996bkl.dat", kEntryLength), 10);
  ReadEntry(t.p, t.p.YearDataFile, 10);
  EXPECT_EQ(GetAmount(t.p.EntryBuffer), -100000);
  // Record 10 starts at 9 * 58 = 522.
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT").substr(522, 8), "01-05-96");

  t.p.EntryBuffer = MakeEntry("02-01-96", "PY", 20000, "appended");
  WriteEntry(t.p, t.p.YearDataFile, 11);
  EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), 11);
  Money total = 0;
  EXPECT_TRUE(SumAmounts(t.p, t.p.YearDataFile, total));
  // -(1 + 2 + ... + 10) * 10000 is -550000, and the appended entry adds 20000.
  EXPECT_EQ(total, -550000 + 20000);
}

TEST(YearFiles, APartialLastRecordReadsZeroPadded) {
  TestProgram t;
  EntryRecord e = MakeEntry("01-05-96", "FD", -123400, "note");
  std::string bytes(reinterpret_cast<const char*>(&e), 58);
  t.WriteBytes("1996BKL.DAT", bytes + bytes.substr(0, 40));  // 1.69 records: counts as 2
  EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), 2);
  ReadEntry(t.p, t.p.YearDataFile, 2);
  EXPECT_EQ(FieldText(t.p.EntryBuffer.date), "01-05-96");
  EXPECT_EQ(GetAmount(t.p.EntryBuffer), -123400);
  // The second record has 40 bytes on disk. The note starts at offset 18, so 22 of its bytes are
  // there, note[0] to note[21]; from note[22] on the reader fills with zeros, not with the blanks
  // of a written note.
  EXPECT_EQ(t.p.EntryBuffer.note[21], ' ');
  EXPECT_EQ(t.p.EntryBuffer.note[22], '\0');  // past the end of the file
  auto all = LoadEntries(t.p, t.p.YearDataFile);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].note[39], '\0');
  EXPECT_EQ(all[1].note[21], ' ');
}

// The total is read a block of records at a time: every record counts once,
// across the blocks' edges and up to a partial last record.
TEST(YearFiles, SumAmountsAddsEveryRecordOfAFileOfManyBlocks) {
  // The counts lie on both sides of 1024 records and just past 2048, so a record dropped or added
  // twice at such an edge would change the sum.
  for (const long entries : {1023L, 1024L, 1025L, 2049L}) {
    TestProgram t;
    std::vector<EntryRecord> records;
    for (long i = 1; i <= entries; ++i) records.push_back(MakeEntry("01-05-96", "FD", i * 10000, "n"));
    std::string bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(EntryRecord));
    // A last record cut after its amount still counts, zero-padded.
    t.WriteBytes("1996BKL.DAT", bytes.substr(0, bytes.size() - 10));
    // Cutting 10 bytes leaves 48 of the last record's 58, which rounds up to a whole record, and
    // its amount in bytes 10 to 17 is intact. The 7 shows again that the sum is added to what was
    // there.
    Money total = 7;
    ASSERT_TRUE(SumAmounts(t.p, t.p.YearDataFile, total)) << entries;
    EXPECT_EQ(total, 7 + entries * (entries + 1) / 2 * 10000) << entries;
  }
}

TEST(YearFiles, SumAmountsRefusesToWrap) {
  TestProgram t;
  t.WriteEntries("1996BKL.DAT", {MakeEntry("01-05-96", "PY", INT64_MAX, ""), MakeEntry("01-05-96", "PY", 1, "")});
  Money total = 0;
  EXPECT_FALSE(SumAmounts(t.p, t.p.YearDataFile, total));
  // The first amount fits but the second would overflow, and the caller's total is left unchanged
  // rather than holding a partial sum.
  EXPECT_EQ(total, 0);
}

TEST(YearFiles, SavingReplacesTheWholeFileAndLeavesNoTemporary) {
  TestProgram t;
  t.WriteEntries("1996BKL.DAT", {MakeEntry("01-05-96", "PY", 1, "old")});
  // The entries are stored in the order given: the one dated 01-06 stays ahead of the one dated
  // 01-05.
  SaveEntries(t.p, t.p.YearDataFile, {MakeEntry("01-06-96", "FD", -2, "a"), MakeEntry("01-05-96", "PY", 1, "b")});
  auto all = LoadEntries(t.p, t.p.YearDataFile);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(FieldText(all[0].note).substr(0, 1), "a");
  EXPECT_FALSE(t.Exists(kOrderTemp));
}

TEST(YearFiles, AStaleOrPlantedTemporaryIsNeverFollowed) {
  TestProgram t;
  t.WriteBytes("victim", "keep me");
  // The temporary's name is already taken by a link to another file. Opening it through the link
  // would write the entries into victim; the save must leave victim alone and still succeed.
  ASSERT_EQ(symlink((t.dir.path + "/victim").c_str(), (t.dir.path + "/" + kOrderTemp).c_str()), 0);
  SaveEntries(t.p, t.p.YearDataFile, {MakeEntry("01-06-96", "FD", -2, "a")});
  EXPECT_EQ(t.ReadBytes("victim"), "keep me");
  EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), 1);
}

// No separator is put between the two texts, so a scratch directory has to carry its own at the
// end.
TEST(YearFiles, ScratchNamesAreTheTwoTextsJoined) {
  TestProgram t;
  t.p.ScratchPath = "C:\\TMP";
  EXPECT_EQ(ScratchName(t.p, kCategoryCopy), "C:\\TMPtempcont.$$$");
  t.p.ScratchPath = "";
  EXPECT_EQ(ScratchName(t.p, kCategoryCopy), "tempcont.$$$");
}

TEST(YearFiles, AScratchPathThatDoesNotExistIsAnError) {
  TestProgram t;
  t.p.ScratchPath = "nowhere/";
  EXPECT_THROW(CreateEmptyFile(t.p.data_dir, ScratchName(t.p, kCategoryCopy)), FileError);
}

namespace {

// Follows links, as stat does, and returns 0 when the file cannot be examined.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// A record inside the file is written in place; a record that makes the
// file longer replaces the file whole, with exactly the bytes a write past
// the end would leave (a partial last record and any gap included).
TEST(YearFiles, ARecordPastTheEndRewritesTheFileWholeWithTheBytesOfAnAppend) {
  struct Case { size_t bytes; long n; };
  const CategoryRecord added = MakeCategory("ZZ", "Added");
  const std::string record(reinterpret_cast<const char*>(&added), sizeof added);
  // Record 3 starts at 36 and ends at 54. With 36 bytes it is a plain append, with 40 or 46 it
  // overwrites a partial record, and with 54 it fits in place. Record 5 on 36 bytes starts at 72
  // and leaves 36 zero bytes as a gap.
  for (Case c : {Case{0, 1}, Case{36, 3}, Case{36, 5}, Case{40, 3}, Case{46, 3}, Case{46, 4},
                 Case{54, 3}, Case{54, 2}}) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, record " + std::to_string(c.n));
    TestProgram t;
    const std::string path = t.dir.path + "/" + t.p.YearCategoryFile;
    std::string before;
    for (size_t i = 0; i < c.bytes; ++i) before += static_cast<char>('a' + i % 26);
    t.WriteBytes(t.p.YearCategoryFile, before);
    // 0644 differs from the 0600 of a newly created file, so a replacement that did not carry the
    // mode over would show.
    chmod(path.c_str(), 0644);
    const ino_t inode = InodeOf(path);
    std::string expected = before;
    const size_t at = static_cast<size_t>(c.n - 1) * 18;
    // Zeros fill the gap and what the partial record lacks; then the new record goes on top.
    if (expected.size() < at + 18) expected.resize(at + 18, '\0');
    expected.replace(at, 18, record);

    t.p.CategoryBuffer = added;
    WriteCategory(t.p, t.p.YearCategoryFile, c.n);
    EXPECT_EQ(t.ReadBytes(t.p.YearCategoryFile), expected);
    // A write in place keeps the inode, while a replacement is a different file with a different
    // inode. Equality must therefore hold exactly when the record ends within the old length.
    EXPECT_EQ(InodeOf(path) == inode, at + 18 <= before.size()) << "in place only inside the file";
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_FALSE(t.Exists(kExtendTemp));
  }

  // A scratch list under a directory prefix is rewritten beside itself.
  TestProgram t;
  mkdir((t.dir.path + "/scratch").c_str(), 0700);
  t.p.CategoryBuffer = added;
  WriteCategory(t.p, "scratch/" + std::string(kReportCategories), 1);
  WriteCategory(t.p, "scratch/" + std::string(kReportCategories), 2);
  EXPECT_EQ(t.ReadBytes("scratch/" + std::string(kReportCategories)), record + record);
  EXPECT_FALSE(t.Exists(kExtendTemp));
  EXPECT_FALSE(t.Exists("scratch/" + std::string(kExtendTemp)));
}

// The version kept before a replace is a hard link to a private year file;
// a year file open to others is copied instead, so that a replace that then
// fails leaves the live file with its own mode, and one that works keeps it.
TEST(YearFiles, AReplaceKeepsTheYearFilesModeWhetherItWorksOrFails) {
  for (mode_t mode : {0644, 0600}) {
    SCOPED_TRACE(mode);
    TestProgram t;
    const std::string path = t.dir.path + "/" + t.p.YearDataFile;
    t.WriteEntries(t.p.YearDataFile, {MakeEntry("01-05-96", "PY", 1, "old")});
    chmod(path.c_str(), mode);
    const std::string before = t.ReadBytes(t.p.YearDataFile);

    // A directory under the temporary's name makes the save fail before the live file is replaced.
    // It is removed again below so that the second save can work.
    mkdir((t.dir.path + "/" + kOrderTemp).c_str(), 0700);  // the temporary file cannot be made
    EXPECT_THROW(SaveEntries(t.p, t.p.YearDataFile, {MakeEntry("01-06-96", "FD", -2, "new")}),
                 FileError);
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
    EXPECT_EQ(ModeOf(path), mode);

    rmdir((t.dir.path + "/" + kOrderTemp).c_str());
    SaveEntries(t.p, t.p.YearDataFile, {MakeEntry("01-06-96", "FD", -2, "new")});
    EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), 1);
    EXPECT_EQ(ModeOf(path), mode);
  }
}

TEST(YearFiles, AYearFileThatIsALinkStaysALinkThroughEveryKindOfWrite) {
  TestProgram t;
  mkdir((t.dir.path + "/books").c_str(), 0700);
  t.WriteEntries("books/1996.dat", {MakeEntry("01-05-96", "PY", 1, "old")});
  chmod((t.dir.path + "/books/1996.dat").c_str(), 0640);
  ASSERT_EQ(symlink("books/1996.dat", (t.dir.path + "/" + t.p.YearDataFile).c_str()), 0);

  // Three writes through the link: a whole save leaves one entry, record 2 extends the file, and
  // record 1 is then overwritten in place. The target ends with notes c and b.
  SaveEntries(t.p, t.p.YearDataFile, {MakeEntry("01-06-96", "FD", -2, "a")});  // whole
  t.p.EntryBuffer = MakeEntry("01-07-96", "FD", -3, "b");
  WriteEntry(t.p, t.p.YearDataFile, 2);  // past the end
  t.p.EntryBuffer = MakeEntry("01-08-96", "FD", -4, "c");
  WriteEntry(t.p, t.p.YearDataFile, 1);  // in place

  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not tell whether a replace had
  // put a plain file in its place.
  ASSERT_EQ(lstat((t.dir.path + "/" + t.p.YearDataFile).c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const std::vector<EntryRecord> kept = LoadEntries(t.p, "books/1996.dat");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(TrimRight(FieldText(kept[0].note)), "c");
  EXPECT_EQ(TrimRight(FieldText(kept[1].note)), "b");
  EXPECT_EQ(ModeOf(t.dir.path + "/books/1996.dat"), 0640u);
  EXPECT_FALSE(t.Exists("books/" + std::string(kOrderTemp)));
  EXPECT_FALSE(t.Exists("books/" + std::string(kExtendTemp)));
}
