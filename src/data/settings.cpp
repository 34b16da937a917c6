// PERSONAL.DAT: the new record, its reading and writing, the mending of a
// file of the wrong length or of invisible colours, and the values copied
// from it into the program.
#include "data/settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "data/history/history.h"
#include "data/year_files.h"
#include "platform/files.h"

namespace {

// Foreground and background alternate through the first twelve values, six pairs in all, and the
// last four stand alone. Each background is at most 7 and differs from its foreground, so a record
// given these colours passes ColorsInvisible.
constexpr ColorTable kDefaultColors = {15, 1, 0, 7, 15, 0, 11, 0, 15, 5, 15, 4, 15, 12, 7, 14};

void PutColors(SettingsRecord& s, const ColorTable& colors) {
  for (int i = 0; i < 16; ++i) SetInt16(s.colors + 2 * i, colors[i]);
}

}  // namespace

void SetDefaultColors(Program& p) { p.colors = kDefaultColors; }

// The highest value a colour may take. Index 3 is a background and gives 7; index 4 gives 15, and
// so does 13, which is odd but past the pairs.
int ColorRange(int index) {
  // Entries 2, 4, ... 12 (indexes 1, 3, ... 11) are backgrounds.
  const bool background = index < 12 && index % 2 == 1;
  return background ? 7 : 15;
}

// The names stand in the order of the colour table, so index must be 0 to 15.
std::string ColorName(int index) {
  static constexpr const char* k_names[16] = {
      "Main Function Bar FG", "Main Function Bar BG", "Alt. Function Bar FG", "Alt. Function Bar BG",
      "Main Screen FG",       "Main Screen BG",       "Pop-Up Screen FG",     "Pop-Up Screen BG",
      "Information Box FG",   "Information Box BG",   "Warning Box FG",       "Warning Box BG",
      "Positive Amounts",     "Negative Amounts",     "Primary Highlight",    "Secondary Highlight",
  };
  return k_names[index];
}

SettingsRecord NewSettingsRecord(Program& p) {
  SettingsRecord s{};  // reserved bytes and empty reminder slots stay zero
  SetField(s.user_name, "Your Name (run SETUP)");
  SetInt16(s.passcode, 0);
  SetField(s.shared_data_path, "");
  SetField(s.scratch_path, "");
  SetField(s.currency, "$");
  // Resets the program's live colours too, not just the record's. A caller that goes on to use
  // other settings must call ApplySettings afterwards.
  SetDefaultColors(p);
  PutColors(s, p.colors);
  SetField(s.reminders[0].date, "00-00-0000");
  SetField(s.reminders[0].text, "your mom's birthday (for example)");
  SetInt16(s.reminder_mode, kRemindAlways);
  SetField(s.last_run, p.clock.Today());
  return s;
}

namespace {

/// The fields of the record, by where they end, for saying which were missing.
struct FieldEnd {
  size_t end;
  const char* name;
};
// Each end is the offset of whatever follows the field, in rising order. A field counts as missing
// when its end lies past the bytes held, so one cut off part-way is named too.
constexpr FieldEnd kFieldEnds[] = {
    {offsetof(SettingsRecord, reserved1), "user name"},
    {offsetof(SettingsRecord, shared_data_path), "passcode (none)"},
    {offsetof(SettingsRecord, reserved2), "paths"},
    {offsetof(SettingsRecord, reserved3), "currency"},
    {offsetof(SettingsRecord, reminders), "colours"},
    {offsetof(SettingsRecord, reminder_mode), "reminders"},
    {offsetof(SettingsRecord, last_run), "reminder mode"},
    {sizeof(SettingsRecord), "last run date"},
};

/// Words joined by ", " into lines of at most width characters.
std::vector<std::string> Wrap(const std::vector<std::string>& words, size_t width) {
  // Starts with one empty line so that back() is valid from the first word.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = words[i] + (i + 1 < words.size() ? "," : ".");
    // The 1 is the joining blank. At width 52, "user name, passcode (none), paths, currency,"
    // takes 44 characters; "colours," would make it 53 and so opens a new line. A word wider than
    // the limit still gets a line to itself.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  return lines;
}

/// What was mended in a record of length bytes, for the user to be told.
std::vector<std::string> LengthMended(long length) {
  const size_t kept = static_cast<size_t>(std::min<long>(length, kSettingsLength));
  const std::string held = "PERSONAL.DAT held " + std::to_string(length) + " byte" +
                           (length == 1 ? "" : "s") + " instead of " +
                           std::to_string(kSettingsLength) + ".";
  if (length > kSettingsLength) return {held, "Only its first 640 bytes are used now."};
  std::vector<std::string> missing;
  for (const FieldEnd& f : kFieldEnds)
    if (f.end > kept) missing.push_back(f.name);
  std::vector<std::string> lines = {held, "These now have the values of a new settings file:"};
  for (const std::string& line : Wrap(missing, 52)) lines.push_back("  " + line);
  return lines;
}

// Takes the default colours where every pair of the record is invisible.
void MendColors(SettingsRecord& s, std::vector<std::string>* mended) {
  // One readable pair is enough to leave the user's colours alone.
  if (!ColorsInvisible(s)) return;
  PutColors(s, kDefaultColors);
  mended->push_back("Every colour showed text in the colour of its own");
  mended->push_back("background, so nothing could be seen: the default");
  mended->push_back("colours are back.");
}

}  // namespace

// Compares only the bits masked here: a foreground of 7 on a background of 15 is invisible, as 15
// & 7 is 7, while 9 on 9 is visible, as the background becomes 1. A record whose colours are all
// zero counts as invisible.
bool ColorsInvisible(const SettingsRecord& s) {
  for (int pair = 0; pair < 6; ++pair) {
    const int fg = GetInt16(s.colors + 4 * pair) & 15;
    const int bg = GetInt16(s.colors + 4 * pair + 2) & 7;
    if (fg != bg) return false;
  }
  return true;
}

SettingsRecord SettingsOfLength(Program& p, const SettingsRecord& found, long length,
                                std::vector<std::string>* mended) {
  if (length == kSettingsLength) return found;
  SettingsRecord s = NewSettingsRecord(p);
  // Copies only the bytes the file really held, so the new record's values survive behind them.
  // With a length of 100, bytes 0 to 99 come from found and the rest stay as new.
  std::memcpy(&s, &found, static_cast<size_t>(std::min<long>(length, kSettingsLength)));
  for (std::string& line : LengthMended(length)) mended->push_back(std::move(line));
  return s;
}

// Fills p.settings but not the values copied from it; those follow with ApplySettings. A length of
// zero gives a new file and no message.
std::vector<std::string> LoadSettings(Program& p) {
  const long length = FileLength(p.data_dir, kSettingsFile);
  if (length == 0) {
    p.settings = NewSettingsRecord(p);
    WriteSettings(p);
    return {};
  }
  SettingsRecord found{};
  ReadRecord(p.data_dir, kSettingsFile, kSettingsLength, 1, &found);
  std::vector<std::string> mended;
  p.settings = SettingsOfLength(p, found, length, &mended);
  // Runs after the length is mended, so it judges the colours that will really be used.
  MendColors(p.settings, &mended);
  // A file that needed no mending is not rewritten.
  if (!mended.empty()) WriteSettings(p);
  return mended;
}

// Writes nothing to disk and drops the mending messages. length is set only when a record is
// returned.
std::optional<SettingsRecord> StoredSettings(Program& p, long* length) {
  std::string bytes;
  if (!ReadFileIfExists(p.data_dir, kSettingsFile, &bytes) || bytes.empty()) return std::nullopt;
  *length = static_cast<long>(bytes.size());
  // Pads or cuts to one record so the copy below reads within the string; the true length was
  // noted first, as SettingsOfLength needs it.
  bytes.resize(sizeof(SettingsRecord), '\0');
  SettingsRecord found;
  std::memcpy(&found, bytes.data(), sizeof found);
  std::vector<std::string> mended;
  return SettingsOfLength(p, found, *length, &mended);
}

// Mends as LoadSettings does, but in memory only, leaving the file as it was. ApplySettings comes
// last because making a new record may have set p.colors to the defaults.
void ReadSettingsUnchanged(Program& p) {
  long length = 0;
  const std::optional<SettingsRecord> stored = StoredSettings(p, &length);
  p.settings = stored ? *stored : NewSettingsRecord(p);
  std::vector<std::string> mended;
  MendColors(p.settings, &mended);
  ApplySettings(p);
}

void ReadSettings(Program& p) {
  ReadRecord(p.data_dir, kSettingsFile, kSettingsLength, 1, &p.settings);
}

void WriteSettings(Program& p) {
  // Only a file of exactly one record is updated in place; one of another length is replaced
  // whole, so it comes out at the right length.
  if (FileLength(p.data_dir, kSettingsFile) == kSettingsLength) {
    WriteRecordKeepingHistory(p, kSettingsFile, kSettingsLength, 1, &p.settings);
    return;
  }
  ReplaceKeepingHistory(p, kSettingsTemp, kSettingsFile,
                        std::string(reinterpret_cast<const char*>(&p.settings), sizeof p.settings));
}

// Writes the whole record, so other changes waiting in p.settings are stored with the date. It
// relies on the file already having its proper length, as LoadSettings leaves it.
void WriteRunDate(Program& p) {
  SetField(p.settings.last_run, p.clock.Today());
  WriteRecordKeepingHistory(p, kSettingsFile, kSettingsLength, 1, &p.settings, HistoryKind::kStartUp);
}

// To be called whenever p.settings has been replaced, since these copies do not follow it by
// themselves.
void ApplySettings(Program& p) {
  p.UserName = FieldText(p.settings.user_name);
  p.SharedDataPath = Trim(FieldText(p.settings.shared_data_path));
  p.ScratchPath = Trim(FieldText(p.settings.scratch_path));
  p.CurrencyChar = FieldText(p.settings.currency);
  for (int i = 0; i < 16; ++i) p.colors[i] = GetInt16(p.settings.colors + 2 * i);
}
