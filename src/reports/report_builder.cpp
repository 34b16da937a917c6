// The report builder's dialogue and destinations: the optional note, the
// section scratch files, the report text in its destination's form (UTF-8,
// CR LF) and its way to a printer port, a file or the screen's browser. The
// layout itself comes from report_layout; the text is built in memory and
// written to its destination in one piece.
#include "reports/report_builder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/money.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screen/boxes.h"
#include "screen/browser.h"
#include "screen/edit_field.h"
#include "screen/failure_box.h"

namespace {

constexpr char kScreenBarChar = static_cast<char>(177);  // medium shade
constexpr char kPrintBarChar = '|';
constexpr char kFormFeed = 12;
constexpr int kNoteWidth = 76;
constexpr int kPageLength = 22;
// True when all eight bytes at s are printable ASCII (32 to 126), tested a
// word at a time: a high bit, a byte below 32, or a byte equal to 127.
bool PlainAscii8(const char* s) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  uint64_t w;
  std::memcpy(&w, s, sizeof w);
  const uint64_t below_space = (w - 0x20 * kOnes) & ~w & kHigh;
  const uint64_t del = w ^ (0x7F * kOnes);
  const uint64_t is_del = (del - kOnes) & ~del & kHigh;
  return ((w & kHigh) | below_space | is_del) == 0;
}

// Appends one line as a destination holds it: UTF-8 and CR LF, a line of
// only the form feed as the printer's page end rather than the glyph of 12.
void AppendOutputLine(std::string& text, std::string_view line) {
  // The UTF-8 form of every CP437 byte, built once.
  static const std::array<std::string, 256> kUtf8 = [] {
    std::array<std::string, 256> table;
    for (int b = 0; b < 256; ++b)
      table[static_cast<size_t>(b)] = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    return table;
  }();
  if (line.size() == 1 && line[0] == kFormFeed) {
    text += kFormFeed;
  } else {
    // Runs of plain ASCII are copied whole; only the other bytes need the table.
    const char* s = line.data();
    const char* end = s + line.size();
    while (s < end) {
      const char* run = s;
      while (end - s >= 8 && PlainAscii8(s)) s += 8;
      while (s < end && *s >= 0x20 && *s < 0x7F) ++s;
      text.append(run, static_cast<size_t>(s - run));
      if (s < end) text += kUtf8[static_cast<uint8_t>(*s++)];
    }
  }
  text += "\r\n";
}

// Where the report's lines go: kept as lines, or turned at once into the
// text a destination receives (no line is kept, which saves a string each).
struct LineList final : ReportSink {
  explicit LineList(std::vector<std::string>& l) : lines(l) {}
  void Add(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string>& lines;
};
struct OutputText final : ReportSink {
  explicit OutputText(std::string& t) : text(t) {}
  void Add(std::string_view line) override { AppendOutputLine(text, line); }
  std::string& text;
};

// Writes a section's scratch file: started empty, then its records in one write.
void WriteSectionFile(Program& p, const char* name, const ReportExtraction& x,
                      const std::vector<EntryRecord>& entries, ReportSide side) {
  CreateFileWith(p.data_dir, ScratchName(p, name), SectionFileBytes(x, entries, side));
}

void InfoBox(Program& p, int top, const char* text) {
  DrawBox(p, top, 8, top + 2, 52, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 1);
  PrintAt(p.screen, top + 1, 10, text);
}

std::string AskForNote(Program& p) {
  InfoBox(p, 11, "Add one-line note to top of report? (y/N)");
  std::string note;
  if (UpperKey(GetKey(p)) != 'Y') return note;
  // The box touches column 80, so it gets no shadow.
  DrawBox(p, 1, 1, 3, 80, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 1);
  PrintAt(p.screen, 1, 3, " Enter Your Note... ");
  int last_key = 0;
  EditField(p, kFieldText, note, 2, 3, kNoteWidth, last_key);
  return note;
}

// Tells the user why the report stopped, for two seconds or until a key.
void ShowFailure(Program& p, const std::string& cause) {
  ShowFailureBox(p, "The report could not be finished:", cause);
}

// Every scratch file of a report has one policy: a failure (the scratch
// directory gone, a full disk) is told in the failure box and the report
// returns. The year files' errors end the program, as everywhere else.
bool IsScratchFile(const Program& p, const std::string& file) {
  for (const char* name : {kIncomeFile, kExpenseFile, kScreenReport, kReportCategories})
    if (file == ScratchName(p, name)) return true;
  return false;
}

// The screen file is started empty, written, shown and deleted.
void ShowOnScreen(Program& p, const std::string& file, const std::string& text) {
  try {
    CreateFileWith(p.data_dir, file, text);
  } catch (const FileError& e) {
    ShowFailure(p, e.what());
    return;
  }
  BrowseFile(p, file, kPageLength);
  try {
    DeleteFile(p.data_dir, file);
  } catch (const FileError& e) {
    ShowFailure(p, e.what());
  }
}

}  // namespace

ReportOptions MakeReportOptions(Program& p, const std::string& firstMonth,
                                const std::string& lastMonth, const std::string& reportKind,
                                bool toScreen, const std::string& note) {
  ReportOptions o;
  o.first_month = firstMonth;
  o.last_month = lastMonth;
  o.full = reportKind == "F" || reportKind == "f";
  o.note = note;
  o.user_name = p.UserName;
  o.today = p.clock.Today();
  o.year_short = DataYearShort(p);
  o.currency = p.CurrencyChar;
  o.bar = toScreen ? kScreenBarChar : kPrintBarChar;
  o.form_feed = !toScreen;
  return o;
}

std::vector<std::string> ReportLines(const std::vector<EntryRecord>& entries,
                                     const std::vector<CategoryRecord>& categories,
                                     const ReportOptions& options) {
  const ReportExtraction x = ExtractReport(entries, categories, NumericText(options.first_month),
                                           NumericText(options.last_month));
  std::vector<std::string> lines;
  lines.reserve(40 + 6 * categories.size() + (options.full ? ReportItemCount(x) : 0));
  LineList sink(lines);
  LayOutReport(sink, x, entries, categories, options);
  return lines;
}

std::string ReportText(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size + size / 8);
  for (const std::string& line : lines) AppendOutputLine(text, line);
  return text;
}

int ReportPort(const std::string& destination) {
  if (destination.empty()) return 1;
  if (destination.size() == 4 && (destination[0] | 0x20) == 'l' && (destination[1] | 0x20) == 'p' &&
      (destination[2] | 0x20) == 't' && destination[3] >= '1' && destination[3] <= '3')
    return destination[3] - '0';
  return 0;
}

bool SendReport(Program& p, const std::string& destination, const std::string& text,
                std::string* err) {
  if (const int port = ReportPort(destination)) return PrintToPort(port, text, err);
  try {
    AppendToFile(p.data_dir, destination, text);
  } catch (const FileError& e) {
    *err = e.what();
    return false;
  }
  return true;
}

void BuildReport(Program& p, const std::string& categoryList, const std::string& firstMonth,
                 const std::string& lastMonth, const std::string& reportKind,
                 const std::string& reportDestination) {
  const std::string note = AskForNote(p);
  InfoBox(p, 11, "Building report... please wait...");
  p.console.Present(p.screen);
  std::vector<CategoryRecord> categories;
  std::vector<EntryRecord> entries;
  ReportExtraction x;
  try {
    categories = LoadCategories(p, categoryList);
    entries = LoadEntries(p, p.YearDataFile);
    x = ExtractReport(entries, categories, NumericText(firstMonth), NumericText(lastMonth));
    WriteSectionFile(p, kIncomeFile, x, entries, ReportSide::kIn);
    WriteSectionFile(p, kExpenseFile, x, entries, ReportSide::kOut);
  } catch (const FileError& e) {
    if (!IsScratchFile(p, e.file)) throw;
    ShowFailure(p, e.what());
    return;
  }

  InfoBox(p, 15, "Printing report... hold on...");
  p.console.Present(p.screen);
  const bool to_screen = reportDestination == ScratchName(p, kScreenReport);
  const ReportOptions options = MakeReportOptions(p, firstMonth, lastMonth, reportKind, to_screen, note);
  std::string text;
  text.reserve(4096 + (options.full ? ReportItemCount(x) * (80 + options.currency.size()) : 0));
  OutputText sink(text);
  LayOutReport(sink, x, entries, categories, options);
  if (to_screen) {
    ShowOnScreen(p, reportDestination, text);
    return;
  }
  std::string err;
  if (!SendReport(p, reportDestination, text, &err)) ShowFailure(p, err);
}
