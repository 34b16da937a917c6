// The file browser. The text file's first line is the heading on row 1; the
// rest is copied into a line store of 80-byte records under the scratch path,
// so paging reads only the window it shows and never rereads the text file.
// Printing sends the whole file, heading included, to a printer port.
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
#include "screen/boxes.h"
#include "screen/pick_line.h"

namespace {

constexpr int kLineWidth = 80;  // one record of the line store per line
constexpr int kMaxPageLength = 22;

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
// while the browser waits for a key.
struct StoreGuard {
  Program& p;
  std::string store;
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

void ShowWindow(Program& p, const std::string& store, long top, int pageLength) {
  // Records past the end of the store read as zero bytes: empty rows.
  std::string window(static_cast<size_t>(pageLength) * kLineWidth, '\0');
  ReadRecords(p.data_dir, store, kLineWidth, top, pageLength, window.data());
  for (int i = 0; i < pageLength; ++i)
    PrintAt(p.screen, 2 + i, 1,
            std::string_view(window).substr(static_cast<size_t>(i) * kLineWidth, kLineWidth));
}

// The port box: the chosen port 1 to 3, or 0 when printing is abandoned.
int PickPort(Program& p) {
  DrawBox(p, 11, 5, 15, 22, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 0);
  PrintAt(p.screen, 12, 9, "LPT1");
  PrintAt(p.screen, 13, 9, "LPT2");
  PrintAt(p.screen, 14, 9, "LPT3");
  int port = 0;
  for (;;) {
    const ActionCode r = PickLine(p, 12, 7, 14, Color(p, kNegative), Color(p, kInfoBg));
    if (r == kActionBack) break;
    if (r >= 12 && r <= 14) {
      port = r - 11;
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

void RunBrowser(Program& p, const std::string& fileName, int pageLength, StoreGuard& guard) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
  ClearScreen(s);
  SetColor(s, Color(p, kBarFg), Color(p, kBarBg));
  const std::string empty_row(kScreenCols, '\0');
  PrintAt(s, 24, 1, empty_row);
  PrintAt(s, 25, 1, empty_row);
  PrintAt(s, 25, 1, BrowserLegend());

  const std::string path = FindDocument(p, fileName);
  std::vector<std::string> lines = ReadTextLines(p.data_dir, path);
  PrintAt(s, 1, 1, empty_row);
  if (!lines.empty()) PrintAt(s, 1, 1, std::string_view(lines[0]).substr(0, kLineWidth));

  SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
  std::string records;
  if (lines.size() > 1) records.reserve((lines.size() - 1) * kLineWidth);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string record = lines[i].substr(0, kLineWidth);
    record.resize(kLineWidth, ' ');
    records += record;
  }
  lines.clear();
  CreateFileWith(p.data_dir, guard.store, records);
  records.clear();
  const long n = RecordCount(p, guard.store, kLineWidth);
  const long page = pageLength;

  // The window: lines top to bottom of the paged text.
  long top = 1;
  long bottom = page;
  auto forward = [&](long step) {
    top += step;
    bottom += step;
    if (bottom > n) {
      bottom = n;
      top = n - page + 1;
    }
  };
  auto back = [&](long step) {
    top -= step;
    bottom -= step;
    if (top < 1) {
      top = 1;
      bottom = page;
    }
  };
  for (;;) {
    if (top < 1) top = 1;
    // A whole page of rows is painted: rows past the end of a short text stay
    // empty, and nothing of the port box is left behind after printing.
    ShowWindow(p, guard.store, top, pageLength);
    for (bool repaint = false; !repaint;) {
      repaint = true;
      switch (UpperKey(GetKey(p))) {
        case kKeyHome:
          top = 1;
          bottom = page;
          break;
        case kKeyEnd:
          bottom = n;
          top = n - page + 1;
          break;
        case kKeyPgDn: forward(page); break;
        case kKeyPgUp: back(page); break;
        case kKeyDown: forward(1); break;
        case kKeyUp: back(1); break;
        case 'P': PrintText(p, path); break;
        case kKeyEsc:
        case kKeyLeft:
          DeleteFile(p.data_dir, guard.store);
          guard.armed = false;
          ClearScreen(s);
          return;
        default:
          repaint = false;  // any other key: wait for the next one
      }
    }
  }
}

}  // namespace

std::string FindDocument(const Program& p, const std::string& fileName) {
  if (FileExists(p.data_dir, fileName)) return fileName;
  // Only a bare document name is looked for among the installed documents.
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos) return fileName;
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
    if (FileExists(dir, fileName)) return ResolvePath(dir, fileName);
  return fileName;
}

void BrowseFile(Program& p, const std::string& fileName, int pageLength) {
  pageLength = std::clamp(pageLength, 1, kMaxPageLength);  // rows 2 to 23 at most
  StoreGuard guard{p, ScratchName(p, kBrowseStore)};
  try {
    RunBrowser(p, fileName, pageLength, guard);
  } catch (const FileError& e) {
    guard.Remove();
    const std::string reason = ToCp437Text(e.reason);  // a localised system message
    Beep(p);
    PrintAt(p.screen, 12, 20, reason + ": " + fileName);
    PauseSeconds(p, 2);
  }
}
