// The report builder. One pass over the year's entries sorts the covered ones
// into per-category groups of money in and money out; the scratch files, the
// subtotals and the line items all come from those groups, so the cost grows
// with the entries, not with entries times categories. The text is built in
// memory and written to its destination in one piece.
#include "reports/report_builder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "data/money.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screen/boxes.h"
#include "screen/browser.h"
#include "screen/edit_field.h"

namespace {

using Wide = __int128;

constexpr char kScreenBarChar = static_cast<char>(177);  // medium shade
constexpr char kPrintBarChar = '|';
constexpr char kFormFeed = 12;
constexpr int kBarWidth = 34;
constexpr size_t kLineWidth = 80;  // the widest line of a report
constexpr size_t kUserNameWidth = 28;
constexpr int kNoteWidth = 76;
constexpr int kPageLength = 22;
constexpr int kNoGroup = -1;

const std::string kDashLine(80, '-');

enum class Side { kIn, kOut };

// The covered entries of one category code, as indices into the year's
// entries in year-file order, with the sum of one copy (money out as
// positive amounts) and how often the code is listed.
struct Group {
  std::vector<uint32_t> in, out;
  Wide in_sum = 0, out_sum = 0;
  int copies = 0;
};

// The groups of the distinct listed codes, and the group of every listed
// category in report order. The scratch file of a section is, for each listed
// category in turn, its group's entries: a code listed twice appears twice.
struct Extraction {
  std::vector<Group> groups;
  std::vector<int> listed;
};

// A section's totals as the scratch file gives them; empty where a sum
// leaves the 64-bit range, so that nothing wrong is ever printed.
struct SectionTotals {
  std::optional<Money> total;
  std::vector<std::optional<Money>> subtotal;  // per group
  Money largest = 0;
};

int CodeKey(const char (&code)[2]) {
  return static_cast<uint8_t>(code[0]) << 8 | static_cast<uint8_t>(code[1]);
}

// The value of the first two characters of the date, as a month number.
Money EntryMonth(const EntryRecord& e) {
  const char a = e.date[0], b = e.date[1];
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return ((a - '0') * 10 + (b - '0')) * kMoneyUnit;
  return NumericText(std::string_view(e.date, 2));
}

Extraction Extract(const std::vector<EntryRecord>& entries,
                   const std::vector<CategoryRecord>& categories, Money first, Money last) {
  Extraction x;
  std::vector<int> group_of(1 << 16, kNoGroup);
  x.listed.reserve(categories.size());
  for (const CategoryRecord& c : categories) {
    int& g = group_of[static_cast<size_t>(CodeKey(c.code))];
    if (g == kNoGroup) {
      g = static_cast<int>(x.groups.size());
      x.groups.emplace_back();
    }
    ++x.groups[static_cast<size_t>(g)].copies;
    x.listed.push_back(g);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const EntryRecord& e = entries[i];
    const int g = group_of[static_cast<size_t>(CodeKey(e.category))];
    if (g == kNoGroup) continue;
    const Money month = EntryMonth(e);
    if (month < first || month > last) continue;
    Group& group = x.groups[static_cast<size_t>(g)];
    const Money amount = GetAmount(e);
    if (amount >= 0) {
      group.in.push_back(static_cast<uint32_t>(i));
      group.in_sum += amount;
    } else if (amount != std::numeric_limits<Money>::min()) {
      // The most negative amount has no positive counterpart: its copy would
      // overflow, so it is left out rather than wrapped.
      group.out.push_back(static_cast<uint32_t>(i));
      group.out_sum -= amount;
    }
  }
  return x;
}

const std::vector<uint32_t>& Indices(const Group& g, Side side) { return side == Side::kIn ? g.in : g.out; }

// The amount as the section's scratch file holds it.
Money SectionAmount(const EntryRecord& e, Side side) {
  const Money a = GetAmount(e);
  return side == Side::kIn ? a : -a;
}

std::optional<Money> Checked(Wide v) {
  if (v > std::numeric_limits<Money>::max() || v < std::numeric_limits<Money>::min()) return std::nullopt;
  return static_cast<Money>(v);
}

SectionTotals Totals(const Extraction& x, Side side) {
  SectionTotals t;
  Wide total = 0;
  for (const Group& g : x.groups) {
    const Wide sub = (side == Side::kIn ? g.in_sum : g.out_sum) * g.copies;
    t.subtotal.push_back(Checked(sub));
    total += sub;
  }
  t.total = Checked(total);
  for (const auto& sub : t.subtotal)
    if (sub && *sub > t.largest) t.largest = *sub;
  return t;
}

// num / den rounded to a whole number, exact halves to the even neighbour.
Wide RoundedQuotient(Wide num, Wide den) {
  Wide q = num / den;
  const Wide twice = 2 * (num % den);
  if (twice > den || (twice == den && q % 2 != 0)) ++q;
  return q;
}

// " ##,###,###.##" of an amount that is zero or more, appended: the text of
// FormatAmount, without its temporary strings (the line items are many).
void AppendAmount(std::string& out, Money value) {
  if (value < 0) {
    out += FormatAmount(value);
    return;
  }
  const uint64_t cents = (static_cast<uint64_t>(value) + 50) / 100;  // halves away from zero
  char text[40];
  int n = 0;  // text holds the picture backwards
  text[n++] = static_cast<char>('0' + cents % 10);
  text[n++] = static_cast<char>('0' + cents / 10 % 10);
  text[n++] = '.';
  uint64_t whole = cents / 100;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) text[n++] = ',';
    text[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole > 0);
  out += ' ';
  if (n > 13)
    out += '%';
  else
    out.append(static_cast<size_t>(13 - n), ' ');
  while (n > 0) out += text[--n];
}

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

std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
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
struct LineList {
  std::vector<std::string>& lines;
  void Add(std::string_view line) { lines.emplace_back(line); }
};
struct OutputText {
  std::string& text;
  void Add(std::string_view line) { AppendOutputLine(text, line); }
};

template <typename Sink>
void AddHeader(Sink& sink, const ReportOptions& o) {
  sink.Add(" Cashflow Record for " + Padded(o.user_name, kUserNameWidth) + "           Printed: " +
           o.today);
  sink.Add(kDashLine);
  sink.Add(" For the period " + o.first_month + "/" + o.year_short + " through " + o.last_month +
           "/" + o.year_short + ", inclusive.");
  sink.Add(kDashLine);
  sink.Add("");
  if (!Trim(o.note).empty()) {
    sink.Add(" " + o.note);
    sink.Add("");
  }
}

template <typename Sink>
void AddSummary(Sink& sink, const Extraction& x, const std::vector<CategoryRecord>& categories,
                Side side, const SectionTotals& t, const ReportOptions& o) {
  if (side == Side::kIn) sink.Add("");
  sink.Add(side == Side::kIn ? " --- Summary of money that came IN ---"
                             : " --- Summary of money that went OUT ---");
  sink.Add("");
  sink.Add(" Category              Sub Total             Graph");
  sink.Add("");
  // A zero total has only zero subtotals; a total out of range gives no
  // percentages, and so no category lines.
  if (t.total && *t.total != 0) {
    const Wide total = *t.total;
    const Wide scale = RoundedQuotient(Wide{t.largest} * 10000, total);  // in hundredths of a percent
    for (size_t k = 0; k < categories.size(); ++k) {
      const std::optional<Money>& sub = t.subtotal[static_cast<size_t>(x.listed[k])];
      if (!sub || *sub == 0) continue;
      const Wide percent = RoundedQuotient(Wide{*sub} * 10000, total);
      // A scale that rounds to zero cannot divide; the bar is then left out.
      const int bar = scale == 0 ? 0 : static_cast<int>(RoundedQuotient(percent * kBarWidth, scale));
      std::string line = " " + FieldText(categories[k].name) + o.currency;
      AppendAmount(line, *sub);
      line += "  (" + FormatPicture(static_cast<Money>(percent) * 100, 6, false) + " %) ";
      line.append(static_cast<size_t>(bar), o.bar);
      // A subtotal too wide for its picture ("%" and every digit) would push
      // the bar past column 80; the bar gives way, so no line is wider.
      if (line.size() > kLineWidth) line.resize(kLineWidth);
      sink.Add(line);
    }
  }
  sink.Add("");
  if (t.total) {
    std::string line =
        std::string(side == Side::kIn ? " Total Money IN ->  " : " Total Money OUT -> ") + o.currency;
    AppendAmount(line, *t.total);
    sink.Add(line);
  }
}

template <typename Sink>
void AddBalance(Sink& sink, const SectionTotals& in, const SectionTotals& out, const ReportOptions& o) {
  sink.Add("");
  if (!in.total || !out.total || *in.total == *out.total) return;
  const bool surplus = *in.total > *out.total;
  std::string line = std::string(surplus ? " a SURPLUS of    " : " a DEFICIT of    ") + o.currency;
  // Both totals are zero or more, so the difference always fits.
  AppendAmount(line, surplus ? *in.total - *out.total : *out.total - *in.total);
  sink.Add(line);
}

template <typename Sink>
void AddItems(Sink& sink, const Extraction& x, const std::vector<EntryRecord>& entries,
              const std::vector<CategoryRecord>& categories, Side side, const ReportOptions& o) {
  sink.Add("");
  sink.Add(kDashLine);
  sink.Add(side == Side::kIn ? "                             Line items - money IN"
                             : "                             Line items - money OUT");
  sink.Add(kDashLine);
  std::string line;  // reused: the items are many
  for (size_t k = 0; k < categories.size(); ++k) {
    const Group& g = x.groups[static_cast<size_t>(x.listed[k])];
    const std::vector<uint32_t>& indices = Indices(g, side);
    if (indices.empty()) continue;
    sink.Add("");
    sink.Add(" Category: " + FieldText(categories[k].name));
    sink.Add("");
    // Every record of the scratch file with this code: one run per listing.
    for (int copy = 0; copy < g.copies; ++copy) {
      for (uint32_t i : indices) {
        const EntryRecord& e = entries[i];
        line.clear();
        line += ' ';
        line.append(e.date, sizeof e.date);
        line += "  ";
        line += o.currency;
        AppendAmount(line, SectionAmount(e, side));
        line += "  ";
        line.append(e.note, sizeof e.note);
        sink.Add(line);
      }
    }
  }
}

// The number of line items of a full report.
size_t ItemCount(const Extraction& x) {
  size_t items = 0;
  for (const Group& g : x.groups) items += (g.in.size() + g.out.size()) * static_cast<size_t>(g.copies);
  return items;
}

template <typename Sink>
void AddReport(Sink& sink, const Extraction& x, const std::vector<EntryRecord>& entries,
               const std::vector<CategoryRecord>& categories, const ReportOptions& o) {
  const SectionTotals out = Totals(x, Side::kOut);
  const SectionTotals in = Totals(x, Side::kIn);
  AddHeader(sink, o);
  AddSummary(sink, x, categories, Side::kOut, out, o);
  AddSummary(sink, x, categories, Side::kIn, in, o);
  AddBalance(sink, in, out, o);
  if (o.full) {
    AddItems(sink, x, entries, categories, Side::kOut, o);
    AddItems(sink, x, entries, categories, Side::kIn, o);
  }
  sink.Add("");
  sink.Add(kDashLine);
  sink.Add("          Report created with the Brookmoorsoft Ledgerwise Program");
  sink.Add(kDashLine);
  if (o.form_feed) sink.Add(std::string_view(&kFormFeed, 1));
}

// Writes a section's scratch file: started empty, then its records in one write.
void WriteSectionFile(Program& p, const char* name, const Extraction& x,
                      const std::vector<EntryRecord>& entries, Side side) {
  std::string bytes;
  size_t count = 0;
  for (int g : x.listed) count += Indices(x.groups[static_cast<size_t>(g)], side).size();
  bytes.reserve(count * sizeof(EntryRecord));
  for (int g : x.listed) {
    for (uint32_t i : Indices(x.groups[static_cast<size_t>(g)], side)) {
      EntryRecord r = entries[i];
      if (side == Side::kOut) SetAmount(r, SectionAmount(r, side));
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
  }
  const std::string file = ScratchName(p, name);
  CreateFileWith(p.data_dir, file, bytes);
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
  // The system's reason may be UTF-8 (a translated message); the screen is CP437.
  std::string shown;
  if (!Utf8ToCp437(cause, &shown)) shown = cause;
  DrawBox(p, 19, 8, 22, 72, 0, kFrameDouble, Color(p, kWarnFg), Color(p, kWarnBg), 1);
  PrintAt(p.screen, 20, 10, "The report could not be finished:");
  PrintAt(p.screen, 21, 10, shown.substr(0, 61));
  Beep(p);
  PauseSeconds(p, 2);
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
  const Extraction x = Extract(entries, categories, NumericText(options.first_month),
                               NumericText(options.last_month));
  std::vector<std::string> lines;
  lines.reserve(40 + 6 * categories.size() + (options.full ? ItemCount(x) : 0));
  LineList sink{lines};
  AddReport(sink, x, entries, categories, options);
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
  const std::vector<CategoryRecord> categories = LoadCategories(p, categoryList);
  const std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);
  const Extraction x = Extract(entries, categories, NumericText(firstMonth), NumericText(lastMonth));
  WriteSectionFile(p, kIncomeFile, x, entries, Side::kIn);
  WriteSectionFile(p, kExpenseFile, x, entries, Side::kOut);

  InfoBox(p, 15, "Printing report... hold on...");
  p.console.Present(p.screen);
  const bool to_screen = reportDestination == ScratchName(p, kScreenReport);
  const ReportOptions options = MakeReportOptions(p, firstMonth, lastMonth, reportKind, to_screen, note);
  std::string text;
  text.reserve(4096 + (options.full ? ItemCount(x) * (80 + options.currency.size()) : 0));
  OutputText sink{text};
  AddReport(sink, x, entries, categories, options);
  if (to_screen) {
    ShowOnScreen(p, reportDestination, text);
    return;
  }
  std::string err;
  if (!SendReport(p, reportDestination, text, &err)) ShowFailure(p, err);
}
