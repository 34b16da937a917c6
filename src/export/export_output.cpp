// The chunks of an export's text, its dates and its glyphs.
#include "export/export_output.h"

#include <cstring>

#include "platform/cp437.h"

void WriteIfFull(ExportOutput* out) {
  if (out->text.size() >= kExportChunk) WriteRest(out);
}

void WriteRest(ExportOutput* out) {
  if (!out->stream) return;
  out->stream->write(out->text.data(), static_cast<std::streamsize>(out->text.size()));
  out->text.clear();  // the room stays for the next chunk
}

MonthDays MonthDaysOf(int year) {
  MonthDays m;
  m.year = year;
  for (int month = 1; month <= 12; ++month) m.days[static_cast<size_t>(month)] = static_cast<uint8_t>(DaysInMonth(year, month));
  return m;
}

PaddedText Padded(std::string_view text) {
  PaddedText t;
  t.bytes.assign(text.data(), text.size());
  t.bytes.append(kPadding, '\0');
  t.size = text.size();
  return t;
}

Utf8Glyphs MakeUtf8Glyphs() {
  Utf8Glyphs g{};
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    Utf8Glyphs::Glyph& glyph = g.of[static_cast<size_t>(b)];
    std::memcpy(glyph.bytes, utf8.data(), utf8.size());
    glyph.size = static_cast<uint8_t>(utf8.size());
  }
  return g;
}

char* PutCp437AsUtf8(char* p, std::string_view cp437, const Utf8Glyphs& g) {
  const char* s = cp437.data();
  const char* const end = s + cp437.size();
  while (s < end) {
    if (end - s >= 8 && PlainAscii8(s)) {
      std::memcpy(p, s, 8);
      p += 8;
      s += 8;
      continue;
    }
    p = PutGlyph(p, *s++, g);
  }
  return p;
}
