// The calculator. Products and quotients are worked out in 128 bits, so no
// intermediate can wrap; a result outside the money range is shown as an
// overflow mark, never as a wrong number. A second number of 0 starts the
// calculation over, so there is never a division by zero.
#include "utilities/calculator.h"

#include <string>

#include "platform/keys.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"

namespace {

using Wide = __int128;

constexpr int kFieldWidth = 8;
constexpr char kOperators[] = {'-', '+', '*', '/'};
constexpr int kOperatorCount = 4;
constexpr const char* kOverflowMark = "**OVERFLOW**";  // as wide as the picture
constexpr int kPictureWidth = 12;
constexpr size_t kRoomBeforeFrame = 13;  // columns C + 2 to C + 14; the frame is at C + 15

/// n / d rounded to the nearest whole number, halves to the even one;
/// empty when d is 0 or the result does not fit the money type.
std::optional<Money> QuotientInMoneyRange(Wide n, Wide d) {
  if (d == 0) return std::nullopt;
  const Wide q = RoundedQuotient(n, d);
  if (q > INT64_MAX || q < INT64_MIN) return std::nullopt;
  return static_cast<Money>(q);
}

/// A value in "#,###,###.##", in at most the 13 cells between the number's
/// column and the box's right frame. A value too wide for the picture shows
/// "%" and all its digits, without the commas so that more of them fit; one
/// too wide even so shows the overflow mark (it is still worked with).
std::string Picture(Money value) {
  const std::string picture = FormatPicture(value, kPictureWidth, true);
  if (picture.size() <= static_cast<size_t>(kPictureWidth)) return picture;
  const std::string digits = FormatPicture(value, 0, false);  // no room at all: "%" and the digits
  return digits.size() <= kRoomBeforeFrame ? digits : kOverflowMark;
}

struct Box {
  Program& p;
  int row;
  int column;

  void Paint() {
    DrawBox(p, row - 1, column - 2, row + 3, column + 15,
            {FrameKind::kDouble, Color(p, kPositive), Color(p, kBarBg), Shadow::kDrawn});
    PrintAt(p.screen, row - 1, column + 1, "  Adderbox  ");
  }

  /// A number typed in the numeric field at (r, c); an empty field is 0.
  Money ReadNumber(int r, int c) {
    std::string text;
    int last_key = 0;
    EditField(p, kFieldNumeric, text, r, c, kFieldWidth, last_key);
    return NumericText(text);
  }

  void ShowOperator(int op) { PrintAt(p.screen, row + 1, column, std::string(1, kOperators[op])); }

  /// Shows the first number and lets Down step the operator until Enter.
  int ChooseOperator(Money first, int op) {
    for (;;) {
      PrintAt(p.screen, row, column + 2, Picture(first));
      PrintAt(p.screen, row + 3, column + 1, " (DN Arrow) ");
      KeyCode key;
      do {
        ShowOperator(op);
        key = GetKey(p);
      } while (key != kKeyDown && key != kKeyEnter);
      if (key == kKeyEnter) return op;
      op = (op + 1) % kOperatorCount;
    }
  }

  void ShowResult(int op, Money second, const std::optional<Money>& result) {
    ShowOperator(op);
    PrintAt(p.screen, row + 1, column + 2, Picture(second));
    SetColor(p.screen, Color(p, kNegative), Color(p, kBarBg));
    PrintAt(p.screen, row + 2, column, "= " + (result ? Picture(*result) : std::string(kOverflowMark)));
    SetColor(p.screen, Color(p, kPositive), Color(p, kBarBg));
  }
};

}  // namespace

std::optional<Money> Calculate(char op, Money first, Money second) {
  Money sum;
  switch (op) {
    case '+':
      if (__builtin_add_overflow(first, second, &sum)) return std::nullopt;
      return sum;
    case '-':
      if (__builtin_sub_overflow(first, second, &sum)) return std::nullopt;
      return sum;
    case '*':
      return QuotientInMoneyRange(static_cast<Wide>(first) * second, kMoneyUnit);
    case '/':
      return QuotientInMoneyRange(static_cast<Wide>(first) * kMoneyUnit, second);
    default:
      return std::nullopt;
  }
}

void Calculator(Program& p, int row, int column) {
  Box box{p, row, column};
  for (;;) {  // open fresh
    box.Paint();
    int op = 0;
    Money first = box.ReadNumber(row, column + 3);
    if (first == 0) return;
    for (;;) {
      op = box.ChooseOperator(first, op);
      const Money second = box.ReadNumber(row + 1, column + 3);
      if (second == 0) break;  // abandoned: start over with a fresh box
      const std::optional<Money> result = Calculate(kOperators[op], first, second);
      box.ShowResult(op, second, result);
      PrintAt(p.screen, row + 3, column, " Again? (y/N) ");
      if (UpperKey(GetKey(p)) != 'Y') return;
      // An overflow leaves nothing to go on with, so it starts over instead.
      if (!result) break;
      box.Paint();
      first = *result;
    }
  }
}
