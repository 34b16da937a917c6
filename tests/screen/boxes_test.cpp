/*
 * Draws boxes and screen bars into a TestProgram and reads cells and rows back, comparing
 * character code, foreground and background. An unpainted cell reads as a blank in 7 on 0, so
 * checks just outside a shape show where the drawing stopped. Rows and columns count from 1 on a
 * screen of 25 by 80. The colours left current after a call are checked too, since later output
 * may depend on them.
 */
#include <gtest/gtest.h>

#include "screen/boxes.h"
#include "support/screen_checks.h"

TEST(DrawBox, DoubleFrameWithShadowInsideTheScreen) {
  TestProgram t;
  DrawBox(t.p, 12, 30, 14, 50, {FrameKind::kDouble, 15, 4, Shadow::kDrawn});
  EXPECT_CELL(t, 12, 30, 201, 15, 4);
  EXPECT_CELL(t, 12, 31, 205, 15, 4);
  EXPECT_CELL(t, 12, 50, 187, 15, 4);
  EXPECT_CELL(t, 13, 30, 186, 15, 4);
  // A framed box is filled with character 0 in its own colours, not with blanks; here row 13 is
  // the one inner row.
  EXPECT_CELL(t, 13, 31, 0, 15, 4);
  EXPECT_CELL(t, 14, 30, 200, 15, 4);
  EXPECT_CELL(t, 14, 50, 188, 15, 4);
  // The shadow: row 15 from column 31 to 50, column 51 from row 13 to 15.
  EXPECT_CELL(t, 15, 30, ' ', 7, 0);
  for (int c = 31; c <= 50; ++c) EXPECT_CELL(t, 15, c, 176, 7, 0);
  EXPECT_CELL(t, 15, 51, 176, 7, 0);
  // The shadow is set off by one row and one column, so the cell beside the top edge stays
  // unpainted.
  EXPECT_CELL(t, 12, 51, ' ', 7, 0);
  for (int r = 13; r <= 15; ++r) EXPECT_CELL(t, r, 51, 176, 7, 0);
  EXPECT_EQ(t.screen.fg, 15);
  EXPECT_EQ(t.screen.bg, 4);
}

TEST(DrawBox, ShadowIsDroppedAtTheScreenEdges) {
  struct Case { int bottom, right; bool shadow; };
  // The shadow needs row bottom + 1 and column right + 1. An end at 24, 79 just leaves row 25 and
  // column 80 for it. With the right edge at 80 the bottom arm goes too, although row 21 would
  // have room.
  for (Case c : {Case{24, 79, true}, Case{25, 70, false}, Case{20, 80, false}}) {
    TestProgram t;
    DrawBox(t.p, 2, 61, c.bottom, c.right, {FrameKind::kSingle, 11, 0, Shadow::kDrawn});
    EXPECT_CELL(t, 2, 61, 218, 11, 0);
    EXPECT_CELL(t, c.bottom, c.right, 217, 11, 0);
    if (c.shadow) {
      EXPECT_CELL(t, 25, 80, 176, 7, 0);
      EXPECT_CELL(t, 25, 62, 176, 7, 0);
    } else if (c.bottom < 25) {
      EXPECT_CELL(t, c.bottom + 1, 62, ' ', 7, 0);
    }
    EXPECT_EQ(t.screen.fg, 11);
  }
}

TEST(DrawBox, StyleZeroFillsAndFlatBoxesHaveNoInside) {
  TestProgram t;
  DrawBox(t.p, 3, 3, 6, 8, {FrameKind::kNone, 0, 7, Shadow::kNone, kShadeChar});
  for (int r = 3; r <= 6; ++r)
    for (int c = 3; c <= 8; ++c) EXPECT_CELL(t, r, c, 176, 0, 7);
  DrawBox(t.p, 10, 3, 11, 8, {FrameKind::kDouble, 15, 5, Shadow::kNone});
  EXPECT_CELL(t, 10, 4, 205, 15, 5);
  EXPECT_CELL(t, 11, 4, 205, 15, 5);
  DrawBox(t.p, 13, 3, 16, 8, {FrameKind::kNone, 15, 0, Shadow::kNone});
  EXPECT_CELL(t, 13, 3, 0, 15, 0);
}

TEST(ShowBar, CentresTextsWithHalvesToEven) {
  // The column is (80 - length) / 2 with halves rounded to even: 41 gives 19.5 and so 20, while 43
  // gives 18.5 and so 18.
  EXPECT_EQ(CentredColumn(41), 20);
  EXPECT_EQ(CentredColumn(43), 18);
  EXPECT_EQ(CentredColumn(44), 18);
  EXPECT_EQ(CentredColumn(26), 27);
}

TEST(ShowBar, MainListBarsWithLegendAndDatedTitle) {
  TestProgram t("03-15-1996");
  ShowBar(t.p, kBarMainList, 15, 1);
  EXPECT_EQ(t.Row(1), std::string(" <ESC> QUIT \x04 <F1> HELP \x04 <F2> ADD \x04 <F4> REPORTS \x04"
                                   " <F8> CATEGORY \x04 <RET> EDIT ") + std::string(1, '\xDB'));
  EXPECT_CELL(t, 1, 1, ' ', 15, 1);
  // Unused bar cells hold the solid block 219 in the background colour on itself, so they look
  // like plain bar.
  EXPECT_CELL(t, 1, 80, 219, 1, 1);
  EXPECT_EQ(t.Row(24), std::string(80, '\xDB'));
  EXPECT_COLORS(t, 24, 1, 80, 1, 1);
  EXPECT_TEXT(t, 25, 20, " Ledgerwise 1.1(E) \x04 Today is: 03-15-1996");
  EXPECT_CELL(t, 25, 19, 219, 1, 1);
  EXPECT_COLORS(t, 25, 20, 41, 15, 1);
  EXPECT_CELL(t, 25, 61, 219, 1, 1);
  EXPECT_EQ(t.screen.fg, 15);
  EXPECT_EQ(t.screen.bg, 1);
}

TEST(ShowBar, EverySelectorPaintsItsLegendAndCaption) {
  struct Case { int selector; std::string legend; std::string caption; int caption_col; };
  // An empty legend or caption stands for a row of solid blocks; caption_col is then not used.
  const Case cases[] = {
      {kBarEditEntry, " <ESC> BACK (UNDO CHANGES) \x04 <F2> SAVE REVISED ENTRY \x04 <F10> DELETE", "", 0},
      {kBarPicker, " <ESC> BACK \x04 <F1> HELP \x04 <F2> ADD NEW Cat \x04 <F3> EDIT Cat \x04 <F10> DELETE A Cat ", "", 0},
      {kBarNewEntry, "", "", 0},
      {kBarReport, " Specify report parameters...                                        <ESC> QUIT", "", 0},
      {kBarHelp, " <ESC> BACK \x04 <M> READ MANUAL \x04 <A> ", "General Help  (PRESS M *NOW* TO READ MANUAL)", 18},
      {kBarCategoryView, " <ESC> BACK \x04 <F1> HELP \x04 <ENTER> EDIT ", "", 0},
      {kBarColors, "                                Main Function Bar ", "Screen Color Configuration", 27},
      {3, "", "", 0},
  };
  for (const Case& c : cases) {
    TestProgram t;
    ShowBar(t.p, c.selector, 0, 7);
    EXPECT_TEXT(t, 1, 1, c.legend) << "selector " << c.selector;
    if (c.legend.empty()) {
      EXPECT_EQ(t.Row(1), std::string(80, '\xDB')) << "selector " << c.selector;
    }
    if (!c.caption.empty()) {
      EXPECT_TEXT(t, 24, c.caption_col, c.caption);
      EXPECT_CELL(t, 24, c.caption_col - 1, 219, 7, 7);
    } else {
      EXPECT_EQ(t.Row(24), std::string(80, '\xDB'));
    }
    EXPECT_TEXT(t, 25, 20, " Ledgerwise 1.1(E) ");
  }
  EXPECT_EQ(std::string(" Specify report parameters...                                        <ESC> QUIT").size(), 79u);
}
