// A headless program for the benchmarks: a temporary data directory, the
// headless console and a fixed date wired into one Program, and a generated
// year of entries and categories of the format's full size.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

#include "base/program.h"
#include "platform/console_headless.h"

/// A fresh directory under the system temp dir, removed with its files.
struct BenchTempDir {
  BenchTempDir();
  ~BenchTempDir();
  BenchTempDir(const BenchTempDir&) = delete;
  BenchTempDir& operator=(const BenchTempDir&) = delete;
  std::string path;
};

struct BenchProgram {
  explicit BenchProgram(const std::string& today = "03-15-1996");

  BenchTempDir dir;
  TextScreen screen;
  HeadlessConsole console;
  FixedClock clock;
  Program p;
};

/// The codes of `count` categories: "AA", "AB", ... (capital letters).
std::vector<CategoryRecord> GenerateCategories(int count = 40);

/// `count` entries spread over the days of one year and the given number of
/// categories, in the year file's order (newest first, non-increasing keys).
std::vector<EntryRecord> GenerateYear(int count, int categories = 40);

/// Writes records as the whole content of a file in the program's data directory.
void WriteEntryFile(Program& p, const std::string& name, const std::vector<EntryRecord>& entries);

/// Output that goes nowhere, as a pipe to /dev/null would take it.
struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
