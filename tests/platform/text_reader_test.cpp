/*
 * Checks the reading of text from files and pipes: cutting it into lines of bounded length,
 * refusing what is not a regular file, and the size limit on settings text. The line tests go
 * through Lines, which writes bytes to a file, opens it with OpenTextFile and collects what the
 * callback receives. Refusals arrive as FileError, whose reason or message is compared.
 */
#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/unique_fd.h"
#include "support/test_program.h"

namespace {

// The callback keeps the line before it answers, so the line that reaches upTo is still included;
// its false answer ends the reading.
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
  // These 65,535 bytes put the two bytes of a following e-acute at offsets 65,535 and 65,536, one
  // on each side of the 64 KB mark.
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
  // 26 is 0x1a. The literal is split because c is a hex digit and would join the escape. An
  // unfinished line before the stop byte still counts; an empty one does not, as the next check
  // shows.
  EXPECT_EQ(Lines(t, "a\nb\x1a" "c\nd\n", 80, 26), (L{"a", "b"}));
  EXPECT_EQ(Lines(t, "a\n\x1a\nd\n", 80, 26), (L{"a"}));
  EXPECT_EQ(Lines(t, "a\nb\nc\n", 80, kNoStopByte, 2), (L{"a", "b"}));
}

TEST(OpenTextFile, OpensOnlyARegularFileAndNeverWaitsOnAPipe) {
  TestProgram t;
  t.WriteBytes("plain", "x");
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so a blocking
  // open would hang the test.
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

// A pipe has no size to check first: it is read one byte past the limit
// and no further, so that an endless one costs no more than that.
TEST(ReadSettingsText, APipeIsReadToItsEndWithinTheLimitAndRefusedBeyondIt) {
  for (const size_t size : {kMaxSettingsTextBytes, kMaxSettingsTextBytes + 1}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const UniqueFd reader{ends[0]};
    // A pipe normally holds far less than 1 MB, so writing it all before reading on one thread
    // would block for good.
    std::thread writer([fd = ends[1], size] {
      const std::string bytes = "\xEF\xBB\xBF" + std::string(size - 3, 'x');
      WriteFull(fd, bytes.data(), bytes.size());
      ::close(fd);
    });
    std::string text, error;
    try {
      text = ReadSettingsText(reader.fd, "standard input");
    } catch (const FileError& e) {
      error = e.what();
    }
    // The longer input is exactly one byte over the limit, so the reader has emptied the pipe
    // before it refuses; with more left over and the read end still open, the writer could block
    // and join would not return.
    writer.join();
    if (size == kMaxSettingsTextBytes) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(text, std::string(size - 3, 'x')) << "the byte order mark is left out";
    } else {
      EXPECT_EQ(error, "standard input: more than the 1,048,576 bytes (1 MB) it may hold");
    }
  }
}
