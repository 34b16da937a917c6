// CSV field quoting, and the guard against formulas in text cells.
#include "export/csv_field.h"

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string CsvTextField(const std::string& text, CsvText mode) {
  const bool formula = !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
  return CsvField(mode == CsvText::kGuarded && formula ? "'" + text : text);
}
