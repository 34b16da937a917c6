// The command interpreter's one command, COPY, done with plain file calls.
// It parses the words itself, matches wildcards itself and opens files by
// name, so nothing in a command line or a file name can reach a shell.
#include "platform/shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace {

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

/// "*" matches any run of characters, "?" any one; letters match in either case.
bool Matches(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

/// A plain name inside one directory: no separators, no drive, not "." or "..".
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

/// A file name as the screen shows it: UTF-8 names in code page 437.
std::string CountLine(int copied) {
  char line[40];
  std::snprintf(line, sizeof line, "%9d file(s) copied", copied);
  return line;
}

/// Where the copies go: a directory, and the one name to give the copy
/// (empty: each copy keeps its source's name).
struct Target {
  std::string dir;
  std::string name;
  char drive = 0;  // the drive letter, upper case, when a drive was named
};

/// Reads DST; on failure sets the interpreter's message.
bool ParseTarget(const std::string& data_dir, const std::string& dst, Target* target,
                 std::string* message) {
  std::string name = dst;
  if (dst.size() >= 2 && dst[1] == ':' && UpperAscii(dst[0]) >= 'A' && UpperAscii(dst[0]) <= 'Z') {
    target->drive = UpperAscii(dst[0]);
    const std::string variable = std::string("LEDGERWISE_DRIVE_") + target->drive;
    const char* dir = std::getenv(variable.c_str());
    struct stat st;
    if (dir == nullptr || *dir == '\0' || ::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
      *message = "Invalid drive specification";
      return false;
    }
    target->dir = dir;
    name = dst.substr(2);
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);  // X:\ is the drive's root
    if (name.empty()) return true;
  } else {
    target->dir = data_dir;
  }
  if (!PlainName(name) || HasWildcard(name)) {
    *message = "Invalid path - " + dst;
    return false;
  }
  target->name = name;
  return true;
}

/// The names in the data directory that SRC stands for, sorted.
std::vector<std::string> Sources(const std::string& data_dir, const std::string& src) {
  std::vector<std::string> names;
  if (!PlainName(src)) return names;
  if (!HasWildcard(src)) {
    const std::string path = ResolvePath(data_dir, src);
    if (IsRegularFile(path)) names.push_back(path.substr(path.find_last_of('/') + 1));
    return names;
  }
  DIR* d = ::opendir(data_dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (Matches(src, name) && IsRegularFile(data_dir + "/" + name)) names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerAsciiText(a), lb = LowerAsciiText(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

/// The message for a write into the target that failed with err.
std::string WriteFailure(int err, const Target& target, const std::string& shown) {
  if (err == ENOSPC || err == EDQUOT) return "Insufficient disk space";
  if (err == EROFS)
    return target.drive ? std::string("Write protect error writing drive ") + target.drive
                        : "Write protect error writing " + shown;
  if (err == EACCES || err == EPERM) return "Access denied - " + shown;
  return "Cannot write " + shown + " - " + std::strerror(err);
}

/// Copies from byte for byte into a fresh file in the target directory and
/// renames it over to. On failure returns false and sets the message.
bool CopyFile(const std::string& from, const std::string& to, const Target& target,
              const std::string& shown_source, const std::string& shown_target, std::string* message) {
  std::string reason;
  UniqueFd in{OpenRegularFile(AT_FDCWD, from, O_RDONLY, &reason)};
  if (in.fd < 0) {
    *message = "Cannot read " + shown_source + " - " + reason;
    return false;
  }
  std::string temp = target.dir + "/.ledgerwise-copy-XXXXXX";
  UniqueFd out{::mkostemp(temp.data(), O_CLOEXEC)};  // O_EXCL, mode 0600
  if (out.fd < 0) {
    *message = WriteFailure(errno, target, shown_target);
    return false;
  }
  auto fail = [&](int err, bool reading) {
    *message = reading ? "Cannot read " + shown_source + " - " + std::strerror(err)
                       : WriteFailure(err, target, shown_target);
    fileCalls.unlinkat(AT_FDCWD, temp.c_str(), 0);
    return false;
  };
  // The source's size at the open, so a file that grows meanwhile ends there.
  struct stat st;
  if (fileCalls.fstat(in.fd, &st) != 0) return fail(errno, true);
  char chunk[65536];
  for (off_t left = st.st_size; left > 0;) {
    const ssize_t got = ReadFull(in.fd, chunk, std::min<size_t>(sizeof chunk, static_cast<size_t>(left)));
    if (got < 0) return fail(errno, true);
    if (got == 0) break;
    if (!WriteFull(out.fd, chunk, static_cast<size_t>(got))) return fail(errno, false);
    left -= got;
  }
  if (fileCalls.fsync(out.fd) != 0) return fail(errno, false);
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) return fail(errno, false);
  if (fileCalls.renameat(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str()) != 0) return fail(errno, false);
  UniqueFd dir{fileCalls.openat(AT_FDCWD, target.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)};
  if (dir.fd >= 0) fileCalls.fsync(dir.fd);  // the copy is whole already; this makes the name durable
  return true;
}

std::string Copy(const std::string& data_dir, const std::string& src, const std::string& dst,
                 bool* ok) {
  Target target;
  std::string message;
  if (!ParseTarget(data_dir, dst, &target, &message)) return message + "\n" + CountLine(0) + "\n";
  const std::vector<std::string> sources = Sources(data_dir, src);
  if (sources.empty()) return "File not found - " + src + "\n" + CountLine(0) + "\n";
  if (sources.size() > 1 && !target.name.empty())
    return "Cannot copy several files into one file - " + dst + "\n" + CountLine(0) + "\n";

  std::string output;
  int copied = 0;
  const bool list_names = HasWildcard(src);
  for (const std::string& name : sources) {
    const std::string target_name = target.name.empty() ? name : target.name;
    const std::string from = data_dir + "/" + name;
    const std::string to = ResolvePath(target.dir, target_name);
    const std::string shown_target =
        (target.drive ? std::string(1, target.drive) + ":" : std::string()) + ToCp437Text(target_name);
    if (list_names) output += ToCp437Text(name) + "\n";
    if (SameFile(from, to)) {
      message = "File cannot be copied onto itself";
      break;
    }
    if (!CopyFile(from, to, target, ToCp437Text(name), shown_target, &message)) break;
    ++copied;
  }
  if (!message.empty()) output += message + "\n";
  output += CountLine(copied) + "\n";
  *ok = copied == static_cast<int>(sources.size());
  return output;
}

/// Goes to the start of the next row; from the bottom row the screen scrolls.
void LineBreak(TextScreen& s) {
  if (s.row < kScreenRows) {
    NewLine(s);
    return;
  }
  for (int r = 1; r < kScreenRows; ++r)
    std::copy(std::begin(s.cells[r]), std::end(s.cells[r]), std::begin(s.cells[r - 1]));
  for (Cell& c : s.cells[kScreenRows - 1]) c = Cell{32, s.fg, s.bg};
  s.col = 1;
}

}  // namespace

std::string RunDosCommand(const std::string& data_dir, const std::string& command_line, bool* ok) {
  bool done = false;
  std::string output;
  const std::vector<std::string> words = SplitWords(command_line);
  if (words.empty() || !EqualIgnoringCase(words[0], "copy"))
    output = "Bad command or file name\n";
  else if (words.size() < 3)
    output = "Required parameter missing\n";
  else if (words.size() > 3)
    output = "Too many parameters - " + words[3] + "\n";
  else
    output = Copy(data_dir, words[1], words[2], &done);
  if (ok) *ok = done;
  return output;
}

void WriteConsoleLine(TextScreen& s, std::string_view text) {
  while (!text.empty()) {
    if (s.col > kScreenCols) LineBreak(s);
    const size_t room = static_cast<size_t>(kScreenCols - s.col + 1);
    Print(s, text.substr(0, room));
    text.remove_prefix(std::min(room, text.size()));
  }
  LineBreak(s);
}

void WriteConsoleText(TextScreen& s, std::string_view output) {
  while (!output.empty()) {
    const size_t end = output.find('\n');
    WriteConsoleLine(s, output.substr(0, end));
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}
