// CSV field quoting, and the guard against formulas in text cells.
#include "export/csv_field.h"

namespace {

// Writes the field of text at p, a ' before it when guard says so: room for
// twice the text and three more bytes. Returns the end.
char* PutField(char* p, std::string_view text, bool guard) {
  bool quoted = false;
  for (const char ch : text) quoted = quoted || ch == ',' || ch == '"' || ch == '\r' || ch == '\n';
  if (quoted) *p++ = '"';
  if (guard) *p++ = '\'';
  for (const char ch : text) {
    if (ch == '"') *p++ = '"';  // only in a quoted field
    *p++ = ch;
  }
  if (quoted) *p++ = '"';
  return p;
}

// Appends the field of text, a ' before it when guard says so.
void AppendField(std::string* out, std::string_view text, bool guard) {
  const size_t at = out->size();
  out->resize(at + 2 * text.size() + 3);
  out->resize(static_cast<size_t>(PutField(out->data() + at, text, guard) - out->data()));
}

bool BeginsAFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text[0];
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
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

char* PutCsvTextField(char* p, std::string_view text, CsvText mode) {
  return PutField(p, text, mode == CsvText::kGuarded && BeginsAFormula(text));
}
