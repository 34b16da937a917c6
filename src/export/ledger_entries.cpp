// The entries, codes, account names and amounts of the plain-text exports.
#include "export/ledger_entries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>

#include "platform/cp437.h"

namespace {

// Letters outside ASCII that the exports keep in account names: the
// accented and the Greek letters of the PC (the currency signs among them
// only in the journal, whose tools take any character).
bool IsCp437Letter(unsigned char b, AccountStyle style) {
  if (style == AccountStyle::kBeancount && b >= 155 && b <= 158) return false;  // ¢ £ ¥ ₧
  return (b >= 128 && b <= 165) || (b >= 224 && b <= 235);
}

bool IsAsciiAlnum(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

bool KeepInAccount(unsigned char b, AccountStyle style) {
  if (style == AccountStyle::kBeancount) return IsAsciiAlnum(b) || IsCp437Letter(b, style);
  return IsAsciiAlnum(b) || b == '-' || b == '_' || b == '.' || b == '&' || b == '\'' || b == '/' ||
         IsCp437Letter(b, style);
}

// A letter of the PC as a capital, in UTF-8 (a capital or a digit stays).
std::string Capital(unsigned char b) {
  const char32_t cp = Cp437ToUnicode(b);
  std::string out;
  if (cp >= 'a' && cp <= 'z') AppendUtf8(out, cp - 32);
  else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) AppendUtf8(out, cp - 0x20);  // à ... þ
  else if (cp == 0xFF) AppendUtf8(out, 0x178);                                  // ÿ
  else if (cp == 0x192) AppendUtf8(out, 0x191);                                 // ƒ
  else if (cp == 0xB5) AppendUtf8(out, 0x39C);                                  // µ
  else if (cp == 0xDF) out = "SS";                                              // ß
  else if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) AppendUtf8(out, cp - 0x20);  // α ... ω
  else AppendUtf8(out, cp);
  return out;
}

// A piece of an account name: the characters the style keeps, every run of
// others as one separator (a blank, or a dash for beancount), none at
// either end. For the journal, ":" (the level separator), ";" (a comment),
// two blanks (the end of the account), brackets and the like go; for
// beancount everything but letters and digits, and the first letter is
// made a capital, as beancount wants it.
std::string SafeAccountPart(std::string_view cp437, AccountStyle style) {
  const bool beancount = style == AccountStyle::kBeancount;
  const char separator = beancount ? '-' : ' ';
  std::string out;
  for (char ch : cp437) {
    const char kept = KeepInAccount(static_cast<unsigned char>(ch), style) ? ch : separator;
    if (kept == separator && (out.empty() || out.back() == separator)) continue;
    out += kept;
  }
  while (!out.empty() && out.back() == separator) out.pop_back();
  if (beancount && !out.empty()) return Capital(static_cast<unsigned char>(out[0])) + Cp437ToUtf8(out.substr(1));
  return Cp437ToUtf8(out);
}

// A code by its character numbers ("65-126"): always a name piece, and
// never the same for two codes.
std::string CodeNumbers(const std::string& code) {
  return std::to_string(static_cast<unsigned char>(code[0])) + "-" +
         std::to_string(static_cast<unsigned char>(code[1]));
}

// A code as a piece of an account name; a code of no safe characters is
// given by its character numbers.
std::string CodeLabel(const std::string& code, AccountStyle style) {
  const std::string safe = SafeAccountPart(code, style);
  return safe.empty() ? CodeNumbers(code) : safe;
}

// FNV-1a over the entry's fields as stored: the same entry always gives
// the same number, on every machine.
uint64_t FieldHash(const EntryRecord& e) {
  uint64_t h = 14695981039346656037ull;
  for (const char byte : RecordBytes(e)) {
    h ^= static_cast<unsigned char>(byte);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::vector<LedgerEntry> LedgerEntries(const YearData& y) {
  std::vector<LedgerEntry> list;
  list.reserve(y.entries.size());
  for (size_t i = y.entries.size(); i-- > 0;) list.push_back({&y.entries[i], EntryDateOrThrow(y, i), ""});
  // By date, and the entries of one day by code, amount and note: an order
  // of the entries alone, whatever order the year file holds them in.
  std::sort(list.begin(), list.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
    const EntryRecord &x = *a.entry, &y = *b.entry;
    if (a.date.month != b.date.month) return a.date.month < b.date.month;
    if (a.date.day != b.date.day) return a.date.day < b.date.day;
    if (const int c = std::memcmp(x.category, y.category, sizeof x.category); c != 0) return c < 0;
    if (GetAmount(x) != GetAmount(y)) return GetAmount(x) < GetAmount(y);
    return std::memcmp(&x, &y, sizeof x) < 0;
  });
  // Identical entries are told apart by their occurrence: which of them is
  // "-2" does not matter, they are written alike.
  std::map<std::string, int> seen;
  for (LedgerEntry& le : list) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%012llx",
                  static_cast<unsigned long long>(FieldHash(*le.entry) >> 16));
    const int n = ++seen[std::string(RecordBytes(*le.entry))];
    le.code = n == 1 ? hex : std::string(hex) + "-" + std::to_string(n);
  }
  return list;
}

std::map<std::string, std::string> AccountNames(const YearData& y, AccountStyle style) {
  const bool beancount = style == AccountStyle::kBeancount;
  std::map<std::string, std::string> names;
  std::vector<std::string> order;
  auto add = [&](const char(&code)[2], std::string_view name) {
    const std::string key = CodeOf(code);
    if (names.count(key)) return;
    const std::string safe = SafeAccountPart(name, style);
    names[key] = safe.empty() ? (beancount ? "Code-" : "code ") + CodeLabel(key, style) : safe;
    order.push_back(key);
  };
  for (const CategoryRecord& c : y.categories) add(c.code, Trim(FieldText(c.name)));
  for (const EntryRecord& e : y.entries) add(e.category, "");
  // Codes that differ only in what a name cannot hold ("a" and "A" for
  // beancount, ";" and ":") still share one: they get the numbers.
  const std::string separator = beancount ? "-" : " ";
  std::map<std::string, int> uses;
  for (const auto& key : order) ++uses[names[key]];
  std::map<std::string, std::string> labelled = names;
  for (const auto& key : order)
    if (uses[names[key]] > 1) labelled[key] += separator + CodeLabel(key, style);
  uses.clear();
  for (const auto& key : order) ++uses[labelled[key]];
  for (const auto& key : order)
    if (uses[labelled[key]] > 1) labelled[key] = names[key] + separator + CodeNumbers(key);
  return labelled;
}

int DecimalsNeeded(Money value) {
  if (value % 100 == 0) return 2;
  return value % 10 == 0 ? 3 : 4;
}

std::string DecimalText(Money value, int decimals) {
  const std::string text = MoneyText(value);  // four decimals
  return text.substr(0, text.size() - static_cast<size_t>(4 - decimals));
}

std::string NegatedText(const std::string& text) {
  if (text[0] == '-') return text.substr(1);
  return text.find_first_not_of("0.") == std::string::npos ? text : "-" + text;
}
