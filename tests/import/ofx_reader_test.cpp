// The OFX reader: OFX 1.x, 2.x and QFX statements into rows with exact
// amounts, the days as written and UTF-8 texts whatever the file's charset;
// files libofx cannot read, or reads otherwise than their text, refused.
#include <gtest/gtest.h>

#include "import/ofx_reader.h"
#include "import/statement_files.h"

namespace {

// What one read gives: its result, its message, and the statement that the row sink and the parts
// pointer both fill. Each test names a statement or builds one, reads it through one of the two
// helpers below, and compares rows, parts or message with expected values. Amounts are in
// ten-thousandths, so -12.34 is -123400. Tests that look into rows or parts assert ok first, since
// a refused read may have left them short.
struct OfxRead {
  bool ok = false;
  std::string err;
  Statement statement;
};

OfxRead ReadFile(const std::string& name) {
  OfxRead r;
  OfxOptions options;
  options.file = name;
  // The path is what gets opened, while options.file holds the bare name. The result is returned
  // on failure too, so that the caller can print err.
  r.ok = ReadOfxFile(StatementPath(name), options, CollectRows(&r.statement), &r.statement.parts, &r.err);
  return r;
}

OfxRead ReadText(const std::string& text) {
  OfxRead r;
  OfxOptions options;
  // No file of this name is opened: the text comes from memory, and the name only gives the
  // messages their start, "bank.ofx:".
  options.file = "bank.ofx";
  r.ok = ReadOfxText(text, options, CollectRows(&r.statement), &r.statement.parts, &r.err);
  return r;
}

// An OFX 1.x statement of the given transactions.
std::string Sgml(const std::string& transactions, const std::string& charset = "1252") {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:" + charset +
         "\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
         "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1"
         "<ACCTID>42<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20260101<DTEND>20260131\r\n" +
         transactions + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

std::string Transaction(const std::string& amount, const std::string& fitid, const std::string& name = "N") {
  // Each transaction is one line, so its position in the statement gives its line number. The
  // texts go in as raw bytes, neither escaped nor converted: "1e3", an entity or a lone 0xE9
  // reaches the reader as given.
  return "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20260115<TRNAMT>" + amount + "<FITID>" + fitid + "<NAME>" + name +
         "</STMTTRN>\r\n";
}

TEST(OfxReader, AnSgmlStatementInWindows1252GivesExactRowsInUtf8) {
  testing::internal::CaptureStderr();
  const OfxRead r = ReadFile("ofx1_sgml_cp1252.ofx");
  // The capture ends before the first ASSERT. A failed ASSERT leaves the test at once, and stderr
  // would stay captured for the tests after it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // libofx says nothing
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 3u);
  const StatementRow& cafe = r.statement.rows[0];
  EXPECT_EQ(IsoText(cafe.date), "2026-01-05");
  EXPECT_EQ(cafe.amount, -123400);
  EXPECT_EQ(cafe.payee, "Café Müller");
  EXPECT_EQ(cafe.memo, "Kaffee € 2 Tassen");
  EXPECT_EQ(cafe.bank_id, "20260105-1");
  EXPECT_EQ(cafe.account, "1234567890");
  EXPECT_EQ(cafe.line, 17);
  // 23:00 Eastern is the 31st as the bank writes it, whatever zone libofx converts to.
  EXPECT_EQ(IsoText(r.statement.rows[1].date), "2026-01-31");
  EXPECT_EQ(r.statement.rows[1].payee, "Salary & bonus");
  EXPECT_EQ(r.statement.rows[2].amount, -1000);  // 0.10 has no exact double
  ASSERT_EQ(r.statement.parts.size(), 1u);
  EXPECT_EQ(r.statement.parts[0].rows, 3u);
  ASSERT_TRUE(r.statement.parts[0].closing);
  EXPECT_EQ(r.statement.parts[0].closing->amount, 29875500);
  EXPECT_EQ(IsoText(*r.statement.parts[0].closing->date), "2026-01-31");
  EXPECT_FALSE(r.statement.parts[0].opening);
}

TEST(OfxReader, AnXmlStatementReadsInUtf8AndInTheEncodingItsDeclarationNames) {
  // One set of expectations serves both files. The ë of the payee is the byte 0xEB in Latin-1 but
  // 0xC3 0xAB in UTF-8, so reading both files in one encoding would fail here.
  for (const char* name : {"ofx2_xml_utf8.ofx", "ofx2_xml_latin1.ofx"}) {
    const OfxRead r = ReadFile(name);
    ASSERT_TRUE(r.ok) << name << ": " << r.err;
    ASSERT_EQ(r.statement.rows.size(), 2u) << name;
    EXPECT_EQ(r.statement.rows[0].payee, "Zoë's Hardware") << name;
    EXPECT_EQ(r.statement.rows[0].memo, "check 1001") << name;
    EXPECT_EQ(r.statement.rows[0].amount, -12345678900) << name;
    EXPECT_EQ(r.statement.rows[1].amount, 125) << name;  // four decimals kept
    EXPECT_EQ(r.statement.rows[0].account, "000111222") << name;
    // The closing balance is the sum of the two rows: -1,234,567.89 plus 0.0125 is
    // -1,234,567.8775.
    EXPECT_EQ(r.statement.parts[0].closing->amount, -12345678775) << name;
  }
}

TEST(OfxReader, ACreditCardQfxStatementReads) {
  const OfxRead r = ReadFile("credit_card.qfx");
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 2u);
  EXPECT_EQ(r.statement.rows[0].payee, "Grocery Store #12");
  EXPECT_EQ(r.statement.rows[0].amount, -456700);
  EXPECT_EQ(r.statement.rows[1].bank_id, "CC2");
  EXPECT_EQ(r.statement.rows[1].account, "4111222233334444");
  EXPECT_EQ(r.statement.parts[0].closing->amount, 543300);
}

TEST(OfxReader, AmountsAreTakenFromTheTextExactly) {
  // Amounts whose doubles are not the decimals, a comma mark, and the most
  // a year file holds.
  const OfxRead r = ReadText(Sgml(Transaction("-0.01", "a") + Transaction("99999999999.99", "b") +
                                  Transaction("-12,30", "c") + Transaction("0.3", "d") +
                                  Transaction("-922337203685.4775", "e")));
  // The last amount becomes -9223372036854775 units. That is odd and beyond 2^53, so no double
  // holds it, and a reader that went through one would be a unit off.
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 5u);
  EXPECT_EQ(r.statement.rows[0].amount, -100);
  EXPECT_EQ(r.statement.rows[1].amount, 999999999999900);
  EXPECT_EQ(r.statement.rows[2].amount, -123000);
  EXPECT_EQ(r.statement.rows[3].amount, 3000);
  EXPECT_EQ(r.statement.rows[4].amount, -9223372036854775);
}

TEST(OfxReader, ALongStatementReadsInPiecesWithEveryRowInOrder) {
  std::string transactions;
  constexpr int kCount = 4500;
  // Amount and id both come from the index, so a row lost, doubled or out of place shows as a
  // wrong value.
  for (int i = 0; i < kCount; ++i) transactions += Transaction(std::to_string(i) + ".01", "F" + std::to_string(i));
  std::string text = Sgml(transactions);
  // The balance goes in after the closed transaction list, behind the last row, so no line number
  // moves and the balance must still be found after all 4500 rows.
  text.insert(text.find("</STMTRS>"), "<LEDGERBAL><BALAMT>-7.5<DTASOF>20260131</LEDGERBAL>");
  const OfxRead r = ReadText(text);
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; i += 1499) {
    EXPECT_EQ(r.statement.rows[i].bank_id, "F" + std::to_string(i));
    EXPECT_EQ(r.statement.rows[i].amount, i * 10000L + 100);
    EXPECT_EQ(r.statement.rows[i].line, 12 + i);
  }
  // However many pieces the text is read in, it stays one statement: a single part that counts all
  // the rows.
  ASSERT_EQ(r.statement.parts.size(), 1u);
  EXPECT_EQ(r.statement.parts[0].rows, static_cast<size_t>(kCount));
  EXPECT_EQ(r.statement.parts[0].closing->amount, -75000);
}

TEST(OfxReader, TextsOfCharsetNoneAreLatin1IdsAreUtf8AndACutCharacterIsDropped) {
  // libofx cuts NAME, made UTF-8, at 97 bytes: here inside the "é".
  const std::string long_name = std::string(96, 'x') + "\xE9yy";
  const OfxRead r = ReadText(Sgml(Transaction("1", "a", "Caf\xE9"), "NONE"));
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.statement.rows[0].payee, "Café");
  // The ids, read from the text beside libofx, come in UTF-8 as well.
  std::string ids = Sgml(Transaction("1", "F\xE9", "N"));
  // The byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so the
  // account shows which of the two charsets was applied.
  ids.replace(ids.find("<ACCTID>42"), 10, "<ACCTID>K\x80");
  const OfxRead id = ReadText(ids);
  ASSERT_TRUE(id.ok) << id.err;
  EXPECT_EQ(id.statement.rows[0].bank_id, "Fé");
  EXPECT_EQ(id.statement.rows[0].account, "K€");
  EXPECT_EQ(id.statement.parts[0].account, "K€");
  const OfxRead cut = ReadText(Sgml(Transaction("1", "a", long_name)));
  ASSERT_TRUE(cut.ok) << cut.err;
  // The 96 letters and 0xC3, the first of the two bytes of "é", make up the 97. The half character
  // is dropped, as keeping it would leave the payee invalid UTF-8.
  EXPECT_EQ(cut.statement.rows[0].payee, std::string(96, 'x'));
}

TEST(OfxReader, TextThatIsNotTheUtf8TheFileSaysIsRefusedNotCut) {
  // The "é" is valid UTF-8 and the "ü" after it is a lone 0xFC, so a check that stopped at the
  // first character beyond ASCII would miss it.
  std::string text = Sgml(Transaction("1", "a", "Caf\xC3\xA9 M\xFCller"), "NONE");
  text.replace(text.find("ENCODING:USASCII"), 16, "ENCODING:UTF-8");
  const OfxRead r = ReadText(text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.err, "bank.ofx: line 12: the text is not UTF-8, as the file says it is");
  // Valid UTF-8 of such a file reads as it is.
  text.replace(text.find("M\xFCller"), 6, "M\xC3\xBCller");
  const OfxRead ok = ReadText(text);
  ASSERT_TRUE(ok.ok) << ok.err;
  EXPECT_EQ(ok.statement.rows[0].payee, "Café Müller");
}

TEST(OfxReader, AnEntityNamingALocalFileIsNotRead) {
  // The entity points at another of the test statements. The reference yields nothing and the read
  // still succeeds; only the blanks on either side of it remain, hence the two in "a  b".
  std::string text = Sgml(Transaction("1", "a", "a &secret; b"));
  text.insert(text.find("<OFX>"), "<!DOCTYPE OFX [<!ENTITY secret SYSTEM \"" + StatementPath("camt052_v02.xml") +
                                      "\">]>\r\n");
  const OfxRead r = ReadText(text);
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 1u);
  EXPECT_EQ(r.statement.rows[0].payee, "a  b");
}

TEST(OfxReader, FilesThatAreNotStatementsOrLackAFieldAreRefused) {
  struct Case {
    std::string text, err;
  } cases[] = {
      {"this is no statement", "bank.ofx: not an OFX statement (no OFX element)"},
      {Sgml("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20260115<FITID>a<NAME>n</STMTTRN>\r\n"),
       "bank.ofx: line 12: the transaction has no amount (TRNAMT)"},
      {Sgml("<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20260230<TRNAMT>1<FITID>a</STMTTRN>\r\n"),
       "bank.ofx: line 12: the date \"20260230\" is no day"},
      {Sgml("<STMTTRN><TRNTYPE>OTHER<TRNAMT>1<FITID>a</STMTTRN>\r\n"),
       "bank.ofx: line 12: the transaction has no date (DTPOSTED)"},
      {Sgml(Transaction("1e3", "a")), "bank.ofx: line 12: the amount \"1e3\" is not a decimal number"},
  };
  // Capturing anew for each case ties stray output to the text that caused it. The whole message
  // is compared, so the line and the quoted value are checked as well.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const OfxRead r = ReadText(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.text;
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
  }
}

}  // namespace
