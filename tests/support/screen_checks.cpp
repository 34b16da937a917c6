/*
 * Compares what a TestProgram shows with what a test expects and returns a GoogleTest result that
 * explains itself. Failures carry the found text, cell or whole screen, so a failed run can be
 * understood from its log. The checks only read the program's screen; the golden check alone also
 * touches the disk, where it reads or rewrites the expected picture.
 */
#include "support/screen_checks.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"

::testing::AssertionResult TextIs(const TestProgram& t, int row, int col, const std::string& text) {
  // The expected text sets the length, so whatever follows it in the row does not matter.
  std::string got = t.TextAt(row, col, static_cast<int>(text.size()));
  if (got == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at row " << row << ", column " << col << ": expected \""
                                       << text << "\", got \"" << got << "\"\nscreen:\n"
                                       << t.Dump();
}

::testing::AssertionResult CellIs(const TestProgram& t, int row, int col, int ch, int fg, int bg) {
  const Cell& c = t.CellAt(row, col);
  if (c.ch == ch && c.fg == fg && c.bg == bg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell (" << row << "," << col << "): expected char " << ch
                                       << " " << fg << " on " << bg << ", got char " << int(c.ch)
                                       << " " << int(c.fg) << " on " << int(c.bg);
}

::testing::AssertionResult ColorsAre(const TestProgram& t, int row, int col, int length, int fg, int bg) {
  // Stops at the first wrong cell and names it; a length of 0 passes.
  for (int c = col; c < col + length; ++c) {
    const Cell& cell = t.CellAt(row, c);
    if (cell.fg != fg || cell.bg != bg)
      return ::testing::AssertionFailure() << "cell (" << row << "," << c << "): expected " << fg
                                           << " on " << bg << ", got " << int(cell.fg) << " on "
                                           << int(cell.bg);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesGolden(const TestProgram& t, const std::string& name) {
  const std::string path = std::string(LEDGERWISE_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  // Each row as UTF-8 (line ends kept as they are), so a diff is readable.
  std::string got;
  // The dump is converted row by row, and the line feed that getline removes is put back.
  std::istringstream rows(t.Dump());
  for (std::string row; std::getline(rows, row);) got += Cp437ToUtf8(row) + "\n";
  const char* update = std::getenv("LEDGERWISE_UPDATE_GOLDEN");
  // Only the value "1" rewrites the file, and that run passes without comparing; any other value
  // compares as usual.
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << got;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  // A missing file fails and prints the screen, so that a new golden can be judged before it is
  // written.
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path << "; got:\n" << got;
  std::stringstream ss;
  ss << in.rdbuf();
  if (ss.str() == got) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs from " << path << "\nexpected:\n"
                                       << ss.str() << "got:\n" << got;
}
