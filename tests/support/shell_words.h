// A word for sh: the tests that build command lines as text quote every
// path and argument with it.
#pragma once

#include <string>

/// text in single quotes, each quote inside it as '\'' (closed, escaped,
/// opened again), so that sh reads it as one word whatever it holds.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
