// The entries, codes, account names, amounts and declarations of the
// plain-text exports.
#include "export/ledger_entries.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "reports/periods.h"
#include "reports/report_rules.h"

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
// the same number, on every machine. Each byte waits for the multiply of
// the byte before, so four entries are hashed side by side, which the
// processor runs at once.
constexpr uint64_t kFnvStart = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

uint64_t FieldHash(const EntryRecord& e) {
  uint64_t h = kFnvStart;
  for (const char byte : RecordBytes(e)) {
    h ^= static_cast<unsigned char>(byte);
    h *= kFnvPrime;
  }
  return h;
}

// Sets the id of every entry of the list: the top 48 bits of its hash.
void SetIds(std::vector<LedgerEntry>* list) {
  const size_t n = list->size();
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    LedgerEntry* le = list->data() + k;
    const auto* a = reinterpret_cast<const unsigned char*>(le[0].entry);
    const auto* b = reinterpret_cast<const unsigned char*>(le[1].entry);
    const auto* c = reinterpret_cast<const unsigned char*>(le[2].entry);
    const auto* d = reinterpret_cast<const unsigned char*>(le[3].entry);
    uint64_t ha = kFnvStart, hb = kFnvStart, hc = kFnvStart, hd = kFnvStart;
    for (size_t i = 0; i < sizeof(EntryRecord); ++i) {
      ha = (ha ^ a[i]) * kFnvPrime;
      hb = (hb ^ b[i]) * kFnvPrime;
      hc = (hc ^ c[i]) * kFnvPrime;
      hd = (hd ^ d[i]) * kFnvPrime;
    }
    le[0].id = ha >> 16;
    le[1].id = hb >> 16;
    le[2].id = hc >> 16;
    le[3].id = hd >> 16;
  }
  for (; k < n; ++k) (*list)[k].id = FieldHash(*(*list)[k].entry) >> 16;
}

// The order of the entries of one day: by code, amount, then every byte.
bool EarlierOfADay(const LedgerEntry& a, const LedgerEntry& b) {
  const int code_a = CodeKey(a.entry->category), code_b = CodeKey(b.entry->category);
  if (code_a != code_b) return code_a < code_b;
  const Money x = GetAmount(*a.entry), y = GetAmount(*b.entry);
  if (x != y) return x < y;
  return std::memcmp(a.entry, b.entry, sizeof(EntryRecord)) < 0;
}

// Orders the entries of a day. A year file in the program's own order
// (newest first, then by code) read backwards is nearly in this order
// already, which an insertion sort puts right in a few moves; once the
// moves show the entries far from it, std::sort orders them instead.
void SortDay(LedgerEntry* first, LedgerEntry* last) {
  auto moves_left = static_cast<size_t>(last - first) * 2;
  for (LedgerEntry* i = first + 1; i < last; ++i) {
    const LedgerEntry held = *i;
    LedgerEntry* j = i;
    for (; j > first && EarlierOfADay(held, j[-1]); --j) {
      *j = j[-1];
      if (--moves_left == 0) {
        j[-1] = held;
        std::sort(first, last, EarlierOfADay);
        return;
      }
    }
    *j = held;
  }
}

// The place of a date among the days of a year: month * 32 + day.
constexpr int kDaySlots = 13 * 32;

// Bits of DeclarationsInProgress::seen.
constexpr uint8_t kEntryCode = 1, kUsedOut = 2, kUsedIn = 4, kUsed = 8, kCategoryThisYear = 16;

// The filter's positions of an id: four bits of a table of mask + 1 bits.
std::array<uint64_t, 4> FilterBits(uint64_t id, uint64_t mask) {
  uint64_t z = id + 0x9E3779B97F4A7C15ull;  // splitmix64: every bit of the id moves every bit
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const uint64_t a = z & 0xFFFFFFFFu, b = (z >> 32) | 1;
  return {a & mask, (a + b) & mask, (a + 2 * b) & mask, (a + 3 * b) & mask};
}

bool FilterMayHave(const std::vector<uint64_t>& filter, uint64_t id) {
  for (const uint64_t bit : FilterBits(id, filter.size() * 64 - 1))
    if (!(filter[bit / 64] >> (bit % 64) & 1)) return false;
  return true;
}

void FilterAdd(std::vector<uint64_t>* filter, uint64_t id) {
  for (const uint64_t bit : FilterBits(id, filter->size() * 64 - 1)) (*filter)[bit / 64] |= 1ull << (bit % 64);
}

}  // namespace

std::vector<LedgerEntry> LedgerEntries(const YearData& y) {
  std::vector<LedgerEntry> list;
  LedgerEntriesOfMonths(y, 1, 12, &list);
  return list;
}

void LedgerEntriesOfMonths(const YearData& y, int first_month, int last_month,
                           std::vector<LedgerEntry>* list) {
  const int year = std::stoi(y.year);
  const size_t n = y.entries.size();
  // The entries by day (a counting sort, as a year has few days and many
  // entries), then each day by code, amount and note: an order of the
  // entries alone, whatever order the year file holds them in.
  std::vector<uint16_t> slot(n);
  std::array<uint32_t, kDaySlots + 1> start{};
  for (size_t i = 0; i < n; ++i) {
    const std::optional<Date> read = EntryDate(y.entries[i], year);
    const Date date = read ? *read : EntryDateOrThrow(y, i);  // throws, naming the record
    const bool inside = date.month >= first_month && date.month <= last_month;
    slot[i] = inside ? static_cast<uint16_t>(date.month * 32 + date.day) : 0;
    if (inside) ++start[slot[i] + 1u];
  }
  for (int k = 1; k <= kDaySlots; ++k) start[k] += start[k - 1];
  list->assign(start[kDaySlots], LedgerEntry{});
  std::array<uint32_t, kDaySlots + 1> next = start;
  for (size_t i = n; i-- > 0;) {
    if (slot[i] == 0) continue;
    LedgerEntry& le = (*list)[next[slot[i]]++];
    le.entry = &y.entries[i];
    le.date = {static_cast<uint16_t>(year), static_cast<uint8_t>(slot[i] / 32), static_cast<uint8_t>(slot[i] % 32)};
  }
  for (int k = 0; k < kDaySlots; ++k)
    if (start[k + 1] - start[k] > 1)
      SortDay(list->data() + start[k], list->data() + start[k + 1]);
  // Identical entries stand side by side and are told apart by their
  // occurrence: which of them is "-2" does not matter, they are written alike.
  SetIds(list);
  for (size_t k = 0; k < list->size(); ++k) {
    LedgerEntry& le = (*list)[k];
    const LedgerEntry* before = k > 0 ? &(*list)[k - 1] : nullptr;
    le.occurrence = before && before->id == le.id && std::memcmp(before->entry, le.entry, sizeof(EntryRecord)) == 0
                        ? before->occurrence + 1
                        : 1;
  }
}

void AppendEntryCode(std::string* out, uint64_t id, uint32_t occurrence) {
  char text[23];
  out->append(text, static_cast<size_t>(PutEntryCode(text, id, occurrence) - text));
}

char* PutEntryCode(char* p, uint64_t id, uint32_t occurrence) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int k = 11; k >= 0; --k, id >>= 4) p[k] = kHex[id & 15];
  p += 12;
  if (occurrence > 1) {
    *p++ = '-';
    p = std::to_chars(p, p + 10, occurrence).ptr;
  }
  return p;
}

std::string EntryCode(const LedgerEntry& le) {
  std::string code;
  AppendEntryCode(&code, le.id, le.occurrence);
  return code;
}

std::map<std::string, std::string> AccountNames(const std::vector<CategoryRecord>& categories,
                                                const std::vector<std::string>& entry_codes,
                                                AccountStyle style) {
  const bool beancount = style == AccountStyle::kBeancount;
  std::map<std::string, std::string> names;
  std::vector<std::string> order;
  auto add = [&](const std::string& key, std::string_view name) {
    if (names.count(key)) return;
    const std::string safe = SafeAccountPart(name, style);
    names[key] = safe.empty() ? (beancount ? "Code-" : "code ") + CodeLabel(key, style) : safe;
    order.push_back(key);
  };
  for (const CategoryRecord& c : categories) add(CodeOf(c.code), Trim(FieldText(c.name)));
  for (const std::string& code : entry_codes) add(code, "");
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

std::map<std::string, std::string> AccountNames(const YearData& y, AccountStyle style) {
  std::vector<bool> seen(65536);
  std::vector<std::string> codes;
  for (const EntryRecord& e : y.entries)
    if (!seen[static_cast<size_t>(CodeKey(e.category))]) {
      seen[static_cast<size_t>(CodeKey(e.category))] = true;
      codes.push_back(CodeOf(e.category));
    }
  return AccountNames(y.categories, codes, style);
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

void AppendDecimal(std::string* out, Money value, AmountSign sign) {
  char text[kMostDecimalBytes];
  out->append(text, static_cast<size_t>(PutDecimal(text, value, sign) - text));
}

char* PutDecimal(char* p, Money value, AmountSign sign) {
  // The sign DecimalText writes, or NegatedText's: a zero has none.
  if (value != 0 && sign != AmountSign::kNone && (value < 0) != (sign == AmountSign::kNegated)) *p++ = '-';
  const uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const auto fraction = static_cast<unsigned>(v % 10000);
  p = std::to_chars(p, p + 16, v / 10000).ptr;
  p[0] = '.';
  p[1] = static_cast<char>('0' + fraction / 1000);
  p[2] = static_cast<char>('0' + fraction / 100 % 10);
  p[3] = static_cast<char>('0' + fraction / 10 % 10);
  p[4] = static_cast<char>('0' + fraction % 10);
  // Two decimals unless more are needed: the digits left out are zeros.
  return p + (fraction % 100 == 0 ? 3 : fraction % 10 == 0 ? 4 : 5);
}

bool CheckCommodityName(const std::string& name, std::string* why) {
  auto capital = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
  auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  bool good = name.size() >= 2 && name.size() <= 24 && capital(name.front()) &&
              (capital(name.back()) || digit(name.back()));
  for (const char ch : name)
    good = good && (capital(ch) || digit(ch) || ch == '\'' || ch == '.' || ch == '_' || ch == '-');
  if (!good)
    *why = "\"" + name +
           "\" is no commodity: 2 to 24 capitals, digits and ' . _ -, a capital first and a capital "
           "or digit last (such as EUR)";
  return good;
}

std::string SpanFilesText(int first_year, int first_month, int last_year, int last_month) {
  const std::string first = std::to_string(first_year), last = std::to_string(last_year);
  if (first_year == last_year && first_month == 1 && last_month == 12) return first + "BKL.DAT";
  return MonthName(first_year, first_month) + " to " + MonthName(last_year, last_month) + " (" + first + "BKL.DAT" +
         (first_year == last_year ? "" : " to " + last + "BKL.DAT") + ")";
}

DeclarationsInProgress StartDeclarations(AccountStyle style, int years) {
  DeclarationsInProgress d;
  d.style = style;
  d.category_at = MakeCodeTable<int>();
  d.seen = MakeCodeTable<uint8_t>();
  // A filter of eight to sixteen bits for each entry the years can hold
  // (of 30 full years, about one id in forty passes it by chance, and
  // costs a look-up); one year needs none, its codes being told apart by
  // their occurrence.
  if (years > 1) {
    size_t words = 1024;
    while (words * 64 < static_cast<size_t>(years) * 32768 * 8) words *= 2;
    d.filter.assign(words, 0);
  }
  return d;
}

void AddYearToDeclarations(DeclarationsInProgress* d, const YearData& y,
                           const std::vector<LedgerEntry>& entries) {
  // Each code once, in the order of first appearance; a later year's name
  // (its first category of the code) replaces an earlier year's.
  for (const CategoryRecord& c : y.categories) {
    const size_t key = static_cast<size_t>(CodeKey(c.code));
    if (d->seen.of[key] & kCategoryThisYear) continue;
    d->seen.of[key] |= kCategoryThisYear;
    if (d->category_at.of[key] == 0) {
      d->category_at.of[key] = static_cast<int>(d->categories.size()) + 1;
      d->categories.push_back(c);
    } else {
      d->categories[static_cast<size_t>(d->category_at.of[key] - 1)] = c;
    }
  }
  for (const CategoryRecord& c : y.categories) d->seen.of[static_cast<size_t>(CodeKey(c.code))] &= ~kCategoryThisYear;
  for (const EntryRecord& e : y.entries) {
    uint8_t& seen = d->seen.of[static_cast<size_t>(CodeKey(e.category))];
    if (!(seen & kEntryCode)) d->entry_codes.push_back(CodeOf(e.category));
    seen |= kEntryCode;
  }
  for (const LedgerEntry& le : entries) {
    const Money amount = GetAmount(*le.entry);
    uint8_t& seen = d->seen.of[static_cast<size_t>(CodeKey(le.entry->category))];
    if (!(seen & kUsed)) d->used_order.push_back(CodeOf(le.entry->category));
    seen |= kUsed | (amount < 0 ? kUsedOut : kUsedIn);
    d->decimals = std::max(d->decimals, DecimalsNeeded(amount));
  }
  // An id a year gives that an earlier one may have given: the entries of
  // the year are all asked before any is added, so that identical entries
  // of one year are not taken for such.
  if (d->filter.empty()) return;
  for (const LedgerEntry& le : entries)
    if (FilterMayHave(d->filter, le.id)) d->shared_ids.push_back(le.id);
  for (const LedgerEntry& le : entries) FilterAdd(&d->filter, le.id);
}

LedgerDeclarations FinishDeclarations(DeclarationsInProgress* d) {
  LedgerDeclarations out;
  out.names = AccountNames(d->categories, d->entry_codes, d->style);
  out.decimals = d->decimals;
  // The accounts in use, in category order, then in order of first use.
  std::vector<std::string> order;
  for (const CategoryRecord& c : d->categories) order.push_back(CodeOf(c.code));
  order.insert(order.end(), d->used_order.begin(), d->used_order.end());
  std::vector<bool> declared_out(65536), declared_in(65536);
  for (const std::string& code : order) {
    const size_t key = static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]);
    if ((d->seen.of[key] & kUsedOut) && !declared_out[key]) {
      declared_out[key] = true;
      out.out_codes.push_back(code);
    }
    if ((d->seen.of[key] & kUsedIn) && !declared_in[key]) {
      declared_in[key] = true;
      out.in_codes.push_back(code);
    }
  }
  std::sort(d->shared_ids.begin(), d->shared_ids.end());
  d->shared_ids.erase(std::unique(d->shared_ids.begin(), d->shared_ids.end()), d->shared_ids.end());
  out.shared_ids = std::move(d->shared_ids);
  return out;
}

CodesWritten StartCodesWritten(const std::vector<uint64_t>& shared_ids) {
  CodesWritten w;
  w.shared_ids = &shared_ids;
  w.before.assign(shared_ids.size(), 0);
  if (shared_ids.empty()) return w;
  size_t words = 16;
  while (words * 64 < shared_ids.size() * 16) words *= 2;
  w.filter.assign(words, 0);
  for (const uint64_t id : shared_ids) FilterAdd(&w.filter, id);
  return w;
}

namespace {

// The place of an id among the shared ones, or none.
const uint64_t* FindShared(const CodesWritten& w, uint64_t id) {
  if (w.filter.empty() || !FilterMayHave(w.filter, id)) return nullptr;
  const std::vector<uint64_t>& ids = *w.shared_ids;
  const auto it = std::lower_bound(ids.begin(), ids.end(), id);
  return it != ids.end() && *it == id ? &*it : nullptr;
}

}  // namespace

uint32_t DocumentOccurrence(const CodesWritten& w, const LedgerEntry& le) {
  const uint64_t* at = FindShared(w, le.id);
  return at ? w.before[static_cast<size_t>(at - w.shared_ids->data())] + le.occurrence : le.occurrence;
}

void CountYearWritten(CodesWritten* w, const std::vector<LedgerEntry>& year_entries) {
  if (w->filter.empty()) return;
  for (const LedgerEntry& le : year_entries)
    if (const uint64_t* at = FindShared(*w, le.id))
      ++w->before[static_cast<size_t>(at - w->shared_ids->data())];
}
