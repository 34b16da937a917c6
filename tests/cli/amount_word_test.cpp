// add --amount and a schedule line's amount are read by one grammar: a
// point may stand first (".5", "-.5", as the screens read an amount), never
// last ("5.").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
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

/// Runs args in a fresh data directory with the categories of year; for a
/// word taken, the one entry it writes into the year's file has its amount;
/// for one refused, the run fails with status and refusal, writing nothing.
void ExpectAmountRead(const AmountWordCase& c, const std::string& year, const std::vector<std::string>& files,
                      std::vector<std::string> args, int status, const std::string& refusal) {
  TestProgram t("03-01-" + year);
  t.WriteCategories(year + "CATS.DAT", {MakeCategory("FD", "Food")});
  for (size_t i = 0; i + 1 < files.size(); i += 2) t.WriteBytes(files[i], files[i + 1]);
  const CliRun r = RunCliIn(t, args);
  if (!c.taken) {
    EXPECT_EQ(r.status, status) << c.word;
    EXPECT_EQ(r.err, refusal) << c.word;
    EXPECT_FALSE(t.Exists(year + "BKL.DAT")) << c.word;
    return;
  }
  ASSERT_EQ(r.status, 0) << c.word << ": " << r.err;
  const std::vector<EntryRecord> entries = LoadEntries(t.p, year + "BKL.DAT");
  ASSERT_EQ(entries.size(), 1u) << c.word;
  EXPECT_EQ(GetAmount(entries[0]), c.amount) << c.word;
}

}  // namespace

TEST(AmountWord, AddTakesAPointFirstAndRefusesAPointLast) {
  for (const AmountWordCase& c : kCases)
    ExpectAmountRead(c, "1996", {}, {"add", "--date", "1996-03-15", "--code", "FD", "--amount=" + c.word}, 2,
                     "ledgerwise: add: --amount: \"" + c.word +
                         "\" is not an amount such as -12.50 (money out) or 1200 (money in)\n");
}

TEST(AmountWord, AScheduleLineTakesAPointFirstAndRefusesAPointLast) {
  for (const AmountWordCase& c : kCases)
    ExpectAmountRead(c, "2026", {"schedule.txt", "monthly 1 from 2026-03-01 FD " + c.word + " fee\n"}, {"post"}, 1,
                     "ledgerwise: schedule.txt: line 1: \"" + c.word +
                         "\" is not an amount such as -1200.00\n"
                         "ledgerwise: nothing is posted until schedule.txt is mended\n");
}
