#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/external_tool.h"
#include "data/money.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "reports/report_builder.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// A money value rounded to cents (halves away from zero), as reports print it.
Money Cents(Money v) { return (v + (v < 0 ? -50 : 50)) / 100; }

// The subtotal of a category line in a report section, by category name.
std::map<std::string, Money> Subtotals(const std::vector<std::string>& lines,
                                       const std::string& section) {
  std::map<std::string, Money> subtotals;
  bool in_section = false;
  for (const std::string& line : lines) {
    if (line.find("--- Summary of money") != std::string::npos)
      in_section = line.find(section) != std::string::npos;
    if (in_section && line.size() > 32 && line.find("  (") == 32)
      subtotals[Cp437ToUtf8(Trim(line.substr(1, 16)))] = ValueOf(line.substr(18, 14));
  }
  return subtotals;
}

struct Export : ::testing::Test {
  TestProgram t;
  CliRun Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--year", "1996"});
    return RunCliIn(t, std::move(args));
  }
};

TEST_F(Export, CsvHasAHeaderIsoDatesSignedAmountsAndQuotesWhereNeeded) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Caf\x82s"), MakeCategory("PY", "Pay")});
  t.WriteEntries("1996BKL.DAT", {
                                    MakeEntry("02-29-96", "ZZ", -1, "no category"),
                                    MakeEntry("01-31-96", "PY", 1500 * kUnit, "salary, \"January\""),
                                    MakeEntry("01-05-96", "FD", -1234 * kUnit / 100, "cr\x88pe   "),
                                });
  const CliRun r = Run({"export", "csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "date,code,category,amount,note\r\n"
            "1996-01-05,FD,Cafés,-12.3400,crêpe\r\n"
            "1996-01-31,PY,Pay,1500.0000,\"salary, \"\"January\"\"\"\r\n"
            "1996-02-29,ZZ,,-0.0001,no category\r\n");
}

// Notes come from bank statements, so from the payer: a text cell that a
// spreadsheet would run as a formula is written with a leading ' (and
// quoted where RFC 4180 needs it); amounts stay numbers; --raw writes the
// cells as they are. A cell with = or - inside is no formula.
TEST_F(Export, CsvWritesATextCellThatBeginsAFormulaAsTextUnlessRaw) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("=X", "@SUM(A1:A9)"), MakeCategory("FD", "-Food")});
  t.WriteEntries("1996BKL.DAT", {
                                    MakeEntry("01-03-96", "FD", -kUnit, "a=b -c"),
                                    MakeEntry("01-02-96", "FD", -kUnit, "+1,5"),
                                    MakeEntry("01-01-96", "=X", -12 * kUnit, "=HYPERLINK(\"http://x\")"),
                                });
  const CliRun guarded = Run({"export", "csv"});
  EXPECT_EQ(guarded.status, 0) << guarded.err;
  EXPECT_EQ(guarded.out,
            "date,code,category,amount,note\r\n"
            "1996-01-01,'=X,'@SUM(A1:A9),-12.0000,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"
            "1996-01-02,FD,'-Food,-1.0000,\"'+1,5\"\r\n"
            "1996-01-03,FD,'-Food,-1.0000,a=b -c\r\n");
  const CliRun raw = Run({"export", "csv", "--raw"});
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.out,
            "date,code,category,amount,note\r\n"
            "1996-01-01,=X,@SUM(A1:A9),-12.0000,\"=HYPERLINK(\"\"http://x\"\")\"\r\n"
            "1996-01-02,FD,-Food,-1.0000,\"+1,5\"\r\n"
            "1996-01-03,FD,-Food,-1.0000,a=b -c\r\n");
  EXPECT_EQ(Run({"export", "journal", "--raw"}).status, 2) << "--raw is of export csv alone";
}

TEST_F(Export, ABadDateFailsNamingTheRecordAndWritesNothing) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-01-96", "FD", -kUnit, "fine"),
                                 MakeEntry("02-30-96", "FD", -kUnit, "no such day")});
  for (const char* format : {"csv", "journal"}) {
    const CliRun r = Run({"export", format});
    EXPECT_EQ(r.status, 1) << format;
    EXPECT_EQ(r.out, "") << format;
    EXPECT_NE(r.err.find("1996BKL.DAT record 2: \"02-30-96\""), std::string::npos) << r.err;
  }
}

// The journal of a year with awkward category names (a colon, a semicolon,
// brackets, two categories of one name, a code without a category), a zero
// amount and money both ways: ledger-cli and hledger read it without a word
// on standard error, and the balance of every category account equals the
// report's subtotal of that category, whatever the currency character.
TEST_F(Export, JournalBalancesInLedgerAndHledgerEqualTheReportSubtotals) {
  ASSERT_TRUE(HaveTool("ledger") && HaveTool("hledger"))
      << "scripts/deps.sh installs ledger and hledger";
  const std::vector<CategoryRecord> categories = {
      MakeCategory("AA", "Food: dining"), MakeCategory("BB", "[Rent]"), MakeCategory("CC", "Pay;day"),
      MakeCategory("DD", "Gifts"),        MakeCategory("EE", "Gifts"),  MakeCategory("FF", "Caf\x82")};
  const std::map<std::string, std::string> account_of = {
      {"Food: dining", "Food dining"}, {"[Rent]", "Rent"}, {"Pay;day", "Pay day"}, {"Café", "Café"}};
  t.WriteCategories("1996CATS.DAT", categories);
  t.WriteEntries("1996BKL.DAT",
                 {
                     MakeEntry("12-24-96", "DD", -4599 * kUnit / 100, "(toys) * for Sam ; wrapped"),
                     MakeEntry("12-20-96", "EE", -10 * kUnit, "! flowers"),
                     MakeEntry("11-30-96", "CC", 2500 * kUnit, "salary"),
                     MakeEntry("11-15-96", "CC", 0, "  "),
                     MakeEntry("07-01-96", "BB", -850 * kUnit, "rent"),
                     MakeEntry("06-15-96", "FF", 1, "rounding"),
                     MakeEntry("03-03-96", "AA", -1234 * kUnit / 100, "lunch"),
                     MakeEntry("03-02-96", "AA", -6666 * kUnit / 100, "dinner"),
                     MakeEntry("01-02-96", "ZZ", -5 * kUnit, "orphan"),
                 });
  t.StartAsUsual();
  const std::vector<std::string> lines = ReportLines(LoadEntries(t.p, t.p.YearDataFile), categories,
                                                     MakeReportOptions(t.p, "01", "12", ReportKind::kSummary, ReportDestination::kPrinterOrFile));
  const auto out_totals = Subtotals(lines, "OUT");
  const auto in_totals = Subtotals(lines, "IN");
  ASSERT_EQ(out_totals.size(), 3u);  // Gifts twice under one name: one entry in the map, checked below
  for (const int currency : {0x24, 156, 0x23}) {
    t.p.settings.currency[0] = static_cast<char>(currency);
    WriteSettings(t.p);
    const CliRun r = Run({"export", "journal"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string journal = t.dir.path + "/1996.journal";
    std::ofstream(journal, std::ios::binary) << r.out;

    ToolRun run = RunTool("hledger -f '" + journal + "' bal --flat -N -O csv", t.dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto hledger = Balances(run.out, ',', ZeroBalances::kKept);
    run = RunTool("ledger -f '" + journal +
                      "' bal --flat --no-total --format '%(account)\\t%(quantity(display_total))\\n'",
                  t.dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto ledger = Balances(run.out, '\t', ZeroBalances::kKept);

    for (const auto* tool : {&hledger, &ledger}) {
      const auto& b = *tool;
      for (const auto& [name, subtotal] : out_totals) {
        if (name == "Gifts") continue;
        EXPECT_EQ(Cents(b.at("expenses:" + account_of.at(name))), Cents(subtotal)) << name;
      }
      EXPECT_EQ(b.at("expenses:Gifts DD"), 4599 * kUnit / 100);
      EXPECT_EQ(b.at("expenses:Gifts EE"), 10 * kUnit);
      EXPECT_EQ(b.at("expenses:code ZZ"), 5 * kUnit) << "an entry without a category keeps its money";
      for (const auto& [name, subtotal] : in_totals)
        EXPECT_EQ(Cents(-b.at("income:" + account_of.at(name))), Cents(subtotal)) << name;
      // 2,500.0001 in; 850 + 45.99 + 10 + 12.34 + 66.66 + 5 out.
      EXPECT_EQ(b.at("assets:cash"), 2500 * kUnit + 1 - 98999 * kUnit / 100);
    }
  }
}

}  // namespace
