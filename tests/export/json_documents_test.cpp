/*
 * Pins down the JSON that the command line prints with --format json, first the text helpers alone
 * and then whole documents. The plain tests feed values to the string, amount and number writers
 * and compare the exact text. The fixture writes settings, categories and four entries, and its
 * Document method runs a command on them, parses what was printed and walks the whole tree for
 * amounts that disagree with their cents. The tests then check single fields against figures that
 * follow from those entries and from the budget or schedule file they add.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/settings.h"
#include "export/json_text.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

using nlohmann::json;

// Money counts ten-thousandths, so kUnit is 10000 and one cent is 100.
constexpr Money kUnit = kMoneyUnit;

TEST(JsonText, StringsAreEscapedAndMoneyIsRoundedToCentsAsThePicturesRoundIt) {
  // Control characters without a short escape, 0x01 and 0x7f here, come out as four hex digits,
  // while the two UTF-8 bytes of é pass through unchanged.
  EXPECT_EQ(JsonString("a\x01\"\\\n\t\x7f"
                       "\xc3\xa9"),
            "\"a\\u0001\\\"\\\\\\n\\t\\u007f\xc3\xa9\"");
  // Half a cent rounds away from zero: 50 gives 0.01 and -50 gives -0.01, but 49 gives 0.00. The
  // last value is more than 64 bits hold, and so is its count of cents, so both steps have to stay
  // in WideMoney.
  const std::vector<std::pair<WideMoney, std::string>> cases = {
      {0, "0.00"},
      {50, "0.01"},
      {49, "0.00"},
      {-50, "-0.01"},
      {-12345, "-1.23"},
      {12350, "1.24"},
      {-315926 * 100, "-3159.26"},
      {static_cast<WideMoney>(INT64_MAX) * 1000, "922337203685477580.70"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(JsonAmountText(JsonCents(value)), text) << text;
}

TEST(JsonText, NumbersAreWrittenWholeOverTheWholeWideRange) {
  const unsigned __int128 top64 = UINT64_MAX;
  // The values sit at the edges where a conversion by way of 64 bits would lose digits: 2^64 - 1,
  // 2^64 and its negative. The last is the smallest 128-bit value, which has no positive
  // counterpart, so a writer cannot simply negate it; the test too has to build it as -max - 1.
  const std::vector<std::pair<WideMoney, std::string>> cases = {
      {0, "0"},
      {-1, "-1"},
      {1996, "1996"},
      {static_cast<WideMoney>(top64), "18446744073709551615"},
      {static_cast<WideMoney>(top64) + 1, "18446744073709551616"},
      {-static_cast<WideMoney>(top64) - 1, "-18446744073709551616"},
      {static_cast<WideMoney>(~static_cast<unsigned __int128>(0) >> 1), "170141183460469231731687303715884105727"},
      {-static_cast<WideMoney>(~static_cast<unsigned __int128>(0) >> 1) - 1,
       "-170141183460469231731687303715884105728"},
  };
  for (const auto& [value, text] : cases) {
    JsonWriter w;
    w.BeginArray().Number("", value).End();
    EXPECT_EQ(w.Text(), "[\n  " + text + "\n]\n");
  }
  // JsonAmountText takes cents, not Money: 2^64 cents end in .16, and -7 keeps its sign although
  // the whole part is 0.
  EXPECT_EQ(JsonAmountText(static_cast<WideMoney>(top64) + 1), "184467440737095516.16");
  EXPECT_EQ(JsonAmountText(-7), "-0.07");
}

// Every money value of a document, wherever it stands, holds its amount as
// text with two decimals and the same amount in cents.
void ExpectAmountsMatchCents(const json& j, const std::string& at = "") {
  if (j.is_object()) {
    // Totals hold amount and cents in an object of their own, while a found entry carries them
    // beside its date and note; looking for the name in every object covers both.
    if (j.contains("amount")) {
      // A failed ASSERT leaves this call before the lookup below, since on a const json the index
      // operator must not be given a missing key.
      ASSERT_TRUE(j.contains("cents")) << at;
      const long long cents = j["cents"].get<long long>();
      EXPECT_EQ(j["amount"].get<std::string>(), JsonAmountText(cents)) << at;
    }
    // The path grows with the descent, for example .money_out.categories[0].total, so a failure
    // tells which value is wrong.
    for (const auto& [name, value] : j.items()) ExpectAmountsMatchCents(value, at + "." + name);
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) ExpectAmountsMatchCents(j[i], at + "[" + std::to_string(i) + "]");
  }
}

// A 1996 ledger with the pound, a CP437 category name and a note with the
// characters JSON must escape.
struct JsonDocuments : ::testing::Test {
  JsonDocuments() {
    t.StartAsUsual();
    SetField(t.p.settings.user_name, "Pat \"P\" Doe");
    t.p.settings.currency[0] = static_cast<char>(156);  // £
    WriteSettings(t.p);
    t.WriteCategories("1996CATS.DAT", {MakeCategory("AA", "Food"), MakeCategory("BB", "Caf\x82"),
                                       MakeCategory("CC", "Salary")});
    // Spending is 75.00 for Food and 25.25 for Café, income is 1500.00, and the figures expected
    // below rest on these. In the crepe note the hex escape ends at the p; a letter from a to f in
    // that place would be read as part of it.
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("05-20-96", "AA", -50 * kUnit, "groceries"),
                                      MakeEntry("04-11-96", "BB", -2525 * kUnit / 100, "cr\x8Ape \"x\" \\"),
                                      MakeEntry("03-31-96", "CC", 1500 * kUnit, "pay"),
                                      MakeEntry("02-05-96", "AA", -25 * kUnit, "market"),
                                  });
  }
  // Adds the format to its own copy of the arguments, so a test names only its command. A status
  // of 1 still has to come with a whole document and an empty standard error.
  json Document(std::vector<std::string> args, int status = 0) {
    args.insert(args.end(), {"--format", "json"});
    const CliRun r = RunCliIn(t, args);
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_EQ(r.err, "");
    json j = json::parse(r.out);  // throws, and fails the test, on anything but JSON
    ExpectAmountsMatchCents(j);
    return j;
  }
  TestProgram t;
};

TEST_F(JsonDocuments, TheReportHoldsEachSideByCategoryWithItsShareAndTheBalance) {
  const json j = Document({"report", "--year", "1996"});
  EXPECT_EQ(j["document"], "report");
  EXPECT_EQ(j["user"], "Pat \"P\" Doe");
  EXPECT_EQ(j["currency"], "£");
  EXPECT_EQ(j["from"], "1996-01");
  EXPECT_EQ(j["to"], "1996-12");
  const json& out = j["money_out"]["categories"];
  // Three are expected though only Food and Café have spending.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]["name"], "Food");
  EXPECT_EQ(out[0]["total"]["cents"], 7500);
  // 75.00 of 100.25 is 74.8129 percent, given to two decimals.
  EXPECT_DOUBLE_EQ(out[0]["percent"].get<double>(), 74.81);
  EXPECT_EQ(out[1]["name"], "Café");
  EXPECT_EQ(out[1]["total"]["amount"], "25.25");
  EXPECT_EQ(j["money_out"]["total"]["amount"], "100.25");
  EXPECT_EQ(j["money_in"]["total"]["amount"], "1500.00");
  EXPECT_EQ(j["balance"]["amount"], "1399.75");
}

TEST_F(JsonDocuments, TheTableByMonthHoldsEveryCategorysMonthsTheTotalsAndTheNet) {
  const json j = Document({"report", "--by", "month", "--from", "1996-02", "--to", "1996-05"});
  EXPECT_EQ(j["document"], "report by month");
  EXPECT_EQ(j["periods"], json::parse(R"(["1996-02","1996-03","1996-04","1996-05"])"));
  std::vector<long long> food;
  for (const json& cell : j["money_out"]["categories"][0]["periods"]) food.push_back(cell["cents"]);
  // Months without entries hold 0 instead of being left out, so a cell's index is also its index
  // in periods: 2500 is February, 5000 is May.
  EXPECT_EQ(food, (std::vector<long long>{2500, 0, 0, 5000}));
  EXPECT_EQ(j["money_out"]["periods"][2]["amount"], "25.25");
  EXPECT_EQ(j["money_in"]["total"]["amount"], "1500.00");
  EXPECT_EQ(j["net"]["periods"][0]["amount"], "-25.00");
  EXPECT_EQ(j["net"]["total"]["cents"], 139975);
}

TEST_F(JsonDocuments, TheBudgetHoldsBudgetActualDifferenceShareAndOver) {
  // The amounts are per month, so months 1-3 give Food a budget of 30.00. Its one entry in that
  // span is the 25.00 of February, which leaves 5.00 and makes 25 / 30, or 83.33 percent.
  t.WriteBytes("budget.txt", "AA 10\nCC 1000\nBB 0\n");
  const json j = Document({"budget", "--year", "1996", "--months", "1-3"});
  EXPECT_EQ(j["document"], "budget");
  const json& food = j["money_out"]["categories"][0];
  EXPECT_EQ(food["code"], "AA");
  EXPECT_EQ(food["budget"]["amount"], "30.00");
  EXPECT_EQ(food["actual"]["amount"], "25.00");
  EXPECT_EQ(food["difference"]["amount"], "5.00");
  EXPECT_DOUBLE_EQ(food["used_percent"].get<double>(), 83.33);
  EXPECT_FALSE(food["over"]);
  const json& cafe = j["money_out"]["categories"][1];
  EXPECT_TRUE(cafe["used_percent"].is_null()) << "no share of a budget of zero";
  EXPECT_DOUBLE_EQ(j["money_in"]["categories"][0]["used_percent"].get<double>(), 50.0);
  EXPECT_EQ(j["money_in"]["total"]["budget"]["amount"], "3000.00");
}

TEST_F(JsonDocuments, FindListsTheEntriesFoundWithTheirTextAsUtf8AndStatusOneWhenNone) {
  json j = Document({"find", "code:BB", "--year", "1996"});
  ASSERT_EQ(j["entries"].size(), 1u);
  // This refers into j, so its checks must come before j is assigned again below.
  const json& e = j["entries"][0];
  EXPECT_EQ(e["date"], "1996-04-11");
  EXPECT_EQ(e["category"], "Café");
  EXPECT_EQ(e["note"], "crèpe \"x\" \\");
  EXPECT_EQ(e["amount"], "-25.25");
  EXPECT_EQ(e["cents"], -2525);
  EXPECT_EQ(j["count"], 1);
  j = Document({"find", "nothing like it", "--year", "1996"}, 1);
  EXPECT_TRUE(j["entries"].empty());
  EXPECT_EQ(j["total"]["amount"], "0.00");
}

TEST_F(JsonDocuments, DueAndHistoryListWhatIsDueAndWhatWasChanged) {
  // One schedule line yields two occurrences, February 1 and March 1, at -10.00 each.
  t.WriteBytes("schedule.txt", "monthly 1 from 1996-02-01 AA -10.00 fees\n");
  json j = Document({"due"});
  ASSERT_EQ(j["occurrences"].size(), 2u);
  EXPECT_EQ(j["occurrences"][1]["date"], "1996-03-01");
  EXPECT_EQ(j["occurrences"][1]["schedule"]["line"], 1);
  EXPECT_EQ(j["occurrences"][1]["entries"][0]["note"], "fees");
  EXPECT_EQ(j["total"]["amount"], "-20.00");
  // Posting settles both occurrences, so the next due finds nothing and ends with status 1.
  ASSERT_EQ(RunCli({"post", "--dir", t.dir.path}, t.clock).status, 0);
  j = Document({"due"}, 1);
  EXPECT_TRUE(j["occurrences"].empty());

  j = Document({"history"});
  ASSERT_FALSE(j["events"].empty());
  // The newest event comes first. The post is one event for both entries, and undo names its
  // number; redo is null as nothing has been undone.
  const json& newest = j["events"][0];
  EXPECT_EQ(newest["file"], "1996BKL.DAT");
  EXPECT_EQ(newest["kind"], "change");
  EXPECT_EQ(newest["summary"], "2 entries added");
  EXPECT_EQ(j["next"]["undo"], newest["number"]);
  EXPECT_TRUE(j["next"]["redo"].is_null());
}

}  // namespace
