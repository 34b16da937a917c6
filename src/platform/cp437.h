// Code page 437: the glyph of every byte, and the way back from Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The Unicode code point shown for a CP437 byte (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

/// The CP437 byte of a code point, if it has one.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

/// Appends the UTF-8 form of code point cp.
void AppendUtf8(std::string& out, char32_t cp);

/// CP437 bytes to UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

/// The UTF-8 form of a byte's glyph: its first size bytes (every glyph
/// lies in the basic plane, so three at most). Four bytes in all, so that
/// a writer with room copies one whole in a single move.
struct Utf8Glyph {
  char bytes[3];
  uint8_t size;
};
static_assert(sizeof(Utf8Glyph) == 4);

/// The glyph of every byte in UTF-8, by its value, as Cp437ToUtf8 converts
/// it: the table itself, for writers that convert many bytes without a
/// call per byte.
using Utf8Glyphs = std::array<Utf8Glyph, 256>;
const Utf8Glyphs& Cp437Utf8Glyphs();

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

/// Appends CP437 bytes as UTF-8, as Cp437ToUtf8 converts them, for writers
/// that build one text of many pieces.
void AppendCp437AsUtf8(std::string* out, std::string_view cp437);

/// What a form feed (byte 12) in a line becomes in the text written out.
enum class FormFeed {
  kGlyph,       // its glyph, like every other byte (text files the program writes)
  kOwnLine,     // the page end when it is the whole line, elsewhere its glyph (reports)
  kEverywhere,  // the page end wherever it stands (printouts of text files)
};

/// Appends one CP437 line as written text: UTF-8, ended by CR LF, every
/// byte as its glyph but the form feeds that form_feed keeps as byte 12.
void AppendOutputLine(std::string* out, std::string_view line, FormFeed form_feed);

/// CP437 lines as written text (files, reports, printers): each line
/// through AppendOutputLine. Nothing is added after the last line.
std::string OutputText(const std::vector<std::string>& lines, FormFeed form_feed);

/// UTF-8 to CP437; false when the text is not valid UTF-8. Characters with
/// no CP437 form become '?'.
bool Utf8ToCp437(std::string_view utf8, std::string* out);

/// Decodes the UTF-8 character at text[*i] into cp and advances *i past it;
/// false on a malformed sequence (stray or missing continuation bytes,
/// overlong forms, surrogates, values past U+10FFFF). *i < text.size().
bool DecodeUtf8(std::string_view text, size_t* i, char32_t* cp);

/// Whether text is valid UTF-8, as Utf8ToCp437 decides it, without building
/// the CP437 text.
bool IsUtf8(std::string_view text);

/// Text from outside (a file, a system message, a typed name) as CP437: UTF-8
/// when it is valid UTF-8, otherwise the bytes as they are (old CP437 text).
std::string ToCp437Text(std::string_view text);

/// Text from outside (UTF-8) as a message quotes it: the control
/// characters (0-31, 127 and U+0080-U+009F) and the bytes that are no UTF-8
/// are shown escaped (\t, \r, \n, else \xNN; \u0080 for the others), so
/// that none of them acts on the terminal; every other character stays.
std::string EscapeControls(std::string_view utf8);

/// CP437 text from outside as a message quotes it: its control bytes (0-31
/// and 127) escaped as EscapeControls shows them, every other byte as its
/// glyph in UTF-8.
std::string EscapeControlsCp437(std::string_view cp437);

/// CP437 text folded for comparison without regard to case (ASCII letters
/// and the accented letters that have both cases in CP437).
std::string FoldCase(std::string_view cp437);

/// One byte folded as FoldCase folds it.
char FoldCaseByte(char c);

/// Every byte's folded byte, by its value (FoldCaseByte as a table, for
/// loops that fold many bytes).
const char* CaseFoldTable();
