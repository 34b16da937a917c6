// The due command: the occurrences due through a day, oldest first, and
// their count and total; status 1 when nothing is due, as find when nothing
// matched.
#include "cli/due_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/cli_error.h"
#include "cli/option_checks.h"
#include "cli/schedule_book.h"
#include "data/dates.h"
#include "export/schedule_json.h"
#include "platform/lock.h"

namespace {

struct DueArgs {
  std::string through;  // YYYY-MM-DD; empty: today
  std::string format = "text";  // text or json
};

int RunDue(CliContext& c, const DueArgs& a) {
  CliProgram cp(c.clock, c.dir);
  // The first day of a new schedule is noted only while no program has the
  // directory open, which would write the state over it.
  DataLock lock;
  std::string lock_error;
  const bool note_first_seen = LockDataDirectory(c.dir, &lock, &lock_error);
  ScheduleBook book;
  if (!ReadBook(c, cp, note_first_seen, &book)) return kExitFailed;
  bool problems = false;
  const CalendarDate through = ThroughDay(a.through, book.today);
  const std::vector<Posting> postings = DuePostings(c, cp, book, through, &problems);
  if (a.format == "json") {
    c.out << DueJson(book, postings, through);
    return postings.empty() ? kExitFailed : kExitOk;
  }
  if (postings.empty()) {
    c.out << "nothing is due through " << IsoDate(through) << "\n";
    return kExitFailed;
  }
  c.out << PostingListing(book, postings, "") << PostingCountLine(postings, "due", cp.p.CurrencyChar);
  return kExitOk;
}

CommandRun AddDue(CLI::App& due) {
  auto a = std::make_shared<DueArgs>();
  due.add_option("--through", a->through, "Due through this day (default: today)")
      ->check(Checked(CheckIsoDate))
      ->type_name("YYYY-MM-DD");
  due.add_option("--format", a->format, "text (default) or json")
      ->check(OneOf({"text", "json"}))
      ->type_name("FORMAT");
  due.footer(
      "\nExit status: 0 when something is due, 1 when nothing is (as find), 2 for bad\n"
      "arguments.");
  return [a](CliContext& c) { return RunDue(c, *a); };
}

}  // namespace

const Command kDueCommand = {
    "due",
    "What schedule.txt makes due: date, code, amount, note and schedule line, oldest first, with "
    "count and total",
    AddDue};
