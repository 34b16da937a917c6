// The macro utility. The name check opens the typed file read-only and only
// when it is a regular file, so a name can do nothing but select a text to
// read. The play copies the data lines into the line store, reads them back
// in groups of three and puts each entry into the year data file through
// InsertInOrder, so every entry lands at its ordered place.
#include "entries/macros.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/unique_fd.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"

namespace {

constexpr int kLineLength = 80;  // one line store record
constexpr int kNameWidth = 8;
constexpr const char* kDefaultMacro = "standard.mcr";
constexpr char kEndOfText = 26;  // Ctrl-Z: DOS editors end a text file with it

// The entry line at row 9 stays inside its box (columns 10-71).
constexpr int kShownWidth = 62;

/// The file system's spelling of a name typed in CP437.
std::string PathName(const std::string& name) { return Cp437ToUtf8(name); }

/// Opens name read-only and closes it again. Only a regular file counts: a
/// directory, a device or a pipe behind a typed name is never opened (stat
/// first, so no device sees an open), and O_NONBLOCK keeps a pipe swapped in
/// meanwhile from blocking; fstat then confirms what was opened.
bool CanReadMacro(const std::string& dir, const std::string& name, std::string* reason) {
  UniqueFd f{OpenRegularFile(AT_FDCWD, ResolvePath(dir, PathName(name)), O_RDONLY, reason)};
  return f.fd >= 0;
}

/// The data lines of the macro file, each cut or padded to 80 characters,
/// as the bytes of the line store. Comment lines and empty lines are left
/// out; a line of blanks is a data line. A Ctrl-Z ends the text.
std::string StoreBytes(Program& p, const std::string& fileName) {
  std::string reason;
  if (!CanReadMacro(p.data_dir, fileName, &reason)) throw FileError(fileName, reason);
  std::string bytes;
  for (std::string line : ReadTextLines(p.data_dir, PathName(fileName))) {
    size_t end = line.find(kEndOfText);
    bool last = end != std::string::npos;
    if (last) line.resize(end);
    if (!line.empty() && line[0] != '\'') {
      line.resize(kLineLength, ' ');
      bytes += line;
    }
    if (last) break;
  }
  return bytes;
}

/// The category code of a code line: trimmed, upper-cased, two characters.
std::string CodeOfLine(const std::string& line) {
  return UpperAsciiText(Trim(line).substr(0, 2));
}

/// The entry as row 9 shows it: date, code, amount and note, one blank apart.
std::string ShownLine(const EntryRecord& e, const std::string& amountText) {
  std::string text = FieldText(e.date) + " " + FieldText(e.category) + " " + amountText + " " +
                     TrimRight(FieldText(e.note));
  if (text.size() > kShownWidth) text.resize(kShownWidth);
  return text;
}

void ShowEntryLine(Program& p, const std::string& text) {
  DrawBox(p, 8, 8, 10, 72, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 0);
  PrintAt(p.screen, 9, 10, text);
}

/// An amount the money range cannot hold is not stored as another value:
/// the entry is left out, the user told and asked for a key, and the notice
/// taken away again.
void ShowSkippedAmount(Program& p) {
  DrawBox(p, 11, 8, 13, 72, 0, kFrameDouble, Color(p, kWarnFg), Color(p, kWarnBg), 0);
  PrintAt(p.screen, 12, 10, "Amount too large: this entry is not added. Press a key...");
  Beep(p);
  GetKey(p);
  DrawBox(p, 11, 8, 13, 72, 0, kFrameNone, Color(p, kMainFg), Color(p, kMainBg), 0);
}

/// Adds the entries of the line store, up to a full year file.
void PlayLines(Program& p, const std::string& date) {
  const long n = RecordCount(p, kMacroStore, kLineLength);
  if (n == 0) return;
  std::vector<char> store(static_cast<size_t>(n) * kLineLength);
  ReadRecords(p.data_dir, kMacroStore, kLineLength, 1, n, store.data());
  // A line beyond the end of the store (a short last group) reads as empty.
  auto line = [&](long k) {
    if (k > n) return std::string();
    return std::string(store.data() + (k - 1) * kLineLength, kLineLength);
  };

  long k = 1;
  do {
    const std::string code = CodeOfLine(line(k));
    const std::string amountLine = Trim(line(k + 1));
    const std::string note = line(k + 2);
    k += 3;
    std::optional<Money> amount = ParseMoney(amountLine);
    p.EntryBuffer = MakeEntry(date, code, amount.value_or(0), note);
    if (!amount) {
      ShowEntryLine(p, ShownLine(p.EntryBuffer, amountLine));
      ShowSkippedAmount(p);
      continue;
    }
    ShowEntryLine(p, ShownLine(p.EntryBuffer, PlainAmountText(*amount)));
    if (!InsertInOrder(p)) {
      Beep(p);  // InsertInOrder has said the file is full; the rest would not fit either
      return;
    }
  } while (k < n);  // fewer than two lines left: the play ends
}

/// A text of the program's own (CP437) from one that names a file in the
/// file system's spelling.
}  // namespace

void PlayMacro(Program& p, const std::string& fileName) {
  TextScreen& s = p.screen;
  ShowCursor(s, false);
  DrawBox(p, 17, 4, 19, 35, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 1);
  PrintAt(s, 18, 7, "Date?");
  const std::string date = EnterDate(p, 18, 16);

  DrawBox(p, 21, 4, 23, 35, 0, kFrameDouble, Color(p, kWarnFg), Color(p, kWarnBg), 1);
  PrintAt(s, 22, 7, "       Continue? (Y/n)");
  if (UpperKey(GetKey(p)) == 'N') return;

  try {
    CreateFileWith(p.data_dir, kMacroStore, StoreBytes(p, fileName));
    PlayLines(p, date);
    DeleteFile(p.data_dir, kMacroStore);
  } catch (const FileError& e) {
    // The play stops here; the entries already written stay in the file.
    Print(s, ToCp437Text(e.what()));
    NewLine(s);
    Print(s, "can't find macro file " + fileName);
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
    DrawBox(p, 13, 4, 15, 35, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 1);
    PrintAt(s, 14, 7, "Macro Name?         .mcr");
    int lastKey = 0;
    EditField(p, kFieldText, name, 14, 19, kNameWidth, lastKey);
    if (lastKey == kKeyEsc) return;

    const std::string fileName = name + ".mcr";
    std::string reason;
    if (CanReadMacro(p.data_dir, fileName, &reason)) {
      PlayMacro(p, fileName);
      return;
    }
    SetColor(s, Color(p, kSecondary), Color(p, kInfoBg));
    PrintAt(s, 14, 19, " File not found ");
    PauseSeconds(p, 2);
  }
}
