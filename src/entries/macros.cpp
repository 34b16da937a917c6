// The macro utility. The name check opens the typed file read-only and only
// when it is a regular file, so a name can do nothing but select a text to
// read. The play reads the file from the one descriptor it checked, a line at
// a time, and keeps in the line store only the data lines that can still
// become entries of the year; it reads them back in groups of three and puts
// each entry into the year data file through InsertInOrder, so every entry
// lands at its ordered place.
#include "entries/macros.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/scratch_cleanup.h"
#include "platform/text_reader.h"
#include "platform/unique_fd.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"

namespace {

constexpr int kLineLength = 80;  // one line store record
constexpr int kNameWidth = 8;
constexpr const char* kDefaultMacro = "standard.mcr";
constexpr char kEndOfText = 26;  // Ctrl-Z: DOS editors end a text file with it
constexpr size_t kStoreBatch = 64 * 1024;  // bytes written to the line store at a time

// The entry line at row 9 stays inside its box (columns 10-71).
constexpr int kShownWidth = 62;

/// The file system's spelling of a name typed in CP437.
std::string PathName(const std::string& name) { return Cp437ToUtf8(name); }

/// Opens name read-only and closes it again: false, with the reason, when it
/// cannot be opened as a regular file.
bool CanReadMacro(const std::string& dir, const std::string& name, std::string* reason) {
  try {
    const UniqueFd macro{OpenTextFile(dir, PathName(name))};
    return true;
  } catch (const FileError& e) {
    *reason = e.reason;
    return false;
  }
}

/// The category code of a code line: trimmed, upper-cased, two characters.
std::string CodeOfLine(const std::string& line) {
  return UpperAsciiText(Trim(line).substr(0, 2));
}

/// The entry as row 9 shows it: date, code, amount and note, one blank apart.
std::string ShownLine(const EntryRecord& e, const std::string& amount_text) {
  std::string text = FieldText(e.date) + " " + FieldText(e.category) + " " + amount_text + " " +
                     TrimRight(FieldText(e.note));
  if (text.size() > kShownWidth) text.resize(kShownWidth);
  return text;
}

void ShowEntryLine(Program& p, const std::string& text) {
  DrawBox(p, 8, 8, 10, 72, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kNone});
  PrintAt(p.screen, 9, 10, text);
}

/// An amount the record cannot hold is not stored as another value: the
/// play stops at that entry, the ones before it stay, and the notice stays
/// two seconds (a key ends it early).
void ShowAmountTooLarge(Program& p) {
  DrawBox(p, 11, 8, 13, 72, {FrameKind::kDouble, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kNone});
  PrintAt(p.screen, 12, 10, "Amount too large for the record: the macro stops here.");
  Beep(p);
  PauseSeconds(p, 2);
}

/// The entry of the group of three lines from line k of the n lines of the
/// line store, dated date; a line beyond the end of the store (a short last
/// group) reads as empty. amountLine is the amount line as written, and the
/// entry's amount is 0 when it cannot be held (amountOk false).
struct Group {
  EntryRecord entry;
  std::string amountLine;
  bool amountOk = false;
};
Group ReadGroup(Program& p, const std::string& date, long k, long n) {
  char group[3 * kLineLength];
  ReadRecords(p.data_dir, kMacroStore, kLineLength, k, 3, group);
  auto line = [&](long i) {
    return k + i > n ? std::string() : std::string(group + i * kLineLength, kLineLength);
  };
  Group g;
  g.amountLine = Trim(line(1));
  std::optional<Money> amount = ParseMoney(g.amountLine);
  g.amountOk = amount.has_value();
  g.entry = MakeEntry(date, CodeOfLine(line(0)), amount.value_or(0), line(2));
  return g;
}

/// Adds the entries of the n lines of the line store, up to a full year file.
void PlayLines(Program& p, const std::string& date, long n) {
  if (n == 0) return;
  long k = 1;
  do {
    const Group g = ReadGroup(p, date, k, n);
    k += 3;
    p.EntryBuffer = g.entry;
    if (!g.amountOk) {
      ShowEntryLine(p, ShownLine(p.EntryBuffer, g.amountLine));
      ShowAmountTooLarge(p);
      return;
    }
    ShowEntryLine(p, ShownLine(p.EntryBuffer, PlainAmountText(GetAmount(g.entry))));
    if (!InsertInOrder(p)) {
      Beep(p);  // InsertInOrder has said the file is full; the rest would not fit either
      return;
    }
  } while (k < n);  // fewer than two lines left: the play ends
}

/// How many more entries the year data file can take.
long YearRoom(Program& p) {
  if (!FileExists(p.data_dir, p.YearDataFile)) return kMaxRecords;  // made when first needed
  return std::max(0L, kMaxRecords - RecordCount(p, p.YearDataFile, kEntryLength));
}

}  // namespace

long StoreMacroLines(Program& p, int fd, const std::string& file_name, long room) {
  const UniqueFd store{CreateEmptyFileForWriting(p.data_dir, kMacroStore)};
  std::string batch;
  long lines = 0;
  long groups = 0;
  bool unreadable = false;  // the group's amount cannot be read: the play stops there
  ReadTextLinesFrom(fd, PathName(file_name), kLineLength, kEndOfText, [&](const std::string& line) {
    if (line.empty() || line[0] == '\'') return true;  // comment and empty lines
    batch += line;
    batch.append(kLineLength - line.size(), ' ');
    ++lines;
    if (lines % 3 == 2 && !ParseMoney(Trim(line))) unreadable = true;
    if (lines % 3 == 0) ++groups;
    if (batch.size() >= kStoreBatch) {
      WriteToFile(store.fd, batch, kMacroStore);
      batch.clear();
    }
    // One group more than the year can take, so that the play still shows
    // the full-year notice; never more groups than a year file holds; and
    // nothing after the group at which the play stops.
    return lines % 3 != 0 || (groups <= room && groups <= kMaxRecords && !unreadable);
  });
  WriteToFile(store.fd, batch, kMacroStore);
  return lines;
}

bool MacroEntries(Program& p, const std::string& file_name, const std::string& date,
                  std::vector<EntryRecord>* entries, std::string* err) {
  entries->clear();
  std::string why;
  try {
    long n = 0;
    {
      const UniqueFd macro{OpenTextFile(p.data_dir, PathName(file_name))};
      n = StoreMacroLines(p, macro.fd, file_name, kMaxRecords);
    }
    for (long k = 1; n > 0;) {
      const Group g = ReadGroup(p, date, k, n);
      k += 3;
      if (!g.amountOk) {
        why = file_name + ": the amount " + g.amountLine + " is more than an entry can hold";
        entries->clear();
        break;
      }
      entries->push_back(g.entry);
      if (k >= n) break;  // fewer than two lines left, as the play ends
    }
    DeleteFile(p.data_dir, kMacroStore);
  } catch (const FileError& e) {
    *err = ToCp437Text(e.what());
    entries->clear();
    try {
      DeleteFile(p.data_dir, kMacroStore);
    } catch (const FileError&) {
    }
    return false;
  }
  if (why.empty()) return true;
  *err = why;
  return false;
}

void PlayMacro(Program& p, const std::string& file_name) {
  TextScreen& s = p.screen;
  ShowCursor(s, false);
  DrawBox(p, 17, 4, 19, 35, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(s, 18, 7, "Date?");
  const std::string date = EnterDate(p, 18, 16);

  DrawBox(p, 21, 4, 23, 35, {FrameKind::kDouble, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
  PrintAt(s, 22, 7, "       Continue? (Y/n)");
  if (UpperKey(GetKey(p)) == 'N') return;

  // A signal that ends the program during the play removes the line store too.
  const ScratchFileOnSignal on_signal(ResolvePath(p.data_dir, kMacroStore));
  try {
    long n = 0;
    {
      const UniqueFd macro{OpenTextFile(p.data_dir, PathName(file_name))};
      n = StoreMacroLines(p, macro.fd, file_name, YearRoom(p));
    }
    PlayLines(p, date, n);
    DeleteFile(p.data_dir, kMacroStore);
  } catch (const FileError& e) {
    // The play stops here; the entries already written stay in the file.
    Print(s, ToCp437Text(e.what()));
    NewLine(s);
    Print(s, "can't find macro file " + file_name);
    // The line store is of no use any more; a failure to remove it changes nothing.
    try {
      DeleteFile(p.data_dir, kMacroStore);
    } catch (const FileError&) {
    }
    PauseSeconds(p, 2);
  }
}

void MacroUtility(Program& p) {
  TextScreen& s = p.screen;
  ClearPointerStrip(p);
  for (;;) {
    std::string name = kDefaultMacro;
    DrawBox(p, 13, 4, 15, 35, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
    PrintAt(s, 14, 7, "Macro Name?         .mcr");
    int last_key = 0;
    EditField(p, kFieldText, name, 14, 19, kNameWidth, last_key);
    if (last_key == kKeyEsc) return;

    const std::string file_name = name + ".mcr";
    std::string reason;
    if (CanReadMacro(p.data_dir, file_name, &reason)) {
      PlayMacro(p, file_name);
      return;
    }
    SetColor(s, Color(p, kSecondary), Color(p, kInfoBg));
    PrintAt(s, 14, 19, " File not found ");
    PauseSeconds(p, 2);
  }
}
