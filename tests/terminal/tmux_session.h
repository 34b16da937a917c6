// End-to-end runs of the real program: a detached tmux session on a private
// server, the program started in a fresh data directory under faketime, keys
// sent by tmux key name, and the pane read back as text and as colours.
//
//   TmuxSession s;                              // 80x25, 03-15-1996 10:00:00
//   ASSERT_EQ(s.error(), "");                   // tmux or faketime missing
//   ASSERT_TRUE(s.WaitForText("Today is:")) << s.Capture();
//   EXPECT_EQ(s.Row(25).substr(19, 11), " Ledgerwise");   // CP437, column 20
//   s.SendKeys({"F1"});                         // tmux names: Escape, Enter,
//                                               // F1, PageDown, Home, IC, DC...
//   s.SendKeys({"Escape"});
//   EXPECT_EQ(s.WaitForExit(), 0);
//
// An Esc followed within a few milliseconds by another key is read as one
// Alt combination (as from a terminal), so SendKeys sends each "Escape" on its
// own and waits until the screen changes. Waits poll the pane until a
// time-out; a failed wait returns false, and the test should print Capture().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The shell words that run a command under libfaketime at date (the clock
/// starts there and runs on): LD_PRELOAD and FAKETIME set directly, not the
/// faketime wrapper, whose semaphores a killed program leaves in /dev/shm to
/// break a later run that gets the same pid. Empty when libfaketime is not
/// installed.
std::string FakeTimePrefix(const std::string& date);

struct TmuxOptions {
  int cols = 80;
  int rows = 25;
  /// Where faketime starts the clock; it runs on from there.
  std::string date = "1996-03-15 10:00:00";
  /// TERM inside the pane (tmux-256color: 256 colours; screen: 8 colours);
  /// empty: TERM is unset for the program.
  std::string term = "tmux-256color";
  /// When set, the program's standard output goes to this file of the
  /// control directory instead of the pane (see ControlFile).
  std::string stdout_file;
  /// More environment for the program, as "NAME=value".
  std::vector<std::string> env;
  /// Arguments for the program.
  std::vector<std::string> args;
  /// Files to put in the data directory before the start: {name, bytes}.
  std::vector<std::pair<std::string, std::string>> files;
};

/// A cell's colours as tmux reports them: -1 is the terminal's default,
/// 0-255 a palette index, 0x1000000 | 0xRRGGBB a direct colour.
struct CellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool dim = false;
  bool reverse = false;
};

/// The text cursor: row and column from 1, and whether it shows.
struct CursorState {
  int row = 0;
  int col = 0;
  bool visible = false;
};

class TmuxSession {
 public:
  explicit TmuxSession(const TmuxOptions& options = {});
  ~TmuxSession();  // kills the tmux server and removes the directories
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  /// Why the session could not start (a missing tool, tmux failing); empty
  /// when the program runs. Tests assert it is empty, so a machine without
  /// tmux or faketime fails loudly instead of skipping.
  const std::string& error() const { return error_; }
  /// The program's current directory, where its data files are.
  const std::string& data_dir() const { return data_dir_; }
  /// The bytes of a file in the data directory; empty when it is missing.
  std::string ReadDataFile(const std::string& name) const;
  bool DataFileExists(const std::string& name) const;

  /// Sends keys by tmux key name ("Escape", "Enter", "F10", "PageDown",
  /// "y"). Each "Escape" goes on its own and is followed by a wait until the
  /// pane (text, colours or cursor) differs from what it was before, or the
  /// program has ended; a screen that stays the same for escape_timeout_ms
  /// fails the test, showing the pane. (A pane still being painted when the
  /// Esc goes counts as changed.)
  void SendKeys(const std::vector<std::string>& keys, int escape_timeout_ms = 10000);
  /// Types text literally (UTF-8).
  void SendText(const std::string& text);
  /// Resizes the terminal.
  void Resize(int cols, int rows);

  /// The pane as UTF-8 text, one line per row, trailing blanks removed.
  std::string Capture();
  /// The same with the lines scrolled out of the pane above it (a line
  /// printed just before the program ended can scroll out when tmux
  /// notes the end).
  std::string CaptureWithHistory();
  /// Row (from 1) as CP437 bytes, one per column, padded to the pane width.
  std::string Row(int row);
  /// The colours of the cell at (row, col), both from 1.
  CellStyle StyleAt(int row, int col);
  /// The colours of every cell of a row (from 1), one per column.
  std::vector<CellStyle> RowStyles(int row);
  /// Where the text cursor is and whether it shows.
  CursorState Cursor();

  /// Polls until done() is true; false after timeout_ms.
  bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 10000);
  /// Polls until the pane shows text (UTF-8) anywhere.
  bool WaitForText(const std::string& text, int timeout_ms = 10000);
  /// Polls until row shows text (CP437 bytes) from column col on.
  bool WaitForRow(int row, int col, const std::string& text, int timeout_ms = 10000);
  /// The pane's text with its colours, and the cursor: equal snapshots are
  /// the same screen.
  std::string Snapshot();
  /// Polls until the pane, colours and cursor included, has stayed the same
  /// for a few polls: the program has painted everything and waits for a key.
  bool WaitForStill(int timeout_ms = 10000);
  /// The program's exit status once it has ended, or nothing after timeout_ms.
  std::optional<int> WaitForExit(int timeout_ms = 10000);
  /// True when the program has ended.
  bool Exited();
  /// The process id of the program (valid once its screen shows).
  int ProgramPid();
  /// `stty -g` of the pane's terminal before the program started and after
  /// it ended, to compare.
  std::string SttyBefore();
  std::string SttyAfter();
  /// The bytes of a file in the control directory (stdout_file).
  std::string ControlFile(const std::string& name);

 private:
  /// Runs tmux on the private server with args; its output in *out.
  bool Tmux(const std::vector<std::string>& args, std::string* out = nullptr);
  std::string ReadControlFile(const std::string& name);

  std::string error_;
  std::string root_;      // temporary directory holding the two below
  std::string data_dir_;  // the program's current directory
  std::string ctl_dir_;   // the run script, its status and stty files
  std::string socket_;    // tmux -L name
  bool server_started_ = false;
};
