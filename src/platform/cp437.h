// Code page 437: the glyph of every byte, and the way back from Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The Unicode code point shown for a CP437 byte (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

/// The CP437 byte of a code point, if it has one.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

/// CP437 bytes to UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

/// UTF-8 to CP437; false when the text is not valid UTF-8. Characters with
/// no CP437 form become '?'.
bool Utf8ToCp437(std::string_view utf8, std::string* out);

/// Text from outside (a file, a system message, a typed name) as CP437: UTF-8
/// when it is valid UTF-8, otherwise the bytes as they are (old CP437 text).
std::string ToCp437Text(std::string_view text);
