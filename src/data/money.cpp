// Money parsing and pictures, in 128-bit arithmetic so nothing wraps.
#include "data/money.h"

#include <cstring>
#include <limits>

namespace {

using Wide = __int128;

constexpr Wide kMax = std::numeric_limits<Money>::max();
constexpr Wide kMin = std::numeric_limits<Money>::min();

}  // namespace

std::string Digits(unsigned __int128 v) {
  char text[40];  // 2^128 has 39 digits
  char* const end = text + sizeof text;
  char* p = end;
  // The 128-bit division only for what 64 bits cannot hold.
  while (v > UINT64_MAX) {
    *--p = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  auto small = static_cast<uint64_t>(v);
  do {
    *--p = static_cast<char>('0' + static_cast<int>(small % 10));
    small /= 10;
  } while (small != 0);
  return std::string(p, end);
}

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

AmountWord ReadAmountWord(std::string_view text, Money* amount) {
  size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  size_t digits = 0, decimals = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (text[at] == '.' && !point)
      point = true;
    else if (text[at] >= '0' && text[at] <= '9')
      (point ? decimals : digits) += 1;
    else
      return AmountWord::kNotAnAmount;
  }
  if (digits + decimals == 0 || (point && decimals == 0)) return AmountWord::kNotAnAmount;
  if (decimals > kAmountWordDecimals) return AmountWord::kTooManyDecimals;
  const std::optional<Money> value = ParseMoney(text);
  if (!value) return AmountWord::kOutOfRange;
  *amount = *value;
  return AmountWord::kAmount;
}

__int128 RoundedQuotient(__int128 n, __int128 d) {
  Wide q = n / d;  // toward zero
  const Wide r = n % d;
  const Wide twice = 2 * (r < 0 ? -r : r);
  const Wide half = d < 0 ? -d : d;
  if (twice > half || (twice == half && q % 2 != 0)) q += (n < 0) == (d < 0) ? 1 : -1;
  return q;
}

int64_t RoundToWhole(Money value) { return static_cast<int64_t>(RoundedQuotient(value, kMoneyUnit)); }

std::string FormatNumber(int64_t value) {
  if (value < 0) return "-" + Digits(static_cast<unsigned __int128>(-static_cast<Wide>(value))) + " ";
  return " " + Digits(static_cast<unsigned __int128>(value)) + " ";
}

namespace {

// The one picture routine: the magnitude rounded to two decimals (halves
// away from zero), with commas between thousands when asked, a minus sign
// when negative, right-aligned in width positions (up to the buffer's
// size) or, when wider, "%" and every digit. Written from the end of the
// buffer, its padding before it; the picture is the buffer from the
// returned place on.
char* PictureAtEnd(char (&text)[64], uint64_t magnitude, bool negative, int width, bool commas) {
  // Every magnitude of a Money fits: the largest is 2^63, and so does 2^63 + 50.
  const uint64_t cents = (magnitude + 50) / 100;
  char* const end = text + sizeof text;
  char* start = end;
  *--start = static_cast<char>('0' + cents % 10);
  *--start = static_cast<char>('0' + cents / 10 % 10);
  *--start = '.';
  uint64_t whole = cents / 100;
  int group = 0;  // digits since the last comma
  do {
    if (commas && group == 3) {
      *--start = ',';
      group = 0;
    }
    *--start = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++group;
  } while (whole > 0);
  if (negative) *--start = '-';
  const int n = static_cast<int>(end - start);
  if (n > width) {
    *--start = '%';
  } else if (width <= static_cast<int>(sizeof text)) {
    start = end - width;
    std::memset(start, ' ', static_cast<size_t>(width - n));
  }
  return start;
}

// The picture appended without temporary strings: a report prints many.
void AppendPicture(std::string& out, uint64_t magnitude, bool negative, int width, bool commas) {
  char text[64];
  const char* const start = PictureAtEnd(text, magnitude, negative, width, commas);
  const auto n = static_cast<int>(text + sizeof text - start);
  if (n < width) out.append(static_cast<size_t>(width - n), ' ');  // wider than the buffer
  out.append(start, static_cast<size_t>(n));
}

// The magnitude of a value, exact also for the most negative one.
uint64_t Magnitude(Money value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

constexpr int kAmountWidth = 13;

}  // namespace

std::string FormatPicture(Money value, int width, bool commas) {
  std::string text;
  AppendPicture(text, Magnitude(value), value < 0, width, commas);
  return text;
}

std::string_view PictureInto(char (&buffer)[64], Money value, int width, bool commas) {
  const char* const start = PictureAtEnd(buffer, Magnitude(value), value < 0, width, commas);
  return std::string_view(start, static_cast<size_t>(buffer + sizeof buffer - start));
}

void AppendAmount(std::string& out, Money value) {
  out += ' ';
  AppendPicture(out, Magnitude(value), value < 0, kAmountWidth, true);
}

std::string FormatAmount(Money value) {
  std::string text;
  AppendAmount(text, value);
  return text;
}

std::string FormatAbsAmount(Money value) {
  std::string text = " ";
  AppendPicture(text, Magnitude(value), false, kAmountWidth, true);
  return text;
}

std::string ScreenAbsAmount(Money value) {
  constexpr size_t cells = kScreenAmountCells;
  std::string text = FormatAbsAmount(value);
  if (text.size() <= cells) return text;
  text.clear();
  AppendPicture(text, Magnitude(value), false, 0, false);  // width 0: always "%" and the digits
  if (text.size() > cells) return kAmountOverflowMark;
  text.insert(0, cells - text.size(), ' ');
  return text;
}

std::string MoneyText(Money value) { return WideMoneyText(value); }

std::string PlainAmountText(Money value) {
  std::string text = MoneyText(value);
  text.erase(text.find_last_not_of('0') + 1);  // the point stops it before the units
  if (text.back() == '.') text.pop_back();
  return value < 0 ? text : " " + text;
}

std::optional<Money> AddMoney(Money a, Money b) {
  Money r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::string WideMoneyText(WideMoney value) {
  const bool negative = value < 0;
  const unsigned __int128 v = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
  std::string frac = Digits(v % kMoneyUnit);
  frac.insert(0, 4 - frac.size(), '0');
  return (negative ? "-" : "") + Digits(v / kMoneyUnit) + "." + frac;
}

std::string WideAmount(WideMoney value) {
  if (value > kMax || value < kMin) return kAmountOverflowMark;
  return FormatAmount(static_cast<Money>(value));
}
