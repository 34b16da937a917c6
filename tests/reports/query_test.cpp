#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

struct Query : ::testing::Test {
  Query() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
                                       MakeCategory("F", "Fees")});
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("04-01-96", "FD", -150 * kUnit, "market april"),
                                      MakeEntry("03-31-96", "PY", 1000 * kUnit, "pay"),
                                      MakeEntry("03-15-96", "FD", -100 * kUnit, "market"),
                                      MakeEntry("03-01-96", "FD", -2550 * kUnit / 100, "bakery"),
                                      MakeEntry("03-01-96", "F ", -2 * kUnit, "bank fee"),
                                      MakeEntry("02-29-96", "FD", -101 * kUnit, "market leap"),
                                  });
    t.WriteCategories("1995CATS.DAT", {MakeCategory("FD", "Food")});
    t.WriteEntries("1995BKL.DAT", {MakeEntry("12-30-95", "FD", -300 * kUnit, "market")});
  }
  // The notes of the entries found, one after the other.
  std::string Found(std::vector<std::string> args) {
    args.insert(args.begin(), "find");
    const CliRun r = RunCliIn(t, args);
    EXPECT_EQ(r.err, "") << args[1];
    std::string notes;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = r.out.substr(start, end - start);
      if (line.find(" entr") != std::string::npos && line.find("total") != std::string::npos) continue;
      notes += (notes.empty() ? "" : "|") + line.substr(line.rfind("  ") + 2);
    }
    return notes;
  }
  TestProgram t;
};

TEST_F(Query, TermsOfCodeAmountAndDateAreCombinedWithAnd) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"code:FD", "--year", "1996"}, "market april|market|bakery|market leap"},
      {{"code:fd amount:<-100", "--year", "1996"}, "market april|market leap"},
      {{"code:FD", "amount:<=-100", "--year", "1996"}, "market april|market|market leap"},
      {{"amount:>100", "--year", "1996"}, "pay"},
      {{"amount:>=-25.50", "--year", "1996"}, "pay|bakery|bank fee"},
      {{"amount:=-2", "--year", "1996"}, "bank fee"},
      {{"amount:-2", "--year", "1996"}, "bank fee"},
      {{"code:F", "--year", "1996"}, "bank fee"},
      {{"date:1996-03"}, "pay|market|bakery|bank fee"},
      {{"date:1996-03-01..1996-03-15", "market"}, "market"},
      {{"date:..1996-02-29"}, "market|market leap"},  // 1995 as well
      {{"date:1996-03-31.."}, "market april|pay"},
      {{"date:1995", "market"}, "market"},
      {{"date:1995-12..1996-02", "--all-years"}, "1995  12-30-95  FD  Food             $       -300.00  market|"
                                                  "1996  02-29-96  FD  Food             $       -101.00  market leap"},
      {{"market leap", "--year", "1996"}, "market leap"},  // no terms: the text as typed
      {{"market", "april", "--year", "1996"}, "market april"},
      {{"code:PY", "market", "--year", "1996"}, ""},
  };
  for (const auto& [args, notes] : cases) {
    std::string found = Found(args);
    if (notes.find("  ") != std::string::npos) {  // whole lines asked for
      const CliRun r = RunCli([&] {
        std::vector<std::string> all = {"find"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--dir", t.dir.path});
        return all;
      }(), t.clock);
      found = r.out.substr(0, r.out.rfind('\n', r.out.size() - 2));
      std::replace(found.begin(), found.end(), '\n', '|');
    }
    EXPECT_EQ(found, notes) << args[0];
  }
}

// Status 2 (bad arguments), never 1, which says that nothing matched.
TEST_F(Query, AMalformedTermIsNamedAndEndsWithTheStatusOfBadArguments) {
  for (const std::string term : {"amount:>ten", "amount:", "amount:1-2", "date:1996-13", "date:1996-02-30",
                                  "date:..", "date:1996-05..1996-04", "code:", "code:ABC"}) {
    const CliRun r = RunCli({"find", term, "--year", "1996", "--dir", t.dir.path}, t.clock);
    EXPECT_EQ(r.status, 2) << term;
    EXPECT_EQ(r.out, "") << term;
    EXPECT_NE(r.err.find("\"" + term + "\""), std::string::npos) << r.err;
  }
  // A word with a terminal's escape sequence is shown, not sent.
  const CliRun r = RunCli({"find", "amount:\x1b[2J", "--year", "1996", "--dir", t.dir.path}, t.clock);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\"amount:\\x1B[2J\""), std::string::npos) << r.err;
}

TEST_F(Query, NoteNotAndRegularExpressionsWithWordsOfOneKeyOredAndKeysInAnyCase) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"note:market", "--year", "1996"}, "market april|market|market leap"},
      {{"desc:MARKET not:note:april", "--year", "1996"}, "market|market leap"},
      {{"NOTE:bakery", "Note:fee", "--year", "1996"}, "bakery|bank fee"},
      {{"code:PY", "code:F", "--year", "1996"}, "pay|bank fee"},
      {{"not:code:FD", "--year", "1996"}, "pay|bank fee"},
      {{"not:food", "--year", "1996"}, "pay|bank fee"},  // a plain word: the category name too
      {{"note:food", "--year", "1996"}, ""},              // note: is the note alone
      {{"note:/^market( leap)?$/", "--year", "1996"}, "market|market leap"},
      {{"note:/BAK|fee$/", "--year", "1996"}, "bakery|bank fee"},
      {{"Code:fd", "Amount:<-100", "--year", "1996"}, "market april|market leap"},
      {{"amount:<0", "amount:>-50", "--year", "1996"}, "bakery|bank fee"},  // two bounds: a range
      {{"date:1996-03", "not:date:1996-03-01"}, "pay|market"},
      {{"code:FD", "note:market", "not:amount:-100", "--year", "1996"}, "market april|market leap"},
  };
  for (const auto& [args, notes] : cases) EXPECT_EQ(Found(args), notes) << args[0];
}

TEST_F(Query, AnUnknownKeyABareKeyAndABadExpressionAreRefusedWithAHint) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"amt:>100", "did you mean \"amount:\"?"},
      {"colde:FD", "did you mean \"code:\"?"},
      {"amount:", "must be quoted, as in 'amount:>100'"},
      {"note:", "has no value"},
      {"not:", "needs a word after it"},
      {"note:/(/", "is not a regular expression"},
      {"note:/(a)\\1/", "is not a regular expression"},  // back-references could take long
      {"note:/" + std::string(101, 'x') + "/", "longer than 100 characters"},
  };
  for (const auto& [word, hint] : cases) {
    const CliRun r = RunCli({"find", word, "--year", "1996", "--dir", t.dir.path}, t.clock);
    EXPECT_EQ(r.status, 2) << word;
    EXPECT_EQ(r.out, "") << word;
    EXPECT_NE(r.err.find(hint), std::string::npos) << r.err;
  }
}

// Notes whose letters sit at every place of the field, beside the bytes
// just outside a to z and A to Z, and CP437 letters of both cases; the
// category name of the last entry starts with blanks.
struct QueryFolding : ::testing::Test {
  QueryFolding() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("CB", "  Caf\x87 Bar")});
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("03-09-96", "FD", -kUnit, "x@[y"),
                                      MakeEntry("03-08-96", "FD", -kUnit, "x`{y"),
                                      MakeEntry("03-07-96", "FD", -kUnit, "1234567\x87" "ab"),
                                      MakeEntry("03-06-96", "FD", -kUnit, std::string(36, '.') + "WxyZ"),
                                      MakeEntry("03-05-96", "FD", -kUnit, "pay day"),
                                      MakeEntry("03-04-96", "FD", -kUnit, "pay"),
                                      MakeEntry("03-03-96", "CB", -kUnit, "espresso"),
                                  });
  }
  // The notes found (UTF-8), one after the other; "-" when none is.
  std::string Found(const std::string& text) {
    const CliRun r = RunCli({"find", text, "--year", "1996", "--dir", t.dir.path}, t.clock);
    std::string notes;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = r.out.substr(start, end - start);
      if (line.find(", total ") != std::string::npos) continue;
      notes += (notes.empty() ? "" : "|") + line.substr(line.find('$') + 17);  // after the amount
    }
    return r.status == 1 ? "-" : notes;
  }
  TestProgram t;
};

TEST_F(QueryFolding, OnlyLettersFoldAndATextIsFoundAnywhereButInTheBlanksAtAFieldsEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"@[", "x@[y"},  // the bytes before A and after Z are no letters
      {"`{", "x`{y"},  // nor those before a and after z
      {"X@[Y", "x@[y"},
      {"7\xc3\x87" "AB", "1234567\xc3\xa7" "ab"},  // 7ÇAB: a CP437 letter among plain bytes
      {"wXYz", std::string(36, '.') + "WxyZ"},  // the field's last bytes
      {"pay ", "pay day"},                       // a blank at the end is not found in the padding
      {"PAY", "pay day|pay"},
      {"y  ", "-"},
      {"\xc3\xa7" " bar", "espresso"},  // ç bar: the category name
      {" caf", "-"},                     // whose leading blanks are not part of it
  };
  for (const auto& [text, notes] : cases) EXPECT_EQ(Found(text), notes) << text;
}

}  // namespace
