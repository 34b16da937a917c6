// The statement encodings to UTF-8, and the place of the first byte that is
// not UTF-8.
#include <gtest/gtest.h>

#include "import/text_encoding.h"

namespace {

TEST(TextEncoding, EachEncodingGivesItsCharacters) {
  struct Case {
    TextEncoding from;
    std::string bytes, utf8;
  } cases[] = {
      {TextEncoding::kLatin1, "Caf\xE9 M\xFCller \x80", "Café Müller \xC2\x80"},
      {TextEncoding::kCp1252, "Caf\xE9 \x80 \x93x\x94 \x9F", "Café € “x” Ÿ"},
      {TextEncoding::kCp1252, "a\x81z\x9D", "a\xEF\xBF\xBDz\xEF\xBF\xBD"},  // undefined: U+FFFD
      {TextEncoding::kCp437, "Caf\x82 M\x81ller \xC9\t", "Café Müller ╔\t"},  // ASCII stays ASCII
      {TextEncoding::kUtf8, "Café", "Café"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.bytes, c.from), c.utf8) << TextEncodingName(c.from);
}

TEST(TextEncoding, NamesReadInAnyCaseAndOthersAreRefused) {
  TextEncoding e = TextEncoding::kUtf8;
  EXPECT_TRUE(ParseTextEncoding("CP1252", &e));
  EXPECT_EQ(e, TextEncoding::kCp1252);
  EXPECT_TRUE(ParseTextEncoding("latin1", &e));
  EXPECT_EQ(e, TextEncoding::kLatin1);
  EXPECT_FALSE(ParseTextEncoding("utf8 ", &e));
  EXPECT_FALSE(ParseTextEncoding("iso-8859-15", &e));
}

TEST(TextEncoding, TheFirstBadSequenceIsFoundByLineAndByte) {
  struct Case {
    std::string text;
    long line, byte;  // 0: valid
  } cases[] = {
      {"plain\nCafé ✓ 😀\n", 0, 0},
      {"ab\ncd\nCaf\xE9 M\xFC", 3, 4},            // Latin-1
      {"\xC0\x80", 1, 1},                          // overlong NUL
      {"x\xE0\x9F\xBF", 1, 2},                     // overlong three bytes
      {"\xED\xA0\x80", 1, 1},                      // a surrogate
      {"\xF4\x90\x80\x80", 1, 1},                  // past U+10FFFF
      {"ok \xE2\x82", 1, 4},                       // cut at the end
      {"\xE2\x82x", 1, 1},                         // cut before an ASCII byte
      {"\x80", 1, 1},                              // a lone continuation byte
  };
  for (const Case& c : cases) {
    Utf8Fault fault;
    const bool valid = FindBadUtf8(c.text, 1, &fault);
    EXPECT_EQ(valid, c.line == 0) << c.text;
    if (!valid) {
      EXPECT_EQ(fault.line, c.line) << c.text;
      EXPECT_EQ(fault.byte, c.byte) << c.text;
    }
  }
}

TEST(TextEncoding, TheRefusalNamesTheFileThePlaceAndTheRule) {
  Utf8Fault fault;
  ASSERT_FALSE(FindBadUtf8("x\xE9", 7, &fault));
  EXPECT_EQ(NotUtf8Message("bank.qif", fault),
            "bank.qif: line 7, byte 2 is not UTF-8; add an `encoding` rule (utf-8, cp1252, latin1 or cp437)");
}

}  // namespace
