// The macro utility: plays a stored batch of entries (a ".mcr" text file,
// for example the bills that recur every month) into the year data file with
// one date chosen for all of them. Opened from the main entry list with F3.
//
// A macro file holds comment lines (beginning with an apostrophe), empty
// lines, and data lines taken in groups of three: category code, amount (the
// sign as written: negative is money out), note.
#pragma once

#include <string>
#include <vector>

#include "base/program.h"

/// Asks for the macro name (default "standard"; ".mcr" is appended) and plays
/// the file. Esc in the name field returns with nothing played; a name whose
/// file cannot be opened as a regular file shows " File not found " and asks
/// again. The caller repaints its screen afterwards.
void MacroUtility(Program& p);

/// Asks for the date and "       Continue? (Y/n)", then adds one entry per
/// group of three data lines of file_name (a name in the data directory, or a
/// path) through InsertInOrder, showing each entry at row 9 first. The lines
/// pass through the line store "tempmac.$$$", which is deleted at the end
/// (and by the console when a signal ends the program during the play).
/// A missing line at the end of a short macro reads as an empty line. An
/// amount outside the money range ends the play at that entry with a notice
/// of two seconds. A file error ends the play with the system's message and
/// "can't find macro file " and the name. Either way the entries written
/// before it stay.
void PlayMacro(Program& p, const std::string& file_name);

/// The entries that file_name's groups make with date, as PlayMacro adds
/// them but without its questions, boxes and insertion: for a macro played
/// on a calendar. False, with err, when the file cannot be read or one of
/// its amounts cannot be held; entries is then empty.
bool MacroEntries(Program& p, const std::string& file_name, const std::string& date,
                  std::vector<EntryRecord>* entries, std::string* err);

/// Starts the line store "tempmac.$$$" and writes into it, as 80-byte
/// records in file order, the data lines of the macro text read from fd
/// (file_name names it in messages): comment and empty lines are skipped, a
/// line is cut to 80 characters, a Ctrl-Z ends the text. Reading stops once
/// the store holds one group of three more than room entries (the extra
/// group lets the play show that the year is full), after a group whose
/// amount cannot be read (the play stops there), and before the store holds
/// more groups than a year file has records. Returns the lines stored.
long StoreMacroLines(Program& p, int fd, const std::string& file_name, long room);
