// CSV field quoting, and the guard against formulas in text cells.
#include "export/csv_field.h"

#include "export/export_output.h"

namespace {

// Writes the field of text at p, a ' before it when guard says so: room for
// twice the text and three more bytes. Returns the end.
char* PutField(char* p, std::string_view text, bool guard) {
  // Whether the text needs quotes, eight bytes at a time while there are.
  const char* s = text.data();
  const char* const end = s + text.size();
  bool quoted = false;
  for (; end - s >= 8 && !quoted; s += 8)
    quoted = HasByte8(s, ',') || HasByte8(s, '"') || HasByte8(s, '\r') || HasByte8(s, '\n');
  for (; s < end && !quoted; ++s) quoted = *s == ',' || *s == '"' || *s == '\r' || *s == '\n';
  if (guard && !quoted) *p++ = '\'';
  if (!quoted) return PutText(p, text);
  *p++ = '"';
  if (guard) *p++ = '\'';
  for (const char ch : text) {
    if (ch == '"') *p++ = '"';
    *p++ = ch;
  }
  *p++ = '"';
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
