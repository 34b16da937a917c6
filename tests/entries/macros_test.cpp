#include "entries/macros.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include "data/year_files.h"
#include "platform/keys.h"
#include "support/screen_checks.h"

namespace {

/// An entry as one comparable line, every field at its full width.
std::string Describe(const EntryRecord& e) {
  return FieldText(e.date) + "|" + FieldText(e.category) + "|" + MoneyText(GetAmount(e)) + "|" +
         FieldText(e.note);
}

std::vector<std::string> Describe(const std::vector<EntryRecord>& entries) {
  std::vector<std::string> lines;
  for (const EntryRecord& e : entries) lines.push_back(Describe(e));
  return lines;
}

std::string Entry(const std::string& date, const std::string& code, Money amount,
                  const std::string& note) {
  return Describe(MakeEntry(date, code, amount, note));
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

class MacroUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override { t.StartAsUsual(); }

  std::vector<std::string> Entries() { return Describe(LoadEntries(t.p, t.p.YearDataFile)); }

  /// Enter at the name (standard.mcr), today's default date, Enter at the question.
  void AcceptEverything() { t.Keys({kKeyEnter, kKeyEnter, kKeyEnter}); }

  TestProgram t;
};

const char* const kTwoBills =
    "'monthly bills\r\n"
    "RE\r\n"
    "-450\r\n"
    "\r\n"
    "'the landlord wants it by the 5th\r\n"
    "rent\r\n"
    " ut \r\n"
    "12.50\r\n"
    "electricity refund\r\n";

}  // namespace

TEST_F(MacroUtilityTest, PlaysEveryGroupAtItsOrderedPlaceWithTheChosenDateInTheDataYear) {
  SetDataYear(t.p, "1995");  // the data year differs from today's year
  t.WriteEntries(t.p.YearDataFile, {MakeEntry("04-10-95", "FD", -1000000, "food"),
                                    MakeEntry("02-20-95", "CA", 500000, "car")});
  t.WriteBytes("standard.mcr", kTwoBills);
  std::vector<std::string> stores;  // the line store as each entry is placed
  t.console.on_pause = [&](const TextScreen&) {
    if (t.Exists(kMacroStore)) stores.push_back(t.ReadBytes(kMacroStore));
  };
  t.Keys({kKeyEnter});
  t.Type("0301");  // 03-01, shown, then confirmed
  t.Keys({kKeyEnter, 'y'});

  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           Entry("04-10-95", "FD", -1000000, "food"),
                           Entry("03-01-95", "UT", 125000, "electricity refund"),
                           Entry("03-01-95", "RE", -4500000, "rent"),
                           Entry("02-20-95", "CA", 500000, "car"),
                       }));
  // The six data lines, comments and the empty line left out, 80 bytes each.
  ASSERT_FALSE(stores.empty());
  EXPECT_EQ(stores[0], std::string("RE").append(78, ' ') + std::string("-450").append(76, ' ') +
                           std::string("rent").append(76, ' ') + std::string(" ut ").append(76, ' ') +
                           std::string("12.50").append(75, ' ') +
                           std::string("electricity refund").append(62, ' '));
  EXPECT_FALSE(t.Exists(kMacroStore));
}

TEST_F(MacroUtilityTest, EachEntryShowsItsLineAtRowNineWhileItIsPlaced) {
  t.WriteBytes("standard.mcr", kTwoBills);
  std::vector<TextScreen> atPause;
  t.console.on_pause = [&](const TextScreen& s) { atPause.push_back(s); };
  t.RecordScreens();
  AcceptEverything();

  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  ASSERT_EQ(atPause.size(), 2u);  // InsertInOrder's pause on a short file, once per entry
  auto text = [](const TextScreen& s, int row, int col, size_t n) {
    std::string cells = RowText(s, row).substr(static_cast<size_t>(col - 1), n);
    for (char& c : cells)
      if (c == '\0') c = ' ';  // an empty cell shows as a blank
    return cells;
  };
  EXPECT_EQ(text(atPause[0], 9, 10, 40), std::string("03-15-96 RE -450 rent").append(19, ' '));
  EXPECT_EQ(text(atPause[1], 9, 10, 40), std::string("03-15-96 UT  12.5 electricity refund").append(4, ' '));
  EXPECT_EQ(atPause[1].cells[7][7].ch, 201);  // the box at rows 8-10, columns 8-72
  EXPECT_EQ(atPause[1].cells[9][71].ch, 188);
  EXPECT_EQ(text(atPause[1], 16, 13, 41), "Hold on... placing new record in order...");
  // The questions on their way there.
  ASSERT_EQ(t.screens.size(), 3u);
  EXPECT_EQ(text(t.screens[0], 14, 7, 24), "Macro Name? standard.mcr");
  EXPECT_EQ(text(t.screens[1], 18, 7, 17), "Date?    03-15-96");
  EXPECT_EQ(text(t.screens[2], 22, 7, 22), "       Continue? (Y/n)");
  EXPECT_EQ(t.screens[2].cells[21][6].fg, Color(t.p, kWarnFg));
}

TEST_F(MacroUtilityTest, LinesMissingAtTheEndOfAShortMacroReadAsEmpty) {
  struct Case {
    const char* macro;
    std::vector<std::string> entries;  // in file order
  };
  const std::vector<Case> cases = {
      {"zz\n", {Entry("03-15-96", "ZZ", 0, "")}},
      {"A1\n5\nfirst\nB2\n7\n",
       {Entry("03-15-96", "B2", 70000, ""), Entry("03-15-96", "A1", 50000, "first")}},
      // One line over a whole group is not used.
      {"A1\n5\nfirst\nB2\n", {Entry("03-15-96", "A1", 50000, "first")}},
      // A line of blanks is a data line: here the amount, read as 0.
      {"AB\n   \nnote\n", {Entry("03-15-96", "AB", 0, "note")}},
      {"'nothing but a comment\n\n", {}},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.StartAsUsual();
    t.WriteBytes("standard.mcr", c.macro);
    t.Keys({kKeyEnter, kKeyEnter, kKeyEnter});
    ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); })) << c.macro;
    EXPECT_EQ(Describe(LoadEntries(t.p, t.p.YearDataFile)), c.entries) << c.macro;
    EXPECT_FALSE(t.Exists(kMacroStore)) << c.macro;
  }
}

TEST_F(MacroUtilityTest, EscInTheNameFieldPlaysNothing) {
  t.WriteBytes("standard.mcr", kTwoBills);
  const std::set<std::string> before = FilesIn(t.dir.path);
  t.Keys({kKeyEsc});
  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  EXPECT_EQ(FilesIn(t.dir.path), before);
  EXPECT_EQ(t.console.pauses, 0);
}

TEST_F(MacroUtilityTest, ANameThatCannotBeOpenedShowsFileNotFoundAndAsksAgainFromTheDefault) {
  t.WriteBytes("rent.mcr", "RE\n-450\nrent\n");
  std::filesystem::create_directory(t.dir.path + "/sub.mcr");  // exists, but is no macro file
  std::vector<TextScreen> atPause;
  t.console.on_pause = [&](const TextScreen& s) { atPause.push_back(s); };
  t.RecordScreens();
  t.Keys({kKeyEnter});  // standard.mcr: missing
  t.Type("sub");
  t.Keys({kKeyDel, kKeyDel, kKeyDel, kKeyDel, kKeyDel, kKeyEnter});
  t.Type("rent");
  t.Keys({kKeyDel, kKeyDel, kKeyDel, kKeyDel, kKeyEnter, kKeyEnter, kKeyEnter});

  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  ASSERT_GE(atPause.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RowText(atPause[i], 14).substr(18, 16), " File not found ") << i;
    EXPECT_EQ(atPause[i].cells[13][18].fg, Color(t.p, kSecondary)) << i;
    EXPECT_EQ(atPause[i].cells[13][18].bg, Color(t.p, kInfoBg)) << i;
  }
  // Asked again with the default name each time.
  EXPECT_EQ(RowText(t.screens[1], 14).substr(18, 12), "standard.mcr");
  EXPECT_EQ(Entries(), (std::vector<std::string>{Entry("03-15-96", "RE", -4500000, "rent")}));
}

TEST_F(MacroUtilityTest, NoAtContinueLeavesTheDataAndTheDirectoryUnchanged) {
  t.WriteBytes("standard.mcr", kTwoBills);
  t.WriteEntries(t.p.YearDataFile, {MakeEntry("03-01-96", "FD", -1000000, "food")});
  const std::set<std::string> before = FilesIn(t.dir.path);
  const std::string data = t.ReadBytes(t.p.YearDataFile);
  t.Keys({kKeyEnter, kKeyEnter, 'n'});
  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  EXPECT_EQ(FilesIn(t.dir.path), before);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), data);
}

TEST_F(MacroUtilityTest, AnAmountTooLargeForTheRecordStopsThePlayAndKeepsTheEntriesBeforeIt) {
  t.WriteBytes("standard.mcr", "AA\n1\nfirst\nBB\n99999999999999999999\nhuge\nCC\n2\nafter\n");
  std::string atPause;
  t.console.on_pause = [&](const TextScreen& s) { atPause = DumpScreen(s); };
  AcceptEverything();
  t.Keys({'x'});  // meant for the main list: the notice does not wait for it
  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  EXPECT_EQ(Entries(), (std::vector<std::string>{Entry("03-15-96", "AA", 10000, "first")}));
  EXPECT_NE(atPause.find("Amount too large"), std::string::npos) << atPause;
  EXPECT_NE(atPause.find("03-15-96 BB 99999999999999999999 huge"), std::string::npos) << atPause;
  EXPECT_EQ(t.console.paused_seconds, 1 + 2);  // the first entry's placing, then the notice
  EXPECT_EQ(t.console.keys.size(), 1u);
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_FALSE(t.Exists(kMacroStore));
}

TEST(PlayMacro, AFileErrorDuringThePlayNamesTheMacroFileAndStops) {
  struct Case {
    const char* name;
    const char* reason;
  };
  // The macro file is gone by the time it is played; the year data file
  // cannot be read (a directory stands in its place; the message runs on past column 80).
  for (Case c : {Case{"gone.mcr", "No such file or directory"}, Case{"bills.mcr", "not a regular"}}) {
    TestProgram t;
    t.StartAsUsual();
    t.WriteBytes("bills.mcr", "RE\n-450\nrent\n");
    std::filesystem::create_directory(t.dir.path + "/" + t.p.YearDataFile);
    std::string atPause;
    t.console.on_pause = [&](const TextScreen& s) { atPause = DumpScreen(s); };
    t.Keys({kKeyEnter, kKeyEnter});
    ASSERT_TRUE(t.Run([&] { PlayMacro(t.p, c.name); })) << c.name;
    EXPECT_NE(atPause.find(c.reason), std::string::npos) << atPause;
    EXPECT_NE(atPause.find(std::string("\ncan't find macro file ") + c.name), std::string::npos)
        << atPause;
    EXPECT_GE(t.console.paused_seconds, 2);
    EXPECT_FALSE(t.Exists(kMacroStore));
  }
}

TEST_F(MacroUtilityTest, TheShippedStandardMacroPlaysItsThreeBills) {
  std::filesystem::copy_file(std::string(LEDGERWISE_SOURCE_DIR) + "/docs/standard.mcr",
                             t.dir.path + "/standard.mcr");
  AcceptEverything();
  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           Entry("03-15-96", "UT", -625000, "electricity"),
                           Entry("03-15-96", "RE", -4500000, "rent for the month"),
                           Entry("03-15-96", "PH", -389000, "telephone and internet"),
                       }));
}

TEST(StoreMacroLines, ReadsTheDescriptorItWasGivenNotTheName) {
  TestProgram t;
  t.StartAsUsual();
  t.WriteBytes("bills.mcr", "'comment\r\n\r\nRE\r\n-450\r\nrent\r\n");
  const int fd = ::open((t.dir.path + "/bills.mcr").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The name now holds another text; what was opened is still read.
  t.WriteBytes("other", "XX\n1\nother\n");
  std::filesystem::rename(t.dir.path + "/other", t.dir.path + "/bills.mcr");
  EXPECT_EQ(StoreMacroLines(t.p, fd, "bills.mcr", 10), 3);
  ::close(fd);
  EXPECT_EQ(t.ReadBytes(kMacroStore), std::string("RE").append(78, ' ') +
                                          std::string("-450").append(76, ' ') +
                                          std::string("rent").append(76, ' '));
}

TEST(StoreMacroLines, KeepsOnlyTheGroupsThePlayCanStillUse) {
  struct Case {
    const char* text;
    long room;
    long stored;
  };
  const Case cases[] = {
      {"A\n1\na\nB\n2\nb\nC\n3\nc\nD\n4\nd\n", 1, 6},  // one that fits, one to say the year is full
      {"A\n1\na\nB\n2\nb\nC\n3\nc\nD\n4\nd\n", 0, 3},
      {"A\n1\na\nB\n2\nb\nC\n3\nc\nD\n4\nd\n", 9, 12},
      // The play stops at an amount that cannot be read: nothing after its group is kept.
      {"A\n99999999999999999999\na\nB\n2\nb\nC\n3\nc\nD\n4\nd\n", 1, 3},
      {"A\n1\na\nB\n99999999999999999999\nb\nC\n3\nc\n", 5, 6},
      // Comments and empty lines never count; a Ctrl-Z ends the text.
      {"'x\n\nA\n'y\n1\n\na\nB\n2\nb\x1a\nC\n3\nc\n", 5, 6},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.StartAsUsual();
    t.WriteBytes("m.mcr", c.text);
    const int fd = ::open((t.dir.path + "/m.mcr").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(StoreMacroLines(t.p, fd, "m.mcr", c.room), c.stored) << c.text << " room " << c.room;
    ::close(fd);
    EXPECT_EQ(t.ReadBytes(kMacroStore).size(), static_cast<size_t>(c.stored) * 80);
  }
}

TEST_F(MacroUtilityTest, APlayIntoANearlyFullYearStopsAtTheFullFileNotice) {
  t.WriteEntries(t.p.YearDataFile,
                 std::vector<EntryRecord>(kMaxRecords - 1, MakeEntry("01-01-96", "FD", -1, "x")));
  t.WriteBytes("standard.mcr", "A\n1\na\nB\n2\nb\nC\n3\nc\n");
  std::string store;
  t.console.on_key_wait = [&](const TextScreen&) {
    if (t.Exists(kMacroStore)) store = t.ReadBytes(kMacroStore);
  };
  AcceptEverything();
  t.Keys({'x'});  // acknowledges the full-file notice
  ASSERT_TRUE(t.Run([&] { MacroUtility(t.p); }));
  EXPECT_EQ(RecordCount(t.p, t.p.YearDataFile, kEntryLength), kMaxRecords);
  EXPECT_EQ(store.size(), 6u * 80);  // the entry that fits and the one that is refused
  EXPECT_FALSE(t.Exists(kMacroStore));
}
