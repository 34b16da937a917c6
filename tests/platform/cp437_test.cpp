#include <gtest/gtest.h>

#include <set>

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
  };
  for (const char* text : bad) {
    std::string out = "unchanged";
    EXPECT_FALSE(Utf8ToCp437(text, &out)) << text;
    EXPECT_EQ(out, "unchanged");
  }
}
