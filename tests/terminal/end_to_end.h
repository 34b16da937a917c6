// Shared pieces of the end-to-end runs of the real program in tmux: the
// seeded year that several runs start from, record files as bytes built with
// the program's own record code, the way to the main list and out again, and
// colour checks in DOS colour numbers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.h"
#include "terminal/tmux_session.h"

/// 45 entries of 1996, newest first: record k is dated 02-17-96 going back
/// one day per record (28 days a month), filed under FD, RE, SA, UT in turn,
/// amount k.00 (money in for SA, money out otherwise), note "entry kk".
/// They total -529.00.
std::vector<EntryRecord> SeededEntries();
/// FD Food, RE Rent, SA Salary, UT Utilities.
std::vector<CategoryRecord> SeededCategories();

/// Record files as their bytes.
std::string EntryBytes(const std::vector<EntryRecord>& entries);
std::string CategoryBytes(const std::vector<CategoryRecord>& categories);
/// The entries of an entry file's bytes.
std::vector<EntryRecord> EntriesOf(const std::string& bytes);

/// Options for a session whose data directory holds the seeded year.
TmuxOptions SeededYearOptions();

/// Clears the reminders of a first start; true once the main list shows.
bool ReachMainScreen(TmuxSession& s);
/// Esc and y at "Really Quit (Y/n)"; true once the question came up.
bool QuitFromMainList(TmuxSession& s);

/// The pane's palette number of a DOS colour under TERM=tmux-256color.
int Xterm(int dos);
/// The cells (row, col) to (row, col + length - 1) have the DOS colours fg
/// on bg; fg -1 checks the background only (blank cells).
::testing::AssertionResult ColoursAre(TmuxSession& s, int row, int col, int length, int fg, int bg);

/// Text of the entry line that the main list shows from column 5.
std::string ListLine(const EntryRecord& e);
