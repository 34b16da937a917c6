// Backup to floppy: copies every .dat file of the data directory (the year
// files and PERSONAL.DAT) to the drive whose letter the user presses, through
// the command interpreter, on a plain text screen.
#pragma once

#include "base/program.h"

/// Asks for a drive letter (Esc returns at once, other keys are ignored),
/// runs "copy *.dat X:" and shows the interpreter's output, then "Done!" or,
/// when not every file was copied, a failure line, and pauses 2 seconds.
void BackupToFloppy(Program& p);
