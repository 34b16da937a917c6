// The data directory's lock: flock on a lock file, held while the descriptor is open.
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

DataLock::~DataLock() {
  if (fd >= 0) ::close(fd);  // closing releases the lock
}

bool LockDataDirectory(const std::string& dir, DataLock* lock, std::string* err) {
  const std::string path = dir + "/" + kLockFile;
  int fd = fileCalls.openat(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *err = std::string(kLockFile) + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    *err = e == EWOULDBLOCK
               ? "another Ledgerwise is already working on this directory; close it first"
               : std::string(kLockFile) + ": " + std::strerror(e);
    return false;
  }
  lock->fd = fd;
  return true;
}
