/*
 * Runs ledgerwise command lines and holds their exit status, standard output and standard error to
 * expected values. The CliReport tests start from a ledger that their fixture writes: one lets the
 * report screen's own code write a file and wants the same bytes from the command, the other
 * compares the data directory before and after commands that must leave it alone. The CliArguments
 * tests mostly walk tables of argument lists, with status 2 for a line wrong in itself and 1 for a
 * good line whose directory, year, category or file fails it. The helpers behind suggestions and
 * the screen's directory are also called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/suggestion.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reports/report_builder.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// Fractions multiply before they divide: -2525 * kUnit / 100 stands for -25.25, while -2525 / 100
// taken first would be cut to -25.
constexpr Money kUnit = kMoneyUnit;

// A 1996 ledger with a named user and the pound as currency, so that the
// header, the currency and a CP437 character all reach the compared bytes.
struct CliReport : ::testing::Test {
  CliReport() {
    t.StartAsUsual();
    SetField(t.p.settings.user_name, "Pat Doe");
    // The character is above 127, so a difference in how the screen and the command convert ledger
    // text shows up in the bytes.
    t.p.settings.currency[0] = static_cast<char>(156);  // £
    // The command is given the directory and reads the settings from disk, while FileReport works
    // on t.p in memory, so the settings have to reach both.
    WriteSettings(t.p);
    ApplySettings(t.p);
    // A hex escape takes in all the hex digits that follow it, so \x82 has to end its literal or
    // stand before a letter past f, as \x8A does before the p in a note below.
    t.WriteCategories("1996CATS.DAT", {MakeCategory("AA", "Food"), MakeCategory("BB", "Caf\x82"),
                                       MakeCategory("CC", "Salary")});
    // Newest first. The entries mix income, spending, a zero amount and a code, ZZ, that the
    // category file lacks, so these rows are compared too.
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
    // The keys are queued before the screen runs: n declines a note, y accepts one, which is then
    // typed and ended with Enter.
    if (note.empty()) {
      t.Type("n");
    } else {
      t.Type("y" + note);
      t.Keys({kKeyEnter});
    }
    // The old file goes first, so the bytes read back cannot be those of the case before.
    DeleteFile(t.p.data_dir, "out.txt");
    // The first letter of kind is what counts, so kind must not be empty; first and last are
    // months of two digits.
    EXPECT_TRUE(t.Run([&] { BuildReport(t.p, list, first, last, ReportKindOf(kind[0]), "out.txt"); }));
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
  // Each row pairs the command's options with what the screen code is given for the same report:
  // "3-5" becomes 03 to 05, and "04" is both first and last month. Without --months the range is
  // 01 to 12, and without --full the kind is S. "CC,bb,CC" gives three picks: letter case does not
  // matter, while order and repeats are kept. The note keeps its leading blanks.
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
    // BuildReport takes its categories from a file, so picks are written to a scratch one; without
    // picks the year's own category file serves.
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
    // Two empty reports would match, so an empty expectation ends the test.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(r.out, expected) << "for " << testing::PrintToString(c.args);
  }
}

TEST_F(CliReport, ReadingCommandsCreateAndChangeNoFile) {
  // Names and bytes are both in the snapshot. The exit status is not looked at: the import names
  // files that the fixture does not write, and a command that fails must leave the directory alone
  // as well. The snapshot is taken once, so after one change the later commands fail too, and the
  // first message names the culprit.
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
  // The loop takes copies, since --dir is appended to each list.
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
  // A line wrong in itself is refused before its files matter: a.csv does not exist, yet the
  // missing --rules is what gets named, with status 2. When statement and rules are both missing,
  // the rules are named. The demo row fails because directories above the last one are missing;
  // demo makes just the last itself.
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
    // Nothing goes to standard output, so a pipe or a redirected file does not take the complaint
    // for data.
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(LineCount(r.err), 1u) << shown << ": " << r.err;
    // rfind from position 0 can match at the very start alone, which makes this a test of the
    // prefix.
    EXPECT_EQ(r.err.rfind("ledgerwise: ", 0), 0u) << shown << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << shown << ": " << r.err;
  }
}

TEST(CliArguments, VersionAndHelpGoToStandardOutputWithStatusZero) {
  FixedClock clock("03-15-1996");
  CliRun r = RunCli({"--version"}, clock);
  EXPECT_EQ(r.status, 0);
  // The GNU form: program and version, then the copyright and licence lines
  // of the package's copyright file.
  const std::string copyright = ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/packaging/copyright");
  // 11 is the length of the marker with its blank, so a marker at offset 40 puts holder at 51; the
  // name runs from there to the end of its line.
  const size_t holder = copyright.find("Copyright: ") + 11;
  EXPECT_EQ(r.out.rfind("ledgerwise (Ledgerwise) 1.1\nCopyright (C) " +
                            copyright.substr(holder, copyright.find('\n', holder) - holder) + "\nLicense Expat ",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("NO WARRANTY"), std::string::npos) << r.out;
  EXPECT_EQ(RunCli({"-V"}, clock).out, r.out);
  r = RunCli({"--help"}, clock);
  EXPECT_EQ(r.status, 0);
  for (const char* command : {"report", "export", "import", "find", "check", "demo", "--dir"})
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
  // A second-level command has its own help, and the one of import csv has to carry the grammar of
  // the rules file.
  r = RunCli({"import", "csv", "--help"}, clock);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("date 1 DD.MM.YYYY"), std::string::npos) << "the rules are explained";
  r = RunCli({"find", "--help"}, clock);
  // Status 1 from find means that no entry matched, which a script must be able to learn from the
  // help.
  EXPECT_NE(r.out.find("1 when none did (as grep)"), std::string::npos) << r.out;
}

TEST(CliArguments, HelpCommandShowsWhatHelpAfterTheCommandShows) {
  FixedClock clock("03-15-1996");
  // The empty topic compares plain help with plain --help; the topics of two words check that help
  // goes down to the subcommand.
  const std::vector<std::vector<std::string>> topics = {
      {}, {"report"}, {"export"}, {"export", "csv"}, {"import", "csv"}, {"history"}, {"completion"}};
  for (const std::vector<std::string>& topic : topics) {
    std::vector<std::string> help = {"help"}, flag = topic;
    help.insert(help.end(), topic.begin(), topic.end());
    flag.push_back("--help");
    const CliRun a = RunCli(help, clock), b = RunCli(flag, clock);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out, "");
    EXPECT_EQ(a.out, b.out) << testing::PrintToString(topic);
  }
  // Behind help the hint points to "ledgerwise help", where a mistyped command on its own is
  // pointed to --help.
  const CliRun r = RunCli({"help", "exprot"}, clock);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ledgerwise: help: unknown command \"exprot\"; did you mean \"export\"? (see ledgerwise help)\n");
  // find has no subcommands, so a further word is a mistake in the line.
  EXPECT_EQ(RunCli({"help", "find", "x"}, clock).status, 2);
}

TEST(CliArguments, AMistypedCommandOrOptionIsAnsweredWithTheNearestKnownOne) {
  FixedClock clock("03-15-1996");
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the whole of standard error
  };
  // The closing hint names the deepest command the line reached: export csv for -year, but the
  // program for --dri, which stands before the command. "re" starts both report and redo, so both
  // are offered; "frobnicate" is near nothing and gets no guess. In the last row the two good
  // options are passed over, and the unknown one is shown without its "=1".
  const std::vector<Case> cases = {
      {{"exprot"}, "unknown command \"exprot\"; did you mean \"export\"? (see ledgerwise --help)"},
      {{"ex"}, "unknown command \"ex\"; did you mean \"export\"? (see ledgerwise --help)"},
      {{"re"}, "unknown command \"re\"; did you mean \"report\" or \"redo\"? (see ledgerwise --help)"},
      {{"chek", "--dir", "x"}, "unknown command \"chek\"; did you mean \"check\"? (see ledgerwise --help)"},
      {{"frobnicate"}, "unknown command \"frobnicate\" (see ledgerwise --help)"},
      {{"export", "jornal"},
       "export needs csv, journal or beancount, not \"jornal\"; did you mean \"journal\"? (see ledgerwise export --help)"},
      {{"import"}, "import needs csv, ofx, camt or qif (see ledgerwise import --help)"},
      {{"report", "--mont", "3"},
       "unknown option \"--mont\"; did you mean \"--months\"? (see ledgerwise report --help)"},
      {{"report", "--fulll"}, "unknown option \"--fulll\"; did you mean \"--full\"? (see ledgerwise report --help)"},
      {{"export", "csv", "-year", "1996"},
       "unknown option \"-year\"; did you mean \"--year\"? (see ledgerwise export csv --help)"},
      {{"find", "x", "--all-year"},
       "unknown option \"--all-year\"; did you mean \"--all-years\"? (see ledgerwise find --help)"},
      {{"--dri", "x", "check"}, "unknown option \"--dri\"; did you mean \"--dir\"? (see ledgerwise --help)"},
      {{"report", "--year=1996", "--note=x", "--frobnicate=1"},
       "unknown option \"--frobnicate\" (see ledgerwise report --help)"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(c.args, clock);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "ledgerwise: " + c.line + "\n") << testing::PrintToString(c.args);
  }
}

TEST(CliArguments, TheNearestWordIsOneEditAwayOrTwoForLongerWordsOrStartsWithTheTypedOne) {
  const std::vector<std::string> known = {"report", "export", "import", "find", "check", "--year"};
  struct Case {
    std::string typed, said;
  };
  // The nearest word wins: "exort" is one edit from export and two from report (an r put in front,
  // the x made a p), so report is not mentioned. "--" begins --year and still gets no answer.
  const std::vector<Case> cases = {
      {"reprot", "; did you mean \"report\"?"},  // a swap is one edit
      {"exort", "; did you mean \"export\"?"},
      {"xport", "; did you mean \"export\"?"},
      {"porter", ""},
      {"fnd", "; did you mean \"find\"?"},
      {"fxx", ""},  // two edits are too many for a short word
      {"im", "; did you mean \"import\"?"},
      {"x", ""},
      {"--yaer", "; did you mean \"--year\"?"},
      {"year", "; did you mean \"--year\"?"},
      {"--", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DidYouMean(c.typed, known), c.said) << c.typed;
  // Against an empty word the distance is the length of the other. "chekc" counts 1 because
  // swapping two neighbours is a single edit; "kitten" needs k to s, e to i and a g added.
  EXPECT_EQ(EditDistance("", "abc"), 3u);
  EXPECT_EQ(EditDistance("check", "chekc"), 1u);
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
}

TEST(CliArguments, DirAloneMeansTheScreenOnThatDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string dir;  // empty: a command line, not the screen
  };
  // The screen is meant only when --dir and a value that is not empty make up the whole line; a
  // command on either side makes it an ordinary command line.
  const std::vector<Case> cases = {
      {{"--dir", "money"}, "money"},      {{"--dir=/home/pat/money"}, "/home/pat/money"},
      {{"--dir", "money", "check"}, ""}, {{"check", "--dir", "money"}, ""},
      {{"--dir"}, ""},                   {{"--dir", ""}, ""},
      {{"--dir="}, ""},                  {{"--help"}, ""},
  };
  for (const Case& c : cases) {
    std::string dir;
    // The expected dir serves twice: when filled, true and that value are wanted; when empty,
    // false is wanted and dir must stay empty.
    EXPECT_EQ(ScreenDirectory(c.args, &dir), !c.dir.empty()) << testing::PrintToString(c.args);
    EXPECT_EQ(dir, c.dir);
  }
}

TEST(CliArguments, StandardInputStandsForTheStatementOrTheRules) {
  // Columns count from 1. The statement names no category, so both its lines get the default FD,
  // which the category file below has to hold.
  const std::string rules = "date 1 YYYY-MM-DD\namount 2\nnote 3\ndefault FD\n";
  const std::string statement = "1996-03-20,-12.50,printer paper\n1996-03-02,40,refund\n";
  // The same import three ways: both files named, the statement on standard
  // input, the rules on standard input.
  std::vector<std::string> years;
  // Way 1 puts "-" for the statement, way 2 for the rules, way 0 for neither. Each pass has a
  // ledger of its own, so the imports do not add up.
  for (int way = 0; way < 3; ++way) {
    TestProgram t;
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
    t.WriteEntries("1996BKL.DAT", {MakeEntry("03-10-96", "FD", -kUnit, "old")});
    t.WriteBytes("bank.csv", statement);
    t.WriteBytes("bank.rules", rules);
    const std::string csv = t.dir.path + "/bank.csv", rules_file = t.dir.path + "/bank.rules";
    // The last argument is the file fed to standard input; way 0 gets the statement there too,
    // though no "-" asks for it.
    const ProgramRun r = RunProgram({"import", "csv", way == 1 ? "-" : csv, "--year", "1996", "--rules",
                                     way == 2 ? "-" : rules_file, "--dir", t.dir.path},
                                    Output::kFile, t.dir.path, way == 2 ? rules_file : csv);
    EXPECT_EQ(r.status, 0) << way << ": " << r.err;
    EXPECT_EQ(r.out.rfind("added 2 entries to 1996BKL.DAT", 0), 0u) << way << ": " << r.out;
    years.push_back(t.ReadBytes("1996BKL.DAT"));
  }
  // One old entry and two imported ones. Without this check, three files that all lack the import
  // would pass as equal.
  EXPECT_EQ(years[0].size(), 3 * sizeof(EntryRecord));
  EXPECT_EQ(years[1], years[0]);
  EXPECT_EQ(years[2], years[0]);

  FixedClock clock("03-15-1996");
  // One stream cannot supply both, so the line is refused as wrong in itself, even without --dir.
  const CliRun both = RunCli({"import", "csv", "-", "--year", "1996", "--rules", "-"}, clock);
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err, "ledgerwise: import csv: the statement and the rules cannot both be standard input\n");
}

}  // namespace
