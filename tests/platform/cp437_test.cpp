#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"

TEST(Cp437, BytesShowAsTheirPcGlyphs) {
  struct Case { uint8_t byte; char32_t cp; };
  const Case cases[] = {
      {0, U' '},     {1, U'☺'},     {4, U'♦'},     {9, U'○'},  {16, U'►'},  {31, U'▼'},
      {32, U' '},    {65, U'A'},    {126, U'~'},   {127, U'⌂'}, {128, U'Ç'}, {155, U'¢'},
      {158, U'₧'},   {176, U'░'},   {186, U'║'},   {201, U'╔'}, {205, U'═'}, {219, U'█'},
      {225, U'ß'},   {230, U'µ'},   {249, U'∙'},   {250, U'·'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.cp) << int(c.byte);
}

TEST(Cp437, EveryByteButZeroRoundTripsAndNoControlCodeIsShown) {
  std::set<char32_t> shown;
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F) << b;
    EXPECT_EQ(UnicodeToCp437(cp), b) << b;
    shown.insert(cp);
  }
  EXPECT_EQ(shown.size(), 255u);
  // Byte 0 is an empty cell: it shows, and is written out, as a blank.
  EXPECT_EQ(Cp437ToUnicode(0), U' ');

  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(all), &back));
  std::string expected = all;
  expected[0] = ' ';
  EXPECT_EQ(back, expected);
}

TEST(Cp437, ControlCodesAndCommonVariantsMapToBytes) {
  // A tab or a form feed in UTF-8 text keeps its byte; a few look-alike code
  // points from other tables find the PC's glyph.
  struct Case { char32_t cp; std::optional<uint8_t> byte; };
  const Case cases[] = {
      {0x09, 9},   {0x0C, 12},   {0x0D, 13},  {0x1B, 27},  {0x7F, 127}, {U'β', 225},
      {U'μ', 230}, {U'▶', 16},   {U'€', std::nullopt},     {U'ø', std::nullopt},
      {0x1F600, std::nullopt},   {0x110000, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UnicodeToCp437(c.cp), c.byte) << std::hex << static_cast<uint32_t>(c.cp);
}

TEST(Cp437, Utf8TextConvertsAndUnmappableCharactersBecomeQuestionMarks) {
  std::string out;
  ASSERT_TRUE(Utf8ToCp437("Caf\u00e9 \u2554\u2550\u2557 \u20ac5 \U0001F600!", &out));
  EXPECT_EQ(out, "Caf\x82 \xC9\xCD\xBB ?5 ?!");
  EXPECT_EQ(Cp437ToUtf8("Caf\x82 \xC9\xCD\xBB \x04"), "Caf\u00e9 \u2554\u2550\u2557 \u2666");
  ASSERT_TRUE(Utf8ToCp437("", &out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(IsUtf8("Caf\u00e9 \u2554\u2550\u2557 \u20ac5 \U0001F600!"));
  EXPECT_TRUE(IsUtf8(""));
}

TEST(Cp437, InvalidUtf8IsRejectedAndLeavesTheOutputAlone) {
  const char* bad[] = {
      "\x82",              // a CP437 byte on its own (a continuation byte)
      "ab\xC3",            // cut short
      "\xC3\x28",          // lead byte without its continuation
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a UTF-16 surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",
      "eight ascii first\x82",  // past a run of ASCII taken eight bytes at a time
  };
  for (const char* text : bad) {
    std::string out = "unchanged";
    EXPECT_FALSE(Utf8ToCp437(text, &out)) << text;
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(IsUtf8(text)) << text;
  }
}

TEST(OutputText, TheFormFeedRuleIsTheOnlyDifferenceBetweenTheWrittenForms) {
  // What each rule writes for a line: a text file keeps the glyph of every
  // byte, a report keeps a form feed that is a whole line, a printout every one.
  struct Case {
    std::string line;
    const char* glyph;
    const char* own_line;
    const char* everywhere;
  };
  const Case cases[] = {
      {"\f", "\u2640\r\n", "\f\r\n", "\f\r\n"},
      {"a\fb", "a\u2640b\r\n", "a\u2640b\r\n", "a\fb\r\n"},
      {"\f\f", "\u2640\u2640\r\n", "\u2640\u2640\r\n", "\f\f\r\n"},
      {"x\f", "x\u2640\r\n", "x\u2640\r\n", "x\f\r\n"},
      {"", "\r\n", "\r\n", "\r\n"},
      {"Caf\x82", "Caf\u00e9\r\n", "Caf\u00e9\r\n", "Caf\u00e9\r\n"},
      {"\x01\xB0", "\u263a\u2591\r\n", "\u263a\u2591\r\n", "\u263a\u2591\r\n"},
      {std::string(1, '\0') + "\r\n\t", " \u266a\u25d9\u25cb\r\n", " \u266a\u25d9\u25cb\r\n",
       " \u266a\u25d9\u25cb\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputText({c.line}, FormFeed::kGlyph), c.glyph) << c.line;
    EXPECT_EQ(OutputText({c.line}, FormFeed::kOwnLine), c.own_line) << c.line;
    EXPECT_EQ(OutputText({c.line}, FormFeed::kEverywhere), c.everywhere) << c.line;
  }
  for (FormFeed rule : {FormFeed::kGlyph, FormFeed::kOwnLine, FormFeed::kEverywhere}) {
    EXPECT_EQ(OutputText({}, rule), "");
    EXPECT_EQ(OutputText({"caf\x82", "\xB0"}, rule), "caf\xC3\xA9\r\n\xE2\x96\x91\r\n");
  }
}

TEST(OutputText, IsUtf8WithCrLfAndAReportsFormFeedLineStaysTheFormFeed) {
  EXPECT_EQ(OutputText({"a|b", std::string("x") + static_cast<char>(177), "\f", ""}, FormFeed::kOwnLine),
            "a|b\r\nx\u2592\r\n\f\r\n\r\n");
  // Bytes that are not plain ASCII anywhere in a long line, control bytes
  // included, become their glyphs; only a line of the form feed alone stays 12.
  const std::string plain = "0123456789abcdefghij";
  const std::pair<char, std::string> odd[] = {
      {'\x7f', "\u2302"}, {'\x05', "\u2663"}, {'\x0c', "\u2640"}, {'\x80', "\u00c7"}, {'\xff', "\u00a0"}};
  for (const auto& [byte, glyph] : odd) {
    for (size_t at : {0u, 7u, 8u, 15u, 19u}) {
      std::string line = plain;
      line[at] = byte;
      std::string expected = plain;
      expected.replace(at, 1, glyph);
      EXPECT_EQ(OutputText({line}, FormFeed::kOwnLine), expected + "\r\n")
          << int(static_cast<unsigned char>(byte)) << " at " << at;
      EXPECT_EQ(Cp437ToUtf8(line), expected) << int(static_cast<unsigned char>(byte)) << " at " << at;
    }
  }
}

TEST(OutputText, AppendsLineByLineAsTheWholeTextIsWritten) {
  const std::vector<std::string> lines = {"one \xB1\xB1", "\f", "", "two"};
  for (FormFeed rule : {FormFeed::kGlyph, FormFeed::kOwnLine, FormFeed::kEverywhere}) {
    std::string text = "kept";
    for (const std::string& line : lines) AppendOutputLine(&text, line, rule);
    EXPECT_EQ(text, "kept" + OutputText(lines, rule));
  }
}

TEST(EscapeControls, ShowsControlCharactersAndStrayBytesEscapedAndKeepsEveryOtherCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain caf\xC3\xA9 \xE2\x82\xAC 12.50", "plain caf\xC3\xA9 \xE2\x82\xAC 12.50"},
      {"\x1B[31m01.03.2026", "\\x1B[31m01.03.2026"},
      {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
      {std::string("nul\0del\x7F", 8), "nul\\x00del\\x7F"},
      {"csi \xC2\x9B" "2J", "csi \\u009B2J"},        // C1 control, which some terminals obey
      {"stray \x9B and cut \xE2\x82", "stray \\x9B and cut \\xE2\\x82"},
      {"\xC2\xA0no-break", "\xC2\xA0no-break"},     // U+00A0 is no control
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(EscapeControls(text), shown) << shown;
}

TEST(EscapeControls, Cp437TextShowsItsControlBytesEscapedAndTheRestAsGlyphs) {
  EXPECT_EQ(EscapeControlsCp437("\x1B[2J caf\x82 \x9B\x7F"), "\\x1B[2J caf\xC3\xA9 \xC2\xA2\\x7F");
}

// Long runs are copied many bytes at a time: each byte at each place of a
// line as long as a listing's converts as it does alone, the plain bytes
// around it untouched.
TEST(Cp437, EveryByteAtEveryPlaceOfALongLineConvertsAsItDoesAlone) {
  for (int b = 0; b < 256; ++b) {
    const std::string alone = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    for (size_t at = 0; at < 48; ++at) {
      std::string line(48, 'a');
      line[at] = static_cast<char>(b);
      std::string out = "x";
      AppendCp437AsUtf8(&out, line);
      ASSERT_EQ(out, "x" + std::string(at, 'a') + alone + std::string(47 - at, 'a')) << b << " at " << at;
    }
  }
}
