// The history describes a change of the bank id index, a text of one fact a
// line, from the whole lines its two versions do not share: never from a
// cut inside a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "data/history/history.h"
#include "data/history/history_diff.h"
#include "support/test_program.h"

namespace {

const std::string kHead = "ledgerwise bank ids 1\n";
const std::string kFacts = "balance 2026-01-31 1000000\nid 2026-01-05 -255000 F1\n";

/// Whether before and after are the same stretch of whole_before and
/// whole_after, between what the two share at their start and at their end,
/// and that stretch starts and ends at line starts.
bool WholeLinesBetweenSharedEnds(const std::string& whole_before, const std::string& whole_after,
                                 const std::string& before, const std::string& after) {
  auto line_start = [](const std::string& text, size_t at) { return at == 0 || text[at - 1] == '\n'; };
  for (size_t at = 0; at + before.size() <= whole_before.size(); ++at) {
    const size_t rest = whole_before.size() - at - before.size();
    if (at + after.size() + rest != whole_after.size()) continue;
    if (whole_before.compare(0, at, whole_after, 0, at) == 0 &&
        whole_before.compare(at, before.size(), before) == 0 && whole_after.compare(at, after.size(), after) == 0 &&
        whole_before.compare(at + before.size(), rest, whole_after, at + after.size(), rest) == 0 &&
        line_start(whole_before, at) && line_start(whole_before, at + before.size()) &&
        line_start(whole_after, at + after.size()))
      return true;
  }
  return false;
}

}  // namespace

TEST(HistoryBankIds, TheChangedLinesOfTheIndexAreWholeLinesDescribedAsTheWholeVersionsAre) {
  TestProgram t;
  const std::vector<std::string> versions = {
      kHead + "account A\n" + kFacts,
      kHead + "account A\n" + kFacts + "id 2026-01-06 -1000 F2\n",                  // an id noted
      kHead + "account A\nbalance 2026-02-28 999000\nid 2026-01-06 -1000 F2\n",     // one dropped, a balance
      kHead + "account Savings of Ada and Bob, old id 2\n" + kFacts,                // edited by hand
      kHead + "account Savings of Ada and Bob, old id\n" + kFacts,                  // its blanks 58 bytes in
  };
  for (const std::string& v : versions) ReplaceKeepingHistory(t.p, "tempids.$$$", kBankIdIndexFile, v);

  std::vector<HistoryEvent> events;
  std::string err;
  ASSERT_TRUE(ReadHistory(t.dir.path, &events, &err)) << err;
  ASSERT_EQ(events.size(), versions.size());
  for (size_t i = 1; i < events.size(); ++i) {
    std::string before, after;
    ASSERT_TRUE(ReadChangedRecords(t.dir.path, events, i, &before, &after, &err)) << err;
    const std::string& whole_before = versions[i - 1];
    const std::string& whole_after = versions[i];
    EXPECT_TRUE(WholeLinesBetweenSharedEnds(whole_before, whole_after, before, after))
        << i << "\n" << before << "---\n" << after;
    EXPECT_EQ(DescribeChange(kBankIdIndexFile, before, after).summary,
              DescribeChange(kBankIdIndexFile, whole_before, whole_after).summary)
        << i;
  }
}

TEST(HistoryBankIds, HistoryUndoAndRedoOfAnIndexChangeInsideALineSayWhatChangedAndPutBackItsBytes) {
  TestProgram t;
  const std::string edited = kHead + "account Savings of Ada and Bob, old id 2\n" + kFacts;
  const std::string renamed = kHead + "account Savings of Ada and Bob, old id\n" + kFacts;
  ReplaceKeepingHistory(t.p, "tempids.$$$", kBankIdIndexFile, edited);
  ReplaceKeepingHistory(t.p, "tempids.$$$", kBankIdIndexFile, renamed);
  auto run = [&](std::vector<std::string> args) { return RunCliIn(t, args); };

  const CliRun history = run({"history", "--limit", "1"});
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_NE(history.out.find("  BANKIDS.DAT  last balances\n"), std::string::npos) << history.out;
  EXPECT_EQ(history.out.find("dropped"), std::string::npos) << history.out;

  struct Step {
    std::string command, says;
    const std::string* leaves;
  };
  for (const Step& step :
       {Step{"undo", "undo: BANKIDS.DAT is as it was before change #2 (#3): last balances\nledgerwise redo takes it back\n",
             &edited},
        Step{"redo", "redo: BANKIDS.DAT is as it was before undo #3 (#4): last balances\nledgerwise undo takes it back\n",
             &renamed}}) {
    const CliRun r = run({step.command});
    ASSERT_EQ(r.status, 0) << step.command << ": " << r.err;
    EXPECT_EQ(r.out, step.says);
    EXPECT_EQ(t.ReadBytes(kBankIdIndexFile), *step.leaves) << step.command;
  }
}
