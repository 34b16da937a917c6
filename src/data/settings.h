// The settings file PERSONAL.DAT: one 640-byte SettingsRecord holding the
// user name, passcode, paths, currency character, colours, reminders and the
// date of the last run.
#pragma once

#include "base/program.h"

inline constexpr const char* kSettingsFile = "PERSONAL.DAT";

/// Reminder modes of the settings.
constexpr int kRemindAlways = 0;
constexpr int kRemindNever = 1;
constexpr int kRemindNewMonth = 2;

/// Sets the program-wide ColorTable to the default colours; writes nothing.
void SetDefaultColors(Program& p);

/// The record of a new settings file, with today's date as the last run;
/// also puts the default colours into the program-wide table.
SettingsRecord NewSettingsRecord(Program& p);

/// Opens PERSONAL.DAT (created empty if missing). An empty file gets the
/// record of a new file written as record 1; otherwise record 1 is read.
/// Either way the record ends up in p.settings.
void LoadSettings(Program& p);

/// Reads record 1 of PERSONAL.DAT again into p.settings.
void ReadSettings(Program& p);

/// Writes p.settings, all 640 bytes, as record 1.
void WriteSettings(Program& p);

/// Copies the settings into the program-wide values: UserName as stored,
/// SharedDataPath and ScratchPath trimmed, CurrencyChar, the ColorTable.
void ApplySettings(Program& p);

inline int Passcode(const SettingsRecord& s) { return GetInt16(s.passcode); }
inline int ReminderMode(const SettingsRecord& s) { return GetInt16(s.reminder_mode); }
