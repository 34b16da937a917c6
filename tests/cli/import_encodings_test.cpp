// The import of statements as banks save them: in Latin-1 or Windows-1252
// when the rules say so, refused with the place of the first bad byte when
// they do not, with a preamble that holds blank lines, and with characters
// the screens cannot show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/year_files.h"
#include "platform/files.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

const char* const kRules =
    "separator ;\n"
    "skip 1\n"
    "date 1 DD.MM.YYYY\n"
    "amount 3\n"
    "decimal ,\n"
    "note 2\n"
    "category FD market\n"
    "category DI Caf\xC3\xA9\n"  // the rules file itself is UTF-8
    "default MI\n";

struct ImportEncodings : ::testing::Test {
  ImportEncodings() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("DI", "Dining"), MakeCategory("FD", "Food"),
                                       MakeCategory("MI", "Misc")});
  }

  CliRun RunImport(const std::string& rules, const std::string& csv) {
    t.WriteBytes("bank.rules", rules);
    t.WriteBytes("bank.csv", csv);
    return RunCliIn(t, {"import", "csv", t.dir.path + "/bank.csv", "--year", "1996", "--rules",
                        t.dir.path + "/bank.rules"});
  }

  std::vector<EntryRecord> Entries() const { return EntryRecordsOf(t.ReadBytes("1996BKL.DAT")); }

  TestProgram t;
};

TEST_F(ImportEncodings, ALatin1OrWindows1252StatementIsReadInTheEncodingItsRulesName) {
  struct Case {
    const char* encoding;
    std::string note;     // as the statement has it
    std::string shown;    // the entry's note, CP437
    const char* summary;  // what the summary adds
  };
  const std::vector<Case> cases = {
      {"latin1", "Caf\xE9 M\xFCller", "Caf\x82 M\x81ller", ""},
      // „ and “ have no CP437 form; the euro sign neither.
      {"cp1252", "Caf\xE9 M\xFCller \x84Kaffee\x93 \x80", "Caf\x82 M\x81ller ?Kaffee? ?",
       ", 3 characters shown as ? (none in CP437)"},
  };
  for (const Case& c : cases) {
    t.WriteBytes("1996BKL.DAT", "");
    const CliRun r = RunImport(kRules + std::string("encoding ") + c.encoding + "\n",
                               "Datum;Text;Betrag\n07.03.1996;" + c.note + ";-4,50\n08.03.1996;Market;-12,00\n");
    ASSERT_EQ(r.status, 0) << c.encoding << ": " << r.err;
    EXPECT_EQ(r.out, std::string("added 2 entries to 1996BKL.DAT; 0 already there") + c.summary +
                         "; decimal mark \",\" as the rules say\n");
    const std::vector<EntryRecord> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    const EntryRecord expected = MakeEntry("03-07-96", "DI", -450 * kUnit / 100, c.shown);
    EXPECT_EQ(std::memcmp(&entries[1], &expected, sizeof(EntryRecord)), 0)
        << c.encoding << ": " << FieldText(entries[1].category) << " " << FieldText(entries[1].note);
  }
}

TEST_F(ImportEncodings, AStatementThatIsNotUtf8IsRefusedWithoutAnEncodingRuleNamingLineAndByte) {
  const std::string long_note(70000, 'a');  // longer than one read of the file
  struct Case {
    std::string csv;
    std::string place;
  };
  const std::vector<Case> cases = {
      {"Datum;Text;Betrag\n07.03.1996;Caf\xE9;-4,50\n", "line 2, byte 15"},
      {"\xEF\xBB\xBF" "Datum;Text;Betrag\n07.03.1996;" + long_note + "\xE9;-4,50\n", "line 2, byte 70012"},
      {"Datum;Text;Betrag\n07.03.1996;" + long_note + ";-4,50\n\n08.03.1996;M\xFC;-1\n", "line 4, byte 13"},
      // Reads of nothing but line ends, counted in before the bad byte.
      {"Datum;Text;Betrag\n" + std::string(200000, '\n') + "08.03.1996;M\xFC;-1\n", "line 200002, byte 13"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunImport(kRules, c.csv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ledgerwise: " + t.dir.path + "/bank.csv: " + c.place +
                         " is not UTF-8; add an `encoding` rule (utf-8, cp1252, latin1 or cp437)\n");
    EXPECT_FALSE(FileExists(t.dir.path, "1996BKL.DAT"));
  }
}

TEST_F(ImportEncodings, SkipCountsTheLinesOfThePreambleAsTheyStandAndTheSummaryNamesEmptyRows) {
  std::string rules = kRules;
  rules.replace(rules.find("skip 1"), 6, "skip 4");
  const CliRun r = RunImport(rules,
                             "Konto;\"DE12 3456\n"  // a quote the preamble never closes
                             "\n"
                             "Zeitraum;03/1996\n"
                             "Datum;Text;Betrag\n"
                             "07.03.1996;Market;-12,00\n"
                             "\n"
                             "08.03.1996;Market;-13,00\n"
                             " \n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "added 2 entries to 1996BKL.DAT; 0 already there, 2 empty lines skipped (lines 6, 8); decimal "
            "mark \",\" as the rules say\n");
  EXPECT_EQ(Entries().size(), 2u);
}

}  // namespace
