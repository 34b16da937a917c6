// The CAMT reader: booked entries into signed rows with their texts and
// references, the others counted, the balances kept, and outside input
// parsed without network, DTD or entity expansion.
#include <gtest/gtest.h>

#include "import/camt_reader.h"
#include "import/statement_balance.h"
#include "import/statement_files.h"

namespace {

// The outcome of one read: when ok is false, err holds the reader's message, otherwise the
// statement holds the rows and, for each statement in the file, a part with its balances and
// counts.
struct CamtRead {
  bool ok = false;
  std::string err;
  Statement statement;
};

// Sets no sink for bad entries, so a single bad entry makes the whole read fail. Rows arrive
// through the collector while the parts are filled directly, both in the same statement.
CamtRead ReadFile(const std::string& name) {
  CamtRead r;
  CamtOptions options;
  options.file = name;
  r.ok = ReadCamtFile(StatementPath(name), options, CollectRows(&r.statement), &r.statement.parts, &r.err);
  return r;
}

// The file name given here is only a label: it turns up at the front of the error messages, which
// the tests compare in full. Without a sink the read stops at the first bad entry.
CamtRead ReadText(const std::string& text, const BadRowSink& bad = nullptr) {
  CamtRead r;
  CamtOptions options;
  options.file = "bank.xml";
  options.bad = bad;
  r.ok = ReadCamtText(text, options, CollectRows(&r.statement), &r.statement.parts, &r.err);
  return r;
}

// A camt.053.001.02 document of one statement holding the given entries.
std::string Document(const std::string& entries, const std::string& before = "") {
  return "<?xml version=\"1.0\"?>\n" + before +
         "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>"
         "<Acct><Id><IBAN>DE1</IBAN></Id></Acct>\n" +
         entries + "</Stmt></BkToCstmrStmt></Document>\n";
}

// Keeps the amounts in row order with their signs, in the form CheckTotals takes.
std::vector<Money> Amounts(const Statement& s) {
  std::vector<Money> amounts;
  for (const StatementRow& row : s.rows) amounts.push_back(row.amount);
  return amounts;
}

TEST(CamtReader, AStatementOfVersion02GivesBookedEntriesWithTheirTexts) {
  const CamtRead r = ReadFile("camt053_v02.xml");
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 3u);
  const StatementRow& cafe = r.statement.rows[0];
  EXPECT_EQ(IsoText(cafe.date), "2026-01-05");
  // Money counts ten-thousandths, so -123400 is a debit of 12.34.
  EXPECT_EQ(cafe.amount, -123400);
  EXPECT_EQ(cafe.payee, "Café Müller");
  EXPECT_EQ(cafe.memo, "Kaffee und Kuchen Tisch 4");
  EXPECT_EQ(cafe.bank_id, "2026010500001");
  EXPECT_EQ(cafe.account, "DE02120300000000202051");
  EXPECT_EQ(cafe.line, 19);
  // A credit's counterparty is its debtor; NONREF is no reference.
  const StatementRow& pay = r.statement.rows[1];
  EXPECT_EQ(pay.amount, 19999000);
  EXPECT_EQ(pay.payee, "Muster GmbH");
  EXPECT_EQ(pay.bank_id, "2");
  // Without remittance the additional entry text stands.
  EXPECT_EQ(r.statement.rows[2].memo, "Kontofuehrung");
  EXPECT_EQ(r.statement.rows[2].bank_id, "");

  ASSERT_EQ(r.statement.parts.size(), 1u);
  const StatementPart& part = r.statement.parts[0];
  // The skipped entry makes no row, as the three rows counted above show, but its part still
  // counts it.
  EXPECT_EQ(part.skipped_entries, 1);
  // Asserted before the balances are dereferenced, since a statement may come without them.
  ASSERT_TRUE(part.opening && part.closing);
  EXPECT_EQ(part.opening->amount, 10000000);
  EXPECT_EQ(IsoText(*part.closing->date), "2026-01-31");
  // Ties the rows to the bank's own figures: starting from 1000.00, a row lost or read with the
  // wrong sign would no longer lead to the closing balance.
  EXPECT_TRUE(CheckTotals(Amounts(r.statement), part.opening->amount, part.closing->amount).adds_up);
}

TEST(CamtReader, AStatementOfVersion08InLatin1ReadsStatusCodesPartiesAndDateTimes) {
  const CamtRead r = ReadFile("camt053_v08.xml");
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 2u);
  // The day of the date-time as the bank writes it, not moved to UTC.
  EXPECT_EQ(IsoText(r.statement.rows[0].date), "2026-02-27");
  EXPECT_EQ(r.statement.rows[0].payee, "Zürcher Kantonalbank");
  EXPECT_EQ(r.statement.rows[0].memo, "Rückerstattung");
  EXPECT_EQ(r.statement.rows[0].bank_id, "TX-77");
  EXPECT_EQ(r.statement.rows[0].account, "CH-4711");
  EXPECT_EQ(r.statement.rows[1].payee, "Stadtwerke");
  EXPECT_EQ(r.statement.rows[1].bank_id, "E-2");
  const StatementPart& part = r.statement.parts[0];
  EXPECT_EQ(part.skipped_entries, 1);
  // The mark becomes the sign, so this is -250.00; taken as a positive balance, the totals checked
  // below would not add up.
  EXPECT_EQ(part.opening->amount, -2500000);  // a debit balance
  EXPECT_EQ(IsoText(*part.opening->date), "2026-02-01");
  EXPECT_TRUE(CheckTotals(Amounts(r.statement), part.opening->amount, part.closing->amount).adds_up);
}

TEST(CamtReader, AnAccountReportReadsLikeAStatement) {
  const CamtRead r = ReadFile("camt052_v02.xml");
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 1u);
  EXPECT_EQ(r.statement.rows[0].memo, "Miete & Nebenkosten");
  EXPECT_EQ(r.statement.rows[0].amount, -420000);
  EXPECT_EQ(r.statement.parts[0].account, "AT611904300234573201");
  EXPECT_EQ(r.statement.parts[0].skipped_entries, 1);
  // This report yields no opening balance and the read still succeeds, so code that uses a part
  // has to test for the balance first.
  EXPECT_FALSE(r.statement.parts[0].opening);
}

TEST(CamtReader, OtherDocumentsAndBrokenXmlAreRefusedWithTheLine) {
  struct Case {
    std::string text, err;
  } cases[] = {
      {"<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"/>",
       "bank.xml: not a CAMT.052 or CAMT.053 statement (ISO 20022 camt.052/camt.053 Document)"},
      {"<Document><BkToCstmrStmt/></Document>",
       "bank.xml: not a CAMT.052 or CAMT.053 statement (ISO 20022 camt.052/camt.053 Document)"},
      {"", "bank.xml: line 1: Extra content at the end of the document"},
      {Document("<Ntry>\n<Amt>1</Amt>\n</Ntr>"), "bank.xml: line 5: Opening and ending tag mismatch: Ntry line 3 and Ntr"},
  };
  for (const Case& c : cases) {
    const CamtRead r = ReadText(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
  }
}

TEST(CamtReader, BadEntriesAreRefusedOrPassedToTheSink) {
  const std::string entries =
      "<Ntry><Amt>-5.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-02</Dt></BookgDt></Ntry>\n"
      "<Ntry><Amt>5.00</Amt><CdtDbtInd>DEBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-02</Dt></BookgDt></Ntry>\n"
      "<Ntry><Amt>5.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-02-30</Dt></BookgDt></Ntry>\n"
      "<Ntry><Amt>5.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts></Ntry>\n"
      "<Ntry><Amt>7.5</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-03</Dt></BookgDt></Ntry>\n";
  const CamtRead refused = ReadText(Document(entries));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.err, "bank.xml: line 3: the amount \"-5.00\" is not a decimal number");

  std::vector<std::string> bad;
  // With a sink each bad entry is handed over with its line and reason, and reading goes on, so
  // the read as a whole succeeds.
  const CamtRead passed = ReadText(Document(entries), [&](long line, const std::string& why) {
    bad.push_back(std::to_string(line) + " " + why);
  });
  ASSERT_TRUE(passed.ok) << passed.err;
  ASSERT_EQ(passed.statement.rows.size(), 1u);
  // The one good entry: 7.5 with CRDT is plus 75000 ten-thousandths.
  EXPECT_EQ(passed.statement.rows[0].amount, 75000);
  // The size is asserted before indexing. The first reason is not compared again, as the refusal
  // above already shows its wording.
  ASSERT_EQ(bad.size(), 4u);
  EXPECT_EQ(bad[1], "4 the credit or debit mark \"DEBIT\" is neither CRDT nor DBIT");
  EXPECT_EQ(bad[2], "5 the booking date \"2026-02-30\" is no day");
  EXPECT_EQ(bad[3], "6 the booked entry has no booking date");
}

TEST(CamtReader, EntitiesAreNotExpandedAndNoExternalFileIsRead) {
  // An external entity naming a local file, and an internal one.
  const std::string doctype =
      "<!DOCTYPE Document [<!ENTITY secret SYSTEM \"file://" + StatementPath("camt052_v02.xml") +
      "\"><!ENTITY word \"expanded\">]>\n";
  const std::string entry =
      "<Ntry><Amt>1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-02</Dt></BookgDt>"
      "<NtryDtls><TxDtls><RmtInf><Ustrd>a &secret; b &word; c</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
  // The document type goes between the XML declaration and the root element, where XML wants it.
  // Reading must succeed, so entity references in a text are no reason to refuse the statement.
  const CamtRead r = ReadText(Document(entry, doctype));
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.rows.size(), 1u);
  // "Miete" is in the memo of the very file the external entity names, so finding it here would
  // prove that the file had been opened.
  EXPECT_EQ(r.statement.rows[0].memo.find("Miete"), std::string::npos) << r.statement.rows[0].memo;
  EXPECT_EQ(r.statement.rows[0].memo.find("expanded"), std::string::npos) << r.statement.rows[0].memo;
}

TEST(CamtReader, EveryStatementOfAFileIsAPartOfItsOwn) {
  // The first statement names its account by IBAN and the second by another id; both forms must
  // end up in the account.
  const std::string two =
      "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.04\"><BkToCstmrStmt>"
      "<Stmt><Acct><Id><IBAN>A</IBAN></Id></Acct><Ntry><Amt>1</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>"
      "<BookgDt><Dt>2026-01-02</Dt></BookgDt></Ntry></Stmt>"
      "<Stmt><Acct><Id><Othr><Id>B</Id></Othr></Id></Acct><Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp>"
      "<Amt>3</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-01-03</Dt></Dt></Bal>"
      "<Ntry><Amt>2</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-03</Dt></BookgDt></Ntry>"
      "<Ntry><Amt>3</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-03</Dt></BookgDt></Ntry>"
      "</Stmt></BkToCstmrStmt></Document>";
  const CamtRead r = ReadText(two);
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_EQ(r.statement.parts.size(), 2u);
  EXPECT_EQ(r.statement.parts[0].account, "A");
  EXPECT_EQ(r.statement.parts[0].rows, 1u);
  EXPECT_EQ(r.statement.parts[1].account, "B");
  // Rows of both statements lie in one list, and a part marks out its share by first row and
  // count: the second part starts at 1 and has 2 rows, so it owns rows 1 and 2.
  EXPECT_EQ(r.statement.parts[1].first_row, 1u);
  EXPECT_EQ(r.statement.parts[1].rows, 2u);
  EXPECT_EQ(r.statement.parts[1].closing->amount, 30000);
  // The row carries the account of its own statement too, not that of the first one in the file.
  EXPECT_EQ(r.statement.rows[2].account, "B");
}

}  // namespace
