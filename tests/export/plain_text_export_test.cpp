#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cli/external_tool.h"
#include "export/ledger_entries.h"
#include "data/ordering.h"
#include "data/settings.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// What every account must hold, from the entries themselves: the category
// account -amount (money out positive, money in negative, as the tools
// count), the cash account the sum of the amounts. Zero balances left out.
std::map<std::string, Money> Expected(const YearData& y, AccountStyle style) {
  const bool bean = style == AccountStyle::kBeancount;
  const auto names = AccountNames(y, style);
  std::map<std::string, Money> b;
  for (const EntryRecord& e : y.entries) {
    const Money a = GetAmount(e);
    const std::string root = a < 0 ? (bean ? "Expenses:" : "expenses:") : (bean ? "Income:" : "income:");
    b[root + names.at(CodeOf(e.category))] -= a;
    b[bean ? "Assets:Cash" : "assets:cash"] += a;
  }
  std::erase_if(b, [](const auto& item) { return item.second == 0; });
  return b;
}

struct PlainTextExport : ::testing::Test {
  CliRun Export(const std::string& format, const std::string& dir) {
    return RunCliIn(dir, {"export", format, "--year", "1996"}, t.clock);
  }

  YearData Year(const std::string& dir) {
    YearData y;
    y.year = "1996";
    y.entries = EntryRecordsOf(ReadAll(dir + "/1996BKL.DAT"));
    y.categories = CategoryRecordsOf(ReadAll(dir + "/1996CATS.DAT"));
    return y;
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The journal passes hledger's strict check and ledger's pedantic one,
  // the beancount file bean-check, all without a word on standard error,
  // and every account of all three holds what the entries put there.
  void ExpectStrictAndBalanced(const std::string& dir) {
    ASSERT_TRUE(HaveTool("ledger") && HaveTool("hledger") && HaveTool("bean-check"))
        << "scripts/deps.sh test installs ledger, hledger and beancount";
    const YearData y = Year(dir);
    const CliRun journal = Export("journal", dir), bean = Export("beancount", dir);
    ASSERT_EQ(journal.status, 0) << journal.err;
    ASSERT_EQ(bean.status, 0) << bean.err;
    const std::string jf = dir + "/1996.journal", bf = dir + "/1996.beancount";
    WriteText(jf, journal.out);
    WriteText(bf, bean.out);

    ToolRun r = RunTool("hledger -f '" + jf + "' check --strict", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = RunTool("ledger -f '" + jf + "' --pedantic bal", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = RunTool("bean-check '" + bf + "'", dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");

    const auto journal_expected = Expected(y, AccountStyle::kJournal);
    r = RunTool("hledger -f '" + jf + "' bal --flat -N -O csv", dir);
    EXPECT_EQ(Balances(r.out, ',', ZeroBalances::kLeftOut), journal_expected) << "hledger";
    r = RunTool("ledger -f '" + jf +
                    "' bal --flat --no-total --format '%(account)\\t%(quantity(display_total))\\n'",
                dir);
    EXPECT_EQ(Balances(r.out, '\t', ZeroBalances::kLeftOut), journal_expected) << "ledger";
    r = RunTool("bean-query -f csv '" + bf + "' 'SELECT account, sum(number) GROUP BY account'", dir);
    EXPECT_EQ(Balances(r.out, ',', ZeroBalances::kLeftOut), Expected(y, AccountStyle::kBeancount))
        << "bean-query";
    // One account a category in both files.
    EXPECT_EQ(journal_expected.size(), Expected(y, AccountStyle::kBeancount).size());
  }

  TestProgram t;
};

TEST_F(PlainTextExport, TheDemoYearPassesTheStrictChecks) {
  const std::string dir = t.dir.path + "/demo";
  const CliRun demo = RunCli({"demo", dir}, t.clock);
  ASSERT_EQ(demo.status, 0) << demo.err;
  ExpectStrictAndBalanced(dir);
  const std::string journal = Export("journal", dir).out;
  EXPECT_FALSE(std::regex_search(journal, std::regex("\\.[0-9]{3}")))
      << "the demo's amounts are whole cents: two decimals each";
}

// Every byte 0-255 in the notes, in the category names and in the codes
// (a code without a category too), amounts of four decimals, zero and the
// extremes of the range, under a currency each tool names differently.
TEST_F(PlainTextExport, EveryByteInNotesNamesAndCodesPassesTheStrictChecks) {
  std::vector<CategoryRecord> categories;
  for (int k = 0; k < 16; ++k) {
    CategoryRecord c;
    for (int i = 0; i < 16; ++i) c.name[i] = static_cast<char>(16 * k + i);
    c.code[0] = static_cast<char>(16 * k + 1);
    c.code[1] = static_cast<char>(255 - k);
    categories.push_back(c);
  }
  // Every byte as the first character of a name, which beancount wants
  // to be a capital.
  std::vector<EntryRecord> entries;
  for (int k = 0; k < 256; ++k) {
    const char code[2] = {static_cast<char>(k), '~'};
    const char name[2] = {static_cast<char>(k), 'x'};
    categories.push_back(MakeCategory(std::string_view(code, 2), std::string_view(name, 2)));
    entries.push_back(MakeEntry("11-01-96", std::string_view(code, 2), -(k + 1), "first letters"));
  }
  categories.push_back(MakeCategory("Fd", "food"));
  categories.push_back(MakeCategory("FD", "Food"));  // one beancount name after the capital
  for (int j = 0; j < 7; ++j) {
    EntryRecord e = MakeEntry("12-" + std::to_string(28 - j) + "-96", "Fd", 0, "");
    for (int i = 0; i < 40; ++i) e.note[i] = static_cast<char>(std::min(255, 40 * j + i));
    std::memcpy(e.category, categories[static_cast<size_t>(j * 2)].code, 2);
    const Money amounts[] = {-1, 12345, 0, -9 * kUnit, std::numeric_limits<Money>::max() / 4,
                             -std::numeric_limits<Money>::max() / 4, 1};
    SetAmount(e, amounts[j]);
    entries.push_back(e);
  }
  entries.push_back(MakeEntry("06-01-96", "FD", -250 * kUnit, "\"quoted\" \\ back"));
  entries.push_back(MakeEntry("05-01-96", "Fd", 5 * kUnit, ";;  two  blanks"));
  entries.push_back(MakeEntry("01-02-96", "\x01\x02", -7 * kUnit, "no category"));
  for (const int currency : {0x24, 156, 0x23}) {
    SCOPED_TRACE(currency);
    t.WriteCategories("1996CATS.DAT", categories);
    t.WriteEntries("1996BKL.DAT", entries);
    t.StartAsUsual();
    t.p.settings.currency[0] = static_cast<char>(currency);
    WriteSettings(t.p);
    ExpectStrictAndBalanced(t.dir.path);
  }
}

TEST_F(PlainTextExport, AmountsHaveTwoDecimalsUnlessMoreAreNeeded) {
  const std::vector<std::pair<Money, std::string>> cases = {
      {86430900, "8643.09"}, {0, "0.00"},          {-1, "-0.0001"},   {12340, "1.234"},
      {-10000, "-1.00"},     {123456789, "12345.6789"}, {std::numeric_limits<Money>::min(), "-922337203685477.5808"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(DecimalText(value), text) << value;
    std::string appended = "x";
    AppendDecimal(&appended, value);
    AppendDecimal(&appended, value, AmountSign::kNegated);
    EXPECT_EQ(appended, "x" + text + NegatedText(text)) << value;
  }
  EXPECT_EQ(NegatedText("-922337203685477.5808"), "922337203685477.5808");
  EXPECT_EQ(NegatedText("0.00"), "0.00");
  EXPECT_EQ(NegatedText("1.50"), "-1.50");

  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-02-96", "PY", 86430900, "pay"),
                                 MakeEntry("03-01-96", "FD", -1234, "")});
  const CliRun r = Export("journal", t.dir.path);
  EXPECT_NE(r.out.find("\n    income:Pay  $-8643.09\n    assets:cash  $8643.09\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Food\n    expenses:Food  $0.1234\n    assets:cash  $-0.1234\n"), std::string::npos)
      << "an empty note takes the category's name: " << r.out;
}

// The entries come by date, those of one day by code, amount and then
// every byte, whatever the file's order; identical ones stand together,
// numbered from 1; a span of months keeps the order of the year.
TEST(LedgerOrder, EntriesComeByDateThenCodeAmountAndBytesWithIdenticalOnesNumbered) {
  std::mt19937 random(7);
  std::vector<EntryRecord> entries;
  const char* codes[] = {"FD", "Fd", "\xff\x01", "PY"};
  for (int i = 0; i < 3000; ++i) {
    char date[9];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", 1 + static_cast<int>(random() % 12),
                  1 + static_cast<int>(random() % 28), static_cast<int>(random() % 100));
    entries.push_back(MakeEntry(date, codes[random() % 4], static_cast<Money>(random() % 7) - 3,
                                std::string(1, static_cast<char>('a' + random() % 3))));
    if (random() % 10 == 0) entries.push_back(entries.back());
  }
  YearData y;
  y.year = "1996";
  y.entries = entries;
  auto before = [](const LedgerEntry& a, const LedgerEntry& b) {
    if (a.date.month != b.date.month) return a.date.month < b.date.month;
    if (a.date.day != b.date.day) return a.date.day < b.date.day;
    const EntryRecord &x = *a.entry, &z = *b.entry;
    if (const int c = std::memcmp(x.category, z.category, 2); c != 0) return c < 0;
    if (GetAmount(x) != GetAmount(z)) return GetAmount(x) < GetAmount(z);
    return std::memcmp(&x, &z, sizeof x) < 0;
  };
  const std::vector<LedgerEntry> list = LedgerEntries(y);
  ASSERT_EQ(list.size(), entries.size());
  int identical = 0;
  for (size_t k = 1; k < list.size(); ++k) {
    ASSERT_FALSE(before(list[k], list[k - 1])) << k;
    const bool same = std::memcmp(list[k].entry, list[k - 1].entry, sizeof(EntryRecord)) == 0;
    EXPECT_EQ(list[k].occurrence, same ? list[k - 1].occurrence + 1 : 1u) << k;
    identical += same;
  }
  EXPECT_GT(identical, 200);
  std::vector<LedgerEntry> spring;
  LedgerEntriesOfMonths(y, 3, 5, &spring);
  std::vector<std::string> expected, got;
  for (const LedgerEntry& le : list)
    if (le.date.month >= 3 && le.date.month <= 5) expected.push_back(std::string(RecordBytes(*le.entry)) + EntryCode(le));
  for (const LedgerEntry& le : spring) got.push_back(std::string(RecordBytes(*le.entry)) + EntryCode(le));
  EXPECT_EQ(got, expected);
}

// A crowded day comes in the same order whatever order the file holds it
// in: nearly in order (as the program writes its files), reversed, or
// shuffled, the last two far enough from the order to be sorted whole.
TEST(LedgerOrder, ACrowdedDayComesInOneOrderWhateverTheFilesOrder) {
  std::mt19937 random(11);
  std::vector<EntryRecord> day;
  const char* codes[] = {"AA", "FD", "PY", "ZZ"};
  for (int i = 0; i < 600; ++i)
    day.push_back(MakeEntry("07-04-96", codes[i * 4 / 600], static_cast<Money>(random() % 50) - 25,
                            std::string(1, static_cast<char>('a' + random() % 4))));
  std::vector<EntryRecord> reversed(day.rbegin(), day.rend()), shuffled = day;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  auto order = [](const std::vector<EntryRecord>& entries) {
    YearData y;
    y.year = "1996";
    y.entries = entries;
    std::vector<std::string> out;
    for (const LedgerEntry& le : LedgerEntries(y)) out.push_back(std::string(RecordBytes(*le.entry)) + EntryCode(le));
    return out;
  };
  std::vector<EntryRecord> sorted = day;
  std::sort(sorted.begin(), sorted.end(), [](const EntryRecord& a, const EntryRecord& b) {
    if (const int c = std::memcmp(a.category, b.category, 2); c != 0) return c < 0;
    if (GetAmount(a) != GetAmount(b)) return GetAmount(a) < GetAmount(b);
    return std::memcmp(&a, &b, sizeof a) < 0;
  });
  const std::vector<std::string> expected = order(day);
  ASSERT_EQ(expected.size(), sorted.size());
  for (size_t k = 0; k < sorted.size(); ++k) ASSERT_EQ(expected[k].substr(0, 58), RecordBytes(sorted[k])) << k;
  EXPECT_EQ(order(reversed), expected);
  EXPECT_EQ(order(shuffled), expected);
}

// The lines the diff program prints for two texts: the changed lines
// with their "<" or ">" and nothing else.
std::string Diff(const std::string& dir, const std::string& before, const std::string& after) {
  WriteText(dir + "/before.txt", before);
  WriteText(dir + "/after.txt", after);
  return RunTool("diff --unchanged-line-format= --old-line-format='<%L' --new-line-format='>%L' '" +
                     dir + "/before.txt' '" + dir + "/after.txt'",
                 dir)
      .out;
}

// A year of a few months; one entry put in at its place (as the new entry
// screen does), or one taken out, changes only that entry's transaction in
// both exports; a re-sort of a shuffled file changes nothing at all.
TEST_F(PlainTextExport, OnlyTheEntryAddedOrRemovedChangesItsLines) {
  ASSERT_TRUE(HaveTool("diff"));
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
  std::vector<EntryRecord> entries;
  for (int i = 0; i < 60; ++i) {
    const int month = 1 + i % 6, day = 1 + (i * 7) % 28;
    char date[9];
    std::snprintf(date, sizeof date, "%02d-%02d-96", month, day);
    InsertIntoOrder(entries, MakeEntry(date, i % 5 ? "FD" : "PY", (i % 5 ? -1 : 1) * (i + 1) * kUnit,
                                       i % 7 ? "market" : "same"));
  }
  // Two identical entries: they get one code, the second with "-2".
  InsertIntoOrder(entries, entries[10]);
  t.WriteEntries("1996BKL.DAT", entries);
  const std::string journal = Export("journal", t.dir.path).out;
  const std::string bean = Export("beancount", t.dir.path).out;
  const YearData year = Year(t.dir.path);
  const auto codes = LedgerEntries(year);
  int second = 0;
  for (const LedgerEntry& le : codes) {
    const std::string code = EntryCode(le);
    second += code.size() == 14 && code.ends_with("-2");
  }
  EXPECT_EQ(second, 1);

  std::vector<EntryRecord> added = entries;
  const EntryRecord extra = MakeEntry("03-08-96", "FD", -4250, "new one");
  InsertIntoOrder(added, extra);
  t.WriteEntries("1996BKL.DAT", added);
  std::string code;
  const YearData with_extra = Year(t.dir.path);  // the entries point into it
  for (const LedgerEntry& le : LedgerEntries(with_extra))
    if (le.entry->note[0] == 'n') code = EntryCode(le);
  EXPECT_EQ(Diff(t.dir.path, journal, Export("journal", t.dir.path).out),
            ">1996-03-08 (" + code + ") new one\n>    expenses:Food  $0.425\n>    assets:cash  $-0.425\n>\n");
  EXPECT_EQ(Diff(t.dir.path, bean, Export("beancount", t.dir.path).out),
            ">1996-03-08 * \"new one\"\n>  code: \"" + code +
                "\"\n>  Expenses:Food  0.425 USD\n>  Assets:Cash  -0.425 USD\n>\n");

  std::vector<EntryRecord> removed = entries;
  removed.erase(removed.begin() + 30);
  t.WriteEntries("1996BKL.DAT", removed);
  const std::string gone = Diff(t.dir.path, journal, Export("journal", t.dir.path).out);
  EXPECT_EQ(LineCount(gone), 4u) << gone;
  EXPECT_EQ(gone.find('>'), std::string::npos) << gone;

  // The file backwards, then re-sorted as F5 does: entries of equal keys
  // change places, the export does not change.
  std::vector<EntryRecord> shuffled(entries.rbegin(), entries.rend());
  ApplyResortPasses(shuffled, ResortPassesThatExchange(shuffled));
  t.WriteEntries("1996BKL.DAT", shuffled);
  EXPECT_EQ(Export("journal", t.dir.path).out, journal);
  EXPECT_EQ(Export("beancount", t.dir.path).out, bean);
}

}  // namespace
