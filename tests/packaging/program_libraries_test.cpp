// The libraries the program needs to start: the C library's, never the
// terminal's (ncursesw and terminfo), which the screen loads, nor the
// statement readers' (libofx, libxml2, and the C++ library, SGML parser and
// ICU they bring), which the imports load, nor the maths library, which no
// command calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED entries of the binary at path, as readelf shows them.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::vector<std::string> needed;
  FILE* pipe = ::popen(("readelf -d '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return needed;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text = line;
    const size_t open = text.find("Shared library: [");
    if (open == std::string::npos) continue;
    const size_t from = open + 17;
    needed.push_back(text.substr(from, text.find(']', from) - from));
  }
  ::pclose(pipe);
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
