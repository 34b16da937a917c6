// The text of an export as it is written: appended piece by piece to one
// buffer, which goes to the stream whenever it has grown past a chunk, so
// that an export of any span holds little of its text at a time. The
// writers build each record of their output in a buffer of their own
// with the Put procedures, which write at a pointer and return the end,
// and append it whole.
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "data/dates.h"
#include "data/records.h"
#include "platform/cp437.h"
#include "reports/report_rules.h"  // CodeTable

struct ExportOutput {
  std::string text;
  std::ostream* stream = nullptr;  // null: the whole text stays in text
};

/// The size of the chunks written to the stream.
inline constexpr size_t kExportChunk = 64 * 1024;

/// Writes the text to the stream once it holds a chunk (64 KiB) or more.
void WriteIfFull(ExportOutput* out);

/// Writes what the text still holds to the stream.
void WriteRest(ExportOutput* out);


/// Writes the date as YYYY-MM-DD (ten bytes) at p; returns the end.
inline char* PutIsoDate(char* p, const Date& d) {
  const auto year = static_cast<unsigned>(d.year), month = static_cast<unsigned>(d.month),
             day = static_cast<unsigned>(d.day);
  p[0] = static_cast<char>('0' + year / 1000 % 10);
  p[1] = static_cast<char>('0' + year / 100 % 10);
  p[2] = static_cast<char>('0' + year / 10 % 10);
  p[3] = static_cast<char>('0' + year % 10);
  p[4] = '-';
  p[5] = static_cast<char>('0' + month / 10);
  p[6] = static_cast<char>('0' + month % 10);
  p[7] = '-';
  p[8] = static_cast<char>('0' + day / 10);
  p[9] = static_cast<char>('0' + day % 10);
  return p + 10;
}

/// Whether the byte's glyph is a blank (the blank itself, and byte 0).
inline bool IsBlankGlyph(const Utf8Glyphs& g, char byte) {
  const Utf8Glyph& glyph = g[static_cast<uint8_t>(byte)];
  return glyph.size == 1 && glyph.bytes[0] == ' ';
}

/// Whether one of the eight bytes at s is byte.
inline bool HasByte8(const char* s, char byte) {
  uint64_t w;
  std::memcpy(&w, s, sizeof w);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t x = w ^ (kOnes * static_cast<uint8_t>(byte));  // a zero byte where it is
  return ((x - kOnes) & ~x & kHigh) != 0;
}

/// Writes the glyph of a byte at p (four bytes of room); returns the end.
inline char* PutGlyph(char* p, char byte, const Utf8Glyphs& g) {
  // The whole glyph is copied, its size with it, and the size says how
  // many bytes count: a copy of a fixed size instead of one of a varying
  // size.
  const Utf8Glyph& glyph = g[static_cast<uint8_t>(byte)];
  std::memcpy(p, &glyph, sizeof glyph);
  return p + glyph.size;
}

/// Writes the CP437 bytes as UTF-8 at p (kMostUtf8PerCp437 bytes of room
/// for each, and one more); returns the end. g is Cp437Utf8Glyphs's table:
/// printable ASCII is copied as it is.
char* PutCp437AsUtf8(char* p, std::string_view cp437, const Utf8Glyphs& g);

/// The zero bytes a PaddedText keeps after its text.
inline constexpr size_t kPadding = 32;

/// A text kept with room after it, so that it is written with copies of a
/// fixed size (one for a short text) that the compiler makes a few moves,
/// instead of a call that copies its size: the writers write several such
/// texts for every entry.
struct PaddedText {
  std::string bytes;  // the text, then kPadding zero bytes
  size_t size = 0;
};

PaddedText Padded(std::string_view text);

/// Writes the text at p, with room for kPadding bytes more than its size;
/// returns the end of the text.
inline char* PutPadded(char* p, const PaddedText& t) {
  for (size_t k = 0; k < t.size; k += kPadding) std::memcpy(p + k, t.bytes.data() + k, kPadding);
  return p + t.size;
}

/// Writes text at p; returns the end.
inline char* PutText(char* p, std::string_view text) {
  text.copy(p, text.size());
  return p + text.size();
}
