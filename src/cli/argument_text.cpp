// Command-line texts into CP437, one character at a time, so that a
// character without a CP437 form is refused rather than turned into '?'.
#include "cli/argument_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

namespace {

// The code point of the valid UTF-8 sequence at text[at], and its length.
char32_t NextCodePoint(std::string_view text, size_t at, size_t* length) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[at + k]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t cp = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  *length = n;
  return cp;
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

bool ArgumentTextCp437(std::string_view utf8, std::string* cp437, std::string* why) {
  if (!IsUtf8(utf8)) {
    *why = "it is not UTF-8 text";
    return false;
  }
  std::string out;
  for (size_t at = 0, length = 0; at < utf8.size(); at += length) {
    const char32_t cp = NextCodePoint(utf8, at, &length);
    if (cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0)) {
      *why = "it holds the control character " + CodePointName(cp);
      return false;
    }
    const std::optional<uint8_t> byte = UnicodeToCp437(cp);
    if (!byte) {
      *why = "\"" + std::string(utf8.substr(at, length)) + "\" (" + CodePointName(cp) +
             ") has no form in the code page the files use (CP437)";
      return false;
    }
    out += static_cast<char>(*byte);
  }
  *cp437 = out;
  return true;
}
