// The report builder's dialogue and destinations: the optional note, the
// section scratch files, the report text in its destination's form (UTF-8,
// CR LF) and its way to a printer port, a file or the screen's browser. The
// layout itself comes from report_layout. The screen's file and a stream
// get the text a block at a time as it is laid out; a printer port or a
// file gets it in one piece.
#include "reports/report_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "data/money.h"
#include "data/program_files.h"
#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/unique_fd.h"
#include "screen/boxes.h"
#include "screen/browser.h"
#include "screen/edit_field.h"
#include "screen/failure_box.h"

namespace {

constexpr char kScreenBarChar = static_cast<char>(177);  // medium shade
constexpr char kPrintBarChar = '|';
constexpr int kPageLength = 22;

// The value of a month text ("03", "3") as a month number.
int MonthNumber(const std::string& text) { return static_cast<int>(NumericText(text) / kMoneyUnit); }

// Where the report's lines go: kept as lines, or turned at once into the
// text a destination receives (no line is kept, which saves a string each).
struct LineList final : ReportSink {
  explicit LineList(std::vector<std::string>& l) : lines(l) {}
  void Add(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string>& lines;
};
struct DestinationText final : ReportSink {
  explicit DestinationText(std::string& t) : text(t) {}
  void Add(std::string_view line) override { AppendOutputLine(&text, line, kReportFormFeed); }
  std::string& text;
};

/// Bytes written to a scratch file or a stream at a time.
constexpr size_t kWriteBlock = 64 * 1024;

// The text a destination receives, handed to write a block at a time as it
// is laid out, so that a full year's report is never held whole (flush
// the last block at the end).
struct BlockText final : ReportSink {
  explicit BlockText(std::function<void(const std::string&)> write) : write(std::move(write)) {
    block.reserve(kWriteBlock + 1024);
  }
  void Add(std::string_view line) override {
    AppendOutputLine(&block, line, kReportFormFeed);
    if (block.size() >= kWriteBlock) Flush();
  }
  void Flush() {
    write(block);
    block.clear();
  }
  std::function<void(const std::string&)> write;
  std::string block;
};

// Removes a scratch file that could not be written whole; the failure that
// stopped it is the one told.
void RemoveCutShort(Program& p, UniqueFd& f, const std::string& file) {
  f.Close();
  try {
    DeleteFile(p.data_dir, file);
  } catch (const FileError&) {
  }
}

// One side's scratch file, as SectionFileBytes has it (each listed
// category's entries of the side in turn, a paid amount as a positive
// one): each listed category's entries are written at its place in the
// file, which the extraction's counts give, a few records at a time, so
// that the records are taken in the year's order and the section is never
// held whole.
struct PlacedSection {
  PlacedSection(Program& p, const char* name, ReportSide side, const ReportExtraction& x)
      : file(ScratchName(p, name)), side(side), f(CreateEmptyFileForWriting(p.data_dir, file)) {
    long at = 0;
    for (int g : x.listed) {
      next.push_back(at);
      at += static_cast<long>(Indices(x.groups[static_cast<size_t>(g)]).size() * sizeof(EntryRecord));
    }
    pending.resize(x.listed.size());
    done.resize(x.groups.size());
    // The records waiting are about one block in all, however many
    // categories are listed.
    most = std::max<size_t>(1, kWriteBlock / sizeof(EntryRecord) / std::max<size_t>(1, x.listed.size())) *
           sizeof(EntryRecord);
  }
  const std::vector<uint32_t>& Indices(const ReportGroup& g) const { return side == ReportSide::kIn ? g.in : g.out; }
  void Add(size_t slot, EntryRecord r) {
    if (side == ReportSide::kOut) SetAmount(r, -GetAmount(r));
    pending[slot].append(RecordBytes(r));
    if (pending[slot].size() >= most) Write(slot);
  }
  void Write(size_t slot) {
    std::string& bytes = pending[slot];
    if (!WriteFull(f.fd, bytes.data(), bytes.size(), next[slot])) throw FileError(file, std::strerror(errno));
    next[slot] += static_cast<long>(bytes.size());
    bytes.clear();
  }
  void Finish() {
    for (size_t slot = 0; slot < pending.size(); ++slot) Write(slot);
  }
  std::string file;
  ReportSide side;
  UniqueFd f;
  std::vector<long> next;            // by listed category: where its next records go
  std::vector<std::string> pending;  // by listed category: its records not yet written
  std::vector<size_t> done;          // by group: how many of its entries of the side are placed
  size_t most = 0;
};

// Writes both section files of x from the year's records, which read hands
// to its argument a chunk at a time in file order. A file that cannot be
// written whole is removed with the other, and the failure thrown.
void WriteSections(Program& p, const ReportExtraction& x,
                   const std::function<void(const std::function<void(EntryChunk)>&)>& read) {
  std::vector<std::vector<size_t>> slots(x.groups.size());  // by group: its places in the listing
  for (size_t k = 0; k < x.listed.size(); ++k) slots[static_cast<size_t>(x.listed[k])].push_back(k);
  // Outside the try, so that a failure finds what was made to remove it.
  std::optional<PlacedSection> in, out;
  try {
    in.emplace(p, kIncomeFile, ReportSide::kIn, x);
    out.emplace(p, kExpenseFile, ReportSide::kOut, x);
    size_t start = 0;
    read([&](EntryChunk chunk) {
      const size_t end = start + chunk.size();
      for (size_t g = 0; g < x.groups.size(); ++g) {
        for (PlacedSection* section : {&*in, &*out}) {
          const std::vector<uint32_t>& indices = section->Indices(x.groups[g]);
          for (size_t& i = section->done[g]; i < indices.size() && indices[i] < end; ++i)
            if (indices[i] >= start)  // else the file changed between two reads
              for (size_t slot : slots[g]) section->Add(slot, chunk[indices[i] - start]);
        }
      }
      start = end;
    });
    in->Finish();
    out->Finish();
  } catch (...) {
    for (std::optional<PlacedSection>* section : {&in, &out})
      if (section->has_value()) RemoveCutShort(p, (*section)->f, (*section)->file);
    throw;
  }
}

// The extraction of a report without line items and its section files,
// from the year read a chunk at a time and never held: a first pass over
// the open file extracts, a second one writes the sections.
ReportExtraction ExtractWithSections(Program& p, const std::vector<CategoryRecord>& categories, int first,
                                     int last) {
  const UniqueFd year = OpenEntriesToRead(p, p.YearDataFile);
  std::vector<EntryRecord> buffer;
  ReportExtractor extractor(categories, first, last);
  ReadOpenEntryChunks(year.fd, p.YearDataFile, &buffer, [&](EntryChunk chunk) { extractor.Add(chunk); });
  WriteSections(p, extractor.x, [&](const std::function<void(EntryChunk)>& each) {
    ReadOpenEntryChunks(year.fd, p.YearDataFile, &buffer, each);
  });
  return std::move(extractor.x);
}

void InfoBox(Program& p, int top, const char* text) {
  DrawBox(p, top, 8, top + 2, 52, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(p.screen, top + 1, 10, text);
}

std::string AskForNote(Program& p) {
  InfoBox(p, 11, "Add one-line note to top of report? (y/N)");
  std::string note;
  if (UpperKey(GetKey(p)) != 'Y') return note;
  // The box touches column 80, so it gets no shadow.
  DrawBox(p, 1, 1, 3, 80, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(p.screen, 1, 3, " Enter Your Note... ");
  int last_key = 0;
  EditField(p, kFieldText, note, 2, 3, kReportNoteWidth, last_key);
  return note;
}

// Tells the user why the report stopped, for two seconds or until a key.
void ShowFailure(Program& p, const std::string& cause) {
  ShowFailureBox(p, "The report could not be finished:", cause);
}

// The screen file is started empty and written; a file that cannot be
// written whole is removed and the failure told.
bool WriteScreenFile(Program& p, const std::string& file, const ReportExtraction& x,
                     const std::vector<EntryRecord>& entries, const std::vector<CategoryRecord>& categories,
                     const ReportOptions& options) {
  try {
    UniqueFd f{CreateEmptyFileForWriting(p.data_dir, file)};
    try {
      BlockText sink([&](const std::string& block) { WriteToFile(f.fd, block, file); });
      LayOutReport(sink, x, entries, categories, options);
      sink.Flush();
    } catch (...) {
      RemoveCutShort(p, f, file);
      throw;
    }
  } catch (const FileError& e) {
    ShowFailure(p, e.what());
    return false;
  }
  return true;
}

// The screen file is shown, then deleted.
void ShowOnScreen(Program& p, const std::string& file) {
  BrowseFile(p, file, kPageLength);
  try {
    DeleteFile(p.data_dir, file);
  } catch (const FileError& e) {
    ShowFailure(p, e.what());
  }
}

}  // namespace

ReportOptions MakeReportOptions(Program& p, const std::string& first_month,
                                const std::string& last_month, ReportKind report_kind,
                                ReportDestination destination, const std::string& note) {
  const bool to_screen = destination == ReportDestination::kScreen;
  ReportOptions o;
  o.first_month = first_month;
  o.last_month = last_month;
  o.full = report_kind == ReportKind::kFull;
  o.note = note;
  o.user_name = p.UserName;
  o.today = p.clock.Today();
  o.year_short = DataYearShort(p);
  o.currency = p.CurrencyChar;
  o.bar = to_screen ? kScreenBarChar : kPrintBarChar;
  o.form_feed = !to_screen;
  return o;
}

std::vector<std::string> ReportLines(const std::vector<EntryRecord>& entries,
                                     const std::vector<CategoryRecord>& categories,
                                     const ReportOptions& options) {
  const ReportExtraction x = ExtractReport(entries, categories, MonthNumber(options.first_month),
                                           MonthNumber(options.last_month));
  std::vector<std::string> lines;
  lines.reserve(40 + 6 * categories.size() + (options.full ? ReportItemCount(x) : 0));
  LineList sink(lines);
  LayOutReport(sink, x, entries, categories, options);
  return lines;
}

void WriteReportText(std::ostream& out, const ReportExtraction& x, const std::vector<EntryRecord>& entries,
                     const std::vector<CategoryRecord>& categories, const ReportOptions& options) {
  BlockText sink(
      [&](const std::string& block) { out.write(block.data(), static_cast<std::streamsize>(block.size())); });
  LayOutReport(sink, x, entries, categories, options);
  sink.Flush();
}

int ReportPort(const std::string& destination) {
  if (destination.empty()) return 1;
  if (destination.size() == 4 && EqualIgnoringCase(destination.substr(0, 3), "LPT") &&
      destination[3] >= '1' && destination[3] <= '3')
    return destination[3] - '0';
  return 0;
}

bool SendReport(Program& p, const std::string& destination, const std::string& text,
                std::string* err) {
  // A typed name or a port's path never adds a report to a file of the
  // program itself (a year file would take the text as records).
  if (const int port = ReportPort(destination)) {
    if (PortWritesProgramFile(p, port, err)) return false;
    return PrintToPort(port, text, StandardPrintWait(&p.console, &p.screen), err);
  }
  std::string why;
  if (IsProgramFile(p, ResolvePath(p.data_dir, destination), &why)) {
    *err = destination + " " + why;
    return false;
  }
  try {
    AppendToFile(p.data_dir, destination, text);
  } catch (const FileError& e) {
    *err = e.what();
    return false;
  }
  return true;
}

void BuildReport(Program& p, const std::string& category_list, const std::string& first_month,
                 const std::string& last_month, ReportKind report_kind,
                 const std::string& report_destination) {
  const std::string note = AskForNote(p);
  InfoBox(p, 11, "Building report... please wait...");
  p.console.Present(p.screen);
  std::vector<CategoryRecord> categories;
  std::vector<EntryRecord> entries;
  ReportExtraction x;
  try {
    categories = LoadCategories(p, category_list);
    if (report_kind == ReportKind::kFull) {
      // The line items are laid out from the entries: the year is held.
      entries = LoadEntries(p, p.YearDataFile);
      x = ExtractReport(entries, categories, MonthNumber(first_month), MonthNumber(last_month));
      WriteSections(p, x, [&](const std::function<void(EntryChunk)>& each) { each(EntryChunk(entries)); });
    } else {
      x = ExtractWithSections(p, categories, MonthNumber(first_month), MonthNumber(last_month));
    }
  } catch (const FileError& e) {
    // A scratch file's failure (the scratch directory gone, a full disk) is
    // told and the report returns; the year files' errors end the program.
    if (!IsScratchFile(p, e.file)) throw;
    ShowFailure(p, e.what());
    return;
  }

  InfoBox(p, 15, "Printing report... hold on...");
  p.console.Present(p.screen);
  const bool to_screen = report_destination == ScratchName(p, kScreenReport);
  const ReportOptions options =
      MakeReportOptions(p, first_month, last_month, report_kind,
                        to_screen ? ReportDestination::kScreen : ReportDestination::kPrinterOrFile, note);
  if (to_screen) {
    if (!WriteScreenFile(p, report_destination, x, entries, categories, options)) return;
    // The browser reads the file: the year is let go while it runs.
    std::vector<EntryRecord>().swap(entries);
    x = ReportExtraction();
    ShowOnScreen(p, report_destination);
    return;
  }
  std::string text;
  text.reserve(4096 + (options.full ? ReportItemCount(x) * (80 + options.currency.size()) : 0));
  DestinationText sink(text);
  LayOutReport(sink, x, entries, categories, options);
  std::string err;
  if (!SendReport(p, report_destination, text, &err)) ShowFailure(p, err);
}
