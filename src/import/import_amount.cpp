// Amount cells: the sign, currency and grouping around the digits are taken
// off from both ends, then the digits are read with the one decimal mark and
// handed to the exact decimal parser of money.
#include "import/import_amount.h"

#include <cstdint>
#include <limits>

#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

bool Starts(std::string_view s, size_t i, std::string_view token) {
  return s.size() >= i + token.size() && s.substr(i, token.size()) == token;
}

bool Ends(std::string_view s, size_t end, std::string_view token) {
  return end >= token.size() && s.substr(end - token.size(), token.size()) == token;
}

constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92";  // U+2212
// Blanks: the blank itself, the no-break space and the narrow one.
constexpr std::string_view kBlanks[] = {" ", "\xC2\xA0", "\xE2\x80\xAF"};
// Currency signs: dollar, cent, pound, currency, yen, florin, and the block
// U+20A0 to U+20C0 (euro, peseta, rupee and the rest).
constexpr std::string_view kCurrencySigns[] = {"$",        "\xC2\xA2", "\xC2\xA3",
                                               "\xC2\xA4", "\xC2\xA5", "\xC6\x92"};

size_t CurrencySignAt(std::string_view s, size_t i) {
  for (std::string_view sign : kCurrencySigns)
    if (Starts(s, i, sign)) return sign.size();
  if (s.size() >= i + 3 && static_cast<unsigned char>(s[i]) == 0xE2) {
    const auto b1 = static_cast<unsigned char>(s[i + 1]), b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 == 0x82 && b2 >= 0xA0 && b2 <= 0xBF) || (b1 == 0x83 && b2 == 0x80)) return 3;
  }
  return 0;
}

size_t CurrencySignBefore(std::string_view s, size_t end) {
  for (size_t len : {size_t{1}, size_t{2}, size_t{3}})
    if (end >= len && CurrencySignAt(s, end - len) == len) return len;
  return 0;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

// A three-letter code (EUR, USD) standing alone at i, or ending at end.
bool CodeAt(std::string_view s, size_t i) {
  return s.size() >= i + 3 && IsUpper(s[i]) && IsUpper(s[i + 1]) && IsUpper(s[i + 2]) &&
         (s.size() == i + 3 || !IsLetter(s[i + 3]));
}
bool CodeBefore(std::string_view s, size_t end) {
  return end >= 3 && CodeAt(s.substr(0, end), end - 3) && (end == 3 || !IsLetter(s[end - 4]));
}

size_t BlankAt(std::string_view s, size_t i) {
  for (std::string_view b : kBlanks)
    if (Starts(s, i, b)) return b.size();
  return 0;
}
size_t BlankBefore(std::string_view s, size_t end) {
  for (std::string_view b : kBlanks)
    if (Ends(s, end, b)) return b.size();
  return 0;
}

size_t SignAt(std::string_view s, size_t i, bool* negative) {
  if (Starts(s, i, "-") || Starts(s, i, "+")) {
    *negative = s[i] == '-';
    return 1;
  }
  if (Starts(s, i, kUnicodeMinus)) {
    *negative = true;
    return kUnicodeMinus.size();
  }
  return 0;
}
size_t SignBefore(std::string_view s, size_t end, bool* negative) {
  if (Ends(s, end, "-") || Ends(s, end, "+")) {
    *negative = s[end - 1] == '-';
    return 1;
  }
  if (Ends(s, end, kUnicodeMinus)) {
    *negative = true;
    return kUnicodeMinus.size();
  }
  return 0;
}

// What stands around the digits: one sign (or the parentheses), one currency.
struct Frame {
  bool negative = false;
  int signs = 0;
  int currencies = 0;
  bool open = false, close = false;
};

// Takes the sign, currency and parentheses off the front; false when one
// of them comes twice.
size_t TakeFront(std::string_view s, Frame& f) {
  size_t i = 0;
  for (;;) {
    bool negative = false;
    if (i < s.size() && IsDigit(s[i])) return i;
    if (size_t n = BlankAt(s, i)) {
      i += n;
    } else if (Starts(s, i, "(")) {
      if (f.open || f.signs > 0) return std::string_view::npos;
      f.open = true;
      ++i;
    } else if (size_t n = SignAt(s, i, &negative)) {
      if (f.signs > 0 || f.open) return std::string_view::npos;
      ++f.signs;
      f.negative = negative;
      i += n;
    } else if (size_t n = CurrencySignAt(s, i); n > 0 || CodeAt(s, i)) {
      if (f.currencies++ > 0) return std::string_view::npos;
      i += n > 0 ? n : 3;
    } else {
      return i;
    }
  }
}

// The same at the back; returns the end of the digits.
size_t TakeBack(std::string_view s, size_t begin, Frame& f) {
  size_t end = s.size();
  while (end > begin && !IsDigit(s[end - 1])) {
    bool negative = false;
    if (size_t n = BlankBefore(s, end)) {
      end -= n;
    } else if (Ends(s, end, ")")) {
      if (f.close || !f.open) return std::string_view::npos;
      f.close = true;
      --end;
    } else if (size_t n = SignBefore(s, end, &negative)) {
      if (f.signs > 0 || f.open) return std::string_view::npos;
      ++f.signs;
      f.negative = negative;
      end -= n;
    } else if (size_t n = CurrencySignBefore(s, end); n > 0 || CodeBefore(s, end)) {
      if (f.currencies++ > 0) return std::string_view::npos;
      end -= n > 0 ? n : 3;
    } else {
      break;
    }
  }
  return end;
}

// Whether the digits read with one decimal mark, and when out is given the
// number as "DIGITS.DIGITS". Group marks (the other mark, a blank, an
// apostrophe) may stand only between groups of three before the mark, and
// one cell uses one kind of them.
bool ReadNumber(std::string_view body, char mark, std::string* out) {
  const char other = mark == '.' ? ',' : '.';
  std::string_view group;  // the kind of group mark, once one is seen
  size_t i = 0, digits = 0;
  auto run = [&]() {
    const size_t from = i;
    while (i < body.size() && IsDigit(body[i])) ++i;
    digits += i - from;
    if (out) out->append(body.substr(from, i - from));
    return i - from;
  };
  if (out) out->clear();
  const size_t first = run();
  bool grouped = false;
  while (i < body.size() && body[i] != mark) {
    const size_t n = body[i] == other || body[i] == '\'' ? 1 : BlankAt(body, i);
    if (n == 0 || (!group.empty() && body.substr(i, n) != group)) return false;
    if (!grouped && (first == 0 || first > 3)) return false;
    group = body.substr(i, n);
    grouped = true;
    i += n;
    if (run() != 3) return false;
  }
  size_t fraction = 0;
  if (i < body.size()) {  // the decimal mark
    ++i;
    if (out) out->push_back('.');
    fraction = run();
    if (i < body.size() || fraction == 0) return false;
  }
  return digits > 0;
}

// The front and back of a cell taken off: the digits between, and the sign.
bool Body(std::string_view cell, std::string_view* body, bool* negative) {
  // A cell of digits alone, or of digits after a plain sign, ends on a
  // digit: nothing is taken off but that sign.
  const size_t sign = !cell.empty() && (cell[0] == '-' || cell[0] == '+') ? 1 : 0;
  if (cell.size() > sign && IsDigit(cell[sign]) && IsDigit(cell.back())) {
    *body = cell.substr(sign);
    *negative = sign == 1 && cell[0] == '-';
    return true;
  }
  Frame f;
  const size_t begin = TakeFront(cell, f);
  if (begin == std::string_view::npos) return false;
  const size_t end = TakeBack(cell, begin, f);
  if (end == std::string_view::npos || f.open != f.close || begin >= end) return false;
  *body = cell.substr(begin, end - begin);
  *negative = f.negative || f.open;
  return true;
}

// The most cells of a statement: an optional plain sign, digits, and
// optionally one . or , and digits after it. Whole and fraction are the
// digits either side (fraction empty without the mark); false for any
// other cell.
bool PlainCell(std::string_view cell, bool* negative, std::string_view* whole, char* mark,
               std::string_view* fraction) {
  size_t i = !cell.empty() && (cell[0] == '-' || cell[0] == '+') ? 1 : 0;
  *negative = i == 1 && cell[0] == '-';
  const size_t first = i;
  while (i < cell.size() && IsDigit(cell[i])) ++i;
  *whole = cell.substr(first, i - first);
  *mark = 0;
  *fraction = {};
  if (whole->empty()) return false;
  if (i == cell.size()) return true;
  if (cell[i] != '.' && cell[i] != ',') return false;
  *mark = cell[i];
  const size_t after = ++i;
  while (i < cell.size() && IsDigit(cell[i])) ++i;
  *fraction = cell.substr(after, i - after);
  return i == cell.size() && !fraction->empty();
}

bool ReadsWith(std::string_view cell, char mark) {
  // A plain cell reads with its own mark, and with the other one only as a
  // group of three after one to three digits.
  bool negative;
  std::string_view whole, fraction;
  char own;
  if (PlainCell(cell, &negative, &whole, &own, &fraction))
    return own == 0 || own == mark || (whole.size() <= 3 && fraction.size() == 3);
  std::string_view body;
  return Body(cell, &body, &negative) && ReadNumber(body, mark, nullptr);
}

// A plain cell with its decimal mark, of at most 14 digits before it and 4
// after, read straight in one run over it (the cells PlainCell takes):
// exact, and far inside the money range.
bool ReadPlainAmount(std::string_view cell, char mark, Money* value) {
  const char* p = cell.data();
  const char* const end = p + cell.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  const auto digit = [&]() { return p != end && static_cast<unsigned char>(*p - '0') < 10; };
  const char* const whole = p;
  int64_t v = 0;
  for (; digit(); ++p) {
    if (p - whole == 14) return false;  // more digits than read straight
    v = v * 10 + (*p - '0');
  }
  if (p == whole) return false;
  int places = 0;
  if (p != end) {
    if (*p != mark) return false;  // the other mark, or no number
    for (++p; digit(); ++p) {
      if (++places > 4) return false;  // rounded by the general reading
      v = v * 10 + (*p - '0');
    }
    if (p != end || places == 0) return false;
  }
  for (; places < 4; ++places) v *= 10;
  *value = negative ? -v : v;
  return true;
}

}  // namespace

AmountRead ReadAmountWith(std::string_view cell, char mark, Money* value) {
  if (ReadPlainAmount(cell, mark, value)) return AmountRead::kOk;
  std::string_view body;
  bool negative = false;
  std::string number;
  if (!Body(cell, &body, &negative) || !ReadNumber(body, mark, &number)) return AmountRead::kNoReading;
  if (number.front() == '.') number.insert(0, "0");
  // The magnitude is read and the sign put on after: the rounding is the
  // same either side. The most negative value has no positive counterpart
  // (a money-out column could not take its sign off, and no screen total
  // could negate it), so a magnitude beyond the largest is out of range
  // either side.
  const std::optional<Money> parsed = ParseMoney(number);
  if (!parsed) return AmountRead::kOutOfRange;
  *value = negative ? -*parsed : *parsed;
  return AmountRead::kOk;
}

bool CellReadsWith(std::string_view cell, char mark) { return ReadsWith(cell, mark); }

bool MayReadOnlyWith(std::string_view cell, char mark) {
  if (cell.find(mark) != std::string_view::npos) return true;
  const size_t other = cell.find(mark == '.' ? ',' : '.');
  return other != std::string_view::npos && cell.find(cell[other], other + 1) != std::string_view::npos;
}

char MarkOfCell(std::string_view cell) {
  // Without either mark the cell reads alike with both.
  if (cell.find_first_of(".,") == std::string_view::npos) return 0;
  const bool dot = ReadsWith(cell, '.');
  const bool comma = ReadsWith(cell, ',');
  return dot == comma ? 0 : dot ? '.' : ',';
}

void NoteMarkEvidence(MarkEvidence& evidence, char mark, std::string_view cell, int line, int column) {
  MarkEvidence::Cell* slot = mark == '.' ? &evidence.dot : mark == ',' ? &evidence.comma : nullptr;
  if (!slot || slot->seen) return;
  *slot = {true, line, column, std::string(cell)};
}

namespace {

std::string Where(const MarkEvidence::Cell& c) {
  return "line " + std::to_string(c.line) + " column " + std::to_string(c.column) + " \"" +
         EscapeControls(c.text) + "\"";
}

}  // namespace

char DecideMark(const MarkEvidence& evidence, const std::string& file, std::string* why) {
  if (evidence.dot.seen && evidence.comma.seen)
    throw DataError(file + ": the amounts disagree on the decimal mark: " + Where(evidence.dot) +
                   " reads only with \".\", " + Where(evidence.comma) +
                   " only with \",\"; add a decimal line to the rules");
  if (evidence.comma.seen) {
    *why = "as " + Where(evidence.comma) + " shows";
    return ',';
  }
  if (evidence.dot.seen) {
    *why = "as " + Where(evidence.dot) + " shows";
    return '.';
  }
  *why = "by default, as no amount tells";
  return '.';
}
