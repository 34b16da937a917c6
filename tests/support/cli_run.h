// Runs the command line in a test: its exit status and what it wrote to
// standard output and standard error, in this process (on a data directory
// of its own or a test program's) or as the real program with its standard
// streams set up as a test needs them; and a snapshot of a directory's files
// to prove that a command changed nothing.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/test_program.h"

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

/// Runs args followed by "--dir" dir, at the clock's date.
inline CliRun RunCliIn(const std::string& dir, std::vector<std::string> args, Clock& clock) {
  args.push_back("--dir");
  args.push_back(dir);
  return RunCli(args, clock);
}

/// Runs args on the test program's data directory at its date.
inline CliRun RunCliIn(TestProgram& t, std::vector<std::string> args) {
  return RunCliIn(t.dir.path, std::move(args), t.clock);
}

/// Where the real program's standard output goes in RunProgram.
enum class Output {
  kFile,               // a file, read back into out
  kFull,               // /dev/full: every write fails with ENOSPC
  kClosedPipe,         // a pipe whose reader is gone, SIGPIPE at its default
  kClosedPipeIgnored,  // the same with SIGPIPE ignored, as some callers start programs
};

struct ProgramRun {
  int status = -1;  // the exit status; -1 when a signal ended the program
  int signal = 0;   // the signal that ended it
  std::string out;  // Output::kFile only
  std::string err;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Runs the real program with args, standard input from input, standard
/// output as output says and standard error into a file of scratch.
inline ProgramRun RunProgram(const std::vector<std::string>& args, Output output,
                             const std::string& scratch, const std::string& input = "/dev/null") {
  const std::string out_file = scratch + "/program-stdout", err_file = scratch + "/program-stderr";
  std::vector<std::string> words;
  if (output == Output::kClosedPipeIgnored) words = {"/bin/sh", "-c", "trap '' PIPE; exec \"$0\" \"$@\""};
  words.push_back(LEDGERWISE_BINARY);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int pipe_ends[2] = {-1, -1};
  if (output == Output::kFile)
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  else if (output == Output::kFull)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  if (output == Output::kClosedPipe || output == Output::kClosedPipeIgnored) {
    if (::pipe(pipe_ends) != 0) return {};
    ::close(pipe_ends[0]);  // the reader is gone before the program starts
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  ProgramRun r;
  int status = 0;
  if (failed != 0 || ::waitpid(pid, &status, 0) != pid) return r;
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  if (output == Output::kFile) r.out = ReadFileBytes(out_file);
  r.err = ReadFileBytes(err_file);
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
