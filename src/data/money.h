// Money and the number pictures. Money is a signed 64-bit count of
// ten-thousandths of the currency unit. Typed and read numbers are parsed
// exactly in decimal; results outside the 64-bit range are reported, never
// wrapped. Every picture the screens and reports print lives here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Money = int64_t;

constexpr Money kMoneyUnit = 10000;

/// The numeric-text rule: blanks anywhere are ignored, the longest leading
/// part that forms a decimal number (sign, digits, point, digits) is taken,
/// a text without one gives 0. The value is rounded to ten-thousandths with
/// exact halves going to the even neighbour. Empty when out of range.
std::optional<Money> ParseMoney(std::string_view text);

/// ParseMoney, with a value outside the range read as 0.
Money NumericText(std::string_view text);

/// What an amount given as a word (a command's argument, a schedule line)
/// is: the whole text must be a sign or none, digits, and a point with at
/// least one decimal after it, at least one digit in all ("12", "-12.50",
/// ".5"; not "5.", "12,50" or "1e3"), so that a slip is never read as
/// another amount. It is then read as ParseMoney reads it.
enum class AmountWord { kAmount, kNotAnAmount, kTooManyDecimals, kOutOfRange };

/// The most decimals an amount word may have: the record holds ten-thousandths.
constexpr int kAmountWordDecimals = 4;

AmountWord ReadAmountWord(std::string_view text, Money* amount);

/// n / d rounded to the nearest whole number, exact halves to the even
/// neighbour; d must not be 0. 128-bit, so a product of two amounts fits.
__int128 RoundedQuotient(__int128 n, __int128 d);

/// The value rounded to a whole number, halves to the even neighbour.
int64_t RoundToWhole(Money value);

/// A whole number as printed: a leading blank (or the minus sign), the
/// digits, a trailing blank: " 123 ", "-5 ".
std::string FormatNumber(int64_t value);

/// A decimal picture: the value rounded to two decimals (halves away from
/// zero), right-aligned in width positions, with commas between thousands
/// when commas is set and a minus sign for negatives. A value too wide is
/// printed as "%" and all its digits.
std::string FormatPicture(Money value, int width, bool commas);
/// The same picture written into buffer, for a width of up to its size.
std::string_view PictureInto(char (&buffer)[64], Money value, int width, bool commas);

/// " ##,###,###.##": a blank and the value in 13 positions (14 characters).
std::string FormatAmount(Money value);

/// FormatAmount's text appended to out (no temporary string: for the many
/// amounts of a report).
void AppendAmount(std::string& out, Money value);

/// The picture " ##,###,###.##" of the absolute value (the sign is shown
/// by colour), exact also for the most negative amount.
std::string FormatAbsAmount(Money value);

/// The cells of an amount on a screen: the list lines, the status lines'
/// totals and the entry boxes.
constexpr int kScreenAmountCells = 14;

/// What a screen shows in the 14 cells of an amount whose digits cannot fit them.
inline constexpr const char* kAmountOverflowMark = "     %OVERFLOW";

/// The absolute value in the 14 cells of a screen amount, never wider, so it
/// never pushes the rest of its line aside: " ##,###,###.##" when that fits;
/// else (100,000,000.00 and more) "%" and every digit with two decimals,
/// without commas, right-aligned (" %123456789.00", "%9999999999.99"); and
/// the overflow mark only when even those do not fit (10,000,000,000.00 and
/// more).
std::string ScreenAbsAmount(Money value);

/// Decimal text of a money value with four decimals ("-12.3400").
std::string MoneyText(Money value);

/// A plain signed decimal: a minus sign or a blank, the whole units and only
/// the decimals needed (" 12.5", "-450", " 0"), as the macro player shows it.
std::string PlainAmountText(Money value);

/// A sum of many amounts, which may leave the 64-bit range of Money.
using WideMoney = __int128;

/// The decimal digits of a whole number ("0" for zero).
std::string Digits(unsigned __int128 v);

/// Decimal text of a sum with four decimals ("-12.3400"), exact at any size.
std::string WideMoneyText(WideMoney value);

/// The sum in the picture " ##,###,###.##" (FormatAmount); one beyond the
/// 64-bit range as the overflow mark.
std::string WideAmount(WideMoney value);

/// Checked arithmetic: empty when the result leaves the 64-bit range.
std::optional<Money> AddMoney(Money a, Money b);
