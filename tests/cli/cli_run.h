// Runs the command line in a test: its exit status and what it wrote to
// standard output and standard error; and a snapshot of a directory's files
// to prove that a command changed nothing.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliRun RunCli(const std::vector<std::string>& args, Clock& clock) {
  std::ostringstream out, err;
  CliRun r;
  r.status = RunCommandLine(args, out, err, clock);
  r.out = out.str();
  r.err = err.str();
  return r;
}

/// Every file of dir with its bytes.
inline std::map<std::string, std::string> DirectoryFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(item.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[item.path().filename().string()] = bytes.str();
  }
  return files;
}

/// The number of lines of a text ending in a line end.
inline size_t LineCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}
