// The exports of a span of months across years, and the money named by
// --commodity.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/external_tool.h"
#include "data/money.h"
#include "data/settings.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// The lines of text that match pattern.
std::vector<std::string> Matching(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.push_back(it->str());
  return found;
}

// Four years: 1995 with Food and Pay, none of 1996, 1997 renaming FD to
// Groceries and naming GR Food, 1998 naming GR Groceries too (FD keeps its
// 1997 name). One entry stands twice in 1995 and once, byte for byte, in
// 1997 (the date field's year is not read). The span runs from November
// 1995 to February 1998.
struct ExportSpan : ::testing::Test {
  void SetUp() override {
    const EntryRecord same = MakeEntry("12-24-95", "FD", -10 * kUnit, "same");
    t.WriteCategories("1995CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
    t.WriteEntries("1995BKL.DAT", {same, same, MakeEntry("11-30-95", "PY", 2000 * kUnit, "salary"),
                                   MakeEntry("11-02-95", "FD", -5 * kUnit, "bread"),
                                   MakeEntry("10-31-95", "FD", -999 * kUnit, "before the span")});
    t.WriteCategories("1997CATS.DAT",
                      {MakeCategory("FD", "Groceries"), MakeCategory("GR", "Food"), MakeCategory("PY", "Pay")});
    t.WriteEntries("1997BKL.DAT", {same, MakeEntry("06-01-97", "GR", -1234567 * kUnit / 100, "feast"),
                                   MakeEntry("02-01-97", "ZZ", -3 * kUnit, "no category")});
    t.WriteCategories("1998CATS.DAT", {MakeCategory("GR", "Groceries"), MakeCategory("PY", "Pay")});
    t.WriteEntries("1998BKL.DAT", {MakeEntry("03-01-98", "PY", 7 * kUnit, "after the span"),
                                   MakeEntry("02-28-98", "FD", -1 * kUnit, "milk"),
                                   MakeEntry("01-15-98", "PY", 2100 * kUnit, "salary")});
  }

  CliRun Run(std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }

  CliRun Span(const std::string& format, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"export", format, "--from", "1995-11", "--to", "1998-02"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  TestProgram t;
};

// What every account of the span holds, money out positive and money in
// negative as the tools count: the names of the latest years, made
// unique where two codes came to share one.
const std::map<std::string, Money> kJournalBalances = {
    {"assets:cash", (2000 + 2100 - 5 - 10 - 10 - 10 - 3 - 1) * kUnit - 1234567 * kUnit / 100},
    {"expenses:Groceries FD", (5 + 10 + 10 + 10 + 1) * kUnit},
    {"expenses:Groceries GR", 1234567 * kUnit / 100},
    {"expenses:code ZZ", 3 * kUnit},
    {"income:Pay", -(2000 + 2100) * kUnit},
};

TEST_F(ExportSpan, OneDocumentAcrossYearsPassesTheStrictChecksAndHoldsTheSpansMoney) {
  ASSERT_TRUE(HaveTool("ledger") && HaveTool("hledger") && HaveTool("bean-check") && HaveTool("bean-query"))
      << "scripts/deps.sh test installs ledger, hledger and beancount";
  const CliRun journal = Span("journal"), bean = Span("beancount");
  ASSERT_EQ(journal.status, 0) << journal.err;
  ASSERT_EQ(bean.status, 0) << bean.err;
  EXPECT_EQ(journal.err, "ledgerwise: no data of 1996 in " + t.dir.path + ": the export has no entries of it\n");
  EXPECT_EQ(journal.out.rfind("; Ledgerwise: the entries of 1995-11 to 1998-02 (1995BKL.DAT to 1998BKL.DAT), ", 0),
            0u)
      << journal.out;
  EXPECT_NE(bean.out.find("option \"title\" \"Ledgerwise 1995-11 to 1998-02\"\n"), std::string::npos);

  // One commodity, each account declared once, opened on the span's first day.
  EXPECT_EQ(Matching(journal.out, "\ncommodity [^\n]*").size(), 1u);
  const std::vector<std::string> accounts = Matching(journal.out, "\naccount [^\n]*");
  EXPECT_EQ(std::set<std::string>(accounts.begin(), accounts.end()).size(), accounts.size());
  EXPECT_EQ(accounts.size(), kJournalBalances.size());
  EXPECT_EQ(Matching(bean.out, "\n[0-9-]+ commodity ").size(), 1u);
  EXPECT_EQ(Matching(bean.out, "\n1995-11-01 open ").size(), kJournalBalances.size());

  const std::string jf = t.dir.path + "/span.journal", bf = t.dir.path + "/span.beancount";
  WriteText(jf, journal.out);
  WriteText(bf, bean.out);
  ToolRun r = RunTool("hledger -f '" + jf + "' check --strict", t.dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = RunTool("ledger -f '" + jf + "' --pedantic bal", t.dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = RunTool("bean-check '" + bf + "'", t.dir.path);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");

  r = RunTool("hledger -f '" + jf + "' bal --flat -N -O csv", t.dir.path);
  EXPECT_EQ(Balances(r.out, ',', ZeroBalances::kLeftOut), kJournalBalances) << "hledger";
  r = RunTool("ledger -f '" + jf + "' bal --flat --no-total --format '%(account)\\t%(quantity(display_total))\\n'",
              t.dir.path);
  EXPECT_EQ(Balances(r.out, '\t', ZeroBalances::kLeftOut), kJournalBalances) << "ledger";
  r = RunTool("bean-query -f csv '" + bf + "' 'SELECT account, sum(number) GROUP BY account'", t.dir.path);
  const std::map<std::string, Money> bean_balances = Balances(r.out, ',', ZeroBalances::kLeftOut);
  EXPECT_EQ(bean_balances.size(), kJournalBalances.size());
  EXPECT_EQ(bean_balances.at("Expenses:Groceries-GR"), 1234567 * kUnit / 100) << r.out;
  EXPECT_EQ(bean_balances.at("Assets:Cash"), kJournalBalances.at("assets:cash")) << r.out;
}

// The entry that stands twice in 1995 and once in 1997 has one code and
// "-2" in 1995, and "-3" in 1997: no code stands twice in the document,
// and the codes of 1995 are those of its own export.
TEST_F(ExportSpan, AnEntryOfALaterYearIdenticalToOneOfAnEarlierYearTakesTheNextSuffix) {
  for (const char* format : {"journal", "beancount"}) {
    SCOPED_TRACE(format);
    const CliRun r = Span(format);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pattern = format[0] == 'j' ? "\\(([0-9a-f]{12}(-[0-9]+)?)\\)" : "code: \"([0-9a-f-]+)\"";
    std::vector<std::string> codes;
    const std::regex re(pattern);
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), re), end; it != end; ++it)
      codes.push_back((*it)[1].str());
    EXPECT_EQ(codes.size(), 9u);
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    const std::string year = Run({"export", format, "--year", "1995"}).out;
    std::string code;
    for (const std::string& c : codes)
      if (c.size() == 14 && c.ends_with("-3")) code = c.substr(0, 12);
    ASSERT_FALSE(code.empty()) << r.out;
    const std::string where_1997 = format[0] == 'j' ? "1997-12-24 (" + code + "-3) same" : code + "-3\"";
    EXPECT_NE(r.out.find(where_1997), std::string::npos) << r.out;
    EXPECT_NE(year.find(code + "-2"), std::string::npos);
    EXPECT_EQ(year.find(code + "-3"), std::string::npos);
  }
}

// CSV: one heading row, then the rows of the span's months, oldest first,
// each year's with its own category names.
TEST_F(ExportSpan, CsvHasOneHeadingAndTheRowsOfTheSpansMonths) {
  const CliRun r = Span("csv");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "date,code,category,amount,note\r\n"
            "1995-11-02,FD,Food,-5.0000,bread\r\n"
            "1995-11-30,PY,Pay,2000.0000,salary\r\n"
            "1995-12-24,FD,Food,-10.0000,same\r\n"
            "1995-12-24,FD,Food,-10.0000,same\r\n"
            "1997-02-01,ZZ,,-3.0000,no category\r\n"
            "1997-06-01,GR,Food,-12345.6700,feast\r\n"
            "1997-12-24,FD,Groceries,-10.0000,same\r\n"
            "1998-01-15,PY,Pay,2100.0000,salary\r\n"
            "1998-02-28,FD,,-1.0000,milk\r\n");
}

// A span of one whole year is that year's export; a span within a year
// holds the transactions of its months as the year's export writes them.
TEST_F(ExportSpan, ASpanWithinAYearWritesItsMonthsAsTheYearsExportDoes) {
  for (const char* format : {"csv", "journal", "beancount"}) {
    SCOPED_TRACE(format);
    const CliRun year = Run({"export", format, "--year", "1995"});
    ASSERT_EQ(year.status, 0) << year.err;
    EXPECT_EQ(Run({"export", format, "--from", "1995-01", "--to", "1995-12"}).out, year.out);
    EXPECT_EQ(Run({"export", format, "--from", "1995-01"}).out, year.out) << "to December of its year";
    const CliRun december = Run({"export", format, "--from", "1995-12", "--to", "1995-12"});
    ASSERT_EQ(december.status, 0) << december.err;
    EXPECT_EQ(december.out.find("1995-11-"), std::string::npos);
    const size_t first = december.out.find("\n1995-12-24");
    ASSERT_NE(first, std::string::npos) << december.out;
    EXPECT_NE(year.out.find(december.out.substr(first)), std::string::npos)
        << "the transactions of December end both texts alike";
  }
}

TEST_F(ExportSpan, BadSpansAndBadRecordsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"export", "journal", "--year", "1995", "--from", "1995-03"}, 2, "--from and --to stand instead of --year"},
      {{"export", "csv", "--from", "1997-02", "--to", "1995-12"}, 2, "--to 1995-12 comes before --from 1997-02"},
      {{"export", "beancount", "--from", "1995-13"}, 2, "--from: \"1995-13\" is not a month"},
      {{"export", "csv", "--from", "1980-01", "--to", "1983-12"}, 1, "no data of 1980 to 1983 in "},
  };
  for (const Case& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[3];
    EXPECT_EQ(r.out, "") << c.args[3];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A bad date in the last year stops the export before the first year is written.
  t.WriteEntries("1998BKL.DAT", {MakeEntry("02-30-98", "FD", -kUnit, "no such day")});
  for (const char* format : {"csv", "journal", "beancount"}) {
    const CliRun r = Span(format);
    EXPECT_EQ(r.status, 1) << format;
    EXPECT_EQ(r.out, "") << format;
    EXPECT_NE(r.err.find("1998BKL.DAT record 1: \"02-30-98\""), std::string::npos) << r.err;
  }
}

// --commodity names the money in both journals; the journal declares its
// number format, so that hledger and ledger show thousands apart, and a
// name with marks is quoted where the journal needs it.
TEST_F(ExportSpan, TheCommodityNamesTheMoneyAndTheJournalShowsThousandsApart) {
  ASSERT_TRUE(HaveTool("ledger") && HaveTool("hledger") && HaveTool("bean-check"));
  const CliRun journal = Span("journal", {"--commodity", "EUR"});
  ASSERT_EQ(journal.status, 0) << journal.err;
  EXPECT_NE(journal.out.find("\n\ncommodity EUR\n    format 1,000.00 EUR\n\naccount assets:cash\n"),
            std::string::npos)
      << journal.out;
  EXPECT_NE(journal.out.find("\n    expenses:Groceries GR  12345.67 EUR\n    assets:cash  -12345.67 EUR\n"),
            std::string::npos);
  const std::string jf = t.dir.path + "/eur.journal";
  WriteText(jf, journal.out);
  ToolRun r = RunTool("hledger -f '" + jf + "' check --strict", t.dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunTool("hledger -f '" + jf + "' bal --flat -N expenses:Groceries", t.dir.path);
  EXPECT_NE(r.out.find("12,345.67 EUR  expenses:Groceries GR"), std::string::npos) << r.out;
  r = RunTool("ledger -f '" + jf + "' --pedantic bal --flat --no-total expenses:Groceries", t.dir.path);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("12,345.67 EUR  expenses:Groceries GR"), std::string::npos) << r.out;

  for (const std::string name : {"GBP", "X2.B'C_D-9"}) {
    SCOPED_TRACE(name);
    const CliRun j = Span("journal", {"--commodity", name}), b = Span("beancount", {"--commodity", name});
    ASSERT_EQ(j.status, 0) << j.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(b.out.find("\n1995-11-01 commodity " + name + "\n"), std::string::npos) << b.out;
    EXPECT_NE(b.out.find("  Assets:Cash  -12345.67 " + name + "\n"), std::string::npos);
    WriteText(jf, j.out);
    WriteText(t.dir.path + "/named.beancount", b.out);
    for (const std::string& check : {"hledger -f '" + jf + "' check --strict", "ledger -f '" + jf + "' --pedantic bal",
                                     "bean-check '" + t.dir.path + "/named.beancount'"}) {
      r = RunTool(check, t.dir.path);
      EXPECT_EQ(r.status, 0) << check << r.out << r.err;
      EXPECT_EQ(r.err, "") << check;
    }
  }
  EXPECT_NE(Span("journal", {"--commodity", "X2.B'C_D-9"}).out.find("  -12345.67 \"X2.B'C_D-9\"\n"),
            std::string::npos);
}

TEST_F(ExportSpan, ACommodityNameBeancountWouldRefuseIsRefused) {
  for (const std::string& bad : std::vector<std::string>{"eur", "E", "EUR-", "1EU", "E U", std::string(25, 'E'), "EU\xe2\x82\xac", ""}) {
    const CliRun r = Run({"export", "journal", "--year", "1995", "--commodity", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
  EXPECT_NE(Run({"export", "beancount", "--year", "1995", "--commodity", "eur"}).err.find("\"eur\" is no commodity"),
            std::string::npos);
  EXPECT_EQ(Run({"export", "beancount", "--year", "1995", "--commodity", std::string(24, 'E')}).status, 0);
  EXPECT_EQ(Run({"export", "csv", "--year", "1995", "--commodity", "EUR"}).status, 2) << "CSV amounts carry no money";
}

}  // namespace
