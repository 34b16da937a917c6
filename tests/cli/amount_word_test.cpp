// add --amount and a schedule line's amount are read by one grammar: a
// point may stand first (".5", "-.5", as the screens read an amount), never
// last ("5.").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "data/year_files.h"
#include "support/test_program.h"

namespace {

struct AmountWordCase {
  std::string word;
  bool taken;
  Money amount;  // when taken
};

const std::vector<AmountWordCase> kCases = {
    {".5", true, 5000},
    {"-.5", true, -5000},
    {"5.", false, 0},
};

}  // namespace

TEST(AmountWord, AddTakesAPointFirstAndRefusesAPointLast) {
  for (const AmountWordCase& c : kCases) {
    TestProgram t;
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
    const CliRun r =
        RunCli({"add", "--date", "1996-03-15", "--code", "FD", "--amount=" + c.word, "--dir", t.dir.path}, t.clock);
    if (!c.taken) {
      EXPECT_EQ(r.status, 2) << c.word;
      EXPECT_EQ(r.err, "ledgerwise: add: --amount: \"" + c.word +
                           "\" is not an amount such as -12.50 (money out) or 1200 (money in)\n");
      EXPECT_FALSE(t.Exists("1996BKL.DAT"));
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.word << ": " << r.err;
    const std::vector<EntryRecord> entries = LoadEntries(t.p, "1996BKL.DAT");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(GetAmount(entries[0]), c.amount) << c.word;
  }
}

TEST(AmountWord, AScheduleLineTakesAPointFirstAndRefusesAPointLast) {
  for (const AmountWordCase& c : kCases) {
    TestProgram t("03-01-2026");
    t.WriteCategories("2026CATS.DAT", {MakeCategory("RE", "Rent")});
    t.WriteBytes("schedule.txt", "monthly 1 from 2026-03-01 RE " + c.word + " fee\n");
    const CliRun r = RunCli({"post", "--dir", t.dir.path}, t.clock);
    if (!c.taken) {
      EXPECT_EQ(r.status, 1) << c.word;
      EXPECT_EQ(r.err, "ledgerwise: schedule.txt: line 1: \"" + c.word +
                           "\" is not an amount such as -1200.00\n"
                           "ledgerwise: nothing is posted until schedule.txt is mended\n");
      EXPECT_FALSE(t.Exists("2026BKL.DAT"));
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.word << ": " << r.err;
    const std::vector<EntryRecord> entries = LoadEntries(t.p, "2026BKL.DAT");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(GetAmount(entries[0]), c.amount) << c.word;
  }
}
