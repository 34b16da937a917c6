// A file descriptor closed on every way out of a scope, for the modules that
// work with POSIX descriptors directly.
#pragma once

#include <unistd.h>

struct UniqueFd {
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd = -1;
};
