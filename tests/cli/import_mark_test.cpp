// A CSV statement read once while its decimal mark is still to be settled:
// the rows read before a cell shows the comma are read again with it, each
// bad row named once; and the statement's own faults (a byte that is not
// UTF-8, marks that disagree) are told before anything its rows did, as
// when the statement was looked at whole first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "data/year_files.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

const char* const kRules =
    "separator ;\n"
    "skip 1\n"
    "date 1 DD.MM.YYYY\n"
    "amount 3\n"
    "note 2\n"
    "default MI\n";

struct ImportMark : ::testing::Test {
  ImportMark() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("MI", "Misc")});
    t.WriteBytes("bank.rules", kRules);
  }

  CliRun Import(const std::string& statement, std::vector<std::string> extra = {}) {
    t.WriteBytes("bank.csv", statement);
    std::vector<std::string> args = {"import", "csv", t.dir.path + "/bank.csv", "--rules", t.dir.path + "/bank.rules"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCliIn(t, args);
  }

  std::vector<Money> Amounts() const {
    std::vector<Money> amounts;
    for (const EntryRecord& e : EntryRecordsOf(t.ReadBytes("1996BKL.DAT"))) amounts.push_back(GetAmount(e));
    return amounts;
  }

  // A message as the import gives it, the statement named by its path.
  std::string Named(std::string text) const {
    for (size_t at = text.find("bank.csv"); at != std::string::npos; at = text.find("bank.csv", at + 1)) {
      text.replace(at, 0, t.dir.path + "/");
      at += t.dir.path.size() + 1;
    }
    return text;
  }

  TestProgram t;
};

TEST_F(ImportMark, RowsReadBeforeTheCommaShowsItselfAreReadWithItAndABadRowIsNamedOnce) {
  // "1,234" reads with either mark (a thousand and more, or one and a bit);
  // line 5 is the first cell that only the comma reads.
  const CliRun r = Import(
      "Date;Text;Amount\n"
      "02.01.1996;First;1,234\n"
      "03.01.1996;Broken;12x\n"
      "04.01.1996;Second;-7\n"
      "05.01.1996;Third;-4,50\n",
      {"--skip-bad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, Named("ledgerwise: bank.csv line 3 column 3: amount \"12x\" is not a number (skipped)\n"));
  EXPECT_NE(r.out.find("decimal mark \",\" as line 5 column 3 \"-4,50\" shows"), std::string::npos) << r.out;
  // Newest first, as the year keeps them.
  EXPECT_EQ(Amounts(), (std::vector<Money>{-450 * kUnit / 100, -7 * kUnit, 1234 * kUnit / 1000}));
}

TEST_F(ImportMark, TheStatementsOwnFaultComesBeforeEveryRowsFault) {
  struct Case {
    const char* what;
    std::string statement;
    const char* err;  // all of standard error
  };
  // Each statement has a bad row (line 2) and then a row of a year that no
  // year before has categories for, which stops the rows (line 3).
  const std::string rows =
      "Date;Text;Amount\n"
      "02.01.1996;Broken;12x\n"
      "02.01.1990;Too early;-1\n";
  const std::vector<Case> cases = {
      {"a byte that is not UTF-8 past both", rows + "03.01.1996;Caf\xE9;-2\n",
       "ledgerwise: bank.csv: line 4, byte 15 is not UTF-8; add an `encoding` rule (utf-8, cp1252, latin1 or "
       "cp437)\n"},
      {"marks that disagree past both", rows + "03.01.1996;A;-2.50\n04.01.1996;B;-2,50\n",
       "ledgerwise: bank.csv: the amounts disagree on the decimal mark: line 4 column 3 \"-2.50\" reads only with "
       "\".\", line 5 column 3 \"-2,50\" only with \",\"; add a decimal line to the rules\n"},
      {"none: the rows' faults in their order", rows + "03.01.1996;Fine;-2\n",
       "ledgerwise: bank.csv line 2 column 3: amount \"12x\" is not a number\n"
       "ledgerwise: no year before 1990 has categories to start it with: open 1990 in ledgerwise (F9) and add its "
       "categories, then import again\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = Import(c.statement);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, Named(c.err)) << c.what;
    EXPECT_FALSE(t.Exists("1996BKL.DAT")) << c.what;
  }
}

}  // namespace
