// JSON text: escaping, money and the indented writer.
#include "export/json_text.h"

#include "platform/cp437.h"

namespace {

// The cast comes before the minus, so even the lowest value, which has no positive counterpart in
// the signed type, gets its magnitude by unsigned wraparound.
unsigned __int128 Magnitude(WideMoney value) {
  return value < 0 ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : utf8) {
    // As a plain char, a byte of 0x80 or more may be negative and would pass for a control
    // character below; unsigned, the bytes of multi-byte UTF-8 go through unchanged.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

WideMoney JsonCents(WideMoney value) {
  const WideMoney half = kMoneyUnit / 200;  // half a cent in ten-thousandths
  // Division cuts toward zero, so a negative sum is rounded as its magnitude and negated after:
  // with 10,000 units to the whole, 12350 gives 124 cents and -12350 gives -124.
  return value < 0 ? -((-value + half) / (kMoneyUnit / 100)) : (value + half) / (kMoneyUnit / 100);
}

std::string JsonAmountText(WideMoney cents) {
  const bool negative = cents < 0;
  std::string digits = Digits(Magnitude(cents));
  // At least three digits leave one before the point: 5 becomes "005", then "0.05".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, ".");
  return negative ? "-" + digits : digits;
}

// The outermost value has no open container, so it gets neither comma nor line break; an empty
// name marks an array item or that outermost value.
void JsonWriter::Item(std::string_view name) {
  if (!first_.empty()) {
    text_ += first_.back() ? "\n" : ",\n";
    first_.back() = false;
    text_.append(2 * first_.size(), ' ');
  }
  if (!name.empty()) text_ += JsonString(name) + ": ";
}

JsonWriter& JsonWriter::BeginObject(std::string_view name) {
  Item(name);
  text_ += "{";
  first_.push_back(true);
  closers_.push_back('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view name) {
  Item(name);
  text_ += "[";
  first_.push_back(true);
  closers_.push_back(']');
  return *this;
}

JsonWriter& JsonWriter::End() {
  // Needs an open container. An empty one closes on the same line, as "{}"; otherwise the pop
  // comes before the indent, which lines the bracket up with its opening line.
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) {
    text_ += "\n";
    text_.append(2 * first_.size(), ' ');
  }
  text_ += closers_.back();
  closers_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view name, std::string_view utf8) {
  Item(name);
  text_ += JsonString(utf8);
  return *this;
}

JsonWriter& JsonWriter::Cp437(std::string_view name, std::string_view cp437) {
  return String(name, Cp437ToUtf8(cp437));
}

JsonWriter& JsonWriter::Number(std::string_view name, WideMoney value) {
  Item(name);
  if (value < 0) text_ += '-';
  text_ += Digits(Magnitude(value));
  return *this;
}

JsonWriter& JsonWriter::RawNumber(std::string_view name, std::string_view text) {
  Item(name);
  text_ += text;
  return *this;
}

JsonWriter& JsonWriter::Bool(std::string_view name, bool value) {
  Item(name);
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null(std::string_view name) {
  Item(name);
  text_ += "null";
  return *this;
}

// Both members come from the same rounded cents, so they cannot disagree; being named, they need
// an open object.
JsonWriter& JsonWriter::AmountMembers(WideMoney value) {
  const WideMoney cents = JsonCents(value);
  String("amount", JsonAmountText(cents));
  return Number("cents", cents);
}

JsonWriter& JsonWriter::Amount(std::string_view name, WideMoney value) {
  BeginObject(name);
  AmountMembers(value);
  return End();
}

std::string JsonWriter::Text() const { return text_ + "\n"; }

// Only the text is dropped: first_ and closers_ stay, so the next item still gets its comma and
// indent.
void JsonWriter::WriteSoFar(std::ostream& out) {
  out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();  // the room stays for what follows
}
