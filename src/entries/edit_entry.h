// Editing and deleting one stored entry: the edit screen changes the date,
// category, amount and note of an entry one line at a time and saves it over
// its own record (F2), throws the changes away (Esc) or deletes the entry
// (F10 or Del). The category picker it opens can rebuild or recode the year
// data file from inside, so the entry is followed by its content, not only
// by its record number.
#pragma once

#include "base/program.h"

/// Edits record `record` (1 = first) of the year data file; the caller
/// repaints its own screen afterwards. The saved entry stays at its record:
/// only a re-sort puts it at its ordered place.
///
/// The entry under edit is held in a record of the edit's own from the read
/// to the save, not in EntryBuffer: the category maintenance that the picker
/// opens reads the year data file through EntryBuffer. The record is put in
/// EntryBuffer only as what WriteEntry writes at the save. Afterwards
/// EntryBuffer holds the saved entry, or whatever the edit, the picker or the
/// deletion read last; no caller relies on it.
void EditEntry(Program& p, long record);

/// Asks "DELETE? (N/y)" and, only on y or Y, rebuilds the year data file
/// without record `record` and puts it in place in one atomic step; the
/// records behind it move up by one. Afterwards EntryBuffer holds the file's
/// last record as it was before the deletion (every record passes through it).
void DeleteEntry(Program& p, long record);

/// Where an entry under edit stands in the year data file.
struct EntryPlace {
  long record;           // its record number; 0 once it is no longer in the file
  long count;            // the file's record count when the place was last confirmed
  EntryRecord original;  // the entry as the file holds it (all 58 bytes)
};

/// Finds the entry again after the year data file may have changed behind
/// the edit, and says whether it is still there:
/// - record still holds original byte for byte: it stays;
/// - the file kept its length and record differs from original only in the
///   category code (its category was recoded): it stays, and original takes
///   the new code;
/// - else the first record byte-identical to original becomes record;
/// - else the entry is gone: record becomes 0.
bool RelocateEntry(Program& p, EntryPlace& place);
