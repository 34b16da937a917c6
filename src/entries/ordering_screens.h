// The ordering as the user sees it: the notice while a new entry is placed
// in order and the refusal of a full year, and the re-sort of the year data
// file with its pass line, Esc between passes and the closing DONE. The
// order itself comes from data/ordering; the file is replaced in one step.
#pragma once

#include "base/program.h"

/// Writes the entry in EntryBuffer into the year data file before the first
/// entry whose key is not greater. Returns false (and shows a message box,
/// waiting for a key) when the file is full and the entry was not written.
/// Afterwards EntryBuffer holds the record handled last: the old last record
/// carried to the end by the move-down, or the new entry when it was appended.
bool InsertInOrder(Program& p);

/// Re-sorts the year data file in passes, showing the pass number; Esc
/// between passes stops with the order reached so far. Afterwards
/// EntryBuffer holds the last record compared (the file's last), when any
/// pass ran on two records or more.
void ResortEntries(Program& p);
