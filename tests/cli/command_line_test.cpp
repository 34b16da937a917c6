#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reports/report_builder.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// A 1996 ledger with a named user and the pound as currency, so that the
// header, the currency and a CP437 character all reach the compared bytes.
struct CliReport : ::testing::Test {
  CliReport() {
    t.StartAsUsual();
    SetField(t.p.settings.user_name, "Pat Doe");
    t.p.settings.currency[0] = static_cast<char>(156);  // £
    WriteSettings(t.p);
    ApplySettings(t.p);
    t.WriteCategories("1996CATS.DAT", {MakeCategory("AA", "Food"), MakeCategory("BB", "Caf\x82"),
                                       MakeCategory("CC", "Salary")});
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("05-20-96", "AA", -50 * kUnit, "groceries"),
                                      MakeEntry("04-11-96", "BB", -2525 * kUnit / 100, "cr\x8Ape"),
                                      MakeEntry("04-02-96", "BB", 0, "refund pending"),
                                      MakeEntry("03-31-96", "CC", 1500 * kUnit, "pay"),
                                      MakeEntry("02-05-96", "AA", -25 * kUnit, "market"),
                                      MakeEntry("01-01-96", "ZZ", -10 * kUnit, "no category"),
                                  });
  }

  // The bytes that the report screen's FILE destination receives.
  std::string FileReport(const std::string& list, const std::string& first, const std::string& last,
                         const std::string& kind, const std::string& note) {
    if (note.empty()) {
      t.Type("n");
    } else {
      t.Type("y" + note);
      t.Keys({kKeyEnter});
    }
    DeleteFile(t.p.data_dir, "out.txt");
    EXPECT_TRUE(t.Run([&] { BuildReport(t.p, list, first, last, kind, "out.txt"); }));
    return t.ReadBytes("out.txt");
  }

  TestProgram t;
};

TEST_F(CliReport, ReportIsByteForByteWhatTheFileDestinationGets) {
  struct Case {
    std::vector<std::string> args;
    std::vector<CategoryRecord> picks;  // empty: all categories
    std::string first, last, kind, note;
  };
  const std::vector<Case> cases = {
      {{}, {}, "01", "12", "S", ""},
      {{"--months", "3-5", "--full"}, {}, "03", "05", "F", ""},
      {{"--months", "04", "--categories", "CC,bb,CC", "--full"},
       {MakeCategory("CC", "Salary"), MakeCategory("BB", "Caf\x82"), MakeCategory("CC", "Salary")},
       "04",
       "04",
       "F",
       ""},
      {{"--months", "1-2", "--note", "  for the tax office"},
       {},
       "01",
       "02",
       "S",
       "  for the tax office"},
  };
  for (const Case& c : cases) {
    std::string list = t.p.YearCategoryFile;
    if (!c.picks.empty()) {
      list = ScratchName(t.p, kReportCategories);
      t.WriteCategories(list, c.picks);
    }
    const std::string expected = FileReport(list, c.first, c.last, c.kind, c.note);
    std::vector<std::string> args = {"report", "--year", "1996", "--dir", t.dir.path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun r = RunCli(args, t.clock);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(r.out, expected) << "for " << testing::PrintToString(c.args);
  }
}

TEST_F(CliReport, ReadingCommandsCreateAndChangeNoFile) {
  const auto before = DirectoryFiles(t.dir.path);
  const std::vector<std::vector<std::string>> commands = {
      {"report"},
      {"report", "--year", "1996"},
      {"export", "csv", "--year", "1996"},
      {"export", "journal", "--year", "1996"},
      {"find", "pay"},
      {"find", "pay", "--all-years"},
      {"check"},
      {"check", "--year", "1997"},
      {"import", "csv", "x.csv", "--year", "1996", "--rules", "x", "--dry-run"}};
  for (std::vector<std::string> args : commands) {
    args.push_back("--dir");
    args.push_back(t.dir.path);
    RunCli(args, t.clock);
    EXPECT_EQ(DirectoryFiles(t.dir.path), before) << "after " << testing::PrintToString(args);
  }
}

TEST(CliArguments, BadArgumentsGiveOneLineNamingTheProblemAndAFailingStatus) {
  TestProgram t;
  t.WriteCategories("1996CATS.DAT", {MakeCategory("AA", "Food")});
  const std::string dir = t.dir.path;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string named;  // what the line must mention
  };
  const std::vector<Case> cases = {
      {{"--dir", dir}, 2, "no command"},
      {{"bogus"}, 2, "unknown command \"bogus\""},
      {{"report", "--year", "96"}, 2, "\"96\" is not a four-digit year"},
      {{"report", "--months", "0-3"}, 2, "\"0-3\" is not a range of months"},
      {{"report", "--months", "5-3"}, 2, "\"5-3\""},
      {{"report", "--frobnicate"}, 2, "--frobnicate"},
      {{"report", "--dir", dir + "/nowhere"}, 1, "no such directory"},
      {{"report", "--dir", dir, "--year", "1996", "--categories", "ZZ"}, 1, "no category \"ZZ\""},
      {{"report", "--dir", dir, "--year", "1990"}, 1, "no data of 1990"},
      {{"export", "xml", "--dir", dir}, 2, "export needs csv, journal or beancount"},
      {{"find", "--dir", dir}, 2, "TEXT"},
      {{"find", "x", "--year", "1996", "--all-years", "--dir", dir}, 2, "--all-years"},
      {{"import", "csv", "a.csv", "--year", "1996", "--dir", dir}, 2, "--rules"},
      {{"import", "csv", dir + "/none.csv", "--year", "1996", "--rules", dir + "/none.rules", "--dir",
        dir},
       1,
       "none.rules: no such file"},
      {{"check", "--dir", dir, "--year", "2001"}, 1, "no data of 2001"},
      {{"demo", dir + "/no/such/parent"}, 1, "cannot create"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(c.args, t.clock);
    const std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(r.status, c.status) << shown << ": " << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(LineCount(r.err), 1u) << shown << ": " << r.err;
    EXPECT_EQ(r.err.rfind("ledgerwise: ", 0), 0u) << shown << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << shown << ": " << r.err;
  }
}

TEST(CliArguments, VersionAndHelpGoToStandardOutputWithStatusZero) {
  FixedClock clock("03-15-1996");
  CliRun r = RunCli({"--version"}, clock);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Ledgerwise 1.1(E)\n");
  r = RunCli({"--help"}, clock);
  EXPECT_EQ(r.status, 0);
  for (const char* command : {"report", "export", "import", "find", "check", "demo", "--dir"})
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
  r = RunCli({"import", "csv", "--help"}, clock);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("date 1 DD.MM.YYYY"), std::string::npos) << "the rules are explained";
}

}  // namespace
