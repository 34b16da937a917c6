// The program's own files, which no typed name may write into: the year
// entry and category files of any year, PERSONAL.DAT, the lock file and the
// temporary files in the data directory, the scratch files under the
// scratch path, and everything in the history folder. Used by the report
// builder for a report sent to a file and by every printout to a port that
// names a path.
#pragma once

#include <string>

#include "base/program.h"

/// True when writing to path would write into one of the program's own
/// files, with why saying so ("is a file of the program", "is the program's
/// file 1996BKL.DAT", "is in the program's history folder"). path is as the
/// writer opens it (relative to the process's current directory unless
/// absolute). A file is the program's by its name, in any case, in the data
/// directory or as a scratch file, or by its identity (device and inode),
/// reached through another path, a symbolic or a hard link. A path whose
/// last part is a symbolic link is judged by where the link leads, also
/// when the file there does not exist yet.
bool IsProgramFile(const Program& p, const std::string& path, std::string* why);

/// Whether file is one of the program's scratch files as named under the
/// scratch path (ScratchPath followed by a name of the catalogue).
bool IsScratchFile(const Program& p, const std::string& file);

/// True when printer port 1 to 3 names a path that is one of the program's
/// own files; err is then the message of the refused printout
/// ("LPT2: NAME is a file of the program").
bool PortWritesProgramFile(const Program& p, int port, std::string* err);
