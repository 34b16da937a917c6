// CSV field quoting, and the guard against formulas in text cells.
#include "export/csv_field.h"

namespace {

// Appends the field of text, a ' before it when guard says so.
void AppendField(std::string* out, std::string_view text, bool guard) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (guard) out->push_back('\'');
    out->append(text);
    return;
  }
  out->push_back('"');
  if (guard) out->push_back('\'');
  for (;;) {
    const size_t quote = text.find('"');
    out->append(text.substr(0, quote));
    if (quote == std::string_view::npos) break;
    out->append("\"\"");
    text.remove_prefix(quote + 1);
  }
  out->push_back('"');
}

bool BeginsAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

}  // namespace

std::string CsvField(const std::string& text) {
  std::string out;
  AppendField(&out, text, false);
  return out;
}

std::string CsvTextField(const std::string& text, CsvText mode) {
  std::string out;
  AppendCsvTextField(&out, text, mode);
  return out;
}

void AppendCsvTextField(std::string* out, std::string_view text, CsvText mode) {
  AppendField(out, text, mode == CsvText::kGuarded && BeginsAFormula(text));
}
