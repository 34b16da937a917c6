// The libraries the program needs to start: the C library's, never the
// terminal's (ncursesw and terminfo), which the screen loads, nor the
// statement readers' (libofx, libxml2, and the C++ library, SGML parser and
// ICU they bring), which the imports load, nor the maths library, which no
// command calls.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/shell_words.h"
#include "support/test_program.h"

namespace {

// The DT_NEEDED entries of the binary at path, as readelf shows them.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::vector<std::string> needed;
  std::istringstream lines(CommandOutput("readelf -d " + ShellQuote(path) + " 2>&1"));
  for (std::string text; std::getline(lines, text);) {
    const size_t open = text.find("Shared library: [");
    if (open == std::string::npos) continue;
    const size_t from = open + 17;
    needed.push_back(text.substr(from, text.find(']', from) - from));
  }
  return needed;
}

}  // namespace

TEST(ProgramLibraries, TheProgramStartsWithoutTheTerminalStatementOrMathsLibraries) {
  const std::vector<std::string> needed = NeededLibraries(LEDGERWISE_BINARY);
  ASSERT_FALSE(needed.empty()) << "readelf found no libraries in " << LEDGERWISE_BINARY;
  bool libc = false;
  for (const std::string& name : needed) {
    libc = libc || name == "libc.so.6";
    for (const char* loaded_later : {"libncurses", "libtinfo", "libofx", "libxml2", "libicu", "libosp", "libm.so"})
      EXPECT_NE(name.rfind(loaded_later, 0), 0u) << name;
  }
  EXPECT_TRUE(libc);
}
