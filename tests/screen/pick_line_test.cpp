/*
 * Each test queues keys, calls PickLine on a run of rows and checks the number it returns: the
 * pointer's row after Enter, or a fixed code for another key that ends the choice.
 */
#include <gtest/gtest.h>

#include "screen/pick_line.h"
#include "support/screen_checks.h"

TEST(PickLine, KeysGiveTheirActionCodes) {
  struct Case { KeyCode key; ActionCode code; };
  const Case cases[] = {
      {kKeyPgDn, 100}, {kKeyPgUp, 200}, {kKeyRight, 300}, {kKeyIns, 302}, {kKeyDel, 303},
      {kKeyEnd, 500}, {kKeyF1, 601}, {kKeyF2, 602}, {kKeyF5, 605}, {kKeyF10, 610},
      {kKeyHome, 800}, {kKeyLeft, 900}, {kKeyEsc, 900}, {kKeySpace, 1000},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.Keys({c.key});
    EXPECT_EQ(PickLine(t.p, 3, 3, 22, 14, 0), c.code) << "key " << c.key;
  }
}

TEST(PickLine, PointerMovesAndWrapsAndEnterGivesTheRow) {
  TestProgram t;
  // Up from the first row, 3, wraps to the last, 22.
  t.Keys({kKeyUp, kKeyEnter});
  EXPECT_EQ(PickLine(t.p, 3, 3, 22, 14, 0), 22);
  EXPECT_CELL(t, 22, 3, 16, 14, 0);
  EXPECT_CELL(t, 3, 3, 0, 14, 0);
  t.Keys({kKeyDown, kKeyDown, kKeyEnter});  // starts again on the first row
  EXPECT_EQ(PickLine(t.p, 3, 3, 22, 14, 0), 5);
  // On rows 4 to 5, Up wraps to 5, Down wraps to 4 and Down again gives 5.
  t.Keys({kKeyUp, kKeyDown, kKeyDown, kKeyEnter});
  EXPECT_EQ(PickLine(t.p, 4, 63, 5, 14, 0), 5);
}

TEST(PickLine, OneRowRunStaysAndOtherKeysAreIgnoredSilently) {
  TestProgram t;
  // With one row, moving either way wraps onto the row itself.
  t.Keys({kKeyUp, kKeyDown, 'a', '7', kKeyTab, kKeyBackspace, kKeyEnter});
  EXPECT_EQ(PickLine(t.p, 7, 10, 7, 15, 1), 7);
  EXPECT_EQ(t.console.beeps, 0);
  EXPECT_CELL(t, 7, 10, 16, 15, 1);
}
