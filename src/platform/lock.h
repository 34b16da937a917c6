// The advisory lock of a data directory: one program at a time works on a
// directory's files, so two never overwrite each other's year files. The
// lock belongs to the process, so a program that died never blocks a start.
#pragma once

#include <string>

/// The lock file, in the data directory. Its name does not end in .dat, so
/// the backup's "copy *.dat" leaves it alone.
inline constexpr const char* kLockFile = ".ledgerwise.lock";

/// Holds the lock while it lives.
struct DataLock {
  DataLock() = default;
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;
  ~DataLock();
  int fd = -1;
};

/// Takes the lock of dir. False, with err saying why, when another program
/// holds it or the lock file cannot be opened.
bool LockDataDirectory(const std::string& dir, DataLock* lock, std::string* err);
