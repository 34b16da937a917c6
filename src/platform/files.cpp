// Files by name in the data directory: case-insensitive name lookup, the
// checked open of every reader, the one read and write loop, record reads and
// writes by position, atomic whole-file replacement, CP437 text lines.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/unique_fd.h"

namespace {

// openat takes its mode only through its variable arguments.
int SystemOpenAt(int dir_fd, const char* path, int flags, mode_t mode) {
  return ::openat(dir_fd, path, flags, mode);
}

}  // namespace

constexpr FileCalls kSystemFileCalls = {SystemOpenAt, ::read,      ::pread,  ::write,    ::pwrite,
                                        ::fsync,      ::ftruncate, ::fstat,  ::renameat, ::linkat,
                                        ::unlinkat,   ::mkdirat};
// Filled before any code runs, so a file call from a static initializer
// finds it ready.
constinit FileCalls fileCalls = kSystemFileCalls;

namespace {

std::string Reason() { return std::strerror(errno); }

// Splits a resolved path into its directory and last component.
void SplitPath(const std::string& path, std::string* dir, std::string* base) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    *dir = ".";
    *base = path;
  } else {
    *dir = slash == 0 ? "/" : path.substr(0, slash);
    *base = path.substr(slash + 1);
  }
}

void WriteAll(int fd, const char* data, size_t size, long offset, const std::string& name) {
  if (!WriteFull(fd, data, size, offset)) throw FileError(name, Reason());
}

// Everything fd holds from its current position on, up to its size.
std::string ReadAll(int fd, const std::string& name) {
  std::string bytes;
  if (!ReadToSize(fd, &bytes)) throw FileError(name, Reason());
  return bytes;
}

// Removes the file at path; a missing one is not an error.
void RemoveIfPresent(const std::string& path, const std::string& name) {
  if (fileCalls.unlinkat(AT_FDCWD, path.c_str(), 0) != 0 && errno != ENOENT) throw FileError(name, Reason());
}

// A fresh file at path: a file left there is removed, and the new one is
// created exclusively, never through a link, mode 0600.
int CreateFresh(const std::string& path, const std::string& name, int flags) {
  RemoveIfPresent(path, name);
  int fd = fileCalls.openat(AT_FDCWD, path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw FileError(name, Reason());
  return fd;
}

// Writes size bytes at offset (-1: at the end, for a file opened to append).
// A write within the file is a plain write. A write that makes the file
// longer and is cut short (a full disk) would leave part of a record behind,
// so on a failure the file is put back as it was: cut to its old length and
// its own bytes written back where the write covered them.
void WriteExtending(int fd, const char* data, size_t size, long offset, const std::string& name) {
  struct stat st;
  if (fileCalls.fstat(fd, &st) != 0) throw FileError(name, Reason());
  const long length = static_cast<long>(st.st_size);
  const long at = offset >= 0 ? offset : length;
  if (at + static_cast<long>(size) <= length) {
    WriteAll(fd, data, size, offset, name);
    return;
  }
  std::string covered;
  if (at < length) {
    covered.resize(static_cast<size_t>(length - at));
    ssize_t r = ReadFull(fd, covered.data(), covered.size(), at);
    covered.resize(r > 0 ? static_cast<size_t>(r) : 0);
  }
  try {
    WriteAll(fd, data, size, offset, name);
  } catch (...) {
    if (fileCalls.ftruncate(fd, length) == 0 && !covered.empty())
      (void)!fileCalls.pwrite(fd, covered.data(), covered.size(), at);
    throw;
  }
}

// The file a replace really changes: the path itself, or, when that is a
// symbolic link, the file the link leads to, so that the link stays a link.
std::string ReplaceTarget(const std::string& path, const std::string& name) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) throw FileError(name, Reason());
  std::string target = real;
  std::free(real);
  return target;
}

// The permission bits a replacement takes: those of the file it replaces;
// a file that is new is the user's alone.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
}

bool SyncDirectory(const std::string& path) {
  std::string dir, base;
  SplitPath(path, &dir, &base);
  int fd = fileCalls.openat(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool synced = fileCalls.fsync(fd) == 0;
  const int error = errno;  // the flush's reason, for the caller's message
  ::close(fd);
  errno = error;
  return synced;
}

}  // namespace

int OpenRegularFile(int dir_fd, const std::string& path, int flags, std::string* reason) {
  const bool follow = (flags & O_NOFOLLOW) == 0;
  struct stat st;
  bool missing = false;
  if (::fstatat(dir_fd, path.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    // A link whose target is missing is not a file to create through.
    if (err == ENOENT && follow && ::fstatat(dir_fd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      *reason = kNotRegular;
      errno = EINVAL;
      return -1;
    }
    if (err != ENOENT || (flags & O_CREAT) == 0) {
      *reason = std::strerror(err);
      errno = err;
      return -1;
    }
    missing = true;
  } else if (!S_ISREG(st.st_mode)) {
    *reason = kNotRegular;
    errno = EINVAL;
    return -1;
  }
  // Missing a moment ago: whatever appears meanwhile is not followed.
  const int extra = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (missing ? O_NOFOLLOW : 0);
  int fd = fileCalls.openat(dir_fd, path.c_str(), flags | extra, 0600);
  if (fd < 0) {
    const int err = errno;
    *reason = err == ELOOP ? kNotRegular : std::strerror(err);
    errno = err;
    return -1;
  }
  if (fileCalls.fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    *reason = std::strerror(err);
    errno = err;
    return -1;
  }
  // Something else may have been put under the name between the two looks.
  if (!S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    *reason = kNotRegular;
    errno = EINVAL;
    return -1;
  }
  return fd;
}

int OpenDataFile(const std::string& dir, const std::string& name, int flags) {
  std::string reason;
  const int fd = OpenRegularFile(AT_FDCWD, ResolvePath(dir, name), flags, &reason);
  if (fd < 0) throw FileError(name, reason);
  return fd;
}

bool OpenDataFileIfExists(const std::string& dir, const std::string& name, int* fd) {
  std::string reason;
  *fd = OpenRegularFile(AT_FDCWD, ResolvePath(dir, name), O_RDONLY, &reason);
  if (*fd < 0 && errno == ENOENT) return false;
  if (*fd < 0) throw FileError(name, reason);
  return true;
}

ssize_t ReadFull(int fd, void* buffer, size_t size, long offset) {
  auto* dest = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < size) {
    ssize_t r = offset >= 0 ? fileCalls.pread(fd, dest + got, size - got, offset + static_cast<long>(got))
                            : fileCalls.read(fd, dest + got, size - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;  // the end of the file
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

bool WriteFull(int fd, const void* data, size_t size, long offset) {
  auto* from = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = offset >= 0 ? fileCalls.pwrite(fd, from, size, offset) : fileCalls.write(fd, from, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;  // a write that takes nothing: the disk has no room
      return false;
    }
    from += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

bool ReadToSize(int fd, std::string* bytes) {
  bytes->clear();
  struct stat st;
  if (fileCalls.fstat(fd, &st) != 0) return false;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  const off_t size = st.st_size - (at > 0 ? at : 0);
  if (size <= 0) return true;
  bytes->resize(static_cast<size_t>(size));
  const ssize_t got = ReadFull(fd, bytes->data(), bytes->size());
  if (got < 0) {
    bytes->clear();
    return false;
  }
  bytes->resize(static_cast<size_t>(got));  // a file that shrank meanwhile
  return true;
}

std::string ResolvePath(const std::string& dir, const std::string& name) {
  std::string wanted = name;
  for (char& c : wanted)
    if (c == '\\') c = '/';
  std::string path = (!wanted.empty() && wanted[0] == '/') ? wanted : dir + "/" + wanted;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return path;
  std::string parent, base;
  SplitPath(path, &parent, &base);
  DIR* d = ::opendir(parent.c_str());
  if (!d) return path;
  std::string found = path;
  while (dirent* e = ::readdir(d)) {
    if (EqualIgnoringCase(e->d_name, base)) {
      found = parent + "/" + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

bool FileExists(const std::string& dir, const std::string& name) {
  struct stat st;
  return ::stat(ResolvePath(dir, name).c_str(), &st) == 0;
}

void TouchFile(const std::string& dir, const std::string& name) {
  UniqueFd f{OpenDataFile(dir, name, O_RDWR | O_CREAT)};
}

long FileLength(const std::string& dir, const std::string& name) {
  UniqueFd f{OpenDataFile(dir, name, O_RDWR | O_CREAT)};
  struct stat st;
  if (fileCalls.fstat(f.fd, &st) != 0) throw FileError(name, Reason());
  return static_cast<long>(st.st_size);
}

long RecordsInLength(long bytes, int len) {
  long whole = bytes / len;
  long rest = bytes % len;
  if (2 * rest > len || (2 * rest == len && whole % 2 == 1)) ++whole;
  return whole;
}

void ReadRecord(const std::string& dir, const std::string& name, int len, long n, void* out) {
  ReadRecords(dir, name, len, n, 1, out);
}

void ReadRecords(const std::string& dir, const std::string& name, int len, long first, long count,
                 void* out) {
  UniqueFd f{OpenDataFile(dir, name, O_RDWR | O_CREAT)};
  auto* dest = static_cast<char*>(out);
  const size_t size = static_cast<size_t>(len) * static_cast<size_t>(count);
  std::memset(dest, 0, size);  // past the end the rest stays zero
  if (ReadFull(f.fd, dest, size, (first - 1) * len) < 0) throw FileError(name, Reason());
}

void WriteRecord(const std::string& dir, const std::string& name, int len, long n, const void* data) {
  UniqueFd f{OpenDataFile(dir, name, O_RDWR | O_CREAT)};
  WriteExtending(f.fd, static_cast<const char*>(data), static_cast<size_t>(len), (n - 1) * len, name);
}

std::string ReadWholeFile(const std::string& dir, const std::string& name) {
  UniqueFd f{OpenDataFile(dir, name, O_RDWR | O_CREAT)};
  return ReadAll(f.fd, name);
}

namespace {

size_t ReadOpenedInto(int fd, const std::string& name, const std::function<char*(size_t size)>& room) {
  struct stat st;
  if (fileCalls.fstat(fd, &st) != 0) throw FileError(name, Reason());
  if (st.st_size <= 0) return 0;
  const size_t size = static_cast<size_t>(st.st_size);
  const ssize_t got = ReadFull(fd, room(size), size);
  if (got < 0) throw FileError(name, Reason());
  return static_cast<size_t>(got);
}

}  // namespace

size_t ReadWholeFileInto(const std::string& dir, const std::string& name,
                         const std::function<char*(size_t size)>& room) {
  UniqueFd f{OpenDataFile(dir, name, O_RDWR | O_CREAT)};
  return ReadOpenedInto(f.fd, name, room);
}

bool ReadFileIfExistsInto(const std::string& dir, const std::string& name,
                          const std::function<char*(size_t size)>& room, size_t* got) {
  UniqueFd f;
  if (!OpenDataFileIfExists(dir, name, &f.fd)) return false;
  *got = ReadOpenedInto(f.fd, name, room);
  return true;
}

bool ReadFileIfExists(const std::string& dir, const std::string& name, std::string* bytes) {
  UniqueFd f;
  if (!OpenDataFileIfExists(dir, name, &f.fd)) return false;
  *bytes = ReadAll(f.fd, name);
  return true;
}

void CreateEmptyFile(const std::string& dir, const std::string& name) { CreateFileWith(dir, name, ""); }

void CreateFileWith(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::string path = ResolvePath(dir, name);
  UniqueFd f{CreateFresh(path, name, O_RDWR)};
  try {
    WriteAll(f.fd, bytes.data(), bytes.size(), -1, name);
  } catch (...) {
    fileCalls.unlinkat(AT_FDCWD, path.c_str(), 0);  // no file cut short is left under the name
    throw;
  }
}

int CreateEmptyFileForWriting(const std::string& dir, const std::string& name) {
  return CreateFresh(ResolvePath(dir, name), name, O_WRONLY);
}

void WriteToFile(int fd, const std::string& bytes, const std::string& name) {
  WriteAll(fd, bytes.data(), bytes.size(), -1, name);
}

bool ReplaceFile(const std::string& dir, const std::string& temp_name, const std::string& target_name) {
  const std::string from = ResolvePath(dir, temp_name);
  const std::string to = ReplaceTarget(ResolvePath(dir, target_name), target_name);
  struct stat st;
  if (::stat(to.c_str(), &st) == 0 && ::chmod(from.c_str(), st.st_mode & 0777) != 0)
    throw FileError(temp_name, Reason());
  if (fileCalls.renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) != 0)
    throw FileError(target_name, Reason());
  return SyncDirectory(to);
}

bool ReplaceWholeFile(const std::string& dir, const std::string& temp_name,
                      const std::string& target_name, std::string_view bytes) {
  const std::string named = ResolvePath(dir, target_name);
  const std::string target = ReplaceTarget(named, target_name);
  std::string path = ResolvePath(dir, temp_name);
  if (target != named) {
    // A link: the new file is made beside the file it leads to, so that
    // the rename stays within one directory and the link is left alone.
    std::string target_dir, base, temp_dir, temp_base;
    SplitPath(target, &target_dir, &base);
    SplitPath(path, &temp_dir, &temp_base);
    path = ResolvePath(target_dir, temp_base);
  }
  const mode_t mode = ModeOf(target);
  UniqueFd f{CreateFresh(path, temp_name, O_WRONLY)};
  try {
    WriteAll(f.fd, bytes.data(), bytes.size(), -1, temp_name);
    if (mode != 0600 && ::fchmod(f.fd, mode) != 0) throw FileError(temp_name, Reason());
    if (fileCalls.fsync(f.fd) != 0) throw FileError(temp_name, Reason());
  } catch (...) {
    fileCalls.unlinkat(AT_FDCWD, path.c_str(), 0);
    throw;
  }
  f.Close();
  if (fileCalls.renameat(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str()) != 0) {
    const int cause = errno;
    fileCalls.unlinkat(AT_FDCWD, path.c_str(), 0);
    errno = cause;
    throw FileError(target_name, Reason());
  }
  return SyncDirectory(target);
}

void AppendToFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  UniqueFd f{OpenDataFile(dir, name, O_WRONLY | O_APPEND | O_CREAT)};
  WriteExtending(f.fd, bytes.data(), bytes.size(), -1, name);
}

bool DirectoryTakesFiles(const std::string& path, std::string* reason) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *reason = std::strerror(ENOTDIR);
    return false;
  }
  std::string probe = path + "/lwcheckXXXXXX";
  UniqueFd fd{::mkostemp(probe.data(), O_CLOEXEC)};
  if (fd.fd < 0 || fileCalls.unlinkat(AT_FDCWD, probe.c_str(), 0) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  return true;
}

void DeleteFile(const std::string& dir, const std::string& name) {
  RemoveIfPresent(ResolvePath(dir, name), name);
}

std::vector<std::string> ReadTextLines(const std::string& dir, const std::string& name) {
  UniqueFd f{OpenDataFile(dir, name, O_RDONLY)};
  return TextLinesOf(ReadAll(f.fd, name));
}

std::vector<std::string> TextLinesOf(const std::string& bytes) {
  const std::string text = ToCp437Text(bytes);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}
