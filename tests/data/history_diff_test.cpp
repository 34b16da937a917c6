// The words the history command prints for each change: entries and
// categories added, removed, changed and re-sorted, and settings fields.
#include "data/history/history_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.h"

namespace {

// Amounts are in ten-thousandths: -500000 is printed as -50.00 and -123400 as -12.34.
const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");
const EntryRecord kFood = MakeEntry("03-10-96", "FD", -123400, "Groceries");
const EntryRecord kPay = MakeEntry("02-01-96", "SA", 15000000, "Salary");

}  // namespace

TEST(HistoryDiff, DescribesWhatEachChangeDid) {
  // Gives the records as the raw bytes a file would hold; records[0] stands only inside sizeof and
  // is never read.
  auto bytes = [](const auto& records) {
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof records[0]);
  };
  // Differs from kFood in the amount alone, which is why it is told as one entry changed and not
  // as one removed and one added.
  const EntryRecord edited = MakeEntry("03-10-96", "FD", -125000, "Groceries");
  const std::vector<EntryRecord> three = {kRent, kFood, kPay};
  struct Case {
    const char* file;
    std::string before, after;
    std::string summary;
    std::vector<std::string> lines;
  };
  // gr keeps the name of fd under another code, which makes a recoded category; fd2 keeps the code
  // under another name, which makes a renamed one. In the recoded case the record also changes its
  // place, so the pair cannot be matched by position.
  const CategoryRecord fd = MakeCategory("FD", "Food"), gr = MakeCategory("GR", "Food"),
                       fd2 = MakeCategory("FD", "Groceries"), re = MakeCategory("RE", "Rent");
  // All fields start as zero bytes, and a reminder mode of 0 is what the last case prints as
  // Always.
  SettingsRecord s{}, s2{};
  SetField(s.user_name, "Ada");
  s2 = s;
  SetField(s2.user_name, "Grace");
  // The passcode and the colours are named in the summary but get no line, so their values are not
  // printed.
  SetInt16(s2.passcode, 1234);
  SetInt16(s2.colors, 3);
  SettingsRecord s3 = s;
  // The description counts reminders from one, so index 1 is told as reminder 2.
  SetField(s3.reminders[1].text, "Dentist");
  SetInt16(s3.reminder_mode, 2);
  // A change in the reserved bytes is still named in the summary, though without a line of its
  // own.
  s3.reserved2[0] = 1;
  const auto settings = [](const SettingsRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); };
  // At most three entries are listed, so five added ones end in "... and 2 more". In the re-sorted
  // year kFood keeps the middle place and only two entries count as moved; for categories no
  // number is given. The record cut at 40 bytes prints a text 40 characters wide, nine letters and
  // 31 blanks. An empty old version makes every entry an added one, but for the settings it means
  // they were created.
  const Case cases[] = {
      {"1996BKL.DAT", bytes(std::vector<EntryRecord>{kRent, kPay}), bytes(three), "1 entry added",
       {"+ 03-10-96 FD        -12.34  Groceries"}},
      {"1996BKL.DAT", bytes(three), bytes(std::vector<EntryRecord>{kPay}), "2 entries removed",
       {"- 03-12-96 RE        -50.00  Rent March", "- 03-10-96 FD        -12.34  Groceries"}},
      {"1996BKL.DAT", bytes(three), bytes(std::vector<EntryRecord>{kRent, edited, kPay}), "1 entry changed",
       {"~ 03-10-96 FD        -12.34  Groceries", "    now 03-10-96 FD        -12.50  Groceries"}},
      {"1996BKL.DAT", bytes(three), bytes(std::vector<EntryRecord>{kPay, kFood, kRent}),
       "re-sorted: 2 entries moved", {}},
      {"1996BKL.DAT", "", bytes(std::vector<EntryRecord>{kRent, kRent, kRent, kRent, kRent}),
       "5 entries added", {"+ 03-12-96 RE        -50.00  Rent March", "+ 03-12-96 RE        -50.00  Rent March",
                           "+ 03-12-96 RE        -50.00  Rent March", "  ... and 2 more"}},
      // A partial last record counts as a record, zero-padded (zeros show as blanks).
      {"1996BKL.DAT", bytes(std::vector<EntryRecord>{kRent}),
       bytes(std::vector<EntryRecord>{kRent}) + bytes(std::vector<EntryRecord>{kFood}).substr(0, 40),
       "1 entry added", {"+ 03-10-96 FD        -12.34  Groceries" + std::string(31, ' ')}},
      {"1996CATS.DAT", bytes(std::vector<CategoryRecord>{fd}), bytes(std::vector<CategoryRecord>{fd, re}),
       "1 category added", {"+ RE Rent"}},
      {"1996CATS.DAT", bytes(std::vector<CategoryRecord>{fd, re}), bytes(std::vector<CategoryRecord>{re}),
       "1 category removed", {"- FD Food"}},
      {"1996CATS.DAT", bytes(std::vector<CategoryRecord>{fd, re}), bytes(std::vector<CategoryRecord>{fd2, re}),
       "1 category renamed", {"~ FD Food -> FD Groceries"}},
      {"1996CATS.DAT", bytes(std::vector<CategoryRecord>{fd, re}), bytes(std::vector<CategoryRecord>{re, gr}),
       "1 category recoded", {"~ FD Food -> GR Food"}},
      {"1996CATS.DAT", bytes(std::vector<CategoryRecord>{re, fd}), bytes(std::vector<CategoryRecord>{fd, re}),
       "re-sorted", {}},
      {"PERSONAL.DAT", settings(s), settings(s2), "user name, passcode, colours",
       {"~ user name: \"Ada\" -> \"Grace\""}},
      {"PERSONAL.DAT", "", settings(s), "settings created", {}},
      {"PERSONAL.DAT", settings(s), settings(s3), "reminder 2, reminder mode, reserved bytes",
       {"~ reminder 2: \"Dentist\"", "~ reminder mode: Always -> On New Month"}},
  };
  for (const Case& c : cases) {
    // The file name decides how the bytes are read: as entries, as categories or as the one
    // settings record.
    const ChangeDescription d = DescribeChange(c.file, c.before, c.after);
    EXPECT_EQ(d.summary, c.summary) << c.file;
    EXPECT_EQ(d.lines, c.lines) << c.summary;
  }
}
