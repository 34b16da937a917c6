// The chunks of an export's text and its glyphs.
#include "export/export_output.h"

#include <cstring>

#include "platform/cp437.h"

void WriteIfFull(ExportOutput* out) {
  if (out->text.size() >= kExportChunk) WriteRest(out);
}

void WriteRest(ExportOutput* out) {
  // Without a stream nothing is cleared either, so the text keeps growing into the whole export.
  if (!out->stream) return;
  out->stream->write(out->text.data(), static_cast<std::streamsize>(out->text.size()));
  out->text.clear();  // the room stays for the next chunk
}

PaddedText Padded(std::string_view text) {
  PaddedText t;
  t.bytes.assign(text.data(), text.size());
  // PutPadded reads in steps of kPadding: a text of 40 bytes is read as 64, which these zeros keep
  // inside the string.
  t.bytes.append(kPadding, '\0');
  t.size = text.size();
  return t;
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
