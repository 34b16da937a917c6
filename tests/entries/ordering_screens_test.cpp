/*
 * Checks how one entry is placed in a year file kept newest first, and how a whole file out of
 * order is re-sorted by repeated passes. The tests write records through TestProgram, call
 * InsertInOrder or ResortEntries, then read the file back and compare the entries' notes, which
 * serve as labels for the expected order. Screen cells, beeps, pauses and leftover keys are read
 * from the test console. Keys are queued before the call, because a re-sort takes at most one a
 * pass and stops at Esc, so the queue decides where a run ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "core/main_screen.h"
#include "entries/ordering_screens.h"
#include "support/ordering_checks.h"
#include "support/screen_checks.h"

TEST(InsertInOrder, ShowsTheNoticeAndCreatesAMissingFile) {
  TestProgram t;
  t.p.EntryBuffer = Entry("03-15-96", "FD", "first");
  EXPECT_TRUE(InsertInOrder(t.p));
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)), std::vector<std::string>{"first"});
  ExpectWholeFile(t, 1);
  EXPECT_EQ(Notes({t.p.EntryBuffer}), std::vector<std::string>{"first"});
  const int fg = Color(t.p, kInfoFg), bg = Color(t.p, kInfoBg);
  // The box spans rows 15 to 17 and columns 10 to 58. Its shadow starts one row below it and one
  // column in from its left edge, at row 18, column 11.
  EXPECT_CELL(t, 15, 10, 201, fg, bg);
  EXPECT_CELL(t, 17, 58, 188, fg, bg);
  EXPECT_CELL(t, 18, 11, 176, 7, 0);  // shadow
  EXPECT_TEXT(t, 16, 13, "Hold on... placing new record in order...");
  EXPECT_COLORS(t, 16, 13, 41, fg, bg);
}

TEST(InsertInOrder, PutsTheEntryBeforeEveryEntryWithAnEqualKey) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile, {Entry("03-10-96", "FD", "later"), Entry("01-05-96", "FD", "old1"),
                                    Entry("01-05-96", "FD", "old2"), Entry("01-01-96", "FD", "earlier")});
  // The key equals those of old1 and old2, so the expected place is index 1: after the newer entry
  // and ahead of both equals, which keep their own order.
  t.p.EntryBuffer = Entry("01-05-96", "FD", "new");
  EXPECT_TRUE(InsertInOrder(t.p));
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)),
            (std::vector<std::string>{"later", "new", "old1", "old2", "earlier"}));
  ExpectWholeFile(t, 5);
  // The move-down handled the old last record last.
  EXPECT_EQ(Notes({t.p.EntryBuffer}), std::vector<std::string>{"earlier"});
}

TEST(InsertInOrder, AppendsAnEntryOlderThanAllAndLeavesItInTheBuffer) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile, {Entry("03-10-96", "FD", "a"), Entry("02-01-96", "ZZ", "b")});
  // The date is that of b, so the code decides: AB sorts below ZZ and the entry goes last. An
  // append moves no record down, which is why the buffer still holds the new entry here.
  t.p.EntryBuffer = Entry("02-01-96", "AB", "oldest");
  EXPECT_TRUE(InsertInOrder(t.p));
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)), (std::vector<std::string>{"a", "b", "oldest"}));
  EXPECT_EQ(Notes({t.p.EntryBuffer}), std::vector<std::string>{"oldest"});
  ExpectWholeFile(t, 3);
}

TEST(InsertInOrder, PlacesALowerCaseCodeBeforeLaterCapitalCodes) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile, {Entry("01-02-96", "fd", "small"), Entry("12-31-96", "ZZ", "dec")});
  // By date alone this entry would belong after the one of 12-31-96. It is expected ahead of it,
  // so in the key a lower-case code outweighs even the month and day; against "small", with the
  // same code, the date decides.
  t.p.EntryBuffer = Entry("01-01-96", "fd", "new");
  EXPECT_TRUE(InsertInOrder(t.p));
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)), (std::vector<std::string>{"small", "new", "dec"}));
}

TEST(InsertInOrder, ReadsAPartialLastRecordZeroPaddedAndWritesWholeRecords) {
  TestProgram t;
  std::vector<EntryRecord> two = {Entry("03-10-96", "FD", "a"), Entry("02-01-96", "FD", "b")};
  std::string bytes(reinterpret_cast<const char*>(two.data()), 2 * sizeof(EntryRecord));
  // A whole record is 58 bytes, as the last check shows: the 40 bytes written here and 18 of
  // padding.
  t.WriteBytes(t.p.YearDataFile, bytes + std::string(40, 'x'));  // counts as a third record
  t.p.EntryBuffer = Entry("01-01-96", "FD", "new");
  EXPECT_TRUE(InsertInOrder(t.p));
  const std::string after = t.ReadBytes(t.p.YearDataFile);
  ASSERT_EQ(after.size(), 4 * sizeof(EntryRecord));
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile))[2], "new");
  EXPECT_EQ(after.substr(3 * sizeof(EntryRecord)), std::string(40, 'x') + std::string(18, '\0'));
}

TEST(InsertInOrder, PausesOneSecondOnlyBelowAHundredEntries) {
  // The count that matters is the one before the insertion: with 99 entries the program still
  // pauses, although the file then holds 100.
  for (size_t n : {0u, 99u, 100u, 150u}) {
    TestProgram t;
    t.WriteEntries(t.p.YearDataFile, std::vector<EntryRecord>(n, Entry("02-01-96", "FD", "x")));
    t.p.EntryBuffer = Entry("02-01-96", "FD", "new");
    EXPECT_TRUE(InsertInOrder(t.p));
    EXPECT_EQ(t.console.pauses, n < 100 ? 1 : 0) << n;
    EXPECT_EQ(t.console.paused_seconds, n < 100 ? 1 : 0) << n;
    EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)).front(), "new");
    ExpectWholeFile(t, n + 1);
  }
}

TEST(InsertInOrder, RefusesAnEntryWhenTheFileIsFullAndLeavesItUnchanged) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile,
                 std::vector<EntryRecord>(static_cast<size_t>(kMaxRecords), Entry("02-01-96", "FD", "x")));
  const std::string before = t.ReadBytes(t.p.YearDataFile);
  t.p.EntryBuffer = Entry("03-01-96", "FD", "new");
  // Without a key the message waits.
  EXPECT_FALSE(t.Run([&] { InsertInOrder(t.p); }));
  EXPECT_TEXT(t, 16, 13, "The year file is full (32,767 entries).");
  EXPECT_TEXT(t, 17, 13, "The entry was not saved.");
  EXPECT_TEXT(t, 19, 27, " (any key...) ");
  EXPECT_COLORS(t, 16, 13, 39, Color(t.p, kWarnFg), Color(t.p, kWarnBg));

  t.Keys({'x', 'y'});
  // Starts as true so that the false expected below has to come from InsertInOrder itself.
  bool saved = true;
  EXPECT_TRUE(t.Run([&] { saved = InsertInOrder(t.p); }));
  EXPECT_FALSE(saved);
  EXPECT_EQ(t.console.keys.size(), 1u);  // one key ends the message
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
  EXPECT_FALSE(t.Exists(kOrderTemp));
  EXPECT_EQ(Notes({t.p.EntryBuffer}), std::vector<std::string>{"new"});
}

TEST(ResortEntries, TurnsAnAscendingFileIntoDescendingOrder) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile, {Entry("01-01-96", "FD", "1"), Entry("01-02-96", "FD", "2"),
                                    Entry("01-03-96", "FD", "3")});
  EXPECT_TRUE(t.Run([&] { ResortEntries(t.p); }));
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)), (std::vector<std::string>{"3", "2", "1"}));
  ExpectWholeFile(t, 3);
  const int fg = Color(t.p, kInfoFg), bg = Color(t.p, kInfoBg);
  EXPECT_CELL(t, 12, 18, 201, fg, bg);
  EXPECT_CELL(t, 14, 62, 188, fg, bg);
  EXPECT_CELL(t, 16, 18, 201, fg, bg);
  EXPECT_CELL(t, 18, 62, 188, fg, bg);
  // The first box ends at row 14 and starts at column 18, so a shadow like that of the insertion
  // notice would begin at row 15, column 19.
  EXPECT_CELL(t, 15, 19, ' ', 7, 0);  // no shadow
  EXPECT_TEXT(t, 13, 22, "Hold on while file is re-sorted...");
  EXPECT_TEXT(t, 14, 26, " <ESC> to stop at next pass ");
  EXPECT_TEXT(t, 17, 22, "pass number  3  of  3 ");
  EXPECT_TEXT(t, 20, 37, " DONE! ");
  EXPECT_COLORS(t, 20, 37, 7, fg, bg);
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_EQ(t.console.paused_seconds, 2);
  EXPECT_EQ(Notes({t.p.EntryBuffer}), std::vector<std::string>{"1"});
}

TEST(ResortEntries, NeverExchangesEntriesWithEqualKeys) {
  TestProgram t;
  // The newest entry has the lower code AB, so the date must outrank the code. The entries a, b
  // and c share one key; exchanging equal neighbours would upset their order and leave no pass
  // without an exchange.
  t.WriteEntries(t.p.YearDataFile, {Entry("01-05-96", "FD", "a"), Entry("01-01-96", "FD", "old"),
                                    Entry("01-05-96", "FD", "b"), Entry("02-01-96", "AB", "new"),
                                    Entry("01-05-96", "FD", "c")});
  ResortEntries(t.p);
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)),
            (std::vector<std::string>{"new", "a", "b", "c", "old"}));
  ExpectWholeFile(t, 5);
}

TEST(ResortEntries, EscAfterTheFirstPassKeepsThatPass) {
  TestProgram t;
  std::vector<EntryRecord> ascending;
  for (int d = 1; d <= 5; ++d) ascending.push_back(Entry("01-0" + std::to_string(d) + "-96", "FD", std::to_string(d)));
  t.WriteEntries(t.p.YearDataFile, ascending);
  t.Keys({'x', kKeyEsc, 'y'});  // pass 1 takes x and ignores it; pass 2 sees Esc
  EXPECT_TRUE(t.Run([&] { ResortEntries(t.p); }));
  // One pass carries the oldest entry to the end by exchanging neighbours: 1 2 3 4 5 becomes 2 1 3
  // 4 5, then 2 3 1 4 5, then 2 3 4 1 5 and at last 2 3 4 5 1.
  EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)),
            (std::vector<std::string>{"2", "3", "4", "5", "1"}));
  ExpectWholeFile(t, 5);
  EXPECT_EQ(t.console.keys.size(), 1u);
  // The line still names pass 1, so the key is looked at before the number of the next pass is
  // written.
  EXPECT_TEXT(t, 17, 22, "pass number  1  of  5 ");
  EXPECT_TEXT(t, 20, 37, "       ");  // no closing message
  EXPECT_EQ(t.console.beeps, 0);
  EXPECT_EQ(t.console.pauses, 0);
}

TEST(ResortEntries, EscBeforeTheFirstPassLeavesTheFileAsItWas) {
  TestProgram t;
  t.WriteEntries(t.p.YearDataFile, {Entry("01-01-96", "FD", "1"), Entry("01-02-96", "FD", "2")});
  const std::string before = t.ReadBytes(t.p.YearDataFile);
  // The records are ascending on purpose: a pass that ran in spite of the Esc would exchange them
  // and show up as changed bytes.
  t.Keys({kKeyEsc});
  ResortEntries(t.p);
  EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
  EXPECT_TEXT(t, 17, 22, "        ");
  EXPECT_EQ(t.console.beeps, 0);
}

TEST(ResortEntries, EmptyAndOneRecordFilesShowNoPassLine) {
  for (size_t n : {0u, 1u}) {
    TestProgram t;
    t.WriteEntries(t.p.YearDataFile, std::vector<EntryRecord>(n, Entry("01-01-96", "FD", "1")));
    ResortEntries(t.p);
    EXPECT_EQ(t.console.polls, static_cast<int>(n)) << n;  // one pass for one record, none for none
    // The 43 blanks cover columns 19 to 61, the inside of the second box between its borders at 18
    // and 62.
    EXPECT_TEXT(t, 17, 19, std::string(43, ' ')) << n;
    EXPECT_TEXT(t, 20, 37, " DONE! ");
    EXPECT_EQ(t.console.beeps, 1);
    ExpectWholeFile(t, n);
  }
}

TEST(ResortEntries, FinishesAfterThePassThatExchangesNothingOnceNoKeyIsWaiting) {
  // The misplaced newest entry rises one place per pass past the three older
  // entries before it: three passes exchange, the fourth does not.
  const std::vector<EntryRecord> v = {Entry("01-04-96", "FD", "4"), Entry("01-03-96", "FD", "3"),
                                      Entry("01-02-96", "FD", "2"), Entry("01-09-96", "FD", "9"),
                                      Entry("01-01-96", "FD", "1"), Entry("01-01-96", "AB", "0")};
  EXPECT_EQ(ResortPassesThatExchange(v), 3);
  struct Case { std::vector<KeyCode> keys; int polls; size_t left; };
  // Without keys the fifth pass finds none waiting and the work is done;
  // keys typed ahead are taken one a pass, as the six passes would.
  for (const Case& c : {Case{{}, 5, 0}, Case{{'a', 'b', 'c', 'd', 'e', 'f', 'g'}, 6, 1}}) {
    TestProgram t;
    t.WriteEntries(t.p.YearDataFile, v);
    for (KeyCode k : c.keys) t.Keys({k});
    ResortEntries(t.p);
    EXPECT_EQ(t.console.polls, c.polls) << c.keys.size();
    EXPECT_EQ(t.console.keys.size(), c.left) << c.keys.size();
    // The last pass is named in both cases, even when the work was done after five looks at the
    // keyboard.
    EXPECT_TEXT(t, 17, 22, "pass number  6  of  6 ");
    EXPECT_TEXT(t, 20, 37, " DONE! ");
    EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)),
              (std::vector<std::string>{"9", "4", "3", "2", "1", "0"}));
  }
}

// An ordered file needs no exchange, so the early finish could apply almost at once. While keys
// are waiting it must not: it would leave them, and an Esc among them, to the screen that follows.
TEST(ResortEntries, KeysTypedAheadOnAnOrderedYearAreTakenOneAPassAndEscStopsWithoutDone) {
  const std::vector<EntryRecord> ordered = {Entry("01-05-96", "FD", "5"), Entry("01-04-96", "FD", "4"),
                                            Entry("01-03-96", "FD", "3"), Entry("01-02-96", "FD", "2"),
                                            Entry("01-01-96", "FD", "1")};
  struct Case { std::vector<KeyCode> keys; size_t left; const char* pass_line; bool done; };
  const Case cases[] = {
      {{'x', kKeyEsc}, 0, "pass number  1  of  5 ", false},
      {{'x', 'x', kKeyEsc}, 0, "pass number  2  of  5 ", false},
      {{'x', 'x', 'x', 'x', kKeyEsc}, 0, "pass number  4  of  5 ", false},
      // Five passes take five keys; what is typed after them is not theirs.
      {{'x', 'x', 'x', 'x', 'x', kKeyEsc}, 1, "pass number  5  of  5 ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass_line);
    TestProgram t;
    t.WriteEntries(t.p.YearDataFile, ordered);
    const std::string before = t.ReadBytes(t.p.YearDataFile);
    for (KeyCode k : c.keys) t.Keys({k});
    ResortEntries(t.p);
    EXPECT_EQ(t.console.keys.size(), c.left);
    EXPECT_TEXT(t, 17, 22, c.pass_line);
    EXPECT_TEXT(t, 20, 37, c.done ? " DONE! " : "       ");
    EXPECT_EQ(t.console.beeps, c.done ? 1 : 0);
    EXPECT_EQ(t.ReadBytes(t.p.YearDataFile), before);
  }
}

TEST(ResortEntries, F5AndKeysTypedAheadOnTheMainListNeverReachTheQuitQuestion) {
  TestProgram t;
  t.StartAsUsual();
  t.WriteEntries(t.p.YearDataFile, {Entry("01-03-96", "FD", "3"), Entry("01-02-96", "FD", "2"),
                                    Entry("01-01-96", "FD", "1")});
  bool asked = false;
  // Looks at the screen whenever a key is awaited and remembers a hit, since the question might be
  // gone again by the time Run returns.
  t.console.on_key_wait = [&](const TextScreen& s) {
    asked = asked || DumpScreen(s).find("Really Quit") != std::string::npos;
  };
  // Three records allow three passes, which take x, x and Esc. If the re-sort ended sooner, the
  // main list would read the Esc.
  t.Keys({kKeyF5, 'x', 'x', kKeyEsc});
  EXPECT_FALSE(t.Run([&] { MainScreen(t.p); }));  // back on the list, waiting for a key
  EXPECT_FALSE(asked);
  EXPECT_TRUE(t.console.keys.empty());
}

TEST(ResortEntries, StoppedReSortOfAFileMatchesTheRecordByRecordAlgorithm) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    std::vector<EntryRecord> v = RandomFile(rng, 30);
    const long n = static_cast<long>(v.size());
    // With 0 passes Esc comes first; with n the re-sort completes and the Esc stays unread. An
    // empty file gives the range 0 to 0, which the distribution accepts.
    const long passes = std::uniform_int_distribution<long>(0, n)(rng);
    TestProgram t;
    t.WriteEntries(t.p.YearDataFile, v);
    for (long i = 0; i < passes; ++i) t.Keys({'x'});
    t.Keys({kKeyEsc});
    ResortEntries(t.p);
    // LiteralPasses gets the same records and the same number of passes, so any shortcut in
    // ResortEntries must leave the file in the state the plain passes reach at that stopping
    // point.
    EXPECT_EQ(Notes(LoadEntries(t.p, t.p.YearDataFile)), Notes(LiteralPasses(v, passes)))
        << "seed " << seed << ", " << passes << " passes of " << n;
    ExpectWholeFile(t, v.size());
  }
}

