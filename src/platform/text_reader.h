// Text files read a line at a time in bounded memory, for the readers that
// must not hold a whole file (the browser's line store, the macro player):
// a file of any size costs a few pieces of it and one line at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>


/// Opens name (resolved in dir as the record files are) for reading text.
/// Only a regular file is read: a link is followed, and anything else (a
/// directory, a device, a pipe) is refused as "not a regular file" without
/// waiting on it. Returns the descriptor, which the caller closes. Throws
/// FileError.
int OpenTextFile(const std::string& dir, const std::string& name);

/// Reads the text behind fd from its start a line at a time. The whole text
/// is first checked for UTF-8; each line is then given to take as CP437
/// (converted from UTF-8 when the whole text is valid UTF-8, else its bytes
/// as they are), without its LF or CR LF, and cut to its first max_chars
/// characters. When stop_byte (0-255) is in the text, the text ends just
/// before it. Reading stops early when take returns false. A read error
/// throws FileError naming name.
void ReadTextLinesFrom(int fd, const std::string& name, size_t max_chars, int stop_byte,
                       const std::function<bool(const std::string& line)>& take);

/// No stop byte for ReadTextLinesFrom.
constexpr int kNoStopByte = -1;

/// The most bytes a small text file of settings that the user writes may
/// hold (budget.txt, an import's rules file): 1 MB.
constexpr size_t kMaxSettingsTextBytes = 1 << 20;

/// The whole text behind fd (a regular file, or a pipe read to its end),
/// without the UTF-8 byte order mark it may start with. Throws FileError
/// naming name when it cannot be read or holds more than
/// kMaxSettingsTextBytes (the reason gives its size when that is known);
/// no more than that is ever held.
std::string ReadSettingsText(int fd, const std::string& name);

/// ReadSettingsText of the file name (resolved in dir as the record files
/// are; a regular file only) when it exists; false when it is missing.
bool ReadSettingsFile(const std::string& dir, const std::string& name, std::string* text);
