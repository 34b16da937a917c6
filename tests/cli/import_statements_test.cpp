// The import of OFX, CAMT and QIF statements into an empty directory: the
// define lines make the categories, a second import adds nothing, and after
// the entries' notes and categories were edited a third adds only the rows
// without a bank id; statements that do not add up are refused with their
// difference unless --force; rows found again are named with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/year_files.h"
#include "import/statement_files.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// Drives the import command through its command line and checks the exit status, the messages and
// the year files it leaves. Statements and rules lie beside a separate data directory, which is
// where the command runs and writes. What an earlier import left there, the entries and the
// BANKIDS.DAT index of bank ids and closing balances, decides what a later one adds, skips or
// refuses, so the order of the runs inside a test matters. Tests share nothing with each other,
// because the fixture is built anew for each.
const char* const kRules =
    "define FD Food\n"
    "define PY Pay\n"
    "define MI Misc\n"
    "category FD caf\xC3\xA9\n"
    "category PY gehalt\n"
    "default MI\n";

// The comma is the decimal mark here and the point groups thousands, so -1.234,50 means -1,234.50;
// eu.rules carries the decimal line for it. In 13.01.2026 the 13 can only be a day, which fits the
// dmy order its case passes.
const char* const kEuropeanQif =
    "!Type:Bank\n"
    "D13.01.2026\nT-1.234,50\nPCaf\xC3\xA9 M\xC3\xBCller\n^\n"
    "D02.01.2026\nT2.000,00\nPArbeitgeber\nLPay\n^\n";

// Keeps the inputs in the test's own directory and the program's files in data below it. A test
// can thus delete and recreate data without losing the rules or the QIF file.
struct StatementImport : ::testing::Test {
  StatementImport() {
    t.WriteBytes("bank.rules", kRules);
    t.WriteBytes("eu.rules", std::string(kRules) + "decimal ,\n");
    t.WriteBytes("eu.qif", kEuropeanQif);
    std::filesystem::create_directory(Path("data"));
  }
  // Gives the full path for command arguments, since the program runs inside data and a bare name
  // would be looked up there.
  std::string Path(const std::string& name) { return t.dir.path + "/" + name; }
  // Runs one import inside data and returns its status and output. The extra arguments follow the
  // file name, so options such as --rules or --force go there.
  CliRun Import(const std::string& format, const std::string& file, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"import", format, file};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCliIn(Path("data"), std::move(args), t.clock);
  }
  // Names a file in data relative to the test's directory, the form the TestProgram helpers and
  // the loaders take here; Path is the one for command arguments.
  std::string Data(const std::string& name) { return "data/" + name; }
  TestProgram t;
};

// A small OFX 1.x statement of account 1234567890 with these STMTTRN and a
// closing balance of 2026-02-28.
std::string OfxStatement(const std::vector<std::string>& transactions, const std::string& ledger_balance) {
  // The header announces the SGML form of OFX, in which a simple element needs no end tag; a value
  // such as EUR runs until the next tag begins. The account is the same in each statement built
  // here, so a later one is measured against the balance an earlier one left.
  std::string text =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
      "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
      "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20260301<LANGUAGE>ENG</SONRS>"
      "</SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
      "<STMTRS><CURDEF>EUR\n<BANKACCTFROM><BANKID>12030000<ACCTID>1234567890<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
      "<BANKTRANLIST><DTSTART>20260201<DTEND>20260228\n";
  // Each transaction text has to begin with a tag, because that tag is what ends the value OTHER.
  for (const std::string& tr : transactions) text += "<STMTTRN><TRNTYPE>OTHER" + tr + "</STMTTRN>\n";
  return text + "</BANKTRANLIST>\n<LEDGERBAL><BALAMT>" + ledger_balance +
         "<DTASOF>20260228</LEDGERBAL>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

// Imports every case three times: into an empty directory, again unchanged, and once more after
// all notes and categories were edited. The second run must find every row; the third may add only
// rows that had no bank id to be known by.
TEST_F(StatementImport, EachFormatMakesAYearOnAnEmptyDirectoryAndNothingTwiceEvenAfterAnEdit) {
  struct Case {
    std::string format, file;
    std::vector<std::string> extra;
    long rows;        // the booked rows it holds
    // These rows are recognised by date, amount and note alone, so an edited note makes them look
    // new and the third import adds them a second time.
    long without_id;  // of them, rows the bank gave no id
  };
  const std::vector<Case> cases = {
      {"ofx", StatementPath("ofx1_sgml_cp1252.ofx"), {"--rules", Path("bank.rules")}, 3, 0},
      {"ofx", StatementPath("ofx2_xml_utf8.ofx"), {"--rules", Path("bank.rules")}, 2, 0},
      {"ofx", StatementPath("credit_card.qfx"), {"--rules", Path("bank.rules")}, 2, 0},
      {"camt", StatementPath("camt053_v02.xml"), {"--rules", Path("bank.rules")}, 3, 1},
      {"camt", StatementPath("camt053_v08.xml"), {"--rules", Path("bank.rules")}, 2, 0},
      {"camt", StatementPath("camt052_v02.xml"), {"--rules", Path("bank.rules")}, 1, 0},
      {"qif", StatementPath("us_mdy.qif"), {"--rules", Path("bank.rules"), "--date-order", "mdy"}, 4, 4},
      {"qif", Path("eu.qif"), {"--rules", Path("eu.rules"), "--date-order", "dmy"}, 2, 2},
  };
  for (const Case& c : cases) {
    // Each case starts without entries, categories or bank ids, so the define lines must supply
    // the categories and no earlier case can make a row look imported.
    std::filesystem::remove_all(Path("data"));
    std::filesystem::create_directory(Path("data"));
    const CliRun first = Import(c.format, c.file, c.extra);
    ASSERT_EQ(first.status, 0) << c.file << ": " << first.err;
    EXPECT_NE(first.out.find("added " + std::to_string(c.rows) + (c.rows == 1 ? " entry" : " entries")),
              std::string::npos)
        << c.file << ": " << first.out;
    std::vector<std::string> years;
    // Collects the years the import really made, since the statements may fall in either of these
    // two; the later counts sum over all of them.
    for (int year : {2025, 2026})
      if (t.Exists(Data(std::to_string(year) + "BKL.DAT"))) years.push_back(std::to_string(year));
    ASSERT_FALSE(years.empty()) << c.file;
    long entries = 0;
    for (const std::string& y : years) {
      const std::vector<CategoryRecord> categories = LoadCategories(t.p, Data(y + "CATS.DAT"));
      // The three categories are those of the define lines in the rules, and FD, defined first,
      // must stand first.
      ASSERT_EQ(categories.size(), 3u) << c.file;
      EXPECT_EQ(FieldText(categories[0].code), "FD");
      entries += static_cast<long>(LoadEntries(t.p, Data(y + "BKL.DAT")).size());
    }
    EXPECT_EQ(entries, c.rows) << c.file;

    const CliRun again = Import(c.format, c.file, c.extra);
    ASSERT_EQ(again.status, 0) << c.file << ": " << again.err;
    // Finding the text at position 0 means that the output begins with it, not merely that it
    // occurs somewhere.
    EXPECT_EQ(again.out.find("added 0 entries"), 0u) << c.file << ": " << again.out;
    // The check before covers only the start of the output; this one searches the rest, where an
    // entry added to another year would be told.
    EXPECT_EQ(again.out.find("added 1"), std::string::npos) << c.file << ": " << again.out;

    // The user edits the note and the category of every entry.
    for (const std::string& y : years) {
      std::vector<EntryRecord> edited = LoadEntries(t.p, Data(y + "BKL.DAT"));
      for (EntryRecord& e : edited) {
        SetField(e.note, "edited on the screen");
        // Every entry really changes its category: FD becomes PY, and PY and MI both become FD.
        // Both codes exist in the year, so the file stays valid.
        SetField(e.category, FieldText(e.category) == "FD" ? "PY" : "FD");
      }
      // Writes the entries straight to the year file, past the program, so BANKIDS.DAT still holds
      // the ids noted by the first import.
      t.WriteEntries(Data(y + "BKL.DAT"), edited);
    }
    const CliRun edited = Import(c.format, c.file, c.extra);
    ASSERT_EQ(edited.status, 0) << c.file << ": " << edited.err;
    long after = 0;
    for (const std::string& y : years) after += static_cast<long>(LoadEntries(t.p, Data(y + "BKL.DAT")).size());
    // The edited rows stay and those without an id come in again beside them. For camt053_v02.xml
    // that is 3 + 1 = 4 entries, for us_mdy.qif 4 + 4 = 8, and for a file whose rows all have ids
    // the count is unchanged.
    EXPECT_EQ(after, c.rows + c.without_id) << c.file << ": " << edited.out;
  }
}

TEST_F(StatementImport, TheDryRunSaysWhyEachRowIsSkipped) {
  const std::vector<std::string> rules = {"--rules", Path("bank.rules")};
  ASSERT_EQ(Import("camt", StatementPath("camt053_v02.xml"), rules).status, 0);
  std::vector<std::string> dry = rules;
  dry.push_back("--dry-run");
  // Taken after the real import, so the comparison at the end shows that the dry run left the
  // index alone.
  const std::string before = t.ReadBytes(Data("BANKIDS.DAT"));
  const CliRun r = Import("camt", StatementPath("camt053_v02.xml"), dry);
  ASSERT_EQ(r.status, 0) << r.err;
  // Two rows are known by their bank id. The third has none and is matched by date, amount and
  // note, which is why the summary counts 3 already there but only 2 by bank id.
  EXPECT_EQ(r.out,
            "would skip 01-05-26  FD  Food             $        -12.34  Caf\xC3\xA9 M\xC3\xBCller Kaffee und "
            "Kuchen Tisch 4  (bank id 2026010500001 imported before)\n"
            "would skip 01-30-26  PY  Pay              $      1,999.90  Muster GmbH Gehalt Januar  (bank id 2 "
            "imported before)\n"
            "would skip 01-31-26  MI  Misc             $        -50.10  Kontofuehrung  (an entry of the same date, "
            "amount and note is there)\n"
            "would add 0 entries to 2026BKL.DAT; 3 already there (2 by bank id), 1 entry not booked skipped "
            "(dry run: nothing written)\n");
  EXPECT_EQ(t.ReadBytes(Data("BANKIDS.DAT")), before);
}

TEST_F(StatementImport, ACamtStatementWithARowMissingIsRefusedWithItsDifferenceAndTakenWithForce) {
  std::string camt = StatementBytes("camt053_v02.xml");
  // Finds the salary row by its reference 2; the line break and the indentation are part of the
  // search text, so they must match the statement file exactly.
  const size_t salary = camt.find("<Ntry>\n        <NtryRef>2<");
  // The second search starts one character further on, or it would find the same row again and
  // erase nothing. The distance to the next row is the length to cut.
  camt.erase(salary, camt.find("<Ntry>", salary + 1) - salary);
  t.WriteBytes("short.xml", camt);
  const CliRun refused = Import("camt", Path("short.xml"), {"--rules", Path("bank.rules")});
  EXPECT_EQ(refused.status, 1);
  // The rows left are -12.34 and -50.10, together -62.44, while the balances call for 1,937.46.
  // The difference, 1,999.90, is exactly the salary that was cut out.
  EXPECT_EQ(refused.err,
            "ledgerwise: nothing imported: " + Path("short.xml") +
                ": the statement of DE02120300000000202051 does not add up: closing 2,937.46 minus opening "
                "1,000.00 is 1,937.46, its rows add up to -62.44: a difference of 1,999.90 (its rows start at "
                "line 19) (--force imports it anyway)\n");
  // The sums are checked before anything is written, so a refusal leaves neither entries nor an
  // index of bank ids.
  EXPECT_FALSE(t.Exists(Data("2026BKL.DAT")));
  EXPECT_FALSE(t.Exists(Data("BANKIDS.DAT")));

  const CliRun forced = Import("camt", Path("short.xml"), {"--rules", Path("bank.rules"), "--force"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  // With --force the difference is still told on standard error, but as a warning: the status is 0
  // and the summary repeats that the statement does not add up.
  EXPECT_NE(forced.err.find("a difference of 1,999.90 (its rows start at line 19); imported anyway (--force)\n"),
            std::string::npos)
      << forced.err;
  EXPECT_NE(forced.out.find("added 2 entries to 2026BKL.DAT"), std::string::npos);
  EXPECT_NE(forced.out.find(", imported with --force although it does not add up"), std::string::npos);
}

TEST_F(StatementImport, ACsvRunningBalanceMustFollowFromTheOneBeforeInEitherOrder) {
  t.WriteBytes("balance.rules",
               "separator ;\nskip 1\ndate 1 DD.MM.YYYY\namount 3\nbalance 4\nnote 2\ndecimal ,\n"
               "define MI Misc\ndefault MI\n");
  // Newest first, as most banks' web export: the row of 03.03. is lost.
  const std::string heading = "Datum;Text;Betrag;Saldo\n";
  t.WriteBytes("lost.csv", heading +
                               "09.03.2026;Shop;-10,00;1.389,99\n"
                               "05.03.2026;Salary;500,00;1.399,99\n"
                               "01.03.2026;Rent;-100,00;900,00\n");
  const std::vector<std::string> rules = {"--rules", Path("balance.rules")};
  const CliRun refused = Import("csv", Path("lost.csv"), rules);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ledgerwise: nothing imported: " + Path("lost.csv") +
                             ": the statement does not add up: the balance 1,399.99 at line 3 does not follow from "
                             "the one before: a difference of -0.01 (--force imports it anyway)\n");
  EXPECT_FALSE(t.Exists(Data("2026BKL.DAT")));
  // With the lost row back the chain closes: 900.00 - 0.01 = 899.99, + 500.00 = 1,399.99, - 10.00
  // = 1,389.99.
  t.WriteBytes("whole.csv", heading +
                                "09.03.2026;Shop;-10,00;1.389,99\n"
                                "05.03.2026;Salary;500,00;1.399,99\n"
                                "03.03.2026;Shop;-0,01;899,99\n"
                                "01.03.2026;Rent;-100,00;900,00\n");
  const CliRun good = Import("csv", Path("whole.csv"), rules);
  ASSERT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("added 4 entries to 2026BKL.DAT"), std::string::npos) << good.out;
  // --force lifts only the balance check. The three rows came in with whole.csv and are still
  // recognised, so none is added twice.
  const CliRun forced = Import("csv", Path("lost.csv"), {"--rules", Path("balance.rules"), "--force"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(forced.out.find("added 0 entries to 2026BKL.DAT; 3 already there"), std::string::npos) << forced.out;
}

TEST_F(StatementImport, AnOfxStatementMustReachItsBalanceFromWhereTheLastOneEnded) {
  const std::vector<std::string> rules = {"--rules", Path("bank.rules")};
  ASSERT_EQ(Import("ofx", StatementPath("ofx1_sgml_cp1252.ofx"), rules).status, 0);  // 2,987.55 on 2026-01-31
  // February, overlapping January's last row: the rows new since then are
  // -100.00 and +50.00.
  const std::string jan_fee = "<DTPOSTED>20260131<TRNAMT>-0.10<FITID>20260131-3<NAME>Fee<MEMO>per statement";
  const std::string rent = "<DTPOSTED>20260205<TRNAMT>-100.00<FITID>F-1<NAME>Rent";
  const std::string refund = "<DTPOSTED>20260210<TRNAMT>50.00<FITID>F-2<NAME>Refund";
  // The balance falls from 2,987.55 to 2,937.55, which is -50.00, but the only new row is -100.00.
  // The refund of 50.00 is missing, and that is the difference reported.
  t.WriteBytes("short.ofx", OfxStatement({jan_fee, rent}, "2937.55"));
  const CliRun refused = Import("ofx", Path("short.ofx"), rules);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("the statement of 1234567890 does not add up: its closing balance 2,937.55 of "
                             "2026-02-28 is -50.00 past the last one imported, 2,987.55 of 2026-01-31, but its "
                             "rows not imported before add up to -100.00: a difference of 50.00"),
            std::string::npos)
      << refused.err;

  // Now the new rows give -100.00 + 50.00 = -50.00, just what the balance moved by, and the fee is
  // the one row already there.
  t.WriteBytes("feb.ofx", OfxStatement({jan_fee, rent, refund}, "2937.55"));
  const CliRun good = Import("ofx", Path("feb.ofx"), rules);
  ASSERT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("added 2 entries to 2026BKL.DAT; 1 already there (1 by bank id)"), std::string::npos)
      << good.out;
  // The closing balance is kept in the index as a whole number of ten-thousandths, 2,937.55 as
  // 29375500, and becomes the starting point for the next statement.
  EXPECT_NE(t.ReadBytes(Data("BANKIDS.DAT")).find("balance 2026-02-28 29375500\n"), std::string::npos);
  // The same statement again still adds up: its rows were all imported.
  EXPECT_EQ(Import("ofx", Path("feb.ofx"), rules).status, 0);
}

// A bank id alone does not make two rows the same: the day and the amount must agree too. Both
// rows are therefore kept, and on the second import each is found again under the id they share.
TEST_F(StatementImport, RowsThatShareABankIdWithAnotherAmountAreBothKept) {
  t.WriteBytes("twice.ofx", OfxStatement({"<DTPOSTED>20260205<TRNAMT>-10.00<FITID>SAME<NAME>Shop",
                                          "<DTPOSTED>20260205<TRNAMT>-12.00<FITID>SAME<NAME>Shop"},
                                         "-22.00"));
  const CliRun r = Import("ofx", Path("twice.ofx"), {"--rules", Path("bank.rules")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("added 2 entries to 2026BKL.DAT, a new year with the defined categories FD, PY, MI; 0 "
                       "already there, 2 rows share a bank id with a row of another day or amount (kept)"),
            std::string::npos)
      << r.out;
  const CliRun again = Import("ofx", Path("twice.ofx"), {"--rules", Path("bank.rules")});
  EXPECT_NE(again.out.find("added 0 entries to 2026BKL.DAT; 2 already there (2 by bank id)"), std::string::npos)
      << again.out;
}

// Without rules a row needs its category from --code or from the statement itself. OFX names none,
// so --code is required there, while QIF may name one in its L line.
TEST_F(StatementImport, WithoutRulesTheCategoryComesFromCodeOrTheStatement) {
  t.WriteCategories(Data("2026CATS.DAT"), {MakeCategory("MI", "Misc"), MakeCategory("PY", "Pay")});
  const CliRun none = Import("ofx", StatementPath("ofx2_xml_utf8.ofx"));
  // Status 2 marks a command that lacks an option, apart from the status 1 of an import that was
  // tried and refused.
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "ledgerwise: --rules or --code is needed: an OFX statement names no categories\n");
  const CliRun code = Import("ofx", StatementPath("ofx2_xml_utf8.ofx"), {"--code", "MI"});
  ASSERT_EQ(code.status, 0) << code.err;
  EXPECT_NE(code.out.find("added 2 entries to 2026BKL.DAT; 0 already there"), std::string::npos) << code.out;
  const CliRun unknown = Import("camt", StatementPath("camt052_v02.xml"), {"--code", "ZZ"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "ledgerwise: --code ZZ: no category \"ZZ\" in 2026CATS.DAT\n");
  // QIF's L names the category by its code; a row it does not place is bad.
  t.WriteBytes("pay.qif", "!Type:Bank\nD2/13/2026\nT10.00\nPBoss\nLpy\n^\nD2/14/2026\nT-1.00\nPShop\n^\n");
  const CliRun qif = Import("qif", Path("pay.qif"));
  EXPECT_EQ(qif.status, 1);
  EXPECT_NE(qif.err.find("line 7: no category line matches the note \"Shop\""), std::string::npos) << qif.err;
  const CliRun placed = Import("qif", Path("pay.qif"), {"--code", "MI"});
  ASSERT_EQ(placed.status, 0) << placed.err;
  const std::vector<EntryRecord> entries = LoadEntries(t.p, Data("2026BKL.DAT"));
  // Two entries came from the OFX statement and two from this file; the refused imports in between
  // added none.
  ASSERT_EQ(entries.size(), 4u);
}

TEST_F(StatementImport, CodeStandsInForTheCsvRulesCategoryLinesAndIsBlamedForItsOwnFault) {
  t.WriteCategories(Data("2026CATS.DAT"), {MakeCategory("MI", "Misc"), MakeCategory("PY", "Pay")});
  t.WriteBytes("bank.csv", "date,amount,note\n2026-03-01,-5.00,bread\n");
  t.WriteBytes("plain.rules", "skip 1\ndate 1 YYYY-MM-DD\namount 2\nnote 3\n");
  t.WriteBytes("placed.rules", "skip 1\ndate 1 YYYY-MM-DD\namount 2\nnote 3\ndefault MI\n");
  const CliRun none = Import("csv", Path("bank.csv"), {"--rules", Path("plain.rules")});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no category rule"), std::string::npos) << none.err;
  const CliRun code = Import("csv", Path("bank.csv"), {"--rules", Path("plain.rules"), "--code", "MI"});
  ASSERT_EQ(code.status, 0) << code.err;
  EXPECT_NE(code.out.find("added 1 entry to 2026BKL.DAT"), std::string::npos) << code.out;
  // The rules would place the row by their default MI, yet the unknown code is refused and the
  // message names --code, not the rules. A dry run checks this as well.
  const CliRun unknown =
      Import("csv", Path("bank.csv"), {"--rules", Path("placed.rules"), "--code", "ZZ", "--dry-run"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "ledgerwise: --code ZZ: no category \"ZZ\" in 2026CATS.DAT\n");
}

// In both dates neither of the first two numbers is above 12, so month first and day first are
// equally possible. The import must ask instead of picking one, and with dmy the same file is
// taken.
TEST_F(StatementImport, AQifFileWhoseDatesReadTwoWaysIsRefusedWithoutADateOrder) {
  t.WriteBytes("two.qif", "!Type:Bank\nD01/02/2026\nT-1.00\nPA\n^\nD03/04/2026\nT-2.00\nPB\n^\n");
  const CliRun r = Import("qif", Path("two.qif"), {"--rules", Path("bank.rules")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("01/02/2026"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("give the date order (mdy, dmy or ymd) with --date-order"), std::string::npos) << r.err;
  EXPECT_FALSE(t.Exists(Data("2026BKL.DAT")));
  EXPECT_EQ(Import("qif", Path("two.qif"), {"--rules", Path("bank.rules"), "--date-order", "dmy"}).status, 0);
}

// An import that starts a year writes three files, categories, entries and the bank id index, and
// each undo takes back one of them. The index goes first, so an import half undone has entries
// without ids, never ids without entries.
TEST_F(StatementImport, UndoTakesAnImportBackOneFileAtATimeIndexFirst) {
  const std::vector<std::string> rules = {"--rules", Path("bank.rules")};
  ASSERT_EQ(Import("camt", StatementPath("camt053_v02.xml"), rules).status, 0);
  const CliRun history = RunCli({"history", "--dir", Path("data")}, t.clock);
  // The statement has three booked rows but only two bank ids, as one row came without.
  EXPECT_NE(history.out.find("BANKIDS.DAT  created: 2 bank ids noted"), std::string::npos) << history.out;
  // One undo: the index is gone, the entries stay; an import finds them by
  // their content and notes their ids again.
  ASSERT_EQ(RunCli({"undo", "--dir", Path("data")}, t.clock).status, 0);
  EXPECT_FALSE(t.Exists(Data("BANKIDS.DAT")));
  const CliRun again = Import("camt", StatementPath("camt053_v02.xml"), rules);
  EXPECT_NE(again.out.find("added 0 entries to 2026BKL.DAT; 3 already there"), std::string::npos) << again.out;
  EXPECT_TRUE(t.Exists(Data("BANKIDS.DAT")));
  // The whole import undone: every file as it was, and the rows come in again.
  for (int k = 0; k < 3; ++k) ASSERT_EQ(RunCli({"undo", "--dir", Path("data")}, t.clock).status, 0);
  EXPECT_FALSE(t.Exists(Data("2026BKL.DAT")));
  EXPECT_FALSE(t.Exists(Data("2026CATS.DAT")));
  const CliRun whole = Import("camt", StatementPath("camt053_v02.xml"), rules);
  EXPECT_NE(whole.out.find("added 3 entries to 2026BKL.DAT"), std::string::npos) << whole.out;
  // An id the index names counts only while the year holds a row of its day
  // and amount: entries lost another way (a restore, a deletion) come back.
  std::vector<EntryRecord> kept = LoadEntries(t.p, Data("2026BKL.DAT"));
  kept.erase(kept.begin());
  t.WriteEntries(Data("2026BKL.DAT"), kept);
  const CliRun back = Import("camt", StatementPath("camt053_v02.xml"), rules);
  EXPECT_NE(back.out.find("added 1 entry to 2026BKL.DAT; 2 already there"), std::string::npos) << back.out;
}

}  // namespace
