// Kills the import of a CAMT statement of 400 rows over two years with
// SIGKILL at many instants, and checks that each kill leaves the year files
// and the index of bank ids consistent: every row in the year files at most
// once, every id the index names standing for a row the year files hold;
// and that importing again then leaves every row there exactly once, found
// again by its id after its note was edited.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/year_files.h"
#include "import/statement_ids.h"
#include "platform/clock.h"
#include "reliability/kill_child.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRows = 400;

// A statement whose row k (REF-k, "row k") takes k + 1 cents out: the first
// 200 in 2025, the rest in 2026.
std::string Statement() {
  std::string entries;
  long sum = 0;  // cents
  for (int k = 0; k < kRows; ++k) {
    const int year = k < 200 ? 2025 : 2026;
    const int day = k % 200;
    char date[16], amount[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, 1 + day / 28, 1 + day % 28);
    std::snprintf(amount, sizeof amount, "%d.%02d", (k + 1) / 100, (k + 1) % 100);
    sum -= k + 1;
    entries += "<Ntry><Amt Ccy=\"EUR\">" + std::string(amount) +
               "</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>" + date +
               "</Dt></BookgDt><AcctSvcrRef>REF-" + std::to_string(k) +
               "</AcctSvcrRef><AddtlNtryInf>row " + std::to_string(k) + "</AddtlNtryInf></Ntry>\n";
  }
  char closing[32];
  std::snprintf(closing, sizeof closing, "%ld.%02ld", (100000 + sum) / 100, (100000 + sum) % 100);
  return "<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
         "<BkToCstmrStmt><Stmt><Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>"
         "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1000.00</Amt>"
         "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2025-01-01</Dt></Dt></Bal>"
         "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" +
         std::string(closing) +
         "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-12-31</Dt></Dt></Bal>\n" + entries +
         "</Stmt></BkToCstmrStmt></Document>\n";
}

struct Fixture {
  TestProgram t;
  std::string data = t.dir.path + "/data";
  std::string statement = t.dir.path + "/statement.xml";
  std::string rules = t.dir.path + "/bank.rules";

  Fixture() {
    t.WriteBytes("statement.xml", Statement());
    t.WriteBytes("bank.rules", "define MI Misc\ndefine FD Food\ndefault MI\n");
  }
  // The data directory with both years holding entries of their own, so
  // that each year file takes a while to write.
  void Lay() {
    fs::remove_all(data);
    fs::create_directory(data);
    for (const char* year : {"2025", "2026"}) {
      t.WriteCategories("data/" + std::string(year) + "CATS.DAT", {MakeCategory("MI", "Misc")});
      std::vector<EntryRecord> entries;
      for (int i = 0; i < 3000; ++i)
        entries.push_back(MakeEntry(std::string("06-15-") + (year + 2), "MI", 1000000 + i, "other"));
      t.WriteEntries("data/" + std::string(year) + "BKL.DAT", entries);
    }
  }
  bool Import() {
    FixedClock clock("03-01-2026");
    return RunCliIn(data, {"import", "camt", statement, "--rules", rules}, clock).status == 0;
  }
  // How often each statement row (by its amount) stands in the year files.
  std::vector<int> Held() {
    std::vector<int> held(kRows, 0);
    for (const char* file : {"data/2025BKL.DAT", "data/2026BKL.DAT"})
      for (const EntryRecord& e : LoadEntries(t.p, file)) {
        const Money amount = GetAmount(e);
        if (amount < 0 && amount >= -kRows * (kMoneyUnit / 100)) ++held[static_cast<size_t>(-amount / 100 - 1)];
      }
    return held;
  }
};

TEST(ImportKillTest, AKilledImportLeavesTheYearFilesAndTheIndexConsistent) {
  Fixture f;
  f.Lay();
  auto start = SteadyClock::now();
  int status = 0;
  waitpid(RunInChild([&] { return f.Import(); }), &status, 0);
  const long run_us = MicrosSince(start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(f.Held(), std::vector<int>(kRows, 1));

  // Stages: nothing written, some year written without the index, all
  // written with the index.
  KillPlan plan(run_us, 3, {0, 2}, 40, 21);
  int stages[3] = {0, 0, 0};
  while (plan.More()) {
    f.Lay();
    const long delay = plan.Next();
    long at = 0;
    start = SteadyClock::now();
    KillAfter(RunInChild([&] { return f.Import(); }), start, delay, &at);
    const std::vector<int> held = f.Held();
    BankIdIndex index;
    std::string err;
    ASSERT_TRUE(ReadBankIdIndex(f.data, &index, &err)) << err << ", killed after " << at << " us";
    int rows = 0;
    for (int k = 0; k < kRows; ++k) {
      ASSERT_LE(held[k], 1) << "row " << k << " twice, killed after " << at << " us";
      rows += held[k];
    }
    long ids = 0;
    for (const auto& [account, known] : index.accounts)
      for (const auto& [id, list] : known.ids) {
        ++ids;
        const int k = std::stoi(id.substr(4));
        ASSERT_EQ(held[k], 1) << id << " is in the index but not in the year files, killed after " << at << " us";
      }
    const int stage = ids > 0 ? 2 : rows > 0 ? 1 : 0;
    ++stages[stage];
    plan.Saw(at, stage);
    // Importing again finishes the work: every row once, every id noted.
    ASSERT_TRUE(f.Import()) << "killed after " << at << " us";
    ASSERT_EQ(f.Held(), std::vector<int>(kRows, 1)) << "killed after " << at << " us";
    ASSERT_TRUE(ReadBankIdIndex(f.data, &index, &err)) << err;
    ASSERT_EQ(index.accounts.size(), 1u);
    EXPECT_EQ(index.accounts.begin()->second.ids.size(), static_cast<size_t>(kRows));
  }
  std::printf("[ figures  ] %d kills (run %ld us): nothing written %d, years without the index %d, all %d\n",
              plan.Kills(), run_us, stages[0], stages[1], stages[2]);
  EXPECT_GT(stages[0], 0);
  EXPECT_GT(stages[2], 0);

  // After the last run the index is whole: edited notes change nothing.
  for (const char* file : {"data/2025BKL.DAT", "data/2026BKL.DAT"}) {
    std::vector<EntryRecord> entries = LoadEntries(f.t.p, file);
    for (EntryRecord& e : entries) SetField(e.note, "edited");
    f.t.WriteEntries(file, entries);
  }
  ASSERT_TRUE(f.Import());
  EXPECT_EQ(f.Held(), std::vector<int>(kRows, 1));
}

}  // namespace
