// Command-line texts into CP437, one character at a time, so that a
// character without a CP437 form is refused rather than turned into '?'.
#include "cli/argument_text.h"

#include <cstdio>

#include "cli/cli_error.h"

#include "platform/cp437.h"

namespace {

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
  for (size_t at = 0, next = 0; at < utf8.size(); at = next) {
    char32_t cp = 0;
    DecodeUtf8(utf8, &next, &cp);  // valid: checked above
    const size_t length = next - at;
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

std::string Cp437Argument(std::string_view utf8, const std::string& what) {
  std::string cp437, why;
  if (!ArgumentTextCp437(utf8, &cp437, &why))
    throw CliError(what + " cannot be stored: " + why, CliErrorKind::kBadArguments);
  return cp437;
}
