// Checks of the cell screen for GoogleTest: text at a row and column, a
// cell's character and colours, and whole-screen golden files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/test_program.h"

/// The text at (row, col) equals text.
::testing::AssertionResult TextIs(const TestProgram& t, int row, int col, const std::string& text);
/// The cell at (row, col) holds ch in fg on bg.
::testing::AssertionResult CellIs(const TestProgram& t, int row, int col, int ch, int fg, int bg);
/// Every cell of a run holds fg on bg.
::testing::AssertionResult ColorsAre(const TestProgram& t, int row, int col, int length, int fg, int bg);
/// The screen dump equals tests/golden/<name>.txt. With LEDGERWISE_UPDATE_GOLDEN=1
/// in the environment the golden file is written instead (review the diff).
::testing::AssertionResult MatchesGolden(const TestProgram& t, const std::string& name);

#define EXPECT_TEXT(t, row, col, text) EXPECT_TRUE(TextIs(t, row, col, text))
#define EXPECT_CELL(t, row, col, ch, fg, bg) EXPECT_TRUE(CellIs(t, row, col, ch, fg, bg))
#define EXPECT_COLORS(t, row, col, len, fg, bg) EXPECT_TRUE(ColorsAre(t, row, col, len, fg, bg))
#define EXPECT_GOLDEN(t, name) EXPECT_TRUE(MatchesGolden(t, name))
