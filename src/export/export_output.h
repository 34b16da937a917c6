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
#include "reports/report_rules.h"  // CodeTable

struct ExportOutput {
  std::string text;
  std::ostream* stream = nullptr;  // null: the whole text stays in text
};

/// The days of each month of a year, for reading the dates of its entries.
struct MonthDays {
  int year = 0;
  std::array<uint8_t, 13> days{};  // by month 1-12; 0 unused
};

MonthDays MonthDaysOf(int year);

/// The date of an entry as EntryDate reads it, inlined for the exports,
/// which read every entry's date: a date of the year's calendar in the
/// record's "MM-DD" is read here, anything else is left to EntryDate,
/// which decides. False when it is no date.
inline bool ReadEntryDate(const EntryRecord& e, const MonthDays& m, Date* date) {
  const char* d = e.date;
  const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  if (digit(d[0]) && digit(d[1]) && d[2] == '-' && digit(d[3]) && digit(d[4])) {
    const int month = (d[0] - '0') * 10 + (d[1] - '0'), day = (d[3] - '0') * 10 + (d[4] - '0');
    if (month >= 1 && month <= 12 && day >= 1 && day <= m.days[static_cast<size_t>(month)]) {
      *date = {m.year, month, day};
      return true;
    }
  }
  const std::optional<Date> read = EntryDate(e, m.year);
  if (read) *date = *read;
  return read.has_value();
}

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

/// The UTF-8 form of every CP437 byte, as Cp437ToUtf8 converts it, read
/// without a call per byte.
struct Utf8Glyphs {
  struct Glyph {
    char bytes[4];
    uint8_t size;
  };
  std::array<Glyph, 256> of;
};

/// The table of the glyphs.
Utf8Glyphs MakeUtf8Glyphs();

/// Whether the byte's glyph is a blank (the blank itself, and byte 0).
inline bool IsBlankGlyph(const Utf8Glyphs& g, char byte) {
  const Utf8Glyphs::Glyph& glyph = g.of[static_cast<uint8_t>(byte)];
  return glyph.size == 1 && glyph.bytes[0] == ' ';
}

/// The most bytes a CP437 byte takes in UTF-8.
inline constexpr size_t kMostUtf8PerCp437 = 3;

/// Whether the eight bytes at s are all printable ASCII (0x20-0x7E), each
/// its own glyph.
inline bool PlainAscii8(const char* s) {
  uint64_t w;
  std::memcpy(&w, s, sizeof w);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t below_blank = (w - 0x20 * kOnes) & ~w;  // high bits: a byte below 0x20
  const uint64_t above_tilde = (w + kOnes) | w;         // high bits: a byte of 0x7F or more
  return ((below_blank | above_tilde) & kHigh) == 0;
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
  // All four bytes are copied, the size says how many count: a copy of a
  // fixed size instead of one of a varying size.
  const Utf8Glyphs::Glyph& glyph = g.of[static_cast<uint8_t>(byte)];
  std::memcpy(p, glyph.bytes, sizeof glyph.bytes);
  return p + glyph.size;
}

/// Writes the CP437 bytes as UTF-8 at p (kMostUtf8PerCp437 bytes of room
/// for each, and one more); returns the end. g is MakeUtf8Glyphs's table:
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
