// The stand-ins of the file-call table: each one asks the armed faults
// whether this call is to fail, then fails it or hands it to the call that
// was in the table before (see file_faults.h).
#include "support/file_faults.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "platform/files.h"

namespace {

// A fault with its own count of matching calls, which is compared with nth.
struct Armed {
  CallFault fault;
  long matched = 0;
};

struct State {
  bool active = false;
  FileCalls saved{};
  std::vector<Armed> faults;
  long hits = 0;
};

State& Faults() {
  static State state;
  return state;
}

/// The file a descriptor is open on, as the system names it.
std::string PathOfFd(int fd) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no ending NUL, so the text is built from the returned length; a failure gives
  // an empty path.
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

/// The absolute path of path taken relative to dirFd.
std::string PathAt(int dirFd, const char* path) {
  // An absolute path ignores dirFd, as the system's own calls do. Paths are only joined as text:
  // ".." and symbolic links stay as they were given.
  if (path[0] == '/') return path;
  if (dirFd != AT_FDCWD) return PathOfFd(dirFd) + "/" + path;
  char cwd[4096];
  return std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path;
}

enum class Verdict { kPass, kFail, kShort };

/// What becomes of a call of kind on the paths that paths() gives (made
/// only when a fault of that kind has a pattern to match); errno is set to
/// the fault's error for a call that fails.
template <typename Paths>
Verdict Judge(FileCallKind kind, Paths&& paths) {
  State& s = Faults();
  std::vector<std::string> names;
  bool named = false;
  // Faults are asked in the order given, and the first one that strikes ends the search, so the
  // faults after it do not count that call.
  for (Armed& a : s.faults) {
    const CallFault& f = a.fault;
    if (f.call != kind) continue;
    if (!f.path.empty()) {
      // The paths are worked out at most once for a call, however many faults have a pattern.
      if (!named) {
        names = paths();
        named = true;
      }
      bool any = false;
      // Flags of 0, without FNM_PATHNAME, are what let '*' cross slashes.
      for (const std::string& name : names) any = any || ::fnmatch(f.path.c_str(), name.c_str(), 0) == 0;
      if (!any) continue;
    }
    ++a.matched;
    Verdict v = Verdict::kPass;
    // With nth 2, call 1 passes and call 2 is hit; call 3 passes again unless the fault is onward.
    // A short write with nth 2 halves call 2 and fails from call 3 on, onward or not.
    if (a.matched == f.nth)
      v = f.effect == FaultEffect::kShortWrite ? Verdict::kShort : Verdict::kFail;
    else if (a.matched > f.nth && (f.onward || f.effect == FaultEffect::kShortWrite))
      v = Verdict::kFail;
    if (v == Verdict::kPass) continue;
    ++s.hits;
    // Set last, because looking up the paths makes system calls that may change errno themselves.
    errno = f.error;
    return v;
  }
  return Verdict::kPass;
}

std::vector<std::string> OneFd(int fd) { return {PathOfFd(fd)}; }
std::vector<std::string> OnePath(int dirFd, const char* path) { return {PathAt(dirFd, path)}; }

int OpenAt(int dirFd, const char* path, int flags, mode_t mode) {
  if (Judge(FileCallKind::kOpen, [&] { return OnePath(dirFd, path); }) != Verdict::kPass) return -1;
  return Faults().saved.openat(dirFd, path, flags, mode);
}

ssize_t Read(int fd, void* buffer, size_t size) {
  if (Judge(FileCallKind::kRead, [&] { return OneFd(fd); }) != Verdict::kPass) return -1;
  return Faults().saved.read(fd, buffer, size);
}

// Counted as kRead together with Read, so nth runs over both forms in the order they are made.
ssize_t PRead(int fd, void* buffer, size_t size, off_t offset) {
  if (Judge(FileCallKind::kRead, [&] { return OneFd(fd); }) != Verdict::kPass) return -1;
  return Faults().saved.pread(fd, buffer, size, offset);
}

ssize_t Write(int fd, const void* data, size_t size) {
  const Verdict v = Judge(FileCallKind::kWrite, [&] { return OneFd(fd); });
  if (v == Verdict::kFail) return -1;
  // Nine bytes become four. One byte becomes none, and then 0 is returned without a call to the
  // system.
  if (v == Verdict::kShort) size /= 2;
  return size == 0 ? 0 : Faults().saved.write(fd, data, size);
}

ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) {
  const Verdict v = Judge(FileCallKind::kWrite, [&] { return OneFd(fd); });
  if (v == Verdict::kFail) return -1;
  if (v == Verdict::kShort) size /= 2;
  return size == 0 ? 0 : Faults().saved.pwrite(fd, data, size, offset);
}

int FSync(int fd) {
  if (Judge(FileCallKind::kFsync, [&] { return OneFd(fd); }) != Verdict::kPass) return -1;
  return Faults().saved.fsync(fd);
}

int FTruncate(int fd, off_t length) {
  if (Judge(FileCallKind::kTruncate, [&] { return OneFd(fd); }) != Verdict::kPass) return -1;
  return Faults().saved.ftruncate(fd, length);
}

int FStat(int fd, struct stat* st) {
  if (Judge(FileCallKind::kStat, [&] { return OneFd(fd); }) != Verdict::kPass) return -1;
  return Faults().saved.fstat(fd, st);
}

int RenameAt(int fromDirFd, const char* from, int toDirFd, const char* to) {
  // Both paths are offered to the pattern, but a call that matches on both still counts once.
  if (Judge(FileCallKind::kRename, [&] {
        return std::vector<std::string>{PathAt(fromDirFd, from), PathAt(toDirFd, to)};
      }) != Verdict::kPass)
    return -1;
  return Faults().saved.renameat(fromDirFd, from, toDirFd, to);
}

int LinkAt(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) {
  if (Judge(FileCallKind::kLink, [&] {
        return std::vector<std::string>{PathAt(fromDirFd, from), PathAt(toDirFd, to)};
      }) != Verdict::kPass)
    return -1;
  return Faults().saved.linkat(fromDirFd, from, toDirFd, to, flags);
}

int UnlinkAt(int dirFd, const char* path, int flags) {
  if (Judge(FileCallKind::kUnlink, [&] { return OnePath(dirFd, path); }) != Verdict::kPass) return -1;
  return Faults().saved.unlinkat(dirFd, path, flags);
}

int MkdirAt(int dirFd, const char* path, mode_t mode) {
  if (Judge(FileCallKind::kMkdir, [&] { return OnePath(dirFd, path); }) != Verdict::kPass) return -1;
  return Faults().saved.mkdirat(dirFd, path, mode);
}

// Without a default case a compiler can warn when a new kind has no name; "?" is left for a value
// outside the enumeration.
const char* KindName(FileCallKind kind) {
  switch (kind) {
    case FileCallKind::kOpen: return "open";
    case FileCallKind::kRead: return "read";
    case FileCallKind::kWrite: return "write";
    case FileCallKind::kFsync: return "fsync";
    case FileCallKind::kTruncate: return "ftruncate";
    case FileCallKind::kStat: return "fstat";
    case FileCallKind::kRename: return "rename";
    case FileCallKind::kLink: return "link";
    case FileCallKind::kUnlink: return "unlink";
    case FileCallKind::kMkdir: return "mkdir";
  }
  return "?";
}

}  // namespace

// For example, a write failing with ENOSPC, nth 3 and onward, gives "write ENOSPC at call 3 and
// on".
std::string Describe(const CallFault& f) {
  // A GNU extension that gives the symbolic name, such as "EIO", or null for a number it does not
  // know; the number is then printed instead.
  const char* name = ::strerrorname_np(f.error);
  std::string text = std::string(KindName(f.call)) + " " +
                     (f.effect == FaultEffect::kShortWrite ? "cut short, then " : "") +
                     (name ? name : std::to_string(f.error)) + " at call " + std::to_string(f.nth) +
                     (f.onward ? " and on" : "");
  if (!f.path.empty()) text += " on " + f.path;
  return text;
}

FileFaults::FileFaults(std::vector<CallFault> faults) {
  State& s = Faults();
  if (s.active) throw std::logic_error("file faults are already in place");
  s.active = true;
  s.saved = fileCalls;
  s.faults.clear();
  // The order is kept, so index i in matched() is the position in the list given to the
  // constructor.
  for (CallFault& f : faults) s.faults.push_back({std::move(f), 0});
  s.hits = 0;
  // Filled by position: the order must follow the members of FileCalls.
  fileCalls = {OpenAt, Read, PRead, Write, PWrite, FSync, FTruncate, FStat, RenameAt, LinkAt, UnlinkAt, MkdirAt};
}

FileFaults::~FileFaults() {
  State& s = Faults();
  // The real calls go back before the faults are dropped.
  fileCalls = s.saved;
  s.faults.clear();
  s.active = false;
}

// Starts again from 0 with each new guard.
long FileFaults::hits() const { return Faults().hits; }

// An index past the list throws std::out_of_range.
long FileFaults::matched(size_t i) const { return Faults().faults.at(i).matched; }
