/*
 * Tables of exact inputs and outputs pin down how amounts are read, rounded and printed. An amount
 * is a 64-bit integer counting ten-thousandths, so 125000 stands for 12.5. Two rounding rules
 * appear and must not be mixed: parsed text, whole numbers and quotients send halves to the even
 * neighbour, while the two-decimal pictures turn 0.005 into 0.01. Padding is part of each expected
 * string, because the column widths are part of the result.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/money.h"

// Blanks are dropped, and reading stops at the first character that cannot continue the number, so
// "1-2.3." gives 1. Digits past the fourth decimal are rounded: 1.23455 is 12345.5 units and
// 1.23465 is 12346.5, and both go to the even 12346. A number outside the 64-bit range gives
// nullopt, but text without a number gives 0.
TEST(Money, NumericTextTakesTheLongestLeadingNumber) {
  struct Case { const char* text; std::optional<Money> value; };
  const Case cases[] = {
      {"12.5", 125000},         {" 1 2 . 5 ", 125000},   {"-12", -120000},
      {"", 0},                  {"abc", 0},              {"12abc", 120000},
      {"1-2.3.", 10000},        {".5", 5000},            {"-.25", -2500},
      {"1.23456", 12346},       {"1.23455", 12346},      {"1.23465", 12346},
      {"1.234651", 12347},      {"-1.23455", -12346},    {"0.00005", 0},
      {"+7", 70000},            {"922337203685477.5807", INT64_MAX},
      {"922337203685477.5808", std::nullopt},           {"99999999999999999999999", std::nullopt},
      {"-922337203685477.5808", INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMoney(c.text), c.value) << '"' << c.text << '"';
  // Out of range becomes 0 here, so unlike with ParseMoney the result cannot be told from a real
  // zero.
  EXPECT_EQ(NumericText("99999999999999999999999"), 0);
}

TEST(Money, WholeNumbersRoundHalvesToEven) {
  struct Case { Money value; int64_t whole; };
  for (Case c : {Case{15000, 2}, Case{25000, 2}, Case{25001, 3}, Case{-15000, -2}, Case{12340000, 1234},
                 Case{4999, 0}, Case{0, 0}})
    EXPECT_EQ(RoundToWhole(c.value), c.whole) << c.value;
}

// The usual width is 14 characters; a value that needs more gets a % and lengthens the text
// instead of losing digits. Rounding comes before the check: 999999999949 is 99,999,999.9949 and
// fits, while one unit more rounds to 100,000,000.00 and is marked.
TEST(Money, PicturesRoundToCentsAndMarkWhatDoesNotFit) {
  struct Case { Money value; const char* text; };
  const Case cases[] = {
      {0, "          0.00"},
      {12345000, "      1,234.50"},
      {50000, "          5.00"},
      {999999999949, " 99,999,999.99"},
      {999999999999, " %100,000,000.00"},
      {999999999950, " %100,000,000.00"},
      {1000000000000, " %100,000,000.00"},
      {50, "          0.01"},
      {49, "          0.00"},
      {-12345000, "     -1,234.50"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAmount(c.value), c.text) << c.value;
  EXPECT_EQ(FormatPicture(123456789, 12, true), "   12,345.68");
  EXPECT_EQ(FormatPicture(INT64_MIN, 13, true), "%-922,337,203,685,477.58");
}

TEST(Money, NumbersPrintWithSignPositionAndTrailingBlank) {
  EXPECT_EQ(FormatNumber(123), " 123 ");
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(-5), "-5 ");
  EXPECT_EQ(MoneyText(-123400), "-12.3400");
  EXPECT_EQ(MoneyText(5), "0.0005");
}

TEST(Money, SumsBeyondSixtyFourBitsPrintExactlyAsTextAndAsTheOverflowMarkInAPicture) {
  // The cast comes before the multiplication because the product does not fit in 64 bits; the
  // subtraction from INT64_MIN below widens first for the same reason.
  const WideMoney beyond = static_cast<WideMoney>(INT64_MAX) * 3;
  EXPECT_EQ(WideMoneyText(beyond), "2767011611056432.7421");
  EXPECT_EQ(WideMoneyText(-beyond), "-2767011611056432.7421");
  EXPECT_EQ(WideMoneyText(INT64_MIN), MoneyText(INT64_MIN));
  EXPECT_EQ(WideAmount(beyond), kAmountOverflowMark);
  EXPECT_EQ(WideAmount(static_cast<WideMoney>(INT64_MIN) - 1), kAmountOverflowMark);
  EXPECT_EQ(WideAmount(INT64_MAX), FormatAmount(INT64_MAX));
  EXPECT_EQ(WideAmount(-12345), "         -1.23");
}

TEST(MacroLine, AmountsAreShownAsPlainSignedDecimals) {
  struct Case {
    Money amount;
    const char* text;
  };
  for (Case c : {Case{-4500000, "-450"}, Case{125000, " 12.5"}, Case{0, " 0"}, Case{1, " 0.0001"},
                 Case{-123456789012345, "-12345678901.2345"},
                 Case{std::numeric_limits<Money>::min(), "-922337203685477.5808"}})
    EXPECT_EQ(PlainAmountText(c.amount), c.text) << c.amount;
}

TEST(Money, QuotientsRoundToTheNearestWholeNumberWithHalvesToEven) {
  struct Case { __int128 n, d; int64_t q; };
  const Case cases[] = {
      {7, 2, 4},    {5, 2, 2},    {-5, 2, -2},  {-7, 2, -4}, {5, -2, -2}, {-5, -2, 2},
      {7, -2, -4},  {10, 3, 3},   {11, 3, 4},   {-11, 3, -4}, {0, 5, 0},  {1, 3, 0},
      {25 * 34, 75, 11},  // a bar: 25 % of 34 characters where 75 % is the full bar
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int64_t>(RoundedQuotient(c.n, c.d)), c.q)
        << static_cast<int64_t>(c.n) << " / " << static_cast<int64_t>(c.d);
  // A product of two amounts stays exact.
  const __int128 big = static_cast<__int128>(INT64_MAX) * INT64_MAX;
  // The product is close to 2 to the power 126, which a signed 128-bit integer still holds
  // exactly.
  EXPECT_TRUE(RoundedQuotient(big, INT64_MAX) == INT64_MAX);
}

TEST(Money, AmountsAppendAsTheirPicture) {
  for (Money v : {Money{0}, Money{49}, Money{12345000}, Money{-12345000}, Money{999999999999},
                  INT64_MAX, INT64_MIN}) {
    std::string line = "x$";
    AppendAmount(line, v);
    EXPECT_EQ(line, "x$" + FormatAmount(v)) << v;
  }
  EXPECT_EQ(FormatAbsAmount(-12345000), "      1,234.50");
  EXPECT_EQ(FormatAbsAmount(INT64_MIN), " %922,337,203,685,477.58");
  EXPECT_EQ(FormatPicture(750000, 6, false), " 75.00");  // a report percentage
  EXPECT_EQ(FormatPicture(-1234567, 12, false), "     -123.46");
}

// The width stays at 14 cells, so the form changes as the rounded magnitude grows: commas first,
// then a % with the commas left out, then a fixed overflow word. 9999999999.99 with its % fills
// all 14 cells. The sign is not printed.
TEST(Money, ScreenAmountsKeepEveryDigitThatFitsFourteenCells) {
  struct Case { Money value; const char* text; };
  const Case cases[] = {
      {-12345000, "      1,234.50"},
      {999999999949, " 99,999,999.99"},           // the widest with commas
      {999999999950, " %100000000.00"},           // rounds up out of the commas' room
      {1234567890000, " %123456789.00"},
      {-9999999990000, " %999999999.00"},         // the sign is the colour's
      {99999999999949, "%9999999999.99"},         // every cell used
      {99999999999950, "     %OVERFLOW"},         // rounds to eleven digits
      {100000000000000, "     %OVERFLOW"},
      {INT64_MIN, "     %OVERFLOW"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenAbsAmount(c.value), c.text) << c.value;
}
