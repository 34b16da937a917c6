// The colour configuration: the item list and its ranges, the previews in
// the live colours, and which ways out write PERSONAL.DAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.h"
#include "data/settings.h"
#include "support/screen_checks.h"
#include "utilities/colour_screen.h"

namespace {

constexpr ColorTable kDefaults = {15, 1, 0, 7, 15, 0, 11, 0, 15, 5, 15, 4, 15, 12, 7, 14};

struct ColorScreenTest : ::testing::Test {
  void SetUp() override { t.StartAsUsual(); }

  void Press(KeyCode key, int times = 1) {
    for (int i = 0; i < times; ++i) t.Keys({key});
  }
  /// Moves the pointer from row 4 to row and presses Enter.
  void Pick(int row) {
    Press(kKeyDown, row - 4);
    Press(kKeyEnter);
  }
  bool RunColors() {
    return t.Run([&] { ColorScreen(t.p); });
  }
  std::string File() const { return t.ReadBytes("PERSONAL.DAT"); }

  TestProgram t;
};

std::string ColorBytes(const ColorTable& colors) {
  std::string bytes;
  for (int c : colors) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}

TEST_F(ColorScreenTest, PaintsTheItemListAndEveryPreviewInItsColours) {
  EXPECT_FALSE(RunColors());
  EXPECT_GOLDEN(t, "colour_screen_defaults");
  EXPECT_TEXT(t, 4, 4, " Main Function Bar FG  15");
  EXPECT_TEXT(t, 5, 4, " Main Function Bar BG  1 ");
  EXPECT_TEXT(t, 21, 4, " Save Colors and EXIT");
  EXPECT_TEXT(t, 22, 4, " Default Colors");
  EXPECT_COLORS(t, 3, 1, 30, 7, 0);
  EXPECT_COLORS(t, 19, 4, 25, 7, 0);
  EXPECT_CELL(t, 4, 3, 16, 15, 0);
  EXPECT_CELL(t, 1, 33, 'M', 15, 1);                       // main bar sample
  EXPECT_CELL(t, 24, 27, 'S', 15, 1);
  EXPECT_COLORS(t, 1, 60, 21, 0, 7);                       // alternate bar
  EXPECT_CELL(t, 2, 31, 201, 15, 0);                       // main screen
  EXPECT_CELL(t, 4, 34, '$', 15, 0);
  EXPECT_COLORS(t, 4, 35, 11, 15, 0);
  EXPECT_COLORS(t, 5, 35, 11, 12, 0);
  EXPECT_COLORS(t, 7, 34, 13, 7, 0);
  EXPECT_COLORS(t, 8, 34, 13, 14, 0);
  EXPECT_CELL(t, 2, 60, 218, 11, 0);                       // pop-up
  EXPECT_CELL(t, 4, 63, '$', 11, 0);
  EXPECT_COLORS(t, 5, 64, 11, 12, 0);
  EXPECT_COLORS(t, 13, 46, 24, 15, 5);                     // information box
  EXPECT_COLORS(t, 18, 46, 24, 15, 4);                     // warning box
  EXPECT_CELL(t, 20, 46, 176, 7, 0);                       // its shadow
}

TEST_F(ColorScreenTest, EnterOnAnItemStepsItAndWrapsPastItsRange) {
  struct Case { int index; int from; int to; };
  const Case cases[] = {
      {1, 7, 0},    // Main Function Bar BG
      {0, 15, 0},   // Main Function Bar FG
      {12, 14, 15}, // Positive Amounts
      {13, 15, 0},  // Negative Amounts
      {15, 15, 0},  // Secondary Highlight
      {11, 6, 7},   // Warning Box BG
      {11, 7, 0},
      {5, 7, 0},    // Main Screen BG
      {6, 7, 8},    // Pop-Up Screen FG
      {3, 20, 0},   // a stored value out of range starts over too
  };
  const std::string before = File();
  for (const Case& c : cases) {
    TestProgram fresh;
    fresh.StartAsUsual();
    fresh.p.colors[c.index] = c.from;
    for (int i = 0; i < c.index; ++i) fresh.Keys({kKeyDown});
    fresh.Keys({kKeyEnter});
    EXPECT_FALSE(fresh.Run([&] { ColorScreen(fresh.p); }));
    ColorTable expected = kDefaults;
    expected[c.index] = c.to;
    EXPECT_EQ(fresh.p.colors, expected) << "item " << c.index + 1 << " from " << c.from;
    EXPECT_EQ(TrimRight(fresh.TextAt(4 + c.index, 26, 3)), " " + std::to_string(c.to));
    EXPECT_CELL(fresh, 4, 3, 16, 15, 0);  // the pointer starts over on the first item
  }
  EXPECT_EQ(File(), before);  // nothing was saved
}

TEST_F(ColorScreenTest, PreviewsAreRepaintedInTheNewColours) {
  Pick(4 + kPositive);  // 15 becomes 0: invisible on black, and allowed
  Pick(4 + kMainBg);    // 0 becomes 1
  Pick(4 + kInfoBg);    // 5 becomes 6
  EXPECT_FALSE(RunColors());
  EXPECT_CELL(t, 3, 32, 0, 15, 1);
  EXPECT_CELL(t, 4, 34, '$', 15, 1);
  EXPECT_COLORS(t, 4, 35, 11, 0, 1);
  EXPECT_COLORS(t, 4, 64, 11, 0, 0);   // the pop-up keeps its own background
  EXPECT_COLORS(t, 13, 46, 24, 15, 6);
  EXPECT_COLORS(t, 4, 4, 25, 7, 0);    // the list stays light grey on black
  EXPECT_TEXT(t, 4 + kMainBg, 4, " Main Screen BG        1");
}

TEST_F(ColorScreenTest, SaveWritesTheWholeRecordWithTheSixteenColours) {
  // Odd bytes elsewhere in the record must come back unchanged.
  std::string stored = File();
  stored[28] = 0x55;
  stored.replace(33, 3, "S:\\");
  stored.replace(128 + 50, 4, "next");
  t.WriteBytes("PERSONAL.DAT", stored);
  t.StartAsUsual();

  Pick(4 + kAltBarFg);  // 0 becomes 1
  Pick(21);
  EXPECT_TRUE(RunColors());
  ColorTable expected = kDefaults;
  expected[kAltBarFg] = 1;
  EXPECT_EQ(t.p.colors, expected);
  const std::string b = File();
  ASSERT_EQ(b.size(), 640u);
  EXPECT_EQ(b.substr(96, 32), ColorBytes(expected));
  EXPECT_EQ(b.substr(0, 96), stored.substr(0, 96));
  EXPECT_EQ(b.substr(128), stored.substr(128));
}

TEST_F(ColorScreenTest, DefaultsAndChangesStayInEffectWithoutWritingWhenLeft) {
  std::string stored = File();
  const ColorTable saved = {7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 7, 7, 7};
  stored.replace(96, 32, ColorBytes(saved));
  t.WriteBytes("PERSONAL.DAT", stored);

  struct Case { std::vector<KeyCode> keys; ColorTable after; };
  ColorTable stepped = saved;
  stepped[kWarnBg] = 1;
  const std::vector<KeyCode> defaults(18, kKeyDown);
  std::vector<KeyCode> defaults_then_esc = defaults;
  defaults_then_esc.insert(defaults_then_esc.end(), {kKeyEnter, kKeyEsc});
  std::vector<KeyCode> step_then_left(kWarnBg, kKeyDown);
  step_then_left.insert(step_then_left.end(), {kKeyEnter, kKeyLeft});
  const Case cases[] = {
      {defaults_then_esc, kDefaults},
      {step_then_left, stepped},
      {{kKeyEsc}, saved},
  };
  for (const Case& c : cases) {
    t.StartAsUsual();
    ASSERT_EQ(t.p.colors, saved);
    for (KeyCode k : c.keys) Press(k);
    EXPECT_TRUE(RunColors());
    EXPECT_EQ(t.p.colors, c.after);
    EXPECT_EQ(File(), stored);
  }
}

TEST_F(ColorScreenTest, RowTwentyAndOtherKeysOnlyRepaint) {
  for (KeyCode key : {kKeyPgDn, kKeyF1, kKeySpace, kKeyRight, kKeyHome}) {
    Press(key);
    EXPECT_FALSE(RunColors());
  }
  Pick(20);
  EXPECT_FALSE(RunColors());
  EXPECT_EQ(t.p.colors, kDefaults);
  EXPECT_TEXT(t, 21, 4, " Save Colors and EXIT");
  EXPECT_CELL(t, 4, 3, 16, 15, 0);
}

}  // namespace
