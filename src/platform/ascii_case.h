// Letter case as DOS compares file names, one-key answers and category
// codes: only the ASCII letters a-z and A-Z have a case; every other byte,
// the accented letters of code page 437 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// The text with every ASCII letter in upper (lower) case.
std::string UpperAsciiText(std::string_view text);
std::string LowerAsciiText(std::string_view text);

/// Whether a and b are the same but for the case of ASCII letters.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
