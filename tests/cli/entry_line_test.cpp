// The listing line of an entry (find, import --dry-run) against the line as
// it is put together from its fields: date, code, category name, amount
// picture after the currency, note, all converted from CP437 at once.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "cli/entry_line.h"
#include "data/money.h"
#include "data/year_read.h"
#include "platform/cp437.h"

namespace {

// Checks the listing line against a second, plainer way of building it: this function joins the
// fields and converts the result once, and the test compares that text with what AppendEntryLine
// and EntryLine give. It runs through every combination of amount, note, code and currency listed.
// A code that has no category, such as ZZ, gets blanks as wide as the name field, so the columns
// after it stay in place.
std::string LineOfFields(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                         const std::string& currency) {
  const CategoryRecord* c = FindCategory(categories, e.category);
  const std::string name = c ? FieldText(c->name) : std::string(sizeof(CategoryRecord{}.name), ' ');
  return Cp437ToUtf8(FieldText(e.date) + "  " + FieldText(e.category) + "  " + name + " " + currency +
                     FormatPicture(GetAmount(e), 14, true) + "  " + TrimRight(FieldText(e.note)));
}

TEST(EntryLine, IsTheLineOfItsFieldsForEveryAmountNoteAndCurrency) {
  const std::vector<CategoryRecord> categories = {MakeCategory("FD", "Food"), MakeCategory("MI", "Caf\x82")};
  // Money counts ten-thousandths: 49 and 50 lie on either side of half a cent, and 99949 and 99950
  // around 9.995, where rounding to cents turns 9.99 into 10.00.
  const Money amounts[] = {0,
                           1,
                           -1,
                           49,
                           50,
                           -50,
                           99949,
                           99950,
                           -123456789,
                           999'999'999'999 * (kMoneyUnit / 100),
                           -999'999'999'999 * (kMoneyUnit / 100),
                           99'999'999'999 * (kMoneyUnit / 100) + 9999,
                           std::numeric_limits<Money>::max(),
                           std::numeric_limits<Money>::min()};
  // The literal is split before the 5 because a hex escape takes every hex digit that follows it.
  const char* const notes[] = {"", "plain note", "Caf\x82 \x9C" "5", "tab\there", "x                 "};
  const char* const codes[] = {"FD", "MI", "ZZ"};
  for (const std::string currency : {"$", "\x9C", "EUR "}) {
    for (const Money amount : amounts) {
      for (const char* note : notes) {
        for (const char* code : codes) {
          const EntryRecord e = MakeEntry("03-05-96", code, amount, note);
          // Text already in the string must survive, which shows that the line is appended.
          std::string appended = "before ";
          AppendEntryLine(&appended, e, categories, currency);
          EXPECT_EQ(appended, "before " + LineOfFields(e, categories, currency)) << amount << " " << note;
          EXPECT_EQ(EntryLine(e, categories, currency), LineOfFields(e, categories, currency));
        }
      }
    }
  }
}

}  // namespace
