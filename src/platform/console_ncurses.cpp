// The terminal console on ncursesw. It shows the 25x80 cell screen at the
// top-left of the terminal, reads keys as KeyCodes, waits for a terminal that
// is too small to grow, and puts the terminal back as it found it on every
// way out: the program's end, a signal, Ctrl-Z, a hang-up, an exception.
//
// Signals are not acted on inside their handlers (curses is not safe there):
// a handler sets a flag and the key wait, which wakes at least every
// kSliceMs, restores the terminal and exits with 128 + the signal. Work that
// runs long calls PollKey or Present, which look at the same flags. A second
// terminating signal before the first was seen (the program is stuck) writes
// the terminal's reset strings and the saved modes directly and exits. Both
// ways remove the scratch files that screens hold (platform/scratch_cleanup)
// first, since _exit runs no destructor.
#include "platform/console_ncurses.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/console_ncurses_colors.h"
#include "platform/console_ncurses_keys.h"
#include "platform/console_ncurses_library.h"
#include "platform/console_ncurses_terminal.h"
#include "platform/cp437.h"
#include "platform/scratch_cleanup.h"
#include "platform/terminal_glyphs.h"

// The line glyphs of ACS_* from the loaded library's table of them.
#undef NCURSES_ACS
#define NCURSES_ACS(c) ((*LoadedCurses().acs_map)[static_cast<unsigned char>(c)])

namespace {

using Clock = std::chrono::steady_clock;

// Longest wait inside one read, so signal flags are noticed within this time.
constexpr int kSliceMs = 100;
// PollKey presents at most this often.
constexpr auto kPollPresentInterval = std::chrono::milliseconds(30);

// Set by the signal handlers, read by the console between reads.
volatile sig_atomic_t g_terminate_signal = 0;  // SIGINT, SIGTERM, SIGHUP, SIGQUIT
volatile sig_atomic_t g_stop_requested = 0;    // SIGTSTP
volatile sig_atomic_t g_continued = 0;         // SIGCONT
volatile sig_atomic_t g_curses_running = 0;

// For the last-resort restore from inside a handler: the terminal modes from
// before curses started and the terminal's reset strings, prepared in advance
// so that the handler only calls write(2), tcsetattr(3) and _exit(2).
struct termios g_shell_modes;
bool g_have_shell_modes = false;
char g_reset_strings[512];
size_t g_reset_length = 0;

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

class TerminalConsole;
TerminalConsole* g_console = nullptr;

void EmergencyRestore() {
  if (g_reset_length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_reset_strings, g_reset_length);
    (void)ignored;
  }
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
}

void OnTerminatingSignal(int sig) {
  if (g_terminate_signal != 0 && g_curses_running) {
    RemoveNamedScratchFiles();
    EmergencyRestore();
    _exit(128 + sig);
  }
  g_terminate_signal = sig;
}

void OnStop(int) { g_stop_requested = 1; }
void OnContinue(int) { g_continued = 1; }

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal cuts a wait short
  sigaction(sig, &action, nullptr);
}

// Installed before curses starts: ncurses puts in its own handlers for
// SIGINT, SIGTERM and SIGTSTP only where it finds the default, and its
// SIGWINCH handler (which turns a resize into KEY_RESIZE) is the one we want.
void InstallSignalHandlers() {
  // A signal ignored by whoever started us (nohup, a shell running us in the
  // background) stays ignored.
  for (int sig : kTerminatingSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    SetHandler(sig, OnTerminatingSignal);
  }
  SetHandler(SIGTSTP, OnStop);
  SetHandler(SIGCONT, OnContinue);
  // A print command that went away is a write error where it is written.
  signal(SIGPIPE, SIG_IGN);
}

void RemoveSignalHandlers() {
  for (int sig : kTerminatingSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == OnTerminatingSignal)
      signal(sig, SIG_DFL);
  }
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
}

// A terminfo string capability, or null where the terminal has none.
const char* Capability(const char* name) {
  const char* s = LoadedCurses().tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

// Writes a control string straight to the terminal. putp would put it in
// stdio's buffer, which ncurses does not flush: it would come out late (at
// exit, after the screen was left) or never (on _exit).
void Emit(const char* s) {
  if (s == nullptr) return;
  for (size_t left = std::strlen(s); left > 0;) {
    const ssize_t n = write(STDOUT_FILENO, s, left);
    if (n <= 0) return;
    s += n;
    left -= static_cast<size_t>(n);
  }
}

void AppendResetString(const char* name) {
  const char* s = Capability(name);
  if (s == nullptr) return;
  const size_t n = std::strlen(s);
  if (g_reset_length + n > sizeof g_reset_strings) return;
  std::memcpy(g_reset_strings + g_reset_length, s, n);
  g_reset_length += n;
}

// The glyph drawn for a byte where the locale cannot show the PC glyph (a
// terminal that is not UTF-8): FallbackGlyph's choice, its line glyphs from
// the terminal's alternate character set.
chtype PlainGlyphOf(uint8_t byte) {
  const PlainGlyph g = FallbackGlyph(byte);
  switch (g.line) {
    case LineGlyph::kNone: return static_cast<unsigned char>(g.ascii);
    case LineGlyph::kDiamond: return ACS_DIAMOND;
    case LineGlyph::kRightArrow: return ACS_RARROW;
    case LineGlyph::kLeftArrow: return ACS_LARROW;
    case LineGlyph::kUpArrow: return ACS_UARROW;
    case LineGlyph::kDownArrow: return ACS_DARROW;
    case LineGlyph::kBullet: return ACS_BULLET;
    case LineGlyph::kSterling: return ACS_STERLING;
    case LineGlyph::kCheckerBoard: return ACS_CKBOARD;
    case LineGlyph::kBlock: return ACS_BLOCK;
    case LineGlyph::kVerticalLine: return ACS_VLINE;
    case LineGlyph::kHorizontalLine: return ACS_HLINE;
    case LineGlyph::kUpperLeftCorner: return ACS_ULCORNER;
    case LineGlyph::kUpperRightCorner: return ACS_URCORNER;
    case LineGlyph::kLowerLeftCorner: return ACS_LLCORNER;
    case LineGlyph::kLowerRightCorner: return ACS_LRCORNER;
    case LineGlyph::kLeftTee: return ACS_LTEE;
    case LineGlyph::kRightTee: return ACS_RTEE;
    case LineGlyph::kTopTee: return ACS_TTEE;
    case LineGlyph::kBottomTee: return ACS_BTEE;
    case LineGlyph::kPlus: return ACS_PLUS;
    case LineGlyph::kPi: return ACS_PI;
    case LineGlyph::kPlusMinus: return ACS_PLMINUS;
    case LineGlyph::kGreaterEqual: return ACS_GEQUAL;
    case LineGlyph::kLessEqual: return ACS_LEQUAL;
    case LineGlyph::kDegree: return ACS_DEGREE;
  }
  return '?';
}

bool SameCell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg; }

class TerminalConsole final : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override { RestoreTerminal(); }

  KeyCode ReadKey(const TextScreen& s) override {
    Present(s);
    for (;;) {
      const KeyCode k = NextKey(kSliceMs);
      if (k != kUnmappedKey) return k;
    }
  }

  std::optional<KeyCode> PollKey(const TextScreen& s) override {
    HandleFlags();
    if (Clock::now() - last_present_ >= kPollPresentInterval) Present(s);
    const KeyCode k = NextKey(0);
    if (k == kUnmappedKey) return std::nullopt;
    return k;
  }

  void Pause(const TextScreen& s, int seconds) override {
    Present(s);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return;
      bool pressed = false;
      NextKey(static_cast<int>(std::min<long long>(left.count(), kSliceMs)), &pressed);
      if (pressed) return;  // any key ends the pause and is used up
    }
  }

  void Present(const TextScreen& s) override;

  void Beep() override { nc_.beep(); }

  [[noreturn]] void EndProgram(int status) override {
    RestoreTerminal();
    std::exit(status);
  }

  /// Everything curses must undo, before endwin.
  void Leave();

 private:
  /// One read of at most ms (0: only what is waiting). Returns the key, or
  /// kUnmappedKey when nothing came, the input meant nothing to the program,
  /// or the terminal is too small to show the screen (keys typed then are
  /// dropped: the user cannot see what they would do). *pressed tells
  /// whether any key at all was read and used up.
  KeyCode NextKey(int ms, bool* pressed = nullptr);
  void HandleFlags();
  void Suspend();
  void Resume();
  void CheckSize();
  void RepaintAll();
  void DrawCell(int row, int col, const Cell& cell);
  /// Places the cursor, refreshes, and sends the cursor's shape.
  void RefreshWithCursor(const TextScreen& s);
  [[noreturn]] void TerminalGone();

  const CursesLibrary& nc_ = LoadedCurses();
  TerminalColors colors_;
  bool utf8_ = true;
  wchar_t glyphs_[256];
  bool too_small_ = false;
  TextScreen last_;           // what stdscr holds (or would, while too small)
  bool drawn_ = false;        // stdscr matches last_
  int cursor_state_ = -1;            // curs_set value last given
  const char* set_shape_ = nullptr;  // Ss: set cursor style (DECSCUSR)
  bool shape_known_ = false;         // the terminal shows the shape below
  bool block_shape_ = false;
  bool shape_changed_ = false;       // reset the terminal's shape on leaving
  Clock::time_point last_present_{};
  int early_errors_ = 0;
};

TerminalConsole::TerminalConsole() {
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  InstallSignalHandlers();

  if (nc_.newterm(nullptr, stdout, stdin) == nullptr) {
    RemoveSignalHandlers();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")");
  }
  g_curses_running = 1;
  g_console = this;

  // Esc on its own must answer at once; ncurses waits this long for the rest
  // of an escape sequence (its default is a full second). A user's ESCDELAY
  // (read by ncurses itself) wins.
  if (std::getenv("ESCDELAY") == nullptr) nc_.set_escdelay(25);
  nc_.cbreak();  // keys one at a time; Ctrl-C, Ctrl-Z and Ctrl-\ stay signals
  nc_.noecho();
  nc_.nonl();    // Enter arrives as CR (13), and output LF is not turned into CR LF
  nc_.keypad(*nc_.stdscr, TRUE);
  nc_.meta(*nc_.stdscr, TRUE);
  nc_.intrflush(*nc_.stdscr, FALSE);
  // Without this, a refresh stops early when keys are waiting and the screen
  // is left half drawn until the next one.
  nc_.typeahead(-1);
  nc_.scrollok(*nc_.stdscr, FALSE);
  // Ctrl-S and Ctrl-Q would freeze and thaw the output (flow control) and
  // Ctrl-V and Ctrl-O would be eaten by the line discipline: switch them
  // off, and save that as the program mode ncurses goes back to on resume.
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    nc_.def_prog_mode();
  }
  DefineMissingKeys();
  colors_.SetUp();

  // DECSCUSR through the terminal's own Ss (tmux, xterm): curs_set alone
  // does not change the shape there (xterm's cvvis only makes it blink).
  set_shape_ = Capability("Ss");
  for (int b = 0; b < 256; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<uint8_t>(b));
    // A glyph the font would draw two cells wide would shift the whole row.
    glyphs_[b] = wcwidth(static_cast<wchar_t>(g)) == 1 ? static_cast<wchar_t>(g) : L'?';
  }

  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup", "Se"}) AppendResetString(name);
  if (colors_.palette_changed) AppendResetString("oc");

  CheckSize();
}

void TerminalConsole::Leave() {
  if (shape_changed_) {
    const char* reset = Capability("Se");
    Emit(reset != nullptr ? reset : "\033[0 q");
    shape_changed_ = false;
    shape_known_ = false;
  }
  // A changed palette is put back by endwin itself (orig_colors).
}

void TerminalConsole::CheckSize() {
  too_small_ = *nc_.screen_lines < kScreenRows || *nc_.screen_cols < kScreenCols;
  if (!too_small_) {
    RepaintAll();
    return;
  }
  // Only the message: the screen cannot be shown, and keys are not taken
  // until it can (see NextKey).
  const CursesLook look = colors_.Look(7, 0);
  WINDOW* screen = *nc_.stdscr;
  nc_.wbkgdset(screen, ' ' | COLOR_PAIR(look.pair) | look.attrs);
  nc_.werase(screen);
  const std::string message = "Please enlarge the terminal to " + std::to_string(kScreenCols) + "x" +
                              std::to_string(kScreenRows) + " (now " + std::to_string(*nc_.screen_cols) + "x" +
                              std::to_string(*nc_.screen_lines) + ")";
  if (nc_.wmove(screen, 0, 0) != ERR) nc_.waddnstr(screen, message.c_str(), *nc_.screen_cols);
  nc_.curs_set(0);
  cursor_state_ = 0;
  nc_.clearok(*nc_.curscr, TRUE);
  nc_.wrefresh(screen);
  drawn_ = false;
}

void TerminalConsole::RepaintAll() {
  // Outside the 80x25 screen the terminal is black, as on the PC.
  const CursesLook black = colors_.Look(7, 0);
  nc_.wbkgdset(*nc_.stdscr, ' ' | COLOR_PAIR(black.pair) | black.attrs);
  nc_.werase(*nc_.stdscr);
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) DrawCell(r, c, last_.cells[r][c]);
  // Redraw the terminal from nothing: after a resize the emulator may have
  // moved or wrapped what it showed.
  nc_.clearok(*nc_.curscr, TRUE);
  cursor_state_ = -1;
  RefreshWithCursor(last_);
  drawn_ = true;
}

void TerminalConsole::DrawCell(int row, int col, const Cell& cell) {
  const CursesLook look = colors_.Look(cell.fg, cell.bg);
  const uint8_t ch = look.blank ? ' ' : cell.ch;
  WINDOW* screen = *nc_.stdscr;
  if (!utf8_) {
    if (nc_.wmove(screen, row, col) != ERR) nc_.waddch(screen, PlainGlyphOf(ch) | look.attrs | COLOR_PAIR(look.pair));
    return;
  }
  const wchar_t text[2] = {glyphs_[ch], L'\0'};
  cchar_t wide;
  nc_.setcchar(&wide, text, look.attrs, look.pair, nullptr);
  // Writing the last cell of the terminal returns ERR (the cursor cannot move
  // on) but the cell is written.
  if (nc_.wmove(screen, row, col) != ERR) nc_.wadd_wch(screen, &wide);
}

void TerminalConsole::RefreshWithCursor(const TextScreen& s) {
  const int row = std::clamp(s.row, 1, kScreenRows) - 1;
  const int col = std::clamp(s.col, 1, kScreenCols) - 1;
  nc_.wmove(*nc_.stdscr, row, col);
  // One scan line is the underline of overwrite mode; a taller cursor is the
  // block of insert mode.
  const bool block = s.cursor_end - s.cursor_start >= 1;
  int state = 0;
  if (s.cursor_visible) state = (block && set_shape_ == nullptr) ? 2 : 1;
  if (state != cursor_state_) {
    nc_.curs_set(state);
    cursor_state_ = state;
    if (state != 0) shape_known_ = false;  // cnorm may reset the shape (xterm's does)
  }
  nc_.wrefresh(*nc_.stdscr);
  if (state != 0 && set_shape_ != nullptr && (!shape_known_ || block != block_shape_)) {
    // Blinking block (1) or blinking underline (3), as the PC's cursor
    // blinks. Sent after the refresh, which has flushed what ncurses wrote.
    Emit(nc_.tiparm(set_shape_, block ? 1 : 3));
    block_shape_ = block;
    shape_known_ = true;
    shape_changed_ = true;
  }
}

void TerminalConsole::Present(const TextScreen& s) {
  HandleFlags();
  last_present_ = Clock::now();
  if (too_small_) {
    last_ = s;
    drawn_ = false;
    return;
  }
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = s.cells[r][c];
      if (drawn_ && SameCell(cell, last_.cells[r][c])) continue;
      DrawCell(r, c, cell);
      last_.cells[r][c] = cell;
    }
  drawn_ = true;
  last_.row = s.row;
  last_.col = s.col;
  last_.cursor_visible = s.cursor_visible;
  last_.cursor_start = s.cursor_start;
  last_.cursor_end = s.cursor_end;
  RefreshWithCursor(s);
}

void TerminalConsole::HandleFlags() {
  if (g_terminate_signal != 0) {
    const int sig = g_terminate_signal;
    RemoveNamedScratchFiles();
    RestoreTerminal();
    _exit(128 + sig);
  }
  if (g_stop_requested) Suspend();
  if (g_continued) Resume();
}

void TerminalConsole::Suspend() {
  g_stop_requested = 0;
  Leave();
  nc_.endwin();
  // Stop for real now, with the default action, and carry on from here on
  // SIGCONT.
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  SetHandler(SIGTSTP, OnStop);
  Resume();
}

void TerminalConsole::Resume() {
  // Continued after Ctrl-Z, or after a stop we did not see coming (SIGSTOP):
  // the shell may have changed the modes and drawn over the screen.
  g_continued = 0;
  nc_.reset_prog_mode();
  colors_.Reapply();
  cursor_state_ = -1;
  shape_known_ = false;
  CheckSize();
}

[[noreturn]] void TerminalConsole::TerminalGone() {
  RemoveNamedScratchFiles();
  RestoreTerminal();
  _exit(128 + SIGHUP);
}

KeyCode TerminalConsole::NextKey(int ms, bool* pressed) {
  HandleFlags();
  nc_.wtimeout(*nc_.stdscr, ms);
  wint_t ch;
  const auto start = Clock::now();
  const int got = nc_.wget_wch(*nc_.stdscr, &ch);
  if (got == ERR) {
    // ERR long before the time-out with nothing to read is the end of input:
    // the terminal was closed (or stdin is not one). Stop instead of spinning.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (ms > 0 && waited.count() < ms / 2 && g_terminate_signal == 0 && !g_stop_requested &&
        !g_continued) {
      struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
      int waiting = 0;
      const bool hung_up = poll(&fd, 1, 0) == 1 &&
                           ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
                            ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0);
      if (hung_up && ++early_errors_ >= 3) TerminalGone();
    }
    return kUnmappedKey;
  }
  early_errors_ = 0;
  if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
    CheckSize();
    return kUnmappedKey;
  }
  KeyCode key;
  if (got == KEY_CODE_YES)
    key = FromCursesKey(static_cast<int>(ch));
  else if (ch == 27)
    key = AfterEscape();
  else
    key = FromCharacter(static_cast<char32_t>(ch));
  if (too_small_) return kUnmappedKey;
  if (pressed != nullptr) *pressed = true;
  return key;
}

}  // namespace

std::unique_ptr<Console> OpenTerminalConsole() {
  if (g_console != nullptr) throw std::logic_error("the terminal console is already open");
  if (const std::string problem = TerminalProblem(); !problem.empty()) throw std::runtime_error(problem);
  auto console = std::make_unique<TerminalConsole>();
  // An exception that escapes everything still leaves a usable terminal.
  std::set_terminate([] {
    RemoveNamedScratchFiles();
    RestoreTerminal();
    std::abort();
  });
  return console;
}

void RestoreTerminal() {
  if (!g_curses_running) return;
  if (g_console != nullptr) g_console->Leave();
  LoadedCurses().endwin();
  // endwin puts the modes back with one tcsetattr, which a signal arriving
  // meanwhile can cut short (EINTR), leaving the shell a raw terminal; the
  // modes from before the start are set again until it takes.
  if (g_have_shell_modes)
    while (tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes) != 0 && errno == EINTR) {
    }
  g_curses_running = 0;
  g_console = nullptr;
  RemoveSignalHandlers();
}
