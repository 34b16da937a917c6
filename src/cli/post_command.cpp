// The post command: posts what schedule.txt makes due, each entry at its
// ordered place in the year file of its date, never twice. It takes the
// data directory's lock, as import does, so no running program has a year
// file open meanwhile.
#include "cli/post_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/cli_error.h"
#include "cli/history_warning.h"
#include "cli/option_checks.h"
#include "cli/schedule_book.h"
#include "data/dates.h"
#include "platform/lock.h"

namespace {

struct PostArgs {
  std::string through;  // YYYY-MM-DD; empty: today
  bool dry_run = false;
};

int RunPost(CliContext& c, const PostArgs& a) {
  CliProgram cp(c.clock, c.dir);
  DataLock lock;
  std::string lock_error;
  if (!a.dry_run && !LockDataDirectory(c.dir, &lock, &lock_error)) throw CliError(lock_error);
  ScheduleBook book;
  if (!ReadBook(c, cp, !a.dry_run, &book)) return kExitFailed;
  bool problems = false;
  const CalendarDate through = ThroughDay(a.through, book.today);
  const std::vector<Posting> postings = DuePostings(c, cp, book, through, &problems);
  if (postings.empty()) {
    c.out << "nothing is due through " << IsoDate(through) << "\n";
    return problems ? kExitFailed : kExitOk;
  }
  if (a.dry_run) {
    c.out << PostingListing(book, postings, "would post  ")
          << PostingCountLine(postings, "would be posted", cp.p.CurrencyChar);
    return problems ? kExitFailed : kExitOk;
  }
  PostOccurrences(cp.p, book, postings);
  c.out << PostingListing(book, postings, "posted  ") << PostingCountLine(postings, "posted", cp.p.CurrencyChar);
  WarnIfHistoryLost(c, HistoryWarningOf(cp.p));
  return problems ? kExitFailed : kExitOk;
}

CommandRun AddPost(CLI::App& post) {
  auto a = std::make_shared<PostArgs>();
  post.add_option("--through", a->through, "Post through this day (default: today)")
      ->check(Checked(CheckIsoDate))
      ->type_name("YYYY-MM-DD");
  post.add_flag("--dry-run", a->dry_run, "Show what would be posted; write nothing");
  return [a](CliContext& c) { return RunPost(c, *a); };
}

}  // namespace

const Command kPostCommand = {
    "post",
    "Posts what schedule.txt makes due into the year files, each entry at its ordered place, never twice",
    AddPost};
