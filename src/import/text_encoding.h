// The encodings a bank statement comes in, and the way from each to UTF-8,
// the text of the statement rows. An encoding is never guessed: a statement
// said to be UTF-8 that is not is refused with the place of its first bad
// sequence, so that the user can name its encoding.
#pragma once

#include <string>
#include <string_view>

enum class TextEncoding { kUtf8, kCp1252, kLatin1, kCp437 };

/// The encoding of a name as the rules write it: "utf-8", "cp1252",
/// "latin1", "cp437" (any case). False for any other name.
bool ParseTextEncoding(std::string_view name, TextEncoding* out);

/// The rules' name of an encoding.
const char* TextEncodingName(TextEncoding encoding);

/// The bytes in the given encoding as UTF-8. UTF-8 text is passed as it is
/// (check it first with FindBadUtf8). The five bytes Windows-1252 leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD. In CP437 the
/// bytes below 0x80 are ASCII, as in a text file, not the screen glyphs.
std::string ToUtf8(std::string_view bytes, TextEncoding from);

/// Where text stops being UTF-8: the line (from 1, counting '\n') and the
/// byte in that line (from 1) of the first bad sequence, and its offset in
/// the text.
struct Utf8Fault {
  long line = 0;
  long byte = 0;
  size_t offset = 0;
};

/// Whether text is valid UTF-8 (no overlong forms, surrogates or code
/// points past U+10FFFF); when not, where its first bad sequence starts.
/// first_line is the number of the text's first line, for text read a line
/// at a time.
bool FindBadUtf8(std::string_view text, long first_line, Utf8Fault* fault);

/// The refusal of a statement that is not UTF-8: "FILE: line L, byte B is
/// not UTF-8; add an `encoding` rule (utf-8, cp1252, latin1 or cp437)".
std::string NotUtf8Message(const std::string& file, const Utf8Fault& fault);

/// UTF-8 text as CP437, as the screens show it: each character CP437 lacks
/// (and each byte that is no UTF-8) becomes '?'. Those that land in the first
/// `counted` bytes of the result are added to *unmappable, so that a caller
/// that keeps only a field's width counts only what it keeps.
std::string Utf8ToCp437Counting(std::string_view utf8, size_t counted, long* unmappable);

/// The same into out, of which it fills at most `most` bytes (the
/// characters beyond them are left out), every '?' it writes counted;
/// returns the bytes written.
size_t Utf8ToCp437Into(std::string_view utf8, char* out, size_t most, long* unmappable);
