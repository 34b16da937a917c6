// Text read in pieces of 64 KB with pread: one pass decides whether the
// text is UTF-8, a second splits it into lines, keeping of each line only
// the bytes that its first characters can take.
#include "platform/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace {

constexpr size_t kPieceSize = 64 * 1024;
constexpr size_t kMaxUtf8Length = 4;  // bytes of one character

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Up to size bytes at offset; fewer only at the end of the text.
size_t ReadPiece(int fd, char* out, size_t size, off_t offset, const std::string& name) {
  const ssize_t r = ReadFull(fd, out, size, static_cast<long>(offset));
  if (r < 0) throw FileError(name, std::strerror(errno));
  return static_cast<size_t>(r);
}

// Whether the whole text is valid UTF-8. Each piece is checked up to the
// start of its last character, which goes on with the next piece, so no
// character is ever split between two checks.
bool TextIsUtf8(int fd, const std::string& name) {
  std::vector<char> buffer(kPieceSize + kMaxUtf8Length);
  size_t carried = 0;
  off_t offset = 0;
  for (;;) {
    const size_t got = ReadPiece(fd, buffer.data() + carried, kPieceSize, offset, name);
    offset += static_cast<off_t>(got);
    const size_t size = carried + got;
    const std::string_view piece(buffer.data(), size);
    if (got == 0) return IsUtf8(piece);
    size_t cut = size;
    size_t continuations = 0;
    while (cut > 0 && continuations < kMaxUtf8Length && IsContinuation(piece[cut - 1])) {
      --cut;
      ++continuations;
    }
    if (continuations == kMaxUtf8Length) return false;  // no character is that long
    if (cut > 0) --cut;  // the first byte of the last character
    if (!IsUtf8(piece.substr(0, cut))) return false;
    carried = size - cut;
    std::memmove(buffer.data(), buffer.data() + cut, carried);
  }
}

// One line as the reader gives it: at most the kept bytes of the raw line.
struct LineBytes {
  std::string bytes;
  bool cut = false;      // the raw line was longer than what is kept
  bool pending = false;  // bytes were seen since the last line end

  void Add(std::string_view part, size_t keep) {
    pending = true;
    const size_t room = keep - std::min(keep, bytes.size());
    if (part.size() > room) cut = true;
    bytes.append(part.substr(0, room));
  }
};

std::string LineText(LineBytes& line, bool utf8, size_t max_chars) {
  std::string& raw = line.bytes;
  if (!line.cut && !raw.empty() && raw.back() == '\r') raw.pop_back();
  std::string text;
  if (utf8) {
    // A cut can fall inside a character: drop the last one, whole or not
    // (one more than needed was kept for it).
    if (line.cut) {
      size_t end = raw.size();
      while (end > 0 && IsContinuation(raw[end - 1])) --end;
      raw.resize(end > 0 ? end - 1 : 0);
    }
    Utf8ToCp437(raw, &text);
  } else {
    text = std::move(raw);
  }
  if (text.size() > max_chars) text.resize(max_chars);
  line = LineBytes{};
  return text;
}

}  // namespace

int OpenTextFile(const std::string& dir, const std::string& name) { return OpenDataFile(dir, name, O_RDONLY); }

void ReadTextLinesFrom(int fd, const std::string& name, size_t max_chars, int stop_byte,
                       const std::function<bool(const std::string& line)>& take) {
  const bool utf8 = TextIsUtf8(fd, name);
  // The bytes that max_chars characters can take, and one character more, so
  // that a cut inside a character still leaves max_chars whole ones.
  const size_t keep = utf8 ? (max_chars + 1) * kMaxUtf8Length : max_chars;
  std::vector<char> buffer(kPieceSize);
  LineBytes line;
  off_t offset = 0;
  for (;;) {
    const size_t got = ReadPiece(fd, buffer.data(), kPieceSize, offset, name);
    if (got == 0) break;
    offset += static_cast<off_t>(got);
    std::string_view piece(buffer.data(), got);
    bool stopped = false;
    if (stop_byte >= 0) {
      const size_t stop = piece.find(static_cast<char>(stop_byte));
      if (stop != std::string_view::npos) {
        piece = piece.substr(0, stop);
        stopped = true;
      }
    }
    for (size_t start = 0; start < piece.size();) {
      const size_t end = piece.find('\n', start);
      if (end == std::string_view::npos) {
        line.Add(piece.substr(start), keep);
        break;
      }
      line.Add(piece.substr(start, end - start), keep);
      if (!take(LineText(line, utf8, max_chars))) return;
      start = end + 1;
    }
    if (stopped) break;
  }
  if (line.pending) take(LineText(line, utf8, max_chars));
}

namespace {

// A count of bytes with commas between thousands: 1,048,576.
std::string GroupedBytes(long long n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits + " bytes";
}

}  // namespace

std::string ReadSettingsText(int fd, const std::string& name) {
  constexpr size_t limit = kMaxSettingsTextBytes;
  const std::string most = GroupedBytes(static_cast<long long>(limit)) + " (1 MB)";
  struct stat st;
  if (fileCalls.fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > static_cast<off_t>(limit))
    throw FileError(name, GroupedBytes(st.st_size) + ", more than the " + most + " it may hold");
  // Read a piece at a time up to one byte past the limit, so that a pipe
  // without end costs no more than that.
  std::string text;
  char piece[kPieceSize];
  for (;;) {
    const ssize_t r = ReadFull(fd, piece, std::min(sizeof piece, limit + 1 - text.size()));
    if (r < 0) throw FileError(name, std::strerror(errno));
    if (r == 0) break;
    text.append(piece, static_cast<size_t>(r));
    if (text.size() > limit) throw FileError(name, "more than the " + most + " it may hold");
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

bool ReadSettingsFile(const std::string& dir, const std::string& name, std::string* text) {
  UniqueFd f;
  if (!OpenDataFileIfExists(dir, name, &f.fd)) return false;
  *text = ReadSettingsText(f.fd, name);
  return true;
}
