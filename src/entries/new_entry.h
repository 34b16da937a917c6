// The new-entry dialogue: asks expense or income, the category, the date, the
// amount and a note in one straight pass, shows the finished entry and, on
// consent, puts it into the year data file at its ordered place. Also the
// lookup of a category's name by its code, which the entry screens show.
#pragma once

#include <optional>
#include <string>

#include "data/money.h"
#include "base/program.h"

/// Runs the dialogue over whatever screen is showing; the caller repaints.
/// Leaving the category picker without a code, or n at "SAVE? (Y/n)",
/// writes nothing.
void NewEntry(Program& p);

/// The 16-character name field (trailing blanks kept) of the first category
/// of the year category file whose code equals code exactly, case included;
/// an empty text when no category has that code.
std::string LookupCategoryName(Program& p, const std::string& code);

/// Asks for an amount in a numeric field of width 10 at (row, column),
/// starting from text and leaving the typed text in it, and reads it by the
/// numeric-text rule; negate turns the sign round. A value that does not fit
/// the money range beeps and asks again with the typed text.
Money AskAmount(Program& p, std::string& text, int row, int column, bool negate);

/// The amount after the numeric-text rule, negated when negate is set; empty
/// when it does not fit the money range (also the most negative value negated).
std::optional<Money> AmountOfText(const std::string& text, bool negate);

/// Prints the currency character at (row, column) in the current colour, then
/// the amount's absolute value in the 14 cells of a screen amount
/// (ScreenAbsAmount) in the positive-amount colour (negative-amount colour
/// below zero) on bg, then sets fg on bg.
void PrintEntryAmount(Program& p, int row, int column, Money amount, int fg, int bg);
