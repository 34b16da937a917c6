// Code page 437: the glyph table of the IBM PC character set, the reverse map
// built from it, and the UTF-8 conversions used at the program's edges (the
// terminal, text files read and written, reports and printouts).
#include "platform/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/ascii_case.h"

namespace {

// The glyph shown for every byte. 1-31 and 127 are the PC's graphic glyphs
// for the control codes (a smiley for 1, the diamond of the bar legends for 4,
// the pointer triangle for 16), so no control byte is ever sent to a terminal.
// Byte 0 shows as a blank, as an empty cell does on the PC screen.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: blank ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 0x10: ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20-0x7E: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    // 0x78: x y z { | } ~ ⌂
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 0x80: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

using Pair = std::pair<char32_t, uint8_t>;

// Other code points that mean the same character: keyboards, fonts and
// old conversion tables use these for a few of the PC's Greek and maths
// glyphs and for the triangles.
constexpr std::array<Pair, 9> kAliases = {{
    {0x03B2, 0xE1},  // β for ß
    {0x03BC, 0xE6},  // μ for µ
    {0x2126, 0xEA},  // Ω (ohm sign)
    {0x2205, 0xED},  // ∅ for φ
    {0x03D5, 0xED},  // ϕ for φ
    {0x2208, 0xEE},  // ∈ for ε
    {0x2211, 0xE4},  // ∑ for Σ
    {0x25B6, 0x10},  // ▶ for ►
    {0x25C0, 0x11},  // ◀ for ◄
}};

// Code point -> byte, sorted by code point for binary search. Built from the
// glyph table; the ASCII control code points 0-31 and 127 also map to their
// own bytes, so a tab or a form feed in UTF-8 text stays the byte it was.
// The blank of byte 0 is left out, so U+0020 is byte 32.
constexpr auto kReverse = [] {
  std::array<Pair, 255 + 33 + kAliases.size()> map{};
  size_t n = 0;
  for (int b = 1; b < 256; ++b) map[n++] = {kGlyphs[b], static_cast<uint8_t>(b)};
  for (int b = 0; b < 32; ++b) map[n++] = {static_cast<char32_t>(b), static_cast<uint8_t>(b)};
  map[n++] = {0x7F, 0x7F};
  for (const Pair& a : kAliases) map[n++] = a;
  std::sort(map.begin(), map.end());
  // Throwing here fails the compilation: every slot filled, no code point twice.
  if (n != map.size()) throw "the reverse map is not full";
  for (size_t i = 1; i < n; ++i)
    if (map[i].first == map[i - 1].first) throw "a code point stands for two bytes";
  return map;
}();

// The UTF-8 form of every glyph, built at compile time from the table.
constexpr Utf8Glyphs kUtf8Glyphs = [] {
  Utf8Glyphs table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = kGlyphs[b];
    Utf8Glyph& g = table[b];
    if (cp < 0x80) {
      g = {{static_cast<char>(cp), 0, 0}, 1};
    } else if (cp < 0x800) {
      g = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
    } else {
      g = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))},
           3};
    }
  }
  return table;
}();

constexpr char kFormFeedByte = 12;

// Appends the glyphs of text as UTF-8; with keep_form_feed a form feed stays
// byte 12. Runs of plain ASCII, which are their own glyphs, are copied whole
// (reports are mostly such runs).
void AppendGlyphs(std::string* out, std::string_view text, bool keep_form_feed) {
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end) {
    const char* run = s;
#if defined(__SSE2__)
    // Sixteen bytes at a time while all are printable ASCII: a byte below
    // the blank (signed, as those of 0x80 and more are too) or of 0x7F.
    for (; end - s >= 16; s += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i other = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
      if (_mm_movemask_epi8(other) != 0) break;
    }
#endif
    while (end - s >= 8 && PlainAscii8(s)) s += 8;
    while (s < end && *s >= 0x20 && *s < 0x7F) ++s;
    out->append(run, static_cast<size_t>(s - run));
    if (s == end) break;
    if (keep_form_feed && *s == kFormFeedByte) {
      out->push_back(kFormFeedByte);
    } else {
      const Utf8Glyph& g = kUtf8Glyphs[static_cast<uint8_t>(*s)];
      out->append(g.bytes, g.size);
    }
    ++s;
  }
}

}  // namespace

bool DecodeUtf8(std::string_view text, size_t* i, char32_t* cp) {
  const auto lead = static_cast<unsigned char>(text[*i]);
  if (lead < 0x80) {
    *cp = lead;
    ++*i;
    return true;
  }
  // The number of continuation bytes, the payload bits of the lead byte and
  // the smallest value that needs this many bytes (anything less is overlong).
  int extra = 0;
  char32_t value = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
    min = 0x10000;
  } else {
    return false;
  }
  if (text.size() - *i <= static_cast<size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[*i + k]);
    if ((c & 0xC0) != 0x80) return false;
    value = (value << 6) | (c & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *cp = value;
  *i += extra + 1;
  return true;
}


char32_t Cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

const Utf8Glyphs& Cp437Utf8Glyphs() { return kUtf8Glyphs; }

std::optional<uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), Pair{cp, 0},
                             [](const Pair& a, const Pair& b) { return a.first < b.first; });
  if (it == kReverse.end() || it->first != cp) return std::nullopt;
  return it->second;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendGlyphs(&out, cp437, false);
  return out;
}

void AppendCp437AsUtf8(std::string* out, std::string_view cp437) { AppendGlyphs(out, cp437, false); }

void AppendOutputLine(std::string* out, std::string_view line, FormFeed form_feed) {
  if (form_feed == FormFeed::kOwnLine && line.size() == 1 && line[0] == kFormFeedByte)
    out->push_back(kFormFeedByte);
  else
    AppendGlyphs(out, line, form_feed == FormFeed::kEverywhere);
  out->append("\r\n");
}

std::string OutputText(const std::vector<std::string>& lines, FormFeed form_feed) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string out;
  out.reserve(size + size / 8);  // room for some glyphs of two or three bytes
  for (const std::string& line : lines) AppendOutputLine(&out, line, form_feed);
  return out;
}

bool Utf8ToCp437(std::string_view utf8, std::string* out) {
  std::string result;
  result.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    if (!DecodeUtf8(utf8, &i, &cp)) return false;
    result.push_back(static_cast<char>(UnicodeToCp437(cp).value_or('?')));
  }
  *out = std::move(result);
  return true;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (text.size() - i >= 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {  // eight ASCII bytes
        i += 8;
        continue;
      }
    }
    char32_t cp;
    if (!DecodeUtf8(text, &i, &cp)) return false;
  }
  return true;
}

std::string ToCp437Text(std::string_view text) {
  std::string out;
  if (!Utf8ToCp437(text, &out)) out = std::string(text);
  return out;
}

namespace {

// One escaped character: \t, \r and \n by name, a code point U+0080 to
// U+009F as \u00NN, any other byte as \xNN.
void AppendEscaped(std::string* out, unsigned value, bool code_point) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (value == '\t') {
    out->append("\\t");
  } else if (value == '\r') {
    out->append("\\r");
  } else if (value == '\n') {
    out->append("\\n");
  } else {
    out->append(code_point ? "\\u00" : "\\x");
    out->push_back(kHex[(value >> 4) & 0xF]);
    out->push_back(kHex[value & 0xF]);
  }
}

}  // namespace

std::string EscapeControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    char32_t cp;
    if (!DecodeUtf8(utf8, &i, &cp)) {
      AppendEscaped(&out, static_cast<unsigned char>(utf8[i++]), false);
    } else if (cp < 0x20 || cp == 0x7F) {
      AppendEscaped(&out, static_cast<unsigned>(cp), false);
    } else if (cp >= 0x80 && cp < 0xA0) {
      AppendEscaped(&out, static_cast<unsigned>(cp), true);
    } else {
      out.append(utf8.substr(start, i - start));
    }
  }
  return out;
}

std::string EscapeControlsCp437(std::string_view cp437) {
  // Control bytes stay themselves (U+0001 and so on) for EscapeControls;
  // every other byte becomes its glyph.
  std::string utf8;
  utf8.reserve(cp437.size());
  for (char ch : cp437) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F)
      utf8.push_back(ch);
    else
      AppendGlyphs(&utf8, std::string_view(&ch, 1), false);
  }
  return EscapeControls(utf8);
}

namespace {

// CP437 letters with both cases: the upper-case byte of each lower-case one.
constexpr unsigned char kCasePairs[][2] = {{135, 128}, {129, 154}, {130, 144}, {132, 142},
                                           {134, 143}, {145, 146}, {148, 153}, {164, 165}};

// Every byte's folded byte, made once: ASCII letters upper-cased, then the
// lower-case letters of kCasePairs given their upper-case byte.
struct CaseFold {
  char to[256];
};

constexpr CaseFold MakeCaseFold() {
  CaseFold fold{};
  for (int b = 0; b < 256; ++b) {
    auto c = static_cast<unsigned char>(UpperAscii(static_cast<char>(b)));
    for (const auto& pair : kCasePairs)
      if (c == pair[0]) c = pair[1];
    fold.to[b] = static_cast<char>(c);
  }
  return fold;
}

constexpr CaseFold kCaseFold = MakeCaseFold();

}  // namespace

char FoldCaseByte(char c) { return kCaseFold.to[static_cast<unsigned char>(c)]; }

const char* CaseFoldTable() { return kCaseFold.to; }

std::string FoldCase(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = FoldCaseByte(c);
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
