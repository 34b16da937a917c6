// Files by name in the data directory: case-insensitive name lookup, record
// reads and writes by position, atomic whole-file replacement, CP437 text lines.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/unique_fd.h"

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

int OpenOrCreate(const std::string& path, const std::string& name, int flags) {
  int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw FileError(name, Reason());
  return fd;
}

void WriteAll(int fd, const char* data, size_t size, long offset, const std::string& name) {
  while (size > 0) {
    ssize_t n = offset >= 0 ? ::pwrite(fd, data, size, offset) : ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(name, Reason());
    }
    if (n == 0) throw FileError(name, "nothing could be written");
    data += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
}

// Everything fd holds from its current position on.
std::string ReadAll(int fd, const std::string& name) {
  std::string bytes;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t r = ::read(fd, chunk, sizeof chunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw FileError(name, Reason());
    }
    if (r == 0) break;
    bytes.append(chunk, static_cast<size_t>(r));
  }
  return bytes;
}

// Removes the file at path; a missing one is not an error.
void RemoveIfPresent(const std::string& path, const std::string& name) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FileError(name, Reason());
}

// A fresh file at path: a file left there is removed, and the new one is
// created exclusively, never through a link, mode 0600.
int CreateFresh(const std::string& path, const std::string& name, int flags) {
  RemoveIfPresent(path, name);
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw FileError(name, Reason());
  return fd;
}

void SyncDirectory(const std::string& path) {
  std::string dir, base;
  SplitPath(path, &dir, &base);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename itself succeeded; nothing more to make durable
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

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
    if (::strcasecmp(e->d_name, base.c_str()) == 0) {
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
  UniqueFd f{OpenOrCreate(ResolvePath(dir, name), name, O_RDWR)};
}

long FileLength(const std::string& dir, const std::string& name) {
  UniqueFd f{OpenOrCreate(ResolvePath(dir, name), name, O_RDWR)};
  struct stat st;
  if (::fstat(f.fd, &st) != 0) throw FileError(name, Reason());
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
  UniqueFd f{OpenOrCreate(ResolvePath(dir, name), name, O_RDWR)};
  auto* dest = static_cast<char*>(out);
  const size_t size = static_cast<size_t>(len) * static_cast<size_t>(count);
  std::memset(dest, 0, size);
  long offset = (first - 1) * len;
  size_t got = 0;
  while (got < size) {
    ssize_t r = ::pread(f.fd, dest + got, size - got, offset + static_cast<long>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw FileError(name, Reason());
    }
    if (r == 0) break;  // past the end: the rest stays zero
    got += static_cast<size_t>(r);
  }
}

void WriteRecord(const std::string& dir, const std::string& name, int len, long n, const void* data) {
  UniqueFd f{OpenOrCreate(ResolvePath(dir, name), name, O_RDWR)};
  WriteAll(f.fd, static_cast<const char*>(data), static_cast<size_t>(len), (n - 1) * len, name);
}

std::string ReadWholeFile(const std::string& dir, const std::string& name) {
  UniqueFd f{OpenOrCreate(ResolvePath(dir, name), name, O_RDWR)};
  return ReadAll(f.fd, name);
}

void CreateEmptyFile(const std::string& dir, const std::string& name) { CreateFileWith(dir, name, ""); }

void CreateFileWith(const std::string& dir, const std::string& name, const std::string& bytes) {
  UniqueFd f{CreateFresh(ResolvePath(dir, name), name, O_RDWR)};
  WriteAll(f.fd, bytes.data(), bytes.size(), -1, name);
}

int CreateEmptyFileForWriting(const std::string& dir, const std::string& name) {
  return CreateFresh(ResolvePath(dir, name), name, O_WRONLY);
}

void WriteToFile(int fd, const std::string& bytes, const std::string& name) {
  WriteAll(fd, bytes.data(), bytes.size(), -1, name);
}

void ReplaceFile(const std::string& dir, const std::string& tempName, const std::string& targetName) {
  std::string from = ResolvePath(dir, tempName);
  std::string to = ResolvePath(dir, targetName);
  if (::rename(from.c_str(), to.c_str()) != 0) throw FileError(targetName, Reason());
  SyncDirectory(to);
}

void ReplaceWholeFile(const std::string& dir, const std::string& tempName,
                      const std::string& targetName, const std::string& bytes) {
  std::string path = ResolvePath(dir, tempName);
  UniqueFd f{CreateFresh(path, tempName, O_WRONLY)};
  try {
    WriteAll(f.fd, bytes.data(), bytes.size(), -1, tempName);
    if (::fsync(f.fd) != 0) throw FileError(tempName, Reason());
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
  ::close(f.fd);
  f.fd = -1;
  ReplaceFile(dir, tempName, targetName);
}

void AppendToFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  UniqueFd f{OpenOrCreate(ResolvePath(dir, name), name, O_WRONLY | O_APPEND)};
  WriteAll(f.fd, bytes.data(), bytes.size(), -1, name);
}

void DeleteFile(const std::string& dir, const std::string& name) {
  RemoveIfPresent(ResolvePath(dir, name), name);
}

std::vector<std::string> ReadTextLines(const std::string& dir, const std::string& name) {
  UniqueFd f{::open(ResolvePath(dir, name).c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) throw FileError(name, Reason());
  const std::string bytes = ReadAll(f.fd, name);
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

std::string TextForOutput(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += Cp437ToUtf8(line);
    out += "\r\n";
  }
  return out;
}
