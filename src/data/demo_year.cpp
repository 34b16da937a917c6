// The demo's year. The entries come from a small seeded generator, so a
// year's demo is always the same, and are ordered as a complete re-sort
// leaves the year file.
#include "data/demo_year.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "data/dates.h"
#include "data/ordering.h"

namespace {

// Indexed from 0, so month m is at m - 1.
const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// A small deterministic generator, so that a year's demo is always the same.
struct Dice {
  uint64_t state;
  uint32_t Next() {
    // Unsigned arithmetic wraps at 64 bits, which is part of how the generator works.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 31 bits, because the low bits of a generator of this kind repeat after short
    // periods.
    return static_cast<uint32_t>(state >> 33);
  }
  // Both ends are included: Between(8, 10) takes Next() modulo 3, giving 0 to 2, and returns 8 to
  // 10. high must not be below low; at low - 1 the modulus would be zero.
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
  }
  // N is taken from the array itself, so a list can grow without a count to update, though a new
  // length changes which notes are picked.
  template <size_t N>
  const char* Pick(const char* const (&list)[N]) {
    return list[Next() % N];
  }
};

// Collects the year's entries in the order they are made. A day past the end of its month is
// pulled back to the last one, so day 31 in April becomes 30. Amounts come in as cents and are
// stored times 100: the rent of -115000 becomes -11500000.
struct Builder {
  int year;
  std::vector<EntryRecord> entries;
  void Add(int month, int day, const char* code, Money cents, const std::string& note) {
    char date[48];  // room for any int, so the compiler sees no truncation
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, std::min(day, DaysInMonth(year, month)),
                  year % 100);
    entries.push_back(MakeEntry(date, code, cents * 100, note));
  }
};

const char* const kGroceries[] = {"groceries, Fresh Market",
                                  "supermarket",
                                  "bakery",
                                  "farmers market",
                                  "butcher",
                                  "weekly shop",
                                  "milk and bread",
                                  "fruit and vegetables"};
const char* const kDining[] = {"lunch with colleagues", "pizza night", "cafe",     "dinner out",
                               "takeaway curry",        "sushi",       "ice cream"};
const char* const kFun[] = {"cinema", "concert tickets", "books",
                            "museum", "board game",      "football match"};
const char* const kClothes[] = {"shoes", "t-shirts", "jeans", "rain jacket", "socks and underwear"};
const char* const kHealth[] = {"pharmacy", "dentist", "optician", "vitamins"};
const char* const kSideJobs[] = {"freelance design work", "tutoring", "sold old bike",
                                 "weekend market stall"};

// Adds one month: first the bills and income on set days, then purchases whose number, day, amount
// and note are drawn. All draws come from the one dice, so adding or removing one here changes
// what is drawn after it, in this month and in the later ones.
void AddMonth(Builder& b, Dice& dice, int m) {
  const std::string month = kMonthNames[m - 1];
  const int last = DaysInMonth(b.year, m);
  b.Add(m, 1, "RE", -115000, "rent for " + month);
  b.Add(m, 1, "TR", -7800, "monthly bus pass");
  b.Add(m, 3, "PH", -1999, "mobile phone");
  b.Add(m, 5, "HE", -3500, "gym membership");
  b.Add(m, 8, "PH", -4990, "phone and internet");
  b.Add(m, 17, "EN", -1299, "streaming subscription");
  b.Add(m, 20, "UT", -dice.Between(5500, 11000), "electricity");
  // Odd months only, so six water bills a year.
  if (m % 2 == 1) b.Add(m, 12, "UT", -dice.Between(3800, 5200), "water and sewage");
  // Heating is billed in January to April and October to December, seven months in all.
  if (m <= 4 || m >= 10) b.Add(m, 22, "UT", -dice.Between(4000, 12000), "heating gas");
  b.Add(m, 25, "PY", 324000, "salary " + month);
  b.Add(m, last, "IN", dice.Between(80, 350), "savings interest");
  // The count is drawn once, when the loop starts, and k then runs down to 1; the loops below work
  // the same way.
  for (int k = dice.Between(8, 10); k > 0; --k)
    b.Add(m, dice.Between(1, last), "FD", -dice.Between(1800, 14000), dice.Pick(kGroceries));
  for (int k = dice.Between(3, 5); k > 0; --k)
    b.Add(m, dice.Between(1, last), "DI", -dice.Between(1200, 6800), dice.Pick(kDining));
  for (int k = dice.Between(1, 2); k > 0; --k)
    b.Add(m, dice.Between(1, last), "TR", -dice.Between(3500, 7000), "petrol");
  for (int k = dice.Between(1, 3); k > 0; --k)
    b.Add(m, dice.Between(1, last), "EN", -dice.Between(900, 8500), dice.Pick(kFun));
  // A count of 0 is possible here, which leaves the month without drawn clothes.
  for (int k = dice.Between(0, 2); k > 0; --k)
    b.Add(m, dice.Between(1, last), "CL", -dice.Between(1500, 9000), dice.Pick(kClothes));
  // True for one of three values, so about every third month has a health purchase. The deciding
  // draw is made in every month, the others only when it hits.
  if (dice.Between(0, 2) == 0)
    b.Add(m, dice.Between(1, last), "HE", -dice.Between(800, 12000), dice.Pick(kHealth));
  // March, June, September and December bring side income of 150.00 to 450.00.
  if (m % 3 == 0)
    b.Add(m, dice.Between(1, last), "SJ", dice.Between(15000, 45000), dice.Pick(kSideJobs));
  if (m == 11) b.Add(m, 14, "CL", -18900, "winter coat");
  if (m == 4 || m == 9)
    b.Add(m, dice.Between(1, 28), "GI", -dice.Between(2500, 6000), "birthday present");
  if (m == 12)
    for (int day : {5, 12, 18, 21}) b.Add(m, day, "GI", -dice.Between(2000, 9000), "christmas presents");
}

}  // namespace

// Holds every code that AddMonth uses; a new code there needs a category here too. The list is
// written in code order, and "Phone & Internet" fills the 16 characters of the name field exactly.
std::vector<CategoryRecord> DemoCategories() {
  return {MakeCategory("CL", "Clothing"),      MakeCategory("DI", "Dining Out"),
          MakeCategory("EN", "Entertainment"), MakeCategory("FD", "Groceries"),
          MakeCategory("GI", "Gifts"),         MakeCategory("HE", "Health"),
          MakeCategory("IN", "Interest"),      MakeCategory("PH", "Phone & Internet"),
          MakeCategory("PY", "Salary"),        MakeCategory("RE", "Rent"),
          MakeCategory("SJ", "Side Jobs"),     MakeCategory("TR", "Transport"),
          MakeCategory("UT", "Utilities")};
}

// Makes the whole year, drops what falls after last_month and last_day, then sorts the rest. With
// 12 and 31 nothing is dropped; with 3 and 10, an entry of 03-15 goes and one of 02-28 stays.
std::vector<EntryRecord> DemoEntries(int year, int last_month, int last_day) {
  Builder b{year, {}};
  // The year alone sets the seed, so each call for the same year starts the same sequence.
  Dice dice{static_cast<uint64_t>(year) * 2654435761ULL + 1};
  // Every month is made, so that the dice fall the same whatever the day.
  for (int m = 1; m <= 12; ++m) AddMonth(b, dice, m);
  const auto after = [&](const EntryRecord& e) {
    const std::string date = FieldText(e.date);  // MM-DD-YY
    const int month = std::stoi(date.substr(0, 2)), day = std::stoi(date.substr(3, 2));
    return month > last_month || (month == last_month && day > last_day);
  };
  std::erase_if(b.entries, after);
  // Newest first, as a complete re-sort leaves the file: a stable sort by
  // descending key.
  std::stable_sort(b.entries.begin(), b.entries.end(), [](const EntryRecord& x, const EntryRecord& y) {
    // The comparison has to be strict, as the sort requires; entries with equal keys keep the
    // order in which AddMonth made them.
    return SortKeyOf(x) > SortKeyOf(y);
  });
  return b.entries;
}

// Rent, phone and bus pass repeat the amounts AddMonth uses, written here as decimal text instead
// of cents: -115000 there is -1150.00 here. Electricity is one fixed figure within the 55.00 to
// 110.00 that AddMonth draws from. The codes have to exist in DemoCategories.
std::vector<std::string> DemoMacroLines() {
  return {"' standard.mcr - the monthly bills of the demo (F3 on the main screen)",
          "'",
          "' Lines that begin with an apostrophe are comments. The other lines go in",
          "' groups of three: the category code, the amount (negative for money out)",
          "' and the note. Every entry gets the date given when the macro is played.",
          "",
          "RE",
          "-1150.00",
          "rent",
          "",
          "UT",
          "-78.40",
          "electricity",
          "",
          "PH",
          "-49.90",
          "phone and internet",
          "",
          "TR",
          "-78.00",
          "monthly bus pass"};
}

// The figures are set against what AddMonth makes: rent and salary match exactly, and the two
// phone bills, 19.99 and 49.90, come to 69.89 of the 70.00. Transport can go over its 150.00,
// since the 78.00 pass is joined by one or two petrol entries of 35.00 to 70.00. GI, HE, IN and SJ
// have no budget line.
std::vector<std::string> DemoBudgetLines() {
  return {"# budget.txt - the monthly budget of the demo, for the budget command",
          "#",
          "# One line a category: its code and the budget of one month, money out",
          "# and money in alike as a positive amount.",
          "",
          "RE  1150.00   # rent",
          "FD   450.00   # groceries",
          "DI   150.00   # dining out",
          "TR   150.00   # transport",
          "UT   150.00   # utilities",
          "PH    70.00   # phone and internet",
          "EN    80.00   # entertainment",
          "CL    60.00   # clothing",
          "PY  3240.00   # salary"};
}
