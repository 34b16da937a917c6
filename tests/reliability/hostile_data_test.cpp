// Hostile data on every screen that shows entries or categories: notes and
// names holding every byte from 0 to 255 (control characters included),
// dates of no digits, codes of control and high bytes, and amounts at both
// ends of the 64-bit range. Each screen is painted once with such data and
// once with plain data of the same shape: outside the fields that show the
// data, every cell must be the same, and inside them the data shows byte for
// byte in its cells. An amount too wide for its picture shows in its 14
// cells, in a list and in the entry box alike, as "%" and its digits or,
// when even those do not fit, as the overflow mark.
// Sums that leave the 64-bit range are never shown wrapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "categories/pick_category.h"
#include "core/category_view.h"
#include "core/main_screen.h"
#include "data/money.h"
#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "entries/new_entry.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "reports/report_builder.h"
#include "support/screen_checks.h"

namespace {

constexpr Money kMax = std::numeric_limits<Money>::max();
constexpr Money kMin = std::numeric_limits<Money>::min();

/// The cells of one field: a row and a run of columns.
struct Field {
  int row;
  int col;
  int width;
};

/// 40 bytes counting on from first, wrapping after 255: seven notes hold
/// every byte value.
std::string AllBytes(int first, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>((first + i) % 256);
  return s;
}

// The hostile category codes and names; the plain ones are "AA".."AD".
const std::string kCodes[] = {std::string("\x1b\xff", 2), std::string("\0\x07", 2), "\r\n", "\x80\x9b"};
std::string HostileName(int i) { return AllBytes(i * 16 + 200, 16); }

/// Eight entries: notes of every byte, dates without digits, hostile codes
/// and the extreme amounts (the largest first, so that the year's sum and the
/// first category's sum are out of range as soon as they are formed); or the
/// same shape with plain data.
std::vector<EntryRecord> Entries(bool hostile) {
  // A report covers months 01-12: the large amounts are in it (their days
  // and years hold no digits), the dates of no digits at all are not.
  static const char* dates[] = {"01-ab-ef", "\x01\x02-\x1b\x7f-\xff\x80", "12-99-99", "        ",
                                "03-15-96", "12-31-96", "06------", "\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb"};
  const Money amounts[] = {kMax, kMax, kMax, -1, kMin, -(kMax / 4), 1, -12345};
  std::vector<EntryRecord> entries;
  for (int i = 0; i < 8; ++i) {
    if (hostile)
      entries.push_back(MakeEntry(std::string(dates[i], 8), kCodes[i % 2 == 0 ? 0 : i % 4], amounts[i],
                                  AllBytes(i * 40, 40)));
    else
      entries.push_back(MakeEntry("03-15-96",
                                  i % 2 == 0 ? "AA" : std::string(1, 'A') + char('A' + i % 4),
                                  (i % 3 - 1) * 12345, "plain note " + std::to_string(i)));
  }
  // Byte 0 in a date too (the first note begins with it), byte 255 at a field's end.
  if (hostile) {
    entries[3].date[4] = '\0';
    entries[7].note[39] = '\xff';
  }
  return entries;
}

std::vector<CategoryRecord> Categories(bool hostile) {
  std::vector<CategoryRecord> cats;
  for (int i = 0; i < 4; ++i)
    cats.push_back(
        hostile ? MakeCategory(kCodes[i], HostileName(i))
                : MakeCategory(std::string(1, 'A') + char('A' + i), "Plain name " + std::to_string(i)));
  return cats;
}

/// A program with the year's files written, hostile or plain.
struct Year {
  explicit Year(bool hostile) : hostile(hostile) {
    t.StartAsUsual();
    t.WriteEntries(t.p.YearDataFile, Entries(hostile));
    t.WriteCategories(t.p.YearCategoryFile, Categories(hostile));
  }
  bool hostile;
  TestProgram t;
};

::testing::AssertionResult SameOutsideFields(const TextScreen& plain, const TextScreen& hostile,
                                             const std::vector<Field>& fields) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) {
      bool inside = false;
      for (const Field& f : fields) inside |= f.row == r && c >= f.col && c < f.col + f.width;
      if (inside) continue;
      const Cell& a = plain.cells[r - 1][c - 1];
      const Cell& b = hostile.cells[r - 1][c - 1];
      if (a.ch != b.ch || a.fg != b.fg || a.bg != b.bg)
        return ::testing::AssertionFailure()
               << "cell (" << r << ", " << c << ") outside the fields differs: " << int(a.ch) << " "
               << int(a.fg) << "/" << int(a.bg) << " against " << int(b.ch) << " " << int(b.fg) << "/"
               << int(b.bg) << "\nplain:\n"
               << DumpScreen(plain) << "hostile:\n"
               << DumpScreen(hostile);
    }
  return ::testing::AssertionSuccess();
}

/// The bytes of a field's cells.
std::string Cells(const TextScreen& s, const Field& f) {
  return RowText(s, f.row).substr(f.col - 1, f.width);
}

std::string Shown(const char* field, size_t size) { return std::string(field, size); }

/// The amount as the 14 cells of a list line show it.
std::string AmountCells(Money amount) { return ScreenAbsAmount(amount); }

/// The amount of the entry box: its 14 cells as in a list, then blanks to
/// the box's edge.
constexpr Field kBoxAmount = {11, 15, 43};
std::string BoxAmountCells(Money amount, char fill) {
  std::string text = ScreenAbsAmount(amount);
  text.resize(static_cast<size_t>(kBoxAmount.width), fill);
  return text;
}

/// The fields of a list line at row: date, amount, code, note.
void ListLineFields(int row, int note_width, std::vector<Field>* fields) {
  for (Field f : {Field{row, 5, 8}, Field{row, 15, 14}, Field{row, 31, 2}, Field{row, 35, note_width}})
    fields->push_back(f);
}

/// The 14 cells after text on a row of the plain screen (a status line's total).
Field AfterText(const TextScreen& s, int row, const std::string& text, int width) {
  const size_t at = RowText(s, row).find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return {row, static_cast<int>(at + text.size()) + 1, width};
}

}  // namespace

TEST(HostileData, MainListShowsEveryByteInItsFieldsAndMarksTheOverflowingTotal) {
  Year plain(false), hostile(true);
  for (Year* y : {&plain, &hostile}) EXPECT_FALSE(y->t.Run([&] { MainScreen(y->t.p); }));

  std::vector<Field> fields;
  const std::vector<EntryRecord> entries = Entries(true);
  for (int i = 0; i < 8; ++i) {
    const int row = 3 + i;
    ListLineFields(row, 24, &fields);
    const EntryRecord& e = entries[static_cast<size_t>(i)];
    EXPECT_EQ(Cells(hostile.t.screen, {row, 5, 8}), Shown(e.date, 8)) << row;
    EXPECT_EQ(Cells(hostile.t.screen, {row, 15, 14}), AmountCells(GetAmount(e))) << row;
    EXPECT_EQ(Cells(hostile.t.screen, {row, 31, 2}), Shown(e.category, 2)) << row;
    EXPECT_EQ(Cells(hostile.t.screen, {row, 35, 24}), Shown(e.note, 24)) << row;
  }
  // The category panel: code and the first ten characters of each name.
  for (int i = 0; i < 4; ++i) {
    fields.push_back({4 + i, 64, 2});
    fields.push_back({4 + i, 67, 10});
    EXPECT_EQ(Cells(hostile.t.screen, {4 + i, 64, 2}), kCodes[i]);
    EXPECT_EQ(Cells(hostile.t.screen, {4 + i, 67, 10}), HostileName(i).substr(0, 10));
  }
  // MAX + MAX cannot be added up: the total shows the mark, never a wrapped sum.
  const Field total = AfterText(plain.t.screen, 24, "(Totaling $", 14);
  fields.push_back(total);
  EXPECT_EQ(Cells(hostile.t.screen, total), "     %OVERFLOW");
  EXPECT_TRUE(SameOutsideFields(plain.t.screen, hostile.t.screen, fields));
}

TEST(HostileData, SingleCategoryViewShowsWholeNotesAndItsNameInPlace) {
  Year plain(false), hostile(true);
  EXPECT_FALSE(
      plain.t.Run([&] { CategoryView(plain.t.p, FieldText(Categories(false)[0].name), "AA"); }));
  EXPECT_FALSE(hostile.t.Run([&] { CategoryView(hostile.t.p, HostileName(0), kCodes[0]); }));

  // Entries 0, 2, 4 and 6 carry the first code.
  std::vector<Field> fields;
  const std::vector<EntryRecord> entries = Entries(true);
  for (int k = 0; k < 4; ++k) {
    const int row = 3 + k;
    const EntryRecord& e = entries[static_cast<size_t>(2 * k)];
    ListLineFields(row, 40, &fields);
    EXPECT_EQ(Cells(hostile.t.screen, {row, 5, 8}), Shown(e.date, 8)) << row;
    EXPECT_EQ(Cells(hostile.t.screen, {row, 15, 14}), AmountCells(GetAmount(e))) << row;
    EXPECT_EQ(Cells(hostile.t.screen, {row, 35, 40}), Shown(e.note, 40)) << row;
  }
  const Field name = AfterText(plain.t.screen, 24, "records for category -> ", 16);
  fields.push_back(name);
  EXPECT_EQ(Cells(hostile.t.screen, name), HostileName(0));
  const Field total = AfterText(plain.t.screen, 24, "(Totaling $", 14);
  fields.push_back(total);
  EXPECT_EQ(Cells(hostile.t.screen, total), "     %OVERFLOW");
  EXPECT_TRUE(SameOutsideFields(plain.t.screen, hostile.t.screen, fields));
}

TEST(HostileData, PickerListsHostileCodesAndNamesInTheirColumns) {
  Year plain(false), hostile(true);
  for (Year* y : {&plain, &hostile}) {
    std::string name, code;
    EXPECT_FALSE(y->t.Run([&] { PickCategory(y->t.p, name, code); }));
  }
  std::vector<Field> fields;
  for (int i = 0; i < 4; ++i) {
    fields.push_back({4 + i, 65, 2});
    fields.push_back({4 + i, 68, 10});
    EXPECT_EQ(Cells(hostile.t.screen, {4 + i, 65, 2}), kCodes[i]);
    EXPECT_EQ(Cells(hostile.t.screen, {4 + i, 68, 10}), HostileName(i).substr(0, 10));
  }
  EXPECT_TRUE(SameOutsideFields(plain.t.screen, hostile.t.screen, fields));
}

TEST(HostileData, EditScreenShowsEachFieldOfAHostileEntryInItsCells) {
  // A note of control characters, the most negative amount, a date of no digits.
  for (long record : {1L, 2L, 3L, 4L}) {
    SCOPED_TRACE(record);
    Year plain(false), hostile(true);
    for (Year* y : {&plain, &hostile}) EXPECT_FALSE(y->t.Run([&] { EditEntry(y->t.p, record); }));
    const EntryRecord e = Entries(true)[static_cast<size_t>(record - 1)];
    const std::vector<Field> fields = {{9, 14, 8}, {10, 14, 2}, {10, 18, 16}, kBoxAmount, {12, 14, 40}};
    const int category = record % 2 == 1 ? 0 : static_cast<int>((record - 1) % 4);
    EXPECT_EQ(Cells(hostile.t.screen, fields[0]), Shown(e.date, 8));
    EXPECT_EQ(Cells(hostile.t.screen, fields[1]), Shown(e.category, 2));
    EXPECT_EQ(Cells(hostile.t.screen, fields[2]), HostileName(category));
    EXPECT_EQ(Cells(hostile.t.screen, fields[3]), BoxAmountCells(GetAmount(e), '\0'));
    EXPECT_EQ(Cells(hostile.t.screen, fields[4]), Shown(e.note, 40));
    EXPECT_TRUE(SameOutsideFields(plain.t.screen, hostile.t.screen, fields));
  }
}

TEST(HostileData, NewEntryConfirmationShowsAHostileNameHighBytesAndAnAmountTooWide) {
  Year plain(false), hostile(true);
  std::string high_note;  // every typeable byte from 128 on, forty of them
  for (int b = 200; b < 240; ++b) high_note += static_cast<char>(b);
  for (Year* y : {&plain, &hostile}) {
    // Expense, the first category, today, the amount, the note; then the
    // confirmation waits for its answer.
    y->t.Keys({'e', kKeyEnter, kKeyEnter});
    y->t.Type(y->hostile ? "9999999999" : "12.5");
    y->t.Keys({kKeyEnter});
    y->t.Type(y->hostile ? high_note : "a plain note");
    y->t.Keys({kKeyEnter});
    EXPECT_FALSE(y->t.Run([&] { NewEntry(y->t.p); }));
  }
  EXPECT_TEXT(hostile.t, 16, 22, "SAVE? (Y/n)");
  std::vector<Field> fields = {{9, 14, 2}, {9, 18, 16}, kBoxAmount, {12, 14, 40}};
  for (int i = 0; i < 4; ++i) {  // the picker's list stays beside the form
    fields.push_back({4 + i, 65, 2});
    fields.push_back({4 + i, 68, 10});
  }
  EXPECT_EQ(Cells(hostile.t.screen, fields[0]), kCodes[0]);
  EXPECT_EQ(Cells(hostile.t.screen, fields[1]), HostileName(0));
  EXPECT_EQ(Cells(hostile.t.screen, fields[2]), BoxAmountCells(-99999999990000, '\0'));
  EXPECT_EQ(Cells(hostile.t.screen, fields[3]), high_note);
  EXPECT_TRUE(SameOutsideFields(plain.t.screen, hostile.t.screen, fields));
}

namespace {

/// The report of months 01-12 of the year's files, appended to a file.
std::string ReportToFile(Year& y, const char* kind) {
  y.t.Keys({'n'});  // no note
  EXPECT_TRUE(
      y.t.Run([&] { BuildReport(y.t.p, y.t.p.YearCategoryFile, "01", "12", ReportKindOf(kind[0]), "report.txt"); }));
  return y.t.ReadBytes("report.txt");
}

/// The lines of report text, each checked to be at most 80 columns wide and
/// free of control bytes (only CR LF ends lines, only a form feed ends the page).
std::vector<std::string> CheckedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    int columns = 0;
    for (unsigned char c : line) {
      if (line != "\f") {
        EXPECT_FALSE(c < 32 || c == 127) << "control byte " << int(c) << " in: " << line;
      }
      if ((c & 0xC0) != 0x80) ++columns;  // one column per UTF-8 character
    }
    EXPECT_LE(columns, 80) << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

}  // namespace

TEST(HostileData, ReportsToAFileKeepTheirLinesAndNeverPrintAWrappedSum) {
  for (const char* kind : {"S", "F"}) {
    SCOPED_TRACE(kind);
    Year plain(false), hostile(true);
    const std::vector<std::string> p = CheckedLines(ReportToFile(plain, kind));
    const std::vector<std::string> h = CheckedLines(ReportToFile(hostile, kind));
    ASSERT_FALSE(h.empty());
    // Money in of the first category is MAX + MAX + MAX + 1: out of range,
    // so that section prints neither its category lines, nor its total, nor
    // the balance.
    EXPECT_TRUE(HasLine(p, " Total Money IN ->  $"));
    EXPECT_FALSE(HasLine(h, " Total Money IN ->  $"));
    EXPECT_FALSE(HasLine(h, " a SURPLUS of"));
    EXPECT_FALSE(HasLine(h, " a DEFICIT of"));
    // Money out is in range (the most negative amount has no positive
    // counterpart and is left out) and printed as positive amounts, the
    // second category's names as their glyphs.
    EXPECT_TRUE(HasLine(h, " Total Money OUT -> $"));
    for (const std::string& line : h) {
      if (line.rfind(" Total Money OUT", 0) == 0) {
        EXPECT_EQ(line.find('-', line.find('$')), std::string::npos) << line;
      }
    }
    const std::string text = hostile.t.ReadBytes("report.txt");
    const auto glyphs = [](const std::string& cp437) {
      const std::string utf8 = OutputText({cp437}, FormFeed::kGlyph);
      return utf8.substr(0, utf8.size() - 2);  // without the line end
    };
    EXPECT_NE(text.find(" " + glyphs(HostileName(1)) + "$ %230,584,300,921,369.40  (100.00 %) |"),
              std::string::npos);
    if (kind[0] == 'F') {
      // Every line item of the first category, its note in glyphs.
      EXPECT_NE(text.find(" Category: " + glyphs(HostileName(0))), std::string::npos);
      EXPECT_NE(text.find(glyphs(Shown(Entries(true)[6].note, 40))), std::string::npos);
    }
  }
}

TEST(HostileData, ReportSummaryLineOfAHugeSubtotalStaysWithinEightyColumns) {
  // A subtotal too wide for its picture prints "%" and every digit; the bar
  // gives way so that the line still ends by column 80.
  const std::vector<EntryRecord> entries = {MakeEntry("03-15-96", "AA", kMax / 2, "huge")};
  const std::vector<CategoryRecord> cats = {MakeCategory("AA", "Huge")};
  ReportOptions o;
  o.first_month = "01";
  o.last_month = "12";
  for (const std::string& line : ReportLines(entries, cats, o)) {
    EXPECT_LE(line.size(), 80u) << line;
    if (line.rfind(" Huge", 0) == 0) {
      EXPECT_NE(line.find("$ %461,168,601,842,738.79  (100.00 %) |"), std::string::npos) << line;
    }
  }
}
