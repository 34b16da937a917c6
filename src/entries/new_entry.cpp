// The new-entry dialogue. The entry is built in EntryBuffer field by field;
// nothing reaches the year data file before the user consents at the save
// question, and then only through InsertInOrder, which keeps the file in
// SortKey order.
#include "entries/new_entry.h"

#include <limits>
#include <vector>

#include "categories/pick_category.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "platform/keys.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"

namespace {

constexpr int kAmountWidth = 10;
constexpr int kNoteWidth = 40;

// The entry form and the confirmation that replaces it: rows 8-13, columns 10-58.
void DrawEntryBox(Program& p, int fg, int bg) {
  DrawBox(p, 8, 10, 13, 58, {FrameKind::kDouble, fg, bg, Shadow::kDrawn});
}

/// One key, upper-cased.
KeyCode AskKey(Program& p) { return UpperKey(GetKey(p)); }

}  // namespace

std::string LookupCategoryName(Program& p, const std::string& code) {
  // Records pass through CategoryBuffer in turn, up to the one that matches.
  for (const CategoryRecord& c : LoadCategories(p, p.YearCategoryFile)) {
    p.CategoryBuffer = c;
    if (FieldText(c.code) == code) return FieldText(c.name);
  }
  return "";
}

std::optional<Money> AmountOfText(const std::string& text, bool negate) {
  std::optional<Money> value = ParseMoney(text);
  if (!value || !negate) return value;
  // The most negative amount has no positive counterpart.
  if (*value == std::numeric_limits<Money>::min()) return std::nullopt;
  return -*value;
}

Money AskAmount(Program& p, std::string& text, int row, int column, bool negate) {
  for (;;) {
    int last_key = 0;
    EditField(p, kFieldNumeric, text, row, column, kAmountWidth, last_key);
    if (std::optional<Money> amount = AmountOfText(text, negate)) return *amount;
    // Too large for the money range: refuse it rather than store another value.
    Beep(p);
  }
}

void PrintEntryAmount(Program& p, int row, int column, Money amount, int fg, int bg) {
  PrintAt(p.screen, row, column, p.CurrencyChar);
  SetColor(p.screen, Color(p, amount < 0 ? kNegative : kPositive), bg);
  Print(p.screen, ScreenAbsAmount(amount));
  SetColor(p.screen, fg, bg);
}

void NewEntry(Program& p) {
  TextScreen& s = p.screen;
  const int info_fg = Color(p, kInfoFg), info_bg = Color(p, kInfoBg);

  // The kind: only I makes income; every other key, Esc included, an expense.
  ShowBar(p, kBarNewEntry, Color(p, kBarFg), Color(p, kBarBg));
  DrawBox(p, 4, 10, 6, 58, {FrameKind::kDouble, info_fg, info_bg, Shadow::kDrawn});
  PrintAt(s, 5, 13, "Expense or (I)ncome? (press I for income)");
  const bool income = AskKey(p) == 'I';

  // The category; none chosen ends the dialogue with nothing written.
  std::string name;
  std::string code;
  PickCategory(p, name, code);
  SetField(p.EntryBuffer.category, code);
  if (code.empty()) return;

  // The form, with the code and its name.
  const std::string category_name = LookupCategoryName(p, code);
  DrawEntryBox(p, info_fg, info_bg);
  PrintAt(s, 9, 13, code);
  PrintAt(s, 9, 16, "  " + category_name);

  // The date.
  SetField(p.EntryBuffer.date, EnterDate(p, 10, 13));

  // The amount, typed as a plain number; an expense is stored negative,
  // so a typed minus sign on an expense makes it positive.
  PrintAt(s, 11, 13, "Amount ");
  std::string amount_text;
  SetAmount(p.EntryBuffer, AskAmount(p, amount_text, 11, 20, !income));

  // The note, from a blank field.
  PrintAt(s, 12, 13, "Note");
  SetField(p.EntryBuffer.note, "");
  std::string note;
  int last_key = 0;
  EditField(p, kFieldText, note, 12, 18, kNoteWidth, last_key);
  SetField(p.EntryBuffer.note, note);

  // The finished entry, for confirmation.
  const int fg = Color(p, kSecondary), bg = Color(p, kMainBg);
  DrawEntryBox(p, fg, bg);
  PrintAt(s, 9, 14, code);
  PrintAt(s, 9, 16, "  " + category_name);
  PrintAt(s, 10, 14, FieldText(p.EntryBuffer.date));
  PrintEntryAmount(p, 11, 14, GetAmount(p.EntryBuffer), fg, bg);
  PrintAt(s, 12, 14, FieldText(p.EntryBuffer.note));

  // Only n or N discards. InsertInOrder tells the user itself when the
  // year file is full and the entry could not be written.
  DrawBox(p, 15, 20, 17, 33, {FrameKind::kSingle, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
  PrintAt(s, 16, 22, "SAVE? (Y/n)");
  if (AskKey(p) == 'N') return;
  InsertInOrder(p);
}
