// The amount cells of a bank statement. A cell is an amount only when it has
// one reading: digits with at most one decimal mark, group marks only between
// groups of exactly three digits before it, one sign (a leading or trailing
// - or +, the minus sign U+2212, or parentheses) and at most one currency
// sign or three-letter code before or after. Which of . and , is the decimal
// mark comes from the rules or from the statement itself; nothing is guessed.
#pragma once

#include <string>
#include <string_view>

#include "data/money.h"

/// The largest amount, either side, that a row may carry: what the 14 cells
/// of the screen's amount field can show ("%9999999999.99", ScreenAbsAmount
/// of data/money). A larger one would show only as an overflow mark and
/// spoil every total it is added to.
constexpr Money kMaxRowAmount = 999'999'999'999 * (kMoneyUnit / 100);

/// The largest row amount as the messages write it.
inline constexpr const char* kMaxRowAmountText = "9,999,999,999.99";

/// What a cell (UTF-8 text) reads as with one decimal mark.
enum class AmountRead {
  kOk,          // value is set
  kNoReading,   // not an amount with this mark
  kOutOfRange,  // an amount, but outside the money range (or the most negative value)
};
AmountRead ReadAmountWith(std::string_view cell, char mark, Money* value);

/// The decimal mark a cell can only be read with: '.' or ',', or 0 when it
/// reads with both (an integer, 1,234) or with neither.
char MarkOfCell(std::string_view cell);

/// Whether a cell reads as an amount with the mark ('.' or ',').
bool CellReadsWith(std::string_view cell, char mark);

/// Whether the cell may read with mark and not with the other one: only a
/// cell that holds the mark, or the other one twice (a group mark between
/// groups of three), can. Far cheaper than reading it both ways.
bool MayReadOnlyWith(std::string_view cell, char mark);

/// The first cell of a statement that says each mark, for the choice of the
/// mark and for the message when they disagree.
struct MarkEvidence {
  struct Cell {
    bool seen = false;
    int line = 0, column = 0;
    std::string text;  // UTF-8, as the statement has it
  };
  Cell dot, comma;
};
inline bool Complete(const MarkEvidence& evidence) { return evidence.dot.seen && evidence.comma.seen; }
/// Notes the cell when it is the first to say its mark (MarkOfCell).
void NoteMarkEvidence(MarkEvidence& evidence, char mark, std::string_view cell, int line, int column);

/// The mark of a statement without a decimal rule, with the reason for the
/// summary ("as line 2 column 3 \"-45,10\" shows"). Throws DataError naming
/// one cell of each kind when the cells disagree.
char DecideMark(const MarkEvidence& evidence, const std::string& file, std::string* why);
