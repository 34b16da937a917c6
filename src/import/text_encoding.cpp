// The statement encodings to UTF-8, and the UTF-8 check that finds the
// first bad sequence.
#include "import/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

// Windows-1252 0x80-0x9F; 0 where the code page defines no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the valid UTF-8 sequence at text[i], or 0 when none starts there.
size_t SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b = byte(i);
  if (b < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // overlong
    if (b == 0xED) high = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;   // overlong
    if (b == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

bool ParseTextEncoding(std::string_view name, TextEncoding* out) {
  static constexpr struct {
    const char* name;
    TextEncoding encoding;
  } kNames[] = {{"utf-8", TextEncoding::kUtf8},
                {"cp1252", TextEncoding::kCp1252},
                {"latin1", TextEncoding::kLatin1},
                {"cp437", TextEncoding::kCp437}};
  for (const auto& n : kNames) {
    if (EqualIgnoringCase(name, n.name)) {
      *out = n.encoding;
      return true;
    }
  }
  return false;
}

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8: return "utf-8";
    case TextEncoding::kCp1252: return "cp1252";
    case TextEncoding::kLatin1: return "latin1";
    case TextEncoding::kCp437: return "cp437";
  }
  return "utf-8";
}

std::string ToUtf8(std::string_view bytes, TextEncoding from) {
  if (from == TextEncoding::kUtf8) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
      continue;
    }
    char32_t cp = b;
    if (from == TextEncoding::kCp437) {
      cp = Cp437ToUnicode(b);
    } else if (from == TextEncoding::kCp1252 && b < 0xA0) {
      cp = kCp1252High[b - 0x80] != 0 ? kCp1252High[b - 0x80] : 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

bool FindBadUtf8(std::string_view text, long first_line, Utf8Fault* fault) {
  long line = first_line;
  size_t line_start = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = SequenceLength(text, i);
    if (length == 0) {
      fault->line = line;
      fault->byte = static_cast<long>(i - line_start) + 1;
      fault->offset = i;
      return false;
    }
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
    i += length;
  }
  return true;
}

std::string NotUtf8Message(const std::string& file, const Utf8Fault& fault) {
  return file + ": line " + std::to_string(fault.line) + ", byte " + std::to_string(fault.byte) +
         " is not UTF-8; add an `encoding` rule (utf-8, cp1252, latin1 or cp437)";
}

namespace {

// The CP437 byte of the character at utf8[i] ('?' for one CP437 lacks, or
// a byte that is no UTF-8, with *unknown set), i moved past it.
char Cp437At(std::string_view utf8, size_t& i, bool* unknown) {
  const auto lead = static_cast<uint8_t>(utf8[i]);
  if (lead < 0x80) {  // ASCII, control characters included
    ++i;
    return static_cast<char>(lead);
  }
  const size_t length = SequenceLength(utf8, i);
  std::optional<uint8_t> byte;
  if (length > 1) {
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    byte = UnicodeToCp437(cp);
  }
  i += length == 0 ? 1 : length;
  *unknown = !byte;
  return static_cast<char>(byte ? *byte : '?');
}

}  // namespace

std::string Utf8ToCp437Counting(std::string_view utf8, size_t counted, long* unmappable) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    bool unknown = false;
    const char byte = Cp437At(utf8, i, &unknown);
    if (unknown && out.size() < counted) ++*unmappable;
    out += byte;
  }
  return out;
}

size_t Utf8ToCp437Into(std::string_view utf8, char* out, size_t most, long* unmappable) {
  // ASCII stays as it is: its leading run is copied whole.
  const size_t limit = std::min(utf8.size(), most);
  size_t n = 0;
  while (n + 8 <= limit) {  // eight bytes at a time while none has its high bit
    uint64_t w;
    std::memcpy(&w, utf8.data() + n, sizeof w);
    if ((w & 0x8080808080808080ULL) != 0) break;
    n += 8;
  }
  while (n < limit && static_cast<uint8_t>(utf8[n]) < 0x80) ++n;
  if (n > 0) std::memcpy(out, utf8.data(), n);
  size_t i = n;
  while (i < utf8.size() && n < most) {
    bool unknown = false;
    out[n++] = Cp437At(utf8, i, &unknown);
    if (unknown) ++*unmappable;
  }
  return n;
}
