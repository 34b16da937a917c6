// The file browser. The text file's first line is the heading on row 1; the
// rest is copied, a line at a time, into a line store of 80-byte records
// under the scratch path, so paging reads only the window it shows and never
// rereads the text file, and paging never holds more of the text in memory
// than one piece of it. Printing reads the whole file, heading included, and
// sends it to a printer port.
#include "screen/browser.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "data/program_files.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scratch_cleanup.h"
#include "platform/text_reader.h"
#include "platform/unique_fd.h"
#include "screen/boxes.h"
#include "screen/pick_line.h"

namespace {

constexpr int kLineWidth = 80;  // one record of the line store per line
constexpr int kMaxPageLength = 22;
constexpr int kFirstTextRow = 2;  // line top of the window is on row 2

// The line store holds at most this many lines (32 MB), more than the
// longest report of a full year; a longer text shows its first lines and a
// last line that says the rest is left out.
constexpr long kMaxStoredLines = 400000;
constexpr size_t kStoreBatch = 64 * 1024;  // bytes written to the store at a time

std::string BrowserLegend() {
  return std::string(" Brookmoorsoft FILE BROWSER ") + kDiamondChar +
         " PGUP - PGDN - ARROWS - HOME - END - ESC - P PRINT ";
}

// The directory that holds the running program, empty when unknown.
std::string ProgramDirectory() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes the line store on every way out, also when the program is ended
// while the browser waits for a key: by a signal, through the console.
struct StoreGuard {
  StoreGuard(Program& p, const std::string& store)
      : p(p), store(store), on_signal(ResolvePath(p.data_dir, store)) {}
  Program& p;
  std::string store;
  const ScratchFileOnSignal on_signal;
  bool armed = true;
  ~StoreGuard() { Remove(); }
  void Remove() {
    if (!armed) return;
    armed = false;
    try {
      DeleteFile(p.data_dir, store);
    } catch (const FileError&) {
      // Nothing more can be done about a store that cannot be removed.
    }
  }
};

void ShowWindow(Program& p, const std::string& store, long top, int page_length) {
  // Records past the end of the store read as zero bytes: empty rows.
  std::string window(static_cast<size_t>(page_length) * kLineWidth, '\0');
  ReadRecords(p.data_dir, store, kLineWidth, top, page_length, window.data());
  for (int i = 0; i < page_length; ++i)
    PrintAt(p.screen, kFirstTextRow + i, 1,
            std::string_view(window).substr(static_cast<size_t>(i) * kLineWidth, kLineWidth));
}

// The port box: LPT1 to LPT3 on rows 12 to 14. Returns the chosen port 1 to
// 3, or 0 when printing is abandoned.
int PickPort(Program& p) {
  constexpr int k_first_port_row = 12;
  constexpr int k_last_port_row = 14;
  DrawBox(p, 11, 5, 15, 22, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kNone});
  for (int row = k_first_port_row; row <= k_last_port_row; ++row)
    PrintAt(p.screen, row, 9, "LPT" + std::to_string(row - k_first_port_row + 1));
  int port = 0;
  for (;;) {
    const ActionCode r =
        PickLine(p, k_first_port_row, 7, k_last_port_row, Color(p, kNegative), Color(p, kInfoBg));
    if (r == kActionBack) break;
    if (r >= k_first_port_row && r <= k_last_port_row) {  // Enter: the pointer's row
      port = r - k_first_port_row + 1;
      break;
    }
  }
  SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg));
  return port;
}

// Prints the whole text file, heading included, ending with the form feed
// line. A failed printout is reported as a failed file operation.
void PrintText(Program& p, const std::string& path) {
  const int port = PickPort(p);
  if (port == 0) return;
  std::vector<std::string> lines = ReadTextLines(p.data_dir, path);
  lines.emplace_back("\f");
  std::string err;
  if (PortWritesProgramFile(p, port, &err) ||
      !PrintToPort(port, OutputText(lines, FormFeed::kEverywhere), StandardPrintWait(&p.console, &p.screen),
                   &err))
    throw FileError(path, err);
}

// Rows 24 and 25 as empty cells with the legend, in the bar colours, over a
// screen cleared in the main colours.
void PaintBrowserFrame(Program& p) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
  ClearScreen(s);
  SetColor(s, Color(p, kBarFg), Color(p, kBarBg));
  const std::string empty_row(kScreenCols, '\0');
  PrintAt(s, 24, 1, empty_row);
  PrintAt(s, 25, 1, empty_row);
  PrintAt(s, 25, 1, BrowserLegend());
}

// Shows the heading on row 1 (still in the bar colours) and copies the
// paged text into the line store; returns its number of lines.
long BuildLineStore(Program& p, const std::string& path, const std::string& store) {
  TextScreen& s = p.screen;
  const UniqueFd text{OpenTextFile(p.data_dir, path)};
  PrintAt(s, 1, 1, std::string(kScreenCols, '\0'));
  // The store is started once the heading stands (or the text proved empty).
  UniqueFd out;
  auto start_store = [&] {
    SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
    out.fd = CreateEmptyFileForWriting(p.data_dir, store);
  };
  std::string batch;
  long lines = 0;
  bool more = false;  // the text has lines beyond what the store holds
  ReadTextLinesFrom(text.fd, path, kLineWidth, kNoStopByte, [&](const std::string& line) {
    if (out.fd < 0) {
      PrintAt(s, 1, 1, line);
      start_store();
      return true;
    }
    if (lines == kMaxStoredLines) {
      more = true;
      return false;
    }
    batch += line;
    batch.append(kLineWidth - line.size(), ' ');
    ++lines;
    if (batch.size() >= kStoreBatch) {
      WriteToFile(out.fd, batch, store);
      batch.clear();
    }
    return true;
  });
  if (out.fd < 0) start_store();
  if (more) {
    std::string notice = "... only the first " + std::to_string(kMaxStoredLines) + " lines are shown";
    notice.resize(kLineWidth, ' ');
    batch += notice;
    ++lines;
  }
  WriteToFile(out.fd, batch, store);
  return lines;
}

// The window: lines top to bottom of a paged text of n lines, page lines long.
struct Window {
  long top;
  long bottom;
};

void MoveForward(Window& w, long step, long n, long page) {
  w.top += step;
  w.bottom += step;
  if (w.bottom > n) {
    w.bottom = n;
    w.top = n - page + 1;
  }
}

void MoveBack(Window& w, long step, long page) {
  w.top -= step;
  w.bottom -= step;
  if (w.top < 1) {
    w.top = 1;
    w.bottom = page;
  }
}

// Reads keys until one the browser acts on; the others change nothing and
// the page is not painted again for them.
KeyCode NextBrowserKey(Program& p) {
  for (;;) {
    const KeyCode key = UpperKey(GetKey(p));
    switch (key) {
      case kKeyHome: case kKeyEnd: case kKeyPgDn: case kKeyPgUp: case kKeyDown: case kKeyUp:
      case 'P': case kKeyEsc: case kKeyLeft:
        return key;
      default:
        break;
    }
  }
}

void RunBrowser(Program& p, const std::string& file_name, int page_length, StoreGuard& guard) {
  PaintBrowserFrame(p);
  const std::string path = FindDocument(p, file_name);
  const long n = BuildLineStore(p, path, guard.store);
  const long page = page_length;
  Window w{1, page};
  for (;;) {
    // A whole page of rows is painted: rows past the end of a short text stay
    // empty, and nothing of the port box is left behind after printing.
    ShowWindow(p, guard.store, w.top, page_length);
    const KeyCode key = NextBrowserKey(p);
    switch (key) {
      case kKeyHome: w = {1, page}; break;
      case kKeyEnd: w = {n - page + 1, n}; break;
      case kKeyPgDn: MoveForward(w, page, n, page); break;
      case kKeyPgUp: MoveBack(w, page, page); break;
      case kKeyDown: MoveForward(w, 1, n, page); break;
      case kKeyUp: MoveBack(w, 1, page); break;
      case 'P': PrintText(p, path); break;
      default:  // Esc or the Left arrow
        DeleteFile(p.data_dir, guard.store);
        guard.armed = false;
        ClearScreen(p.screen);
        return;
    }
    if (w.top < 1) w.top = 1;  // a text shorter than a page
  }
}

}  // namespace

std::string FindDocument(const Program& p, const std::string& file_name) {
  if (FileExists(p.data_dir, file_name)) return file_name;
  // Only a bare document name is looked for among the installed documents.
  if (file_name.empty() || file_name.find_first_of("/\\") != std::string::npos) return file_name;
  // LEDGERWISE_DOC_DIR first, then the documents installed beside the
  // program, then those of the source tree, which a build directory links to
  // beside the program as ledgerwise-docs. No path is compiled in.
  std::vector<std::string> dirs;
  const char* doc_dir = std::getenv("LEDGERWISE_DOC_DIR");
  if (doc_dir != nullptr && *doc_dir != '\0') dirs.emplace_back(doc_dir);
  const std::string program_dir = ProgramDirectory();
  if (!program_dir.empty()) {
    dirs.push_back(program_dir + "/../share/ledgerwise");
    dirs.push_back(program_dir + "/ledgerwise-docs");
  }
  for (const auto& dir : dirs)
    if (FileExists(dir, file_name)) return ResolvePath(dir, file_name);
  return file_name;
}

void BrowseFile(Program& p, const std::string& file_name, int page_length) {
  page_length = std::clamp(page_length, 1, kMaxPageLength);  // rows 2 to 23 at most
  StoreGuard guard{p, ScratchName(p, kBrowseStore)};
  try {
    RunBrowser(p, file_name, page_length, guard);
  } catch (const FileError& e) {
    guard.Remove();
    const std::string reason = ToCp437Text(e.reason);  // a localised system message
    Beep(p);
    PrintAt(p.screen, 12, 20, reason + ": " + file_name);
    PauseSeconds(p, 2);
  }
}
