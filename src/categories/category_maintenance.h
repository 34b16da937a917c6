// Category maintenance: adding, editing and removing the year's categories,
// opened from the function keys of the category picker. Each works in the
// right-hand panel over whatever screen is showing.
#pragma once

#include <string>

#include "base/program.h"

/// Asks for a name and a two-letter code, appends the new category to the
/// year category file and sorts the file. The form cannot be cancelled: Esc
/// only ends a field, so empty fields add a blank category. A file that
/// holds kMaxRecords categories is refused with a notice before the form,
/// and nothing is written. The category is built in CategoryBuffer and
/// written from there; afterwards CategoryBuffer holds the category file's
/// last record after the sort.
///
/// EditCategory and RemoveCategory likewise leave CategoryBuffer holding the
/// last record they handled, and RecodeEntries and RemoveCategoryEntries
/// leave EntryBuffer holding the data file's last record as they read it;
/// none of the five takes anything from a buffer that it did not put there.
void AddCategory(Program& p);

/// Lets the user choose a category and change its name and code; a new code
/// is given to every entry of the year that carried the old one, and the
/// category file is sorted. Esc in the list returns with nothing changed.
/// A new code that entries must take is written in three replaces: the new
/// record beside the old one, the entries, then the file without the old
/// record; stopped in between, both records are there and each entry has its
/// category. A failed write throws FileError saying what was done before it.
void EditCategory(Program& p);

/// Lets the user choose a category, tells that it has been removed, and
/// offers (behind two y/N questions) to remove the year's entries filed under
/// it. The category file loses the record once the answers are known: after
/// the entries when they go, so that no entry is left without its category,
/// at once when they stay. A failed write throws FileError saying what was
/// done before it.
void RemoveCategory(Program& p);

/// Gives every entry of the year data file whose code equals old_code (case
/// included) the code new_code, in one atomic rewrite of the file, and shows
/// how many entries that was. The names serve only the message shown when no
/// entry carries old_code.
void RecodeEntries(Program& p, const std::string& old_name, const std::string& old_code,
                   const std::string& new_name, const std::string& new_code);

/// Removes from the year data file every entry whose code equals code, in
/// one atomic rewrite that keeps the order of the others. The name serves
/// only the message shown when no entry carries the code.
void RemoveCategoryEntries(Program& p, const std::string& name, const std::string& code);
