// What the due, post and schedule commands share: the schedules of the data
// directory as read, the --through day, and the listing of occurrences.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/cli_program.h"
#include "data/schedule_post.h"

/// The help of schedule.txt's form, shown after a command's own help.
extern const char* const kScheduleFormatHelp;

/// The check of a --through option: a date YYYY-MM-DD.
bool CheckIsoDate(const std::string& text, std::string* why);

/// The day of --through (checked by the parse), or today when not given.
CalendarDate ThroughDay(const std::string& text, const CalendarDate& today);

/// Reads the book of the command's directory into book. Throws CliError
/// without schedule.txt; false after saying on standard error what is
/// wrong with its lines (nothing is posted then).
bool ReadBook(CliContext& c, CliProgram& cp, bool note_first_seen, ScheduleBook* book);

/// The postings of what is due through the day; an occurrence whose entries
/// cannot be made (a macro file that is gone) is said on standard error and
/// stays due, and problems is set.
std::vector<Posting> DuePostings(CliContext& c, CliProgram& cp, const ScheduleBook& book,
                                 const CalendarDate& through, bool* problems);

/// One line per posting (UTF-8): lead, date, code, amount, note and the
/// schedule line it comes from.
std::string PostingListing(const ScheduleBook& book, const std::vector<Posting>& postings, const char* lead);

/// "3 occurrences due, total $1,280.00".
std::string PostingCountLine(const std::vector<Posting>& postings, const char* what,
                             const std::string& currency);
