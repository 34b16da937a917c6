// Money parsing and pictures, in 128-bit arithmetic so nothing wraps.
#include "data/money.h"

#include <limits>

namespace {

using Wide = __int128;

constexpr Wide kMax = std::numeric_limits<Money>::max();
constexpr Wide kMin = std::numeric_limits<Money>::min();

// Digits of a non-negative value with commas every three places.
std::string GroupDigits(std::string digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Digits(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v > 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

}  // namespace

std::optional<Money> ParseMoney(std::string_view text) {
  // Blanks (and the other white space) are ignored wherever they stand.
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  // Accumulate the digits as ten-thousandths; past the fourth decimal only
  // the first digit and whether anything non-zero follows matter (rounding).
  Wide value = 0;
  bool overflow = false;
  int decimals = 0;
  int round_digit = -1;
  bool sticky = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    int d = c - '0';
    if (!point || decimals < 4) {
      // Once past the largest magnitude the value can only grow: out of range.
      if (!overflow) value = value * 10 + d;
      if (value > kMax + 1) overflow = true;
      if (point) ++decimals;
    } else if (round_digit < 0) {
      round_digit = d;
    } else if (d != 0) {
      sticky = true;
    }
  }
  if (overflow) return std::nullopt;
  for (; decimals < 4; ++decimals) value *= 10;
  if (round_digit > 5 || (round_digit == 5 && (sticky || value % 2 == 1))) value += 1;
  if (negative) value = -value;
  if (value > kMax || value < kMin) return std::nullopt;
  return static_cast<Money>(value);
}

Money NumericText(std::string_view text) { return ParseMoney(text).value_or(0); }

int64_t RoundToWhole(Money value) {
  Wide q = value / kMoneyUnit;
  Wide r = value % kMoneyUnit;
  Wide twice = 2 * (r < 0 ? -r : r);
  if (twice > kMoneyUnit || (twice == kMoneyUnit && q % 2 != 0)) q += (value < 0 ? -1 : 1);
  return static_cast<int64_t>(q);
}

std::string FormatNumber(int64_t value) {
  if (value < 0) return "-" + Digits(static_cast<unsigned __int128>(-static_cast<Wide>(value))) + " ";
  return " " + Digits(static_cast<unsigned __int128>(value)) + " ";
}

namespace {

std::string Picture(Wide v, int width, bool commas) {
  bool negative = v < 0;
  if (negative) v = -v;
  Wide cents = (v + 50) / 100;  // two decimals, halves away from zero
  std::string whole = Digits(static_cast<unsigned __int128>(cents / 100));
  if (commas) whole = GroupDigits(whole);
  int frac = static_cast<int>(cents % 100);
  std::string text = whole + "." + static_cast<char>('0' + frac / 10) + static_cast<char>('0' + frac % 10);
  if (negative) text = "-" + text;
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

std::string FormatPicture(Money value, int width, bool commas) { return Picture(value, width, commas); }

std::string FormatAmount(Money value) { return " " + Picture(value, 13, true); }

std::string FormatAbsAmount(Money value) {
  Wide v = value;
  return " " + Picture(v < 0 ? -v : v, 13, true);
}

std::string ScreenAbsAmount(Money value) {
  std::string text = FormatAbsAmount(value);
  return text.size() > 14 ? kAmountOverflowMark : text;
}

std::string MoneyText(Money value) {
  Wide v = value;
  bool negative = v < 0;
  if (negative) v = -v;
  std::string frac = Digits(static_cast<unsigned __int128>(v % kMoneyUnit));
  frac.insert(0, 4 - frac.size(), '0');
  return (negative ? "-" : "") + Digits(static_cast<unsigned __int128>(v / kMoneyUnit)) + "." + frac;
}

std::optional<Money> AddMoney(Money a, Money b) {
  Money r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}
