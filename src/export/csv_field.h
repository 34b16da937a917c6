// One CSV field as every CSV output writes it, and a text cell that no
// spreadsheet takes for a formula.
#pragma once

#include <string>
#include <string_view>

/// A CSV field (RFC 4180): a text with a comma, a quote or a line end is
/// quoted, its quotes doubled.
std::string CsvField(const std::string& text);

/// How a CSV writer writes its text cells (codes, names, notes).
enum class CsvText {
  kGuarded,  // a cell a spreadsheet would run as a formula starts with '
  kRaw,      // every cell as it is (--raw)
};

/// A text cell as a CSV field: guarded, a text that begins with =, +, -, @,
/// a tab or a CR gets a leading ' first, so that a spreadsheet shows it as
/// text instead of running it as a formula (statement notes come from the
/// payer); raw, as it is. Amounts are no text cells: they stay numbers.
std::string CsvTextField(const std::string& text, CsvText mode);

/// Appends CsvTextField(text, mode).
void AppendCsvTextField(std::string* out, std::string_view text, CsvText mode);

/// The same, written at p with room for twice the text and three more
/// bytes; returns the end.
char* PutCsvTextField(char* p, std::string_view text, CsvText mode);
