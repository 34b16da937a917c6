#include <gtest/gtest.h>

#include "support/screen_checks.h"
#include "utilities/calculator.h"

namespace {

// The anchor both callers use: the box covers rows 2-6, columns 61-78.
constexpr int R = 3;
constexpr int C = 63;

struct CalculatorTest : ::testing::Test {
  void SetUp() override { t.StartAsUsual(); }
  /// Types a number and Enter.
  void Number(const std::string& text) {
    t.Type(text);
    t.Keys({kKeyEnter});
  }
  /// Steps the operator with Down n times, then Enter.
  void Operator(int downs) {
    for (int i = 0; i < downs; ++i) t.Keys({kKeyDown});
    t.Keys({kKeyEnter});
  }
  bool Run() { return t.Run([&] { Calculator(t.p, R, C); }); }
  std::string Result() const { return t.TextAt(R + 2, C, 14); }
  /// Text of a recorded screen, empty cells as blanks.
  static std::string Text(const TextScreen& s, int row, int col, int length) {
    std::string text = RowText(s, row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
    for (char& ch : text)
      if (ch == '\0') ch = ' ';
    return text;
  }

  TestProgram t;
};

}  // namespace

TEST_F(CalculatorTest, EnterOrEscOnTheEmptyFirstFieldClosesAtOnce) {
  for (KeyCode key : {kKeyEnter, kKeyEsc}) {
    t.Keys({key});
    ASSERT_TRUE(Run());
    EXPECT_TEXT(t, R - 1, C + 1, "  Adderbox  ");
    EXPECT_CELL(t, R - 1, C - 2, 201, Color(t.p, kPositive), Color(t.p, kBarBg));
    EXPECT_CELL(t, R + 3, C + 15, 188, Color(t.p, kPositive), Color(t.p, kBarBg));
    EXPECT_CELL(t, R + 4, C + 15, 176, 7, 0);  // the shadow
  }
}

TEST_F(CalculatorTest, DownCyclesTheOperatorAndEachOneComputes) {
  struct Case { int downs; const char* op; const char* result; };
  const Case cases[] = {
      {0, "-", "=        10.10"}, {1, "+", "=        14.90"}, {2, "*", "=        30.00"},
      {3, "/", "=         5.21"}, {4, "-", "=        10.10"},
  };
  for (const Case& c : cases) {
    Number("12.5");
    t.Keys({'x'});  // any other key leaves the operator alone
    Operator(c.downs);
    Number("2.4");
    t.Keys({'n'});
    ASSERT_TRUE(Run()) << c.downs;
    EXPECT_TEXT(t, R, C + 2, "       12.50");
    EXPECT_TEXT(t, R + 1, C, std::string(c.op) + "         2.40");
    EXPECT_EQ(Result(), c.result) << c.downs;
    EXPECT_TEXT(t, R + 3, C, " Again? (y/N) ");
    EXPECT_COLORS(t, R + 2, C, 14, Color(t.p, kNegative), Color(t.p, kBarBg));
    EXPECT_COLORS(t, R + 1, C, 14, Color(t.p, kPositive), Color(t.p, kBarBg));
  }
}

TEST_F(CalculatorTest, YesChainsTheExactResultWithTheLastOperator) {
  t.RecordScreens();
  Number("10");
  Operator(3);  // "/"
  Number("3");  // 3.3333 inside
  t.Keys({'y'});
  Operator(3);  // from "/" round to "*"
  Number("3");  // 9.9999 inside
  t.Keys({'Y'});
  Operator(0);  // "*" again
  Number("10000");
  t.Keys({'q'});
  ASSERT_TRUE(Run());
  ASSERT_EQ(t.screens.size(), 25u);
  // Waiting for the operator after the first y: the result carried over, "/" kept.
  const TextScreen& chained = t.screens[10];
  EXPECT_EQ(Text(chained, R, C + 2, 12), "        3.33");
  EXPECT_EQ(Text(chained, R + 1, C, 1), "/");
  EXPECT_EQ(Text(chained, R + 2, C, 14), std::string(14, ' '));  // the box painted anew
  EXPECT_EQ(Text(chained, R + 3, C + 1, 12), " (DN Arrow) ");
  // Waiting for the answer after "* 3".
  EXPECT_EQ(Text(t.screens[16], R + 2, C, 14), "=        10.00");
  EXPECT_EQ(Result(), "=    99,999.00");  // 9.9999 times 10000, not 10.00 times it
}

TEST_F(CalculatorTest, ASecondNumberOfZeroStartsOverWithTheMinusOperator) {
  for (const char* zero : {"", "0", "-", ".", "0.00001"}) {
    Number("10");
    Operator(3);  // "/": the division by zero never happens
    Number(zero);
    Number("5");
    EXPECT_FALSE(Run()) << zero;  // waiting for the operator of a fresh start
    EXPECT_TEXT(t, R + 1, C, "-");
    EXPECT_TEXT(t, R, C + 2, "        5.00");
    EXPECT_EQ(Result(), std::string(14, ' ')) << zero;
  }
}

TEST_F(CalculatorTest, PicturesShowTheSignAndMarkWhatDoesNotFit) {
  struct Case { const char* first; int downs; const char* second; const char* shown; const char* result; };
  const Case cases[] = {
      {"-12.5", 1, "2.5", "      -12.50", "=       -10.00"},
      {"12345677", 1, "1", "%12345677.00", "= %12345678.00"},
      {"-1234567", 0, "0.5", "%-1234567.00", "= %-1234567.50"},
      {"99999999", 1, "99999999", "%99999999.00", "= %199999998.00"},
      {"99999999", 2, "1000", "%99999999.00", "= **OVERFLOW**"},  // in range, too wide even so
      {"1234567", 2, "0.001", "1,234,567.00", "=     1,234.57"},
      {".005", 1, "0.001", "        0.01", "=         0.01"},
  };
  for (const Case& c : cases) {
    Number(c.first);
    Operator(c.downs);
    Number(c.second);
    t.Keys({kKeyEnter});
    ASSERT_TRUE(Run()) << c.first;
    EXPECT_TEXT(t, R, C + 2, c.shown);
    EXPECT_TEXT(t, R + 2, C, c.result);
    for (int row = R; row <= R + 2; ++row)  // whatever the value, the frame stands
      EXPECT_CELL(t, row, C + 15, 186, Color(t.p, kPositive), Color(t.p, kBarBg)) << c.first;
  }
}

TEST_F(CalculatorTest, AResultOutsideTheMoneyRangeShowsAnOverflowMark) {
  Number("99999999");
  Operator(2);
  Number("99999999");
  t.Keys({'n'});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), "= **OVERFLOW**");

  // With nothing to go on with, y starts afresh.
  Number("99999999");
  Operator(2);
  Number("99999999");
  t.Keys({'y'});
  Number("7");
  EXPECT_FALSE(Run());
  EXPECT_TEXT(t, R, C + 2, "        7.00");
  EXPECT_TEXT(t, R + 1, C, "-");
  EXPECT_EQ(Result(), std::string(14, ' '));
}

TEST(Calculate, RoundsProductsAndQuotientsHalfToEvenAndReportsOverflow) {
  struct Case { char op; Money first, second; std::optional<Money> result; };
  const Case cases[] = {
      {'+', 125000, 24000, 149000},
      {'-', 125000, 24000, 101000},
      {'*', 125000, 24000, 300000},
      {'/', 125000, 24000, 52083},     // 5.208333...
      {'/', 100000, 30000, 33333},
      {'*', 33333, 30000, 99999},      // 3.3333 * 3 = 9.9999
      {'*', 10001, 5000, 5000},        // 0.50005: half, to the even 0.5000
      {'*', 10003, 5000, 5002},        // 0.50015: half, to the even 0.5002
      {'*', -10001, 5000, -5000},
      {'*', 10001, 5001, 5002},        // 0.50015001: above the half
      {'/', 20000, 30000, 6667},
      {'/', -20000, 30000, -6667},
      {'/', 20000, -30000, -6667},
      {'/', 1, 20000, 0},              // 0.00005: half, to the even 0
      {'/', 3, 20000, 2},              // 0.00015: half, to the even 0.0002
      {'/', 10000, 0, std::nullopt},
      {'+', INT64_MAX, 1, std::nullopt},
      {'-', INT64_MIN, 1, std::nullopt},
      {'*', 999999990000, 999999990000, std::nullopt},
      {'*', INT64_MAX, 10000, INT64_MAX},
      {'/', INT64_MIN, -1, std::nullopt},
      {'/', INT64_MAX, 10000, INT64_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Calculate(c.op, c.first, c.second), c.result) << c.first << ' ' << c.op << ' ' << c.second;
}
