// The numeric-text rule on any text: a value in range or none, never a
// wrapped one, and the texts the program writes of a value read back as it.
#include <cstring>

#include "data/money.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Money> value = ParseMoney(text);
  if (NumericText(text) != value.value_or(0)) Finding("NumericText differs from ParseMoney");
  if (!value) return 0;
  const Money v = *value;
  // Four decimals and the macro's plain form are exact: they read back.
  if (ParseMoney(MoneyText(v)) != v) Finding("MoneyText does not read back: " + MoneyText(v));
  if (ParseMoney(PlainAmountText(v)) != v)
    Finding("PlainAmountText does not read back: " + MoneyText(v));
  // The pictures are 14 characters, or "%" and every digit when too wide.
  const std::string amount = FormatAbsAmount(v);
  if (amount.size() != 14 && amount[1] != '%') Finding("a picture of the wrong width: " + amount);
  if (ScreenAbsAmount(v).size() != 14) Finding("a screen amount wider than its 14 cells");
  FormatAmount(v);
  FormatNumber(RoundToWhole(v));
  return 0;
}
