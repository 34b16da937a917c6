// The settings file PERSONAL.DAT: one 640-byte SettingsRecord holding the
// user name, passcode, paths, currency character, colours, reminders and the
// date of the last run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/program.h"

inline constexpr const char* kSettingsFile = "PERSONAL.DAT";
/// The temporary file that replaces PERSONAL.DAT when it is not one record long.
inline constexpr const char* kSettingsTemp = "tempset.$$$";

/// Reminder modes of the settings.
constexpr int kRemindAlways = 0;
constexpr int kRemindNever = 1;
constexpr int kRemindNewMonth = 2;

/// Sets the program-wide ColorTable to the default colours; writes nothing.
void SetDefaultColors(Program& p);

/// The record of a new settings file, with today's date as the last run;
/// also puts the default colours into the program-wide table.
SettingsRecord NewSettingsRecord(Program& p);

/// The highest value of ColorTable entry index (0-15): 7 for the six
/// background entries, 15 for the rest.
int ColorRange(int index);

/// The name of ColorTable entry index (0-15): "Main Function Bar FG" and so on.
std::string ColorName(int index);

/// The record that the first bytes of a PERSONAL.DAT of length bytes make
/// (found holds them, zero-padded; length is 1 or more): the bytes the file
/// lacks take the values of a new file, bytes beyond the record are left
/// out. The lines that say what was mended are added to mended; none for a
/// file of one record.
SettingsRecord SettingsOfLength(Program& p, const SettingsRecord& found, long length,
                                std::vector<std::string>* mended);

/// Opens PERSONAL.DAT (created empty if missing). An empty file gets the
/// record of a new file written as record 1; otherwise record 1 is read.
/// Either way the record ends up in p.settings.
///
/// A file that is not one record long is not trusted: the bytes it lacks
/// take the values of a new file, bytes beyond the record are left out,
/// and a colour table whose every pair shows text in the colour of its own
/// background takes the default colours. A record mended so is written back
/// as the whole file (the old one kept in the history), and the lines that
/// say what was mended are returned, for the user to be told; none when
/// the file was sound.
std::vector<std::string> LoadSettings(Program& p);

/// The record of PERSONAL.DAT as it stands, a short or long file mended
/// as SettingsOfLength does, with length set to the file's length; empty
/// when the file is missing or empty. Nothing is written.
std::optional<SettingsRecord> StoredSettings(Program& p, long* length);

/// The settings as the start of the screen reads them (a missing or empty
/// file the record of a new file, one of the wrong length or of invisible
/// colours mended), put into p.settings and the program-wide values
/// (ApplySettings); nothing is written. For the commands.
void ReadSettingsUnchanged(Program& p);

/// Reads record 1 of PERSONAL.DAT again into p.settings.
void ReadSettings(Program& p);

/// Writes p.settings, all 640 bytes, as record 1; a file of another length
/// is replaced as a whole by the one record.
void WriteSettings(Program& p);

/// Puts today's date into the record as the last run and writes it, as the
/// start's own change, which undo passes by.
void WriteRunDate(Program& p);

/// Whether every colour pair of the record shows its text in the colour of
/// its background (as the screen shows them: foreground 0-15, background 0-7).
bool ColorsInvisible(const SettingsRecord& s);

/// Copies the settings into the program-wide values: UserName as stored,
/// SharedDataPath and ScratchPath trimmed, CurrencyChar, the ColorTable.
void ApplySettings(Program& p);

inline int Passcode(const SettingsRecord& s) { return GetInt16(s.passcode); }
inline int ReminderMode(const SettingsRecord& s) { return GetInt16(s.reminder_mode); }
