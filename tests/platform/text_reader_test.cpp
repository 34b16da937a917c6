#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/unique_fd.h"
#include "support/test_program.h"

namespace {

std::vector<std::string> Lines(TestProgram& t, const std::string& bytes, size_t maxChars,
                               int stop = kNoStopByte, size_t upTo = SIZE_MAX) {
  t.WriteBytes("text", bytes);
  const UniqueFd f{OpenTextFile(t.dir.path, "text")};
  std::vector<std::string> lines;
  ReadTextLinesFrom(f.fd, "text", maxChars, stop, [&](const std::string& line) {
    lines.push_back(line);
    return lines.size() < upTo;
  });
  return lines;
}

using L = std::vector<std::string>;

}  // namespace

TEST(ReadTextLinesFrom, GivesTheLinesAsReadTextLinesDoesWithinTheirBound) {
  TestProgram t;
  const std::string piece(64 * 1024 - 1, 'a');  // a character across the boundary of two pieces
  struct Case {
    std::string bytes;
    size_t max;
    L lines;
  };
  const Case cases[] = {
      {"one\r\ntwo\n\nfour", 80, {"one", "two", "", "four"}},
      {"end\n", 80, {"end"}},
      {"", 80, {}},
      {"\r", 80, {""}},
      {"abcdef\r\nxy\r\n", 3, {"abc", "xy"}},
      {"caf\xc3\xa9 \xe2\x82\xac\n", 80, {"caf\x82 ?"}},  // UTF-8: e-acute is 130, the euro has no glyph
      {"caf\xe9\n", 80, {"caf\xe9"}},                          // not UTF-8: the bytes as they are
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, {"\x82\x82\x82"}},  // a cut between characters
      {piece + "\xc3\xa9\n", 65536, {std::string(piece) + "\x82"}},
      {piece + "\xc3\n", 80, {std::string(piece).substr(0, 80)}},  // invalid: raw bytes, cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(t, c.bytes, c.max), c.lines) << c.bytes.substr(0, 40);
    if (c.bytes.size() < 100 && c.max == 80) {
      EXPECT_EQ(Lines(t, c.bytes, c.max), ReadTextLines(t.dir.path, "text")) << c.bytes;
    }
  }
}

TEST(ReadTextLinesFrom, AStopByteEndsTheTextAndTheReaderCanStopEarly) {
  TestProgram t;
  EXPECT_EQ(Lines(t, "a\nb\x1a" "c\nd\n", 80, 26), (L{"a", "b"}));
  EXPECT_EQ(Lines(t, "a\n\x1a\nd\n", 80, 26), (L{"a"}));
  EXPECT_EQ(Lines(t, "a\nb\nc\n", 80, kNoStopByte, 2), (L{"a", "b"}));
}

TEST(OpenTextFile, OpensOnlyARegularFileAndNeverWaitsOnAPipe) {
  TestProgram t;
  t.WriteBytes("plain", "x");
  ASSERT_EQ(::mkfifo((t.dir.path + "/fifo").c_str(), 0600), 0);
  ::symlink("plain", (t.dir.path + "/link").c_str());
  ::close(OpenTextFile(t.dir.path, "link"));  // a link is followed
  for (const char* name : {"fifo", "."}) {
    try {
      ::close(OpenTextFile(t.dir.path, name));
      ADD_FAILURE() << name << " was opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.reason, "not a regular file") << name;
    }
  }
  EXPECT_THROW(OpenTextFile(t.dir.path, "missing"), FileError);
}
