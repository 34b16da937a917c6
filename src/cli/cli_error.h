// How a command fails: the exception that ends it with one line, and the
// exit statuses of the command line.
#pragma once

#include <stdexcept>
#include <string>

/// Which exit status a CliError ends the command with.
enum class CliErrorKind {
  kFailed,        // kExitFailed: the command could not do what it was asked
  kBadArguments,  // kExitUsage: what it was asked is malformed
};

/// A command that cannot go on because of what it was asked: the one line
/// that says why. Bad data (DataError of data/year_read) and a file that
/// cannot be read or written (FileError of platform/files) end a command
/// the same way.
struct CliError : std::runtime_error {
  explicit CliError(const std::string& why, CliErrorKind kind = CliErrorKind::kFailed)
      : std::runtime_error(why), kind(kind) {}
  CliErrorKind kind;
};

/// Exit statuses of the command line.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a bad file, bad data, or findings of check
constexpr int kExitUsage = 2;   // bad arguments
