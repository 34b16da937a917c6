// The schedule command: every schedule of schedule.txt with its next date,
// and the help that documents the file's form.
#include "cli/schedule_command.h"

#include <CLI/CLI.hpp>
#include <string>

#include "cli/cli_error.h"
#include "cli/schedule_book.h"
#include "data/dates.h"
#include "platform/cp437.h"

namespace {

// Lists without noting anything: ReadBook gets false for note_first_seen, so a schedule met here
// for the first time does not get its starting day from this command.
int RunSchedule(CliContext& c) {
  CliProgram cp(c.clock, c.dir);
  ScheduleBook book;
  if (!ReadBook(c, cp, false, &book)) return kExitFailed;
  const long due = static_cast<long>(DueThrough(book.schedules, book.state, book.today, book.today).size());
  for (const Schedule& s : book.schedules) {
    // A schedule the state has not seen yet counts as starting today, the day it would get if it
    // were noted now.
    const auto seen = book.state.seen.find(s.key);
    const CalendarDate started = seen == book.state.seen.end() ? book.today : seen->second;
    // The search starts at tomorrow because today's occurrences are in the due count below. Going
    // through the day number carries over month ends: 2026-01-31 gives 2026-02-01.
    const CalendarDate tomorrow = DateOfDay(DayNumber(book.today) + 1);
    CalendarDate next;
    // "(ended)" is padded to ten characters, the width of YYYY-MM-DD, so the schedule texts stay
    // in one column.
    const std::string when = NextOccurrence(s, started, tomorrow, &next) ? IsoDate(next) : "(ended)   ";
    c.out << "line " << s.line << (s.line < 10 ? "   " : s.line < 100 ? "  " : " ") << "next " << when << "  "
          << Cp437ToUtf8(s.text) << "\n";
  }
  c.out << book.schedules.size() << (book.schedules.size() == 1 ? " schedule" : " schedules") << ", " << due
        << (due == 1 ? " occurrence" : " occurrences") << " due today (ledgerwise due lists them)\n";
  return kExitOk;
}

CommandRun AddSchedule(CLI::App& schedule) {
  schedule.footer(kScheduleFormatHelp);
  return [](CliContext& c) { return RunSchedule(c); };
}

}  // namespace

const Command kScheduleCommand = {"schedule", "The schedules of schedule.txt with the next date of each",
                                  AddSchedule};
