// PERSONAL.DAT: the new record, its reading and writing, and the values
// copied from it into the program.
#include "data/settings.h"

#include "data/history/history.h"
#include "data/year_files.h"
#include "platform/files.h"

namespace {

constexpr const char* kNewSettingsTemp = "tempset.$$$";
constexpr ColorTable kDefaultColors = {15, 1, 0, 7, 15, 0, 11, 0, 15, 5, 15, 4, 15, 12, 7, 14};

void PutColors(SettingsRecord& s, const ColorTable& colors) {
  for (int i = 0; i < 16; ++i) SetInt16(s.colors + 2 * i, colors[i]);
}

}  // namespace

void SetDefaultColors(Program& p) { p.colors = kDefaultColors; }

SettingsRecord NewSettingsRecord(Program& p) {
  SettingsRecord s{};  // reserved bytes and empty reminder slots stay zero
  SetField(s.user_name, "Your Name (run SETUP)");
  SetInt16(s.passcode, 0);
  SetField(s.shared_data_path, "");
  SetField(s.scratch_path, "");
  SetField(s.currency, "$");
  SetDefaultColors(p);
  PutColors(s, p.colors);
  SetField(s.reminders[0].date, "00-00-0000");
  SetField(s.reminders[0].text, "your mom's birthday (for example)");
  SetInt16(s.reminder_mode, kRemindAlways);
  SetField(s.last_run, p.clock.Today());
  return s;
}

void LoadSettings(Program& p) {
  if (FileLength(p.data_dir, kSettingsFile) == 0) {
    p.settings = NewSettingsRecord(p);
    // The first record makes the file longer: written whole through a
    // temporary file, so a full disk cannot leave part of it.
    ReplaceKeepingHistory(p.data_dir, kNewSettingsTemp, kSettingsFile,
                          std::string(reinterpret_cast<const char*>(&p.settings), sizeof p.settings));
  } else {
    ReadSettings(p);
  }
}

void ReadSettings(Program& p) {
  ReadRecord(p.data_dir, kSettingsFile, kSettingsLength, 1, &p.settings);
}

void WriteSettings(Program& p) {
  WriteRecordKeepingHistory(p.data_dir, kSettingsFile, kSettingsLength, 1, &p.settings);
}

void ApplySettings(Program& p) {
  p.UserName = FieldText(p.settings.user_name);
  p.SharedDataPath = Trim(FieldText(p.settings.shared_data_path));
  p.ScratchPath = Trim(FieldText(p.settings.scratch_path));
  p.CurrencyChar = FieldText(p.settings.currency);
  for (int i = 0; i < 16; ++i) p.colors[i] = GetInt16(p.settings.colors + 2 * i);
}
