/*
 * Turns protocol messages into Json trees and writes texts back in JSON form. The reader is a
 * recursive descent over one string: a single position, at, moves forward through every method and
 * never back, and a false from any level ends the whole read. Strings, numbers and words all end
 * up as plain text in the node, so the kind of value is not kept. Base64 data is decoded
 * separately, from a text already read.
 */
#include "support/protocol_json.h"

#include <cstdio>
#include <cstring>

namespace {

struct JsonReader {
  const std::string& s;
  size_t at = 0;

  void Blanks() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
  }

  // Appends code point c as UTF-8.
  static void Utf8(unsigned c, std::string* out) {
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if (c < 0x800) {
      *out += static_cast<char>(0xC0 | (c >> 6));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out += static_cast<char>(0xE0 | (c >> 12));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (c >> 18));
      *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  // Reads up to four hex digits, fewer when the text ends. Setting bit 0x20 folds capitals to
  // small letters, so "00E9" and "00e9" both give 233.
  unsigned Hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4 && at < s.size(); ++i, ++at) {
      const char c = s[at];
      v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  }

  // Expects at on the opening quote and leaves it just past the closing one. False when the text
  // ends first; out may then hold the part already read.
  bool Text(std::string* out) {
    if (at >= s.size() || s[at] != '"') return false;
    for (++at; at < s.size();) {
      const char c = s[at++];
      if (c == '"') return true;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (at >= s.size()) return false;
      const char e = s[at++];
      switch (e) {
        case 'n': *out += '\n'; break;
        case 't': *out += '\t'; break;
        case 'r': *out += '\r'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'u': {
          unsigned c16 = Hex4();
          if (c16 >= 0xD800 && c16 < 0xDC00 && s.compare(at, 2, "\\u") == 0) {
            at += 2;
            c16 = 0x10000 + ((c16 - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          Utf8(c16, out);
          break;
        }
        default: *out += e;  // \" \\ \/
      }
    }
    return false;
  }

  bool Value(Json* v) {
    Blanks();
    if (at >= s.size()) return false;
    const char c = s[at];
    if (c == '"') return Text(&v->text);
    if (c == '{' || c == '[') {
      ++at;
      Blanks();
      if (at < s.size() && s[at] == (c == '{' ? '}' : ']')) {
        ++at;
        return true;
      }
      for (;;) {
        if (c == '{') {
          std::string name;
          Blanks();
          if (!Text(&name)) return false;
          Blanks();
          if (at >= s.size() || s[at++] != ':') return false;
          v->names.push_back(name);
        }
        // The item is added first and filled in place. Each member name is pushed just before its
        // item, so names[i] belongs to items[i], as the lookup in Json relies on.
        v->items.emplace_back();
        if (!Value(&v->items.back())) return false;
        Blanks();
        if (at >= s.size()) return false;
        const char next = s[at++];
        if (next == (c == '{' ? '}' : ']')) return true;
        if (next != ',') return false;
      }
    }
    // A number, true, false or null: its text as it stands.
    const size_t from = at;
    while (at < s.size() && std::strchr(",}] \n\r\t", s[at]) == nullptr) ++at;
    // Nothing taken means no value stood here, as after the comma in "[1,]", and the read fails.
    v->text = s.substr(from, at - from);
    return at > from;
  }
};

}  // namespace

bool ReadJson(const std::string& text, Json* value) {
  JsonReader reader{text};
  *value = Json{};
  if (!reader.Value(value)) return false;
  reader.Blanks();
  // Anything but blanks after the value makes the whole text invalid, such as "{} x".
  return reader.at == text.size();
}

std::string JsonQuoted(const std::string& text) {
  std::string q = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      q += escape;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::string Base64Decoded(const std::string& text) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;  // '=' and line breaks
    // Each letter adds six bits, and a byte leaves as soon as eight are waiting. "TWE=" gives 12
    // bits after "TW": "M" goes out and 4 stay; "E" makes 10: "a" goes out and the last 2 are
    // dropped.
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}
