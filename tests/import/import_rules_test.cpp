// The rules file's matching lines (text, regular expression, payee, amount
// range), its define lines, the rules of statements that name their own
// fields, and the entry each statement row makes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/year_files.h"
#include "data/year_read.h"
#include "import/import_rules.h"
#include "platform/ascii_case.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// Splits as a file reader would: a final newline adds no empty line, but a blank line in the
// middle is kept, so the line numbers in messages stay right. "a\n\nb\n" gives "a", "" and "b",
// and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Parses rules for a statement that names its own fields; bad text throws DataError, which fails
// the test that called it.
ImportRules Statement(const std::string& text) { return ParseRules(Lines(text), "bank.rules", RulesUse::kStatement); }

// The refusal of rules text, or "" when they read.
std::string Refusal(const std::string& text, RulesUse use) {
  // Only DataError is caught, so any other exception still fails the test instead of passing for a
  // refusal.
  try {
    ParseRules(Lines(text), "bank.rules", use);
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

// The day is fixed and valid, so only the payee, memo, amount and category given can decide what
// becomes of the row.
StatementRow Row(std::string payee, std::string memo, Money amount, std::string category = "") {
  StatementRow row;
  row.date = {1996, 3, 7};
  row.payee = std::move(payee);
  row.memo = std::move(memo);
  row.amount = amount;
  row.category = std::move(category);
  return row;
}

const std::vector<CategoryRecord> kCategories = {MakeCategory("DI", "Dining"), MakeCategory("FD", "Food"),
                                                 MakeCategory("MI", "Misc"), MakeCategory("RE", "Rent"),
                                                 MakeCategory("TX", "Tax")};

// The code a row gets, or "" for a bad row.
std::string CodeOf(const ImportRules& rules, const StatementRow& row) {
  // The problem text and the count are dropped here; an empty result says only that the row was
  // refused.
  EntryRecord e;
  long unmappable = 0;
  std::string problem;
  if (!StatementRowToEntry(row, rules, kCategories, &e, &unmappable, &problem)) return "";
  return FieldText(e.category);
}

TEST(ImportRules, TheFirstMatchingLineOfAnyKindWinsInFileOrder) {
  // The kinds of line are mixed on purpose: with the payee, category and amount lines tried as
  // separate groups, some of the rows below would get another code.
  const ImportRules rules = Statement(
      "payee RE /^acme (gmbh|ltd)$/\n"
      "amount TX < -500\n"
      "category DI /caf[e\x82]\\s/\n"  // rules lines are CP437: \x82 is é
      "payee FD rewe\n"
      "amount DI -20..-10\n"
      "category FD market\n"
      "amount MI > 100\n");
  struct Case {
    StatementRow row;
    const char* code;  // "": a bad row (no default)
  };
  // A plain text matches anywhere, so "market" is found within "Supermarket". With no default
  // line, a row that no rule takes is bad: -21 lies just below the range -20..-10 and is not under
  // -500. Amounts are compared at full precision, so one ten-thousandth over 100 is already more
  // than 100.
  const std::vector<Case> cases = {
      {Row("ACME GmbH", "March", -900 * kUnit), "RE"},     // payee regex before the amount line
      {Row("ACME GmbH & Co", "", -900 * kUnit), "TX"},     // anchored: no match, then < -500
      {Row("", "", -500 * kUnit), ""},                     // < is strict
      {Row("", "CAFE Central", -600 * kUnit), "TX"},       // the amount line stands first
      {Row("Rewe", "CAF\xC3\x89 Central", -5 * kUnit), "DI"},  // é in the expression, É in the memo
      {Row("Rewe", "cafeteria", -5 * kUnit), "FD"},        // \s fails; payee text, any case
      {Row("Kiosk", "", -10 * kUnit), "DI"},               // both ends of a range are in
      {Row("Kiosk", "", -20 * kUnit), "DI"},
      {Row("Kiosk", "", -21 * kUnit), ""},
      {Row("", "Supermarket", 150 * kUnit), "FD"},         // the note line before > 100
      {Row("", "", 100 * kUnit), ""},
      {Row("", "", 100 * kUnit + 1), "MI"},
      {Row("Market", "", 0), "FD"},                        // category lines see the payee in the note
  };
  for (const Case& c : cases)
    EXPECT_EQ(CodeOf(rules, c.row), c.code) << c.row.payee << " / " << c.row.memo << " / " << c.row.amount;
}

TEST(ImportRules, BadAndRunawayExpressionsAndBadLinesAreRefusedNamingTheLine) {
  struct Case {
    std::string line;
    const char* refusal;  // what the message holds after "bank.rules line 2: "
  };
  // In (a+)+b a run of a's can be split between the inner and outer repeat in very many ways, and
  // a backtracking matcher may try them all before it gives up. The same goes for a repeated
  // choice such as (a|aa)*, so these shapes are refused when the rules are read, before they meet
  // a row. The 101 letters are one over the length limit.
  const std::vector<Case> cases = {
      {"category FD /[a-/", "/[a-/ is no regular expression"},
      {"category FD /(a+)+b/", "a group that repeats or holds | cannot itself repeat"},
      {"payee FD /(a|aa)*/", "a group that repeats or holds | cannot itself repeat"},
      {"category FD /((ab)*c){2}/", "a group that repeats or holds | cannot itself repeat"},
      {"category FD /(a)\\1/", "a back reference"},
      {"category FD /a{1,500}/", "a count above 20"},
      {"category FD /" + std::string(101, 'a') + "/", "longer than 100 bytes"},
      {"amount FD -100..-500", "runs from high to low"},
      {"amount FD < 5,00", "\"5,00\" is no amount"},
      {"amount FD <= 5", "amount takes a column, or a code and a range"},
      {"payee FD", "payee takes a code and a text"},
      {"encoding ebcdic", "encoding takes utf-8, cp1252, latin1 or cp437"},
      {"define F Food", "a category code is two characters other than blanks"},
      {"define GR Groceries and other food", "longer than the 16 characters"},
      {"define fd Again", "FD is defined on line 1 already"},
  };
  for (const Case& c : cases) {
    const std::string refusal = Refusal("define FD Food\n" + c.line + "\n", RulesUse::kStatement);
    EXPECT_TRUE(refusal.starts_with("bank.rules line 2: ")) << c.line << ": " << refusal;
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.line << ": " << refusal;
  }
  // Shapes that cannot run away are taken.
  for (const char* line : {"category FD /^(?:rewe|edeka) \\d{4}$/", "category FD /(ab)?c+d*?/",
                           "category FD /.*a.*b/", "payee FD /[(+*]x/"})
    EXPECT_EQ(Refusal(std::string(line) + "\n", RulesUse::kStatement), "") << line;
}

TEST(ImportRules, StatementRulesRefuseColumnSettingsAndNeedNoneWhileCsvRulesNeedThem) {
  for (const char* line : {"separator ;", "skip 2", "date 1 DD.MM.YYYY", "amount 3", "out 3", "in 4",
                           "note 2", "code 5", "balance 6"}) {
    const std::string refusal = Refusal(std::string("category FD market\n") + line + "\n", RulesUse::kStatement);
    EXPECT_NE(refusal.find("bank.rules line 2: "), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("is a setting of CSV statements"), std::string::npos) << refusal;
    // As CSV rules the same text may still be refused, for instance over a line given twice. Only
    // the complaint about CSV statements must be missing, so the test looks for that and not for
    // success.
    EXPECT_EQ(Refusal(std::string("date 1 D.M.YYYY\namount 3\ndefault MI\n") + line + "\n", RulesUse::kCsv).find(
                  "CSV statements"),
              std::string::npos);
  }
  // Statement rules may be empty, while CSV rules without a date line are refused, because nothing
  // else says where the date stands.
  EXPECT_EQ(Refusal("", RulesUse::kStatement), "");
  EXPECT_EQ(Refusal("encoding latin1\ndecimal ,\namount RE < -500\n", RulesUse::kStatement), "");
  EXPECT_EQ(Refusal("category FD market\n", RulesUse::kCsv), "bank.rules: no date line: say which column holds the date");

  // A statement with no rules at all takes its categories from its own rows.
  const ImportRules none;
  // The category the row brings is taken when it is a known code in either case. "Groceries:Food"
  // is no code, though a category is named Food, so the row is bad without a default and gets MI
  // with one.
  EXPECT_EQ(CodeOf(none, Row("Shop", "", -kUnit, "fd")), "FD");
  EXPECT_EQ(CodeOf(none, Row("Shop", "", -kUnit, "Groceries:Food")), "");
  EXPECT_EQ(CodeOf(Statement("default MI\n"), Row("Shop", "", -kUnit, "Groceries:Food")), "MI");
}

TEST(ImportRules, DefineLinesMakeTheCategoriesTheYearLacksAndCountAsKnownCodes) {
  // The codes are written in either case and stored in upper case, so "gr" and the GR of the
  // category line are the same code.
  const ImportRules rules = Statement("define gr Groceries\ndefine FD Food and drink\ncategory GR rewe\n");
  ASSERT_EQ(rules.defines.size(), 2u);
  EXPECT_EQ(rules.defines[0].code, "GR");
  EXPECT_EQ(rules.defines[0].line, 1);
  EXPECT_EQ(rules.defines[1].name, "Food and drink");

  std::vector<CategoryRecord> categories = {MakeCategory("FD", "Food"), MakeCategory("MI", "Misc")};
  // GR is not yet among the categories, but its define line makes it known, so this check can come
  // before ApplyDefines. The next check shows the same rule refused without the define.
  EXPECT_NO_THROW(CheckRuleCodes(rules, "bank.rules", categories, "1996CATS.DAT"));
  EXPECT_THROW(CheckRuleCodes(Statement("category GR rewe\n"), "bank.rules", categories, "1996CATS.DAT"),
               DataError);
  std::vector<std::string> added;
  std::string why;
  // FD is there already, so its define changes nothing and the name stays "Food"; only GR is made
  // and reported.
  ASSERT_TRUE(ApplyDefines(rules, categories, &added, &why)) << why;
  EXPECT_EQ(added, std::vector<std::string>{"GR"});
  ASSERT_EQ(categories.size(), 3u);
  std::vector<std::string> codes_and_names;
  for (const CategoryRecord& c : categories)
    codes_and_names.push_back(FieldText(c.code) + " " + Trim(FieldText(c.name)));
  // The new category is put between FD and MI, not at the end, which keeps the list in code order.
  EXPECT_EQ(codes_and_names, (std::vector<std::string>{"FD Food", "GR Groceries", "MI Misc"}));

  std::vector<CategoryRecord> full(static_cast<size_t>(kMaxRecords), MakeCategory("ZZ", "Filler"));
  added.clear();
  EXPECT_FALSE(ApplyDefines(rules, full, &added, &why));
  EXPECT_NE(why.find("define line 1: "), std::string::npos) << why;
}

TEST(ImportRules, TheNoteJoinsPayeeAndMemoInCp437AndCountsWhatCp437Lacks) {
  const ImportRules rules = Statement("default MI\n");
  struct Case {
    StatementRow row;
    std::string note;
    long unmappable;
  };
  // The note holds 40 characters, so these 45 fill it and the euro sign behind them falls outside.
  // The count covers what is lost from the note, not from the whole statement text.
  const std::string far(45, 'x');
  // Control characters inside a text turn into blanks, and a character that CP437 lacks becomes
  // one question mark however many bytes it has in UTF-8.
  const std::vector<Case> cases = {
      {Row("Caf\xC3\xA9 M\xC3\xBCller", "Rechnung 12", -kUnit), "Caf\x82 M\x81ller Rechnung 12", 0},
      {Row("Shop", "Shop", -kUnit), "Shop", 0},                               // the memo repeats the payee
      {Row("", "\xE2\x82\xAC 5 \xE2\x9C\x93 Kiosk", -kUnit), "? 5 ? Kiosk", 2},  // euro sign, check mark
      {Row("Line\tend\n", "", -kUnit), "Line end", 0},
      {Row(far, "\xE2\x82\xAC", -kUnit), far.substr(0, 40), 0},              // cut off: not counted
  };
  for (const Case& c : cases) {
    EntryRecord e;
    // Starts from zero for each case, so the number belongs to this row alone.
    long unmappable = 0;
    std::string problem;
    ASSERT_TRUE(StatementRowToEntry(c.row, rules, kCategories, &e, &unmappable, &problem)) << problem;
    EXPECT_EQ(Trim(FieldText(e.note)), c.note);
    EXPECT_EQ(unmappable, c.unmappable) << c.note;
  }
  EntryRecord e;
  long unmappable = 0;
  std::string problem;
  // A row's date is three plain numbers and can hold a day that does not exist; it is caught when
  // the row is turned into an entry, and the problem shows the date in ISO form.
  StatementRow no_day = Row("x", "", -kUnit);
  no_day.date = {1996, 2, 30};
  EXPECT_FALSE(StatementRowToEntry(no_day, rules, kCategories, &e, &unmappable, &problem));
  EXPECT_NE(problem.find("1996-02-30"), std::string::npos) << problem;
}

TEST(ImportRules, ACsvRowGivesItsBalanceColumnAsTheRowsBalance) {
  const ImportRules rules = ParseRules(Lines("date 1 DD.MM.YYYY\namount 2\nnote 3 4\nbalance 5\ndefault MI\n"),
                                       "bank.rules");
  struct Case {
    std::string balance;
    std::optional<Money> expected;
    bool good;
  };
  // An empty balance cell is no error, it only leaves the balance unset; one that cannot be read
  // makes the whole row bad. With decimal comma "1.234,50" is 1234.50, stored as 12345000.
  const std::vector<Case> cases = {{"1.234,50", 123450 * kUnit / 100, true},
                                   {"", std::nullopt, true},
                                   {"-0,10", -10 * kUnit / 100, true},
                                   {"12,3,4", std::nullopt, false}};
  for (const Case& c : cases) {
    CsvRow row;
    row.line = 2;
    // The amount and balance cells both use the comma mark. The two note columns are trimmed and
    // joined by one blank into the memo.
    row.fields = {"07.03.1996", "-4,50", " Kiosk ", "Zeitung", c.balance};
    row.columns = 5;
    StatementRow out;
    std::string problem;
    const RowReading how{TextEncoding::kUtf8, ',', 0};
    ASSERT_EQ(CsvStatementRow(row, rules, how, &out, &problem), c.good) << c.balance << ": " << problem;
    if (!c.good) {
      // The problem gives the column number and the cell as written, so the user can find it in
      // the file.
      EXPECT_NE(problem.find("column 5: balance \"12,3,4\""), std::string::npos) << problem;
      continue;
    }
    EXPECT_EQ(out.balance, c.expected) << c.balance;
    EXPECT_EQ(out.memo, "Kiosk Zeitung");
    EXPECT_EQ(out.amount, -450 * kUnit / 100);
    EXPECT_EQ(IsoText(out.date), "1996-03-07");
  }
}

}  // namespace
