// The command interpreter: what the program once handed to DOS as one
// command line. It understands only "copy SRC DST" and does the copying
// itself, in this process; no shell or other program is ever started, so a
// name with ";" or "$(...)" in it is only a name.
//
// SRC is a file of the data directory; "*" and "?" in it match names without
// regard to case. DST is a file name in the data directory, a drive "X:"
// (the files keep their names) or "X:NAME". A drive letter names the
// directory in the environment variable LEDGERWISE_DRIVE_X.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

/// Runs one command line in the data directory and returns what the
/// interpreter prints, one line per "\n": each copied file's name when SRC
/// holds a wildcard, then "        N file(s) copied", or the messages
/// "File not found - NAME", "Invalid drive specification", "Bad command or
/// file name" and the cause of a failed write. ok (when given) is set to
/// whether the command was understood and every matching file was copied.
/// Each copy is written to a fresh file (mode 0600) in the target directory,
/// flushed and renamed over the target, so a target is never left half
/// written. Nothing here throws.
std::string RunDosCommand(const std::string& data_dir, const std::string& command_line, bool* ok);

/// Writes text at the cursor in the current colour and ends the line, as the
/// DOS console does: a line longer than the row goes on at the next row, and
/// at the bottom row the screen scrolls up by one row.
void WriteConsoleLine(TextScreen& s, std::string_view text);

/// WriteConsoleLine for every line of an interpreter's output.
void WriteConsoleText(TextScreen& s, std::string_view output);

/// The words of a command line, split at blanks and tabs; no quoting, no
/// expansion (no shell ever sees a command line).
std::vector<std::string> SplitWords(const std::string& line);
