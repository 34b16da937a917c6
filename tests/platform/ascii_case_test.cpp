/*
 * Checks that case folding touches the 26 ASCII letters and no other byte, first byte by byte,
 * then over whole texts and in comparing names. CP437 bytes from 128 up must pass through
 * unchanged.
 */
#include <gtest/gtest.h>

#include "platform/ascii_case.h"
#include "platform/keys.h"

TEST(AsciiCase, OnlyTheAsciiLettersChangeCase) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool lower = b >= 'a' && b <= 'z', upper = b >= 'A' && b <= 'Z';
    EXPECT_EQ(UpperAscii(c), lower ? static_cast<char>(b - 32) : c) << b;
    EXPECT_EQ(LowerAscii(c), upper ? static_cast<char>(b + 32) : c) << b;
    // A one-character key upper-cases the same way; extended keys stay.
    EXPECT_EQ(UpperKey(b), lower ? b - 32 : b) << b;
  }
  EXPECT_EQ(UpperKey(kKeyF1), kKeyF1);
  // CP437's accented letters (\x82 e-acute, \x90 E-acute) keep their bytes.
  EXPECT_EQ(UpperAsciiText("caf\x82 [1996bkl.dat]"), "CAF\x82 [1996BKL.DAT]");
  EXPECT_EQ(LowerAsciiText("CAF\x90 @Z"), "caf\x90 @z");
}

TEST(AsciiCase, NamesCompareWithoutCaseButByteForByteOtherwise) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // The last two pairs differ by 32, just as a letter's two cases do (@ is 64, ` is 96), so a
  // comparison that merely ignored that bit would wrongly call them equal.
  for (Case c : {Case{"PERSONAL.DAT", "personal.dat", true}, Case{"1996BKL.DAT", "1996bKl.DaT", true},
                 Case{"", "", true}, Case{"copy", "COPY", true}, Case{"caf\x82", "CAF\x82", true},
                 Case{"caf\x82", "CAF\x90", false}, Case{"a.dat", "a.da", false},
                 Case{"@", "`", false}, Case{"[", "{", false}})
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}
