/*
 * Runs the real program in a private tmux server and lets a test type into it, read its screen and
 * inspect what it leaves behind. The constructor lays out a temporary directory with data files, a
 * tmux configuration and a shell script, then starts the script in a detached session. From then
 * on there are two channels: the screen and keys go through tmux commands run by RunCommand, while
 * pid, terminal modes and exit status come back as files that the script writes. Nothing is pushed
 * to the test, so the waits poll one of these channels through WaitUntil. The destructor ends the
 * server and removes the directory.
 */
#include "terminal/tmux_session.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cp437.h"
#include "support/shell_words.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The pause between two checks in WaitUntil. WaitForStill counts polls, not time, so this value
// also sets how long a screen must rest there.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Runs argv (found on PATH) with the environment minus TMUX (so the tests
// also run from inside a tmux session); stdout and stderr into *out.
bool RunCommand(const std::vector<std::string>& argv, std::string* out) {
  // posix_spawnp wants null-terminated arrays of char*. The pointers borrow from argv and environ,
  // so both must stay unchanged until the spawn.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "TMUX=", 5) != 0) env.push_back(*e);
  env.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  // The actions run in the child in this order: the pipe's write end must be duplicated to 1 and 2
  // before the original descriptors are closed.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end, or read would never report the end of the output.
  close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while (spawned == 0 && (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(pipe_fds[0]);
  if (out != nullptr) *out = text;
  if (spawned != 0) return false;
  // The child is reaped only after its output has been read to the end; waiting first could hang
  // both sides once the pipe is full. Only a normal exit with status 0 counts as success.
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OnPath(const std::string& tool) {
  return RunCommand({"sh", "-c", "command -v " + tool}, nullptr);
}

std::string LibFaketime() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"})
    if (access(path, R_OK) == 0) return path;
  return "";
}

// Splits at newlines without adding an empty line for the last one: "a\n\nb\n" gives three lines.
// Blank rows in between are kept, so lines[row - 1] is screen row row.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Applies one SGR sequence's parameters ("38;5;19") to a style.
void ApplySgr(const std::string& params, CellStyle* style) {
  std::vector<int> p;
  std::string item;
  std::istringstream in(params);
  while (std::getline(in, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  // A bare "ESC[m" has no parameters and means reset, the same as 0.
  if (p.empty()) p.push_back(0);
  // Codes apply from left to right on top of the style so far, and codes not listed are ignored.
  // Colours 30 to 37 become 0 to 7 and the bright 90 to 97 become 8 to 15, so 94 gives 12; -1 is
  // the terminal's default colour.
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      *style = CellStyle{};
    } else if (v == 1) {
      style->bold = true;
    } else if (v == 2) {
      style->dim = true;
    } else if (v == 7) {
      style->reverse = true;
    } else if (v == 22) {
      style->bold = style->dim = false;
    } else if (v == 27) {
      style->reverse = false;
    } else if (v >= 30 && v <= 37) {
      style->fg = v - 30;
    } else if (v >= 40 && v <= 47) {
      style->bg = v - 40;
    } else if (v >= 90 && v <= 97) {
      style->fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      style->bg = v - 100 + 8;
    } else if (v == 39) {
      style->fg = -1;
    } else if (v == 49) {
      style->bg = -1;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? style->fg : style->bg) = p[i + 2];
      // Steps over the arguments. In "48;5;1" the 1 is a palette index and would otherwise be read
      // again as bold. The direct-colour form above sets bit 24, so that RGB 0,0,19 (0x1000013)
      // differs from palette entry 19.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? style->fg : style->bg) = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
      i += 4;
    }
  }
}

}  // namespace

std::string FakeTimePrefix(const std::string& date) {
  // An empty result means that no library was found, which the constructor reports as an error.
  // The "@" makes the faked clock start at date and run on instead of standing still. The
  // monotonic clock stays real under both spellings of the setting.
  const std::string lib = LibFaketime();
  if (lib.empty()) return "";
  return "env LD_PRELOAD=" + ShellQuote(lib) + " FAKETIME=" + ShellQuote("@" + date) +
         " FAKETIME_DONT_FAKE_MONOTONIC=1 DONT_FAKE_MONOTONIC=1";
}

TmuxSession::TmuxSession(const TmuxOptions& options) {
  // Returning here leaves root_ empty and no server started, so the destructor has nothing to
  // undo. Tests check error() before doing anything else.
  if (!OnPath("tmux") || FakeTimePrefix(options.date).empty()) {
    error_ = "tmux or libfaketime is not installed; the terminal tests need both";
    return;
  }
  char root[] = "/tmp/ledgerwise-term-XXXXXX";
  if (mkdtemp(root) == nullptr) {
    error_ = "cannot make a temporary directory";
    return;
  }
  root_ = root;
  data_dir_ = root_ + "/data";
  ctl_dir_ = root_ + "/ctl";
  fs::create_directory(data_dir_);
  fs::create_directory(ctl_dir_);
  for (const auto& [name, bytes] : options.files)
    std::ofstream(data_dir_ + "/" + name, std::ios::binary) << bytes;

  // Process id and counter together name the socket, for example "ledgerwise-1234-0", so sessions
  // of one test program, or of several running at once, each get a server of their own.
  static std::atomic<int> sessions{0};
  socket_ = "ledgerwise-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);

  // No status line (it would take a row), and the pane stays readable after
  // the program ends.
  std::ofstream(ctl_dir_ + "/tmux.conf") << "set -g status off\n"
                                            "set -g remain-on-exit on\n"
                                            "set -g default-terminal " << options.term << "\n";

  // The script records the terminal modes around the run and the exit
  // status; the program's pid is written by the shell that then becomes it.
  std::ostringstream script;
  // Ctrl-C and Ctrl-\ typed at the terminal reach the whole foreground group;
  // the script catches them (a caught signal is default again in the program
  // it starts) so that it lives on to record the status, as a login shell does.
  script << "trap true INT QUIT\n"
         << "cd " << ShellQuote(data_dir_) << " || exit 1\n"
         << "stty -g > " << ShellQuote(ctl_dir_ + "/stty.before") << "\n"
         << (options.term.empty() ? "unset TERM; export" : "export TERM=" + ShellQuote(options.term))
         << " LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
         << "unset ESCDELAY\n"
         // AddressSanitizer insists on being loaded first; faketime preloads itself.
         << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n";
  // These exports follow the defaults above, so an entry in options.env can override them, LANG
  // for instance.
  for (const std::string& e : options.env) script << "export " << ShellQuote(e) << "\n";
  // In the inner shell $0 is the pid file and "$@" is the program with its arguments. exec keeps
  // the process id, so the number written is the program's own and a signal sent to it does not
  // hit a wrapper.
  script << FakeTimePrefix(options.date) << " sh -c 'echo $$ > \"$0\"; exec \"$@\"' "
         << ShellQuote(ctl_dir_ + "/pid") << " " << ShellQuote(LEDGERWISE_BINARY);
  for (const std::string& a : options.args) script << " " << ShellQuote(a);
  // rc must be taken directly after the program, since stty would overwrite $?. The modes are
  // saved before the status, so stty.after is complete once Exited() holds. The rename makes the
  // status file appear with its content already in it.
  script << (options.stdout_file.empty() ? "" : " > " + ShellQuote(ctl_dir_ + "/" + options.stdout_file))
         << "\n"
         << "rc=$?\n"
         << "stty -g > " << ShellQuote(ctl_dir_ + "/stty.after") << "\n"
         << "echo $rc > " << ShellQuote(ctl_dir_ + "/status.tmp") << " && mv "
         << ShellQuote(ctl_dir_ + "/status.tmp") << " " << ShellQuote(ctl_dir_ + "/status") << "\n";
  std::ofstream(ctl_dir_ + "/run.sh") << script.str();

  std::string out;
  // Set before the call, because a failing new-session may still have left a server that the
  // destructor must end.
  server_started_ = true;
  if (!Tmux({"new-session", "-d", "-s", "main", "-x", std::to_string(options.cols), "-y",
             std::to_string(options.rows), "sh " + ShellQuote(ctl_dir_ + "/run.sh")},
            &out))
    error_ = "tmux new-session failed: " + out;
}

TmuxSession::~TmuxSession() {
  // The server goes first, so that the directory is not removed under a session still in use. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  if (server_started_) Tmux({"kill-server"});
  if (!root_.empty()) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
}

bool TmuxSession::Tmux(const std::vector<std::string>& args, std::string* out) {
  // -u: the pane's text is UTF-8 whatever the locale of the tests.
  std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", ctl_dir_ + "/tmux.conf"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv, out);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys, int escape_timeout_ms) {
  // Ordinary keys are gathered into one tmux call; an Escape first flushes those before it, to
  // keep the order. {"Down", "Escape", "Enter"} thus makes three calls. An Esc without visible
  // effect is recorded as a test failure, but the remaining keys are still sent.
  std::vector<std::string> batch;
  auto flush = [&] {
    if (batch.empty()) return;
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), batch.begin(), batch.end());
    Tmux(args);
    batch.clear();
  };
  for (const std::string& key : keys) {
    if (key == "Escape") {
      flush();
      // Once the screen answers, the program has read the Esc as a key of
      // its own, and the next key cannot join it in an Alt combination.
      const std::string before = Snapshot();
      Tmux({"send-keys", "-t", "main", "Escape"});
      if (!WaitUntil([&] { return Exited() || Snapshot() != before; }, escape_timeout_ms))
        ADD_FAILURE() << "the screen did not change within " << escape_timeout_ms
                      << " ms of an Esc:\n"
                      << Capture();
    } else {
      batch.push_back(key);
    }
  }
  flush();
}

// With -l the text is typed literally: "Enter" would arrive as five letters, not as the key.
void TmuxSession::SendText(const std::string& text) { Tmux({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxSession::Capture() {
  std::string out;
  // Without -N tmux drops trailing spaces, and the text stays UTF-8. Use Row where columns or
  // CP437 bytes matter.
  Tmux({"capture-pane", "-p", "-t", "main"}, &out);
  return out;
}

std::string TmuxSession::CaptureWithHistory() {
  std::string out;
  Tmux({"capture-pane", "-p", "-S", "-", "-t", "main"}, &out);
  return out;
}

std::string TmuxSession::Row(int row) {
  std::string out;
  // -N keeps trailing spaces, so a full row can be compared. After the conversion each character
  // is one byte, and column col is at index col - 1. A row outside the capture gives an empty
  // string.
  Tmux({"capture-pane", "-p", "-N", "-t", "main"}, &out);
  const std::vector<std::string> lines = Lines(out);
  if (row < 1 || row > static_cast<int>(lines.size())) return "";
  std::string cp437;
  if (!Utf8ToCp437(lines[row - 1], &cp437)) return "(not UTF-8) " + lines[row - 1];
  return cp437;
}

CellStyle TmuxSession::StyleAt(int row, int col) {
  const std::vector<CellStyle> styles = RowStyles(row);
  if (styles.empty()) return CellStyle{};
  // A column outside the captured row takes the style of its last character.
  if (col < 1 || col > static_cast<int>(styles.size())) return styles.back();
  return styles[col - 1];
}

std::vector<CellStyle> TmuxSession::RowStyles(int row) {
  std::string out;
  Tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}, &out);
  // tmux writes only the changes of style, carried from row to row, so the
  // rows before the one asked for are read as well.
  CellStyle style;
  std::vector<CellStyle> styles;
  const std::vector<std::string> lines = Lines(out);
  for (int r = 0; r < row && r < static_cast<int>(lines.size()); ++r) {
    const std::string& line = lines[r];
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        // An escape sequence ends at its first letter. Only those ending in 'm' change the style;
        // others are skipped, and none takes up a column.
        size_t end = line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), &style);
        i = end + 1;
        continue;
      }
      if (r == row - 1) styles.push_back(style);
      // One column per character: skip the continuation bytes of UTF-8.
      ++i;
      while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return styles;
}

CursorState TmuxSession::Cursor() {
  std::string out;
  Tmux({"display-message", "-p", "-t", "main", "#{cursor_x} #{cursor_y} #{cursor_flag}"}, &out);
  std::istringstream in(out);
  int x = -1, y = -1, flag = 0;
  in >> x >> y >> flag;
  // tmux counts from 0, the tests from 1: x 4 and y 9 become row 10, column 5.
  return CursorState{y + 1, x + 1, flag != 0};
}

bool TmuxSession::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  // The steady clock keeps changes of the system time out of the deadline. done() runs at least
  // once, even with a timeout of 0, and a slow check can end after the deadline and still succeed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::WaitForText(const std::string& text, int timeout_ms) {
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, timeout_ms);
}

bool TmuxSession::WaitForRow(int row, int col, const std::string& text, int timeout_ms) {
  return WaitUntil(
      [&] {
        const std::string shown = Row(row);
        // col is tested first because col - 1 would wrap around for 0. The length test keeps
        // compare from throwing on a short row: 5 characters at column 3 need 7 bytes.
        return col >= 1 && shown.size() >= col - 1 + text.size() &&
               shown.compare(col - 1, text.size(), text) == 0;
      },
      timeout_ms);
}

std::string TmuxSession::Snapshot() {
  std::string now;
  Tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}, &now);
  // The cursor is part of the snapshot, so a move or a change of visibility counts as a change
  // even when no cell differs.
  const CursorState c = Cursor();
  return now + std::to_string(c.row) + "," + std::to_string(c.col) + "," + std::to_string(c.visible);
}

bool TmuxSession::WaitForStill(int timeout_ms) {
  constexpr int kStillPolls = 4;
  std::string last;
  int same = 0;
  return WaitUntil(
      [&] {
        const std::string now = Snapshot();
        // The first snapshot only sets the reference; four more equal ones must follow, five in a
        // row. Any difference starts the count again.
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= kStillPolls;
      },
      timeout_ms);
}

std::string TmuxSession::ReadDataFile(const std::string& name) const {
  // A missing file reads as an empty string, just like an empty one; DataFileExists tells them
  // apart.
  std::ifstream in(data_dir_ + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TmuxSession::DataFileExists(const std::string& name) const {
  return fs::exists(data_dir_ + "/" + name);
}

bool TmuxSession::Exited() { return fs::exists(ctl_dir_ + "/status"); }

std::optional<int> TmuxSession::WaitForExit(int timeout_ms) {
  if (!WaitUntil([&] { return Exited(); }, timeout_ms)) return std::nullopt;
  // The value is the shell's $?, where death by a signal shows as 128 plus its number: 143 for
  // SIGTERM (15). No value means that the time ran out.
  return std::atoi(ReadControlFile("status").c_str());
}

int TmuxSession::ProgramPid() {
  // The redirection creates the pid file before echo fills it, so the wait is for content and not
  // for existence.
  WaitUntil([&] { return !ReadControlFile("pid").empty(); });
  return std::atoi(ReadControlFile("pid").c_str());
}

std::string TmuxSession::SttyBefore() { return ReadControlFile("stty.before"); }
std::string TmuxSession::SttyAfter() { return ReadControlFile("stty.after"); }
std::string TmuxSession::ControlFile(const std::string& name) { return ReadControlFile(name); }

std::string TmuxSession::ReadControlFile(const std::string& name) {
  std::ifstream in(ctl_dir_ + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
