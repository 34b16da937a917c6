// The history folder on disk: journal lines, version files, streamed
// comparisons and copies (see history_store.h).
#include "data/history/history_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

constexpr size_t kChunk = 65536;

std::string Reason() { return std::strerror(errno); }

std::string InFolder(const std::string& name) { return std::string(kHistoryFolder) + "/" + name; }

const char* KindWord(HistoryKind kind) {
  switch (kind) {
    case HistoryKind::kChange: return "change";
    case HistoryKind::kUndo: return "undo";
    case HistoryKind::kRedo: return "redo";
    case HistoryKind::kRestore: return "restore";
    case HistoryKind::kLost: return "lost";
  }
  return "change";
}

bool ParseKind(const std::string& word, HistoryKind* kind) {
  for (HistoryKind k : {HistoryKind::kChange, HistoryKind::kUndo, HistoryKind::kRedo,
                        HistoryKind::kRestore, HistoryKind::kLost}) {
    if (word == KindWord(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

std::string JournalLine(const HistoryEvent& e) {
  std::string line = std::to_string(e.number) + " " + std::to_string(e.time) + " " +
                     KindWord(e.kind) + " " + std::to_string(e.ref) + " " + std::to_string(e.size) +
                     " " + e.file;
  if (!e.reason.empty()) {
    std::string reason = e.reason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    line += " " + reason;
  }
  return line + "\n";
}

/// Reads up to size bytes, fewer only at the end of the file.
ssize_t ReadSome(int fd, char* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t r = ::read(fd, buffer + got, size - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

bool ReadFd(int fd, std::string* bytes) {
  bytes->clear();
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes->reserve(static_cast<size_t>(st.st_size));
  char chunk[kChunk];
  for (;;) {
    ssize_t r = ReadSome(fd, chunk, sizeof chunk);
    if (r < 0) return false;
    if (r == 0) return true;
    bytes->append(chunk, static_cast<size_t>(r));
  }
}

bool WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

/// Copies all of from into to: in the kernel where it can, else through a buffer.
bool CopyFd(int from, int to) {
  for (;;) {
    ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return true;
    if (n < 0) break;
  }
  if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  char chunk[kChunk];
  for (;;) {
    ssize_t r = ReadSome(from, chunk, sizeof chunk);
    if (r < 0) return false;
    if (r == 0) return true;
    if (!WriteFd(to, std::string_view(chunk, static_cast<size_t>(r)))) return false;
  }
}

/// Writes a fresh file temp in the folder with fill, then renames it to name.
template <typename Fill>
bool WriteFresh(int folder, const std::string& name, Fill&& fill, std::string* err) {
  const std::string temp = name + ".tmp";
  ::unlinkat(folder, temp.c_str(), 0);  // left by a crash
  UniqueFd f(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  bool ok = f.fd >= 0 && fill(f.fd);
  if (ok) {
    ok = ::close(f.fd) == 0;
    f.fd = -1;
  }
  if (ok) ok = ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  if (!ok) {
    *err = InFolder(name) + ": " + Reason();
    ::unlinkat(folder, temp.c_str(), 0);
  }
  return ok;
}

/// Whether two descriptors read the same bytes to their ends.
bool SameStream(int a, int b) {
  char x[kChunk], y[kChunk];
  for (;;) {
    ssize_t ra = ReadSome(a, x, sizeof x), rb = ReadSome(b, y, sizeof y);
    if (ra < 0 || rb < 0 || ra != rb) return false;
    if (ra == 0) return true;
    if (std::memcmp(x, y, static_cast<size_t>(ra)) != 0) return false;
  }
}

}  // namespace

int OpenHistoryFolder(const std::string& dataDir, bool create, std::string* err) {
  err->clear();
  const std::string path = dataDir + "/" + kHistoryFolder;
  if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *err = std::string(kHistoryFolder) + ": " + Reason();
    return -1;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT || create) *err = std::string(kHistoryFolder) + ": " + Reason();
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    *err = std::string(kHistoryFolder) + ": not the user's own folder";
    return -1;
  }
  if ((st.st_mode & 077) != 0) ::fchmod(fd, 0700);  // private, whoever made it
  return fd;
}

bool ReadJournal(int folder, std::vector<HistoryEvent>* events, bool* endsWithNewline,
                 std::string* err) {
  events->clear();
  *endsWithNewline = true;
  UniqueFd f(::openat(folder, kHistoryJournal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (f.fd < 0 && errno == ENOENT) return true;
  std::string text;
  if (f.fd < 0 || !ReadFd(f.fd, &text)) {
    *err = InFolder(kHistoryJournal) + ": " + Reason();
    return false;
  }
  *endsWithNewline = text.empty() || text.back() == '\n';
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // cut short by a crash
    std::istringstream words(text.substr(start, end - start));
    start = end + 1;
    HistoryEvent e;
    std::string kind;
    if (!(words >> e.number >> e.time >> kind >> e.ref >> e.size >> e.file)) continue;
    if (!ParseKind(kind, &e.kind) || e.number <= 0 || HistoryName(e.file) != e.file) continue;
    std::getline(words >> std::ws, e.reason);
    if (!events->empty() && e.number <= events->back().number) continue;
    events->push_back(std::move(e));
  }
  return true;
}

bool AppendJournal(int folder, const HistoryEvent& e, bool endsWithNewline, std::string* err) {
  UniqueFd f(::openat(folder, kHistoryJournal, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  // After a line cut short, the next one starts on a line of its own.
  const std::string line = (endsWithNewline ? "" : "\n") + JournalLine(e);
  if (f.fd < 0 || !WriteFd(f.fd, line)) {
    *err = InFolder(kHistoryJournal) + ": " + Reason();
    return false;
  }
  return true;
}

bool RewriteJournal(int folder, const std::vector<HistoryEvent>& events, std::string* err) {
  std::string text;
  for (const HistoryEvent& e : events) text += JournalLine(e);
  return WriteFresh(folder, kHistoryJournal, [&](int fd) { return WriteFd(fd, text); }, err);
}

std::string VersionName(const HistoryEvent& e) { return std::to_string(e.number) + "." + e.file; }

bool StoreVersion(int folder, const std::string& name, const std::string& path, bool mayLink,
                  long* size, std::string* err) {
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  // A link shares its mode with the live file, which keeps that mode (also
  // when the replace then fails), so only a file already private is linked;
  // any other is copied, and the copy is the user's alone.
  if (mayLink && exists && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0) {
    const std::string temp = name + ".tmp";
    ::unlinkat(folder, temp.c_str(), 0);
    if (::linkat(AT_FDCWD, path.c_str(), folder, temp.c_str(), 0) == 0) {
      if (::renameat(folder, temp.c_str(), folder, name.c_str()) == 0) {
        *size = static_cast<long>(st.st_size);
        return true;
      }
      ::unlinkat(folder, temp.c_str(), 0);
    }
    // No links on this file system (or another refusal): copy instead.
  }
  UniqueFd from(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.fd < 0 && errno != ENOENT) {
    *err = path + ": " + Reason();
    return false;
  }
  off_t copied = 0;
  const bool ok = WriteFresh(folder, name, [&](int fd) {
    if (from.fd >= 0 && !CopyFd(from.fd, fd)) return false;
    copied = ::lseek(fd, 0, SEEK_CUR);
    return copied >= 0;
  }, err);
  *size = static_cast<long>(copied);
  return ok;
}

Sameness CompareWithVersion(int folder, const std::string& name, const std::string& path) {
  struct stat vst, lst;
  if (::fstatat(folder, name.c_str(), &vst, AT_SYMLINK_NOFOLLOW) != 0) return Sameness::kDifferent;
  if (::stat(path.c_str(), &lst) != 0) return vst.st_size == 0 ? Sameness::kSameBytes : Sameness::kDifferent;
  if (vst.st_dev == lst.st_dev && vst.st_ino == lst.st_ino) return Sameness::kSameFile;
  if (vst.st_size != lst.st_size) return Sameness::kDifferent;
  UniqueFd v(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  UniqueFd l(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (v.fd < 0 || l.fd < 0) return Sameness::kDifferent;
  return SameStream(v.fd, l.fd) ? Sameness::kSameBytes : Sameness::kDifferent;
}

bool FileHolds(const std::string& path, std::string_view bytes, long offset) {
  UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) return false;
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return false;
  if (offset < 0 && static_cast<size_t>(st.st_size) != bytes.size()) return false;
  if (offset >= 0 && static_cast<size_t>(offset) + bytes.size() > static_cast<size_t>(st.st_size))
    return false;
  if (offset > 0 && ::lseek(f.fd, offset, SEEK_SET) != offset) return false;
  char chunk[kChunk];
  while (!bytes.empty()) {
    ssize_t r = ReadSome(f.fd, chunk, std::min(bytes.size(), sizeof chunk));
    if (r <= 0 || std::memcmp(chunk, bytes.data(), static_cast<size_t>(r)) != 0) return false;
    bytes.remove_prefix(static_cast<size_t>(r));
  }
  return true;
}

bool ReadVersionFile(int folder, const std::string& name, std::string* bytes, std::string* err) {
  UniqueFd f(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (f.fd < 0 || !ReadFd(f.fd, bytes)) {
    *err = InFolder(name) + ": " + Reason();
    return false;
  }
  return true;
}

bool ReadLiveFile(const std::string& path, std::string* bytes, std::string* err) {
  UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0 && errno == ENOENT) {
    bytes->clear();
    return true;
  }
  if (f.fd < 0 || !ReadFd(f.fd, bytes)) {
    *err = path + ": " + Reason();
    return false;
  }
  return true;
}
