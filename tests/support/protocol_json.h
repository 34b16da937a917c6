// The little JSON the browser's DevTools protocol needs: a value read from
// one message, a text written into a command, and the base64 of the PNG and
// PDF data it sends.
#pragma once

#include <string>
#include <vector>

/// A JSON value, as much as the protocol's messages need: a string's text,
/// a number, true, false or null as it stands, an object's members, an
/// array's items.
struct Json {
  std::string text;
  std::vector<std::string> names;  // an object's member names, and
  std::vector<Json> items;         // its values, or an array's items

  // The member called name; a null value when there is none.
  const Json& operator[](const std::string& name) const {
    static const Json none;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return items[i];
    return none;
  }
  bool Has(const std::string& name) const {
    for (const std::string& n : names)
      if (n == name) return true;
    return false;
  }
};

/// Reads text as one JSON value; false when it is not JSON.
bool ReadJson(const std::string& text, Json* value);

/// text as a JSON string, quotes included.
std::string JsonQuoted(const std::string& text);

/// The bytes of base64 text; characters outside the alphabet are skipped.
std::string Base64Decoded(const std::string& text);
