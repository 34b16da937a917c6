// A real full disk for a test: a small tmpfs mounted on a fresh directory
// for the life of the object, a data directory inside it, and a filler file
// beside that takes every free page but as many as the test leaves free.
// Only root may mount; elsewhere `mounted` is false and `why` says so, and
// the test skips.
#pragma once

#include <string>

#include "support/test_program.h"

struct FullDisk {
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  /// Empties the data directory and gives the filler's pages back.
  void Reset();
  /// Fills every free page with the filler, then frees `pages` pages of it.
  void LeaveFree(long pages);

  ScopedTempDir mount_point;
  std::string data;  // the data directory, on the tmpfs
  bool mounted = false;
  std::string why;   // why not, when not
};

#define SKIP_UNLESS_MOUNTED(disk) \
  if (!(disk).mounted) GTEST_SKIP() << "no full disk to test on: " << (disk).why

/// The page size of the tmpfs: the unit in which space runs out.
constexpr long kDiskPage = 4096;
