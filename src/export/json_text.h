// JSON as the commands' --format json writes it: strings escaped, money as
// text with two decimals and as whole cents, and a writer that lays a
// document out with one member or item a line, indented by two blanks.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"

/// text (UTF-8) as a JSON string, quotes included: the quote, the backslash
/// and every control character escaped.
std::string JsonString(std::string_view utf8);

/// A sum in whole cents, halves away from zero, as the reports' pictures
/// round it.
WideMoney JsonCents(WideMoney value);

/// The cents as text with two decimals and a minus sign when below zero:
/// "-3159.26", "0.00".
std::string JsonAmountText(WideMoney cents);

/// A document written member by member. Names and strings are UTF-8;
/// Begin/End pair up, and a member's name comes before its value.
class JsonWriter {
 public:
  /// Opens an object (or an array), as a value or a member called name.
  JsonWriter& BeginObject(std::string_view name = {});
  JsonWriter& BeginArray(std::string_view name = {});
  /// Closes the innermost object or array.
  JsonWriter& End();
  JsonWriter& String(std::string_view name, std::string_view utf8);
  /// A string of CP437 text, as the data files hold it.
  JsonWriter& Cp437(std::string_view name, std::string_view cp437);
  JsonWriter& Number(std::string_view name, WideMoney value);
  /// A number as it is written: "12.50".
  JsonWriter& RawNumber(std::string_view name, std::string_view text);
  JsonWriter& Bool(std::string_view name, bool value);
  JsonWriter& Null(std::string_view name);
  /// The two members "amount" (two decimals, as a string) and "cents".
  JsonWriter& AmountMembers(WideMoney value);
  /// An object of those two members, called name.
  JsonWriter& Amount(std::string_view name, WideMoney value);
  /// The document, with a line end after it: what WriteSoFar has not
  /// written of it.
  std::string Text() const;
  /// Writes the text so far to out and forgets it, the writer carrying on
  /// where it was: a long document goes out piece by piece.
  void WriteSoFar(std::ostream& out);
  /// The bytes of text kept so far.
  size_t Size() const { return text_.size(); }

 private:
  void Item(std::string_view name);  // a comma, a new line and the name before a value
  std::string text_;
  std::vector<bool> first_;    // per open object or array: nothing in it yet
  std::vector<char> closers_;  // per open object or array: its closing bracket
};
