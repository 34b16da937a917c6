// Running the programs that read what the command line writes (hledger,
// ledger, bean-check, a browser) from a test: whether one is installed,
// and its exit status, standard output and standard error; and the value
// of an amount they print.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "data/money.h"

struct ToolRun {
  int status = -1;  // the exit status; -1 when it could not be started
  std::string out;
  std::string err;
};

/// Runs a shell command line, its standard error into a file of dir.
inline ToolRun RunTool(const std::string& command, const std::string& dir) {
  ToolRun r;
  const std::string err_file = dir + "/tool-stderr.txt";
  FILE* pipe = ::popen((command + " 2>'" + err_file + "'").c_str(), "r");
  if (!pipe) return r;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) r.out.append(chunk, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

/// True when the program is on PATH.
inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

/// Writes text as the whole content of a file.
inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

/// The value of an amount text with any commodity, commas and quotes around it.
inline Money ValueOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
  return ParseMoney(digits).value_or(-1);
}
