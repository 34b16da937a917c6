// The due, post and schedule commands over the schedules of data/ and the
// macro entries of entries/; post takes the data directory's lock, as
// import does, so no running program has a year file open meanwhile.
#include "cli/schedule_commands.h"

#include <CLI/CLI.hpp>

#include "data/schedule_post.h"
#include "entries/schedule_entries.h"
#include "platform/lock.h"

namespace {

// Shown as the footer of schedule --help, where the missing-file error of ReadBook sends the user.
// The 40 characters it promises for a note are also the width Listing pads to, so the two change
// together.
constexpr const char* kFormatHelp =
    "\nschedule.txt, in the data directory, holds one schedule a line; blank lines and\n"
    "lines starting with # are left out:\n\n"
    "  WHEN CODE AMOUNT NOTE...         or         WHEN macro NAME\n\n"
    "  monthly 1 RE -1200.00 rent\n"
    "  monthly 31 UT -80.00 electricity             (31: the month's last day)\n"
    "  every 2 weeks from 2026-01-09 PY 1999.81 salary\n"
    "  yearly 03-15 IN -450.00 car insurance        (02-29: 02-28 in other years)\n"
    "  weekly fri from 2026-03-01 until 2026-06-30 FD -60 market\n"
    "  monthly 1 macro standard                     (the entries of standard.mcr)\n\n"
    "WHEN is monthly D, weekly mon..sun, every N days|weeks|months from YYYY-MM-DD or\n"
    "yearly MM-DD, each with from YYYY-MM-DD and until YYYY-MM-DD if wanted. CODE is a\n"
    "category code; AMOUNT is signed as export csv writes it (below zero is money out,\n"
    "\".\" the decimal mark, at most four decimals); NOTE is the rest of the line (40\n"
    "characters kept). A schedule without from starts on the day it is first read.\n"
    "A line that cannot be read is named by its number, and nothing is posted until\n"
    "it is mended. What is posted or skipped is kept in SCHEDULE.DAT beside it; a\n"
    "posting taken back by undo is due again.\n";

// An option left out leaves its text empty, which means today. Today comes from the book, so the
// default day is the same one the due occurrences are worked out from.
CalendarDate Through(const std::string& text, const CalendarDate& today) {
  if (text.empty()) return today;
  CalendarDate d;
  // The result can be ignored because AddScheduleCommands puts CheckIsoDate on both --through
  // options, and a text that fails it never reaches a command.
  ParseIsoDate(text, &d);  // checked by the parse
  return d;
}

// Has the form CLI11 wants of a check: the returned text is the error message, and no text lets
// the value pass.
std::string CheckIsoDate(const std::string& text) {
  CalendarDate d;
  return ParseIsoDate(text, &d) ? "" : "\"" + text + "\" is not a date YYYY-MM-DD";
}

/// The book of dir; false after saying what is wrong with schedule.txt.
bool ReadBook(CliContext& c, CliProgram& cp, const std::string& dir, bool note_first_seen, ScheduleBook* book) {
  // The directory is checked first, so that a wrong path is reported as such and not as a missing
  // schedule.txt.
  RequireDirectory(dir);
  ReadSettingsIfAny(cp.p);
  ReadScheduleBook(cp.p, book, note_first_seen);
  // Two kinds of failure: no schedule.txt throws, while bad lines give false, which RunDue,
  // RunPost and RunSchedule turn into kExitFailed before they work out any occurrence.
  if (!book->present)
    throw CliError(std::string("no ") + kScheduleFile + " in " + dir + " (ledgerwise schedule --help shows its form)");
  // Names each bad line, not just the first, so that one run shows all there is to mend. The texts
  // are converted on the way out, as the terminal side is UTF-8.
  for (const std::string& e : book->errors) c.err << "ledgerwise: " << kScheduleFile << ": " << ToUtf8(e) << "\n";
  if (!book->errors.empty()) c.err << "ledgerwise: nothing is posted until " << kScheduleFile << " is mended\n";
  return book->errors.empty();
}

/// date, code, amount, note and the schedule line of each, UTF-8.
std::string Listing(const ScheduleBook& book, const std::vector<Posting>& postings, const char* lead) {
  std::string out;
  for (const Posting& posting : postings) {
    // The index points into the book the postings came from; a book read again after schedule.txt
    // changed could name the wrong line.
    const Schedule& s = book.schedules[posting.occurrence.schedule];
    Money amount = 0;
    // Totals a list of just this posting, so a macro shows the sum of its entries on its one line.
    PostingTotal({posting}, &amount);
    const std::string amountText = FormatPicture(amount, 14, false);
    // Without a macro the posting must hold at least one entry, as front() on an empty list is
    // undefined. The field's trailing blanks go first, and the resize below sets the width anew.
    std::string note = s.macro.empty() ? TrimRight(FieldText(posting.entries.front().note))
                                       : "macro " + s.macro + " (" + std::to_string(posting.entries.size()) + " entries)";
    // Done before ToUtf8, which can turn one character into several bytes; padding afterwards
    // would count bytes and put the columns out of line. A longer macro label is cut here.
    note.resize(40, ' ');
    out += lead + IsoDate(posting.occurrence.date) + "  " + (s.macro.empty() ? s.code : "--") + " " + amountText +
           "  " + ToUtf8(note) + "  line " + std::to_string(s.line) + ": " + ToUtf8(s.text) + "\n";
  }
  return out;
}

std::string CountLine(const std::vector<Posting>& postings, const char* what, const std::string& currency) {
  Money total = 0;
  // Throws rather than show a total that does not fit. Trim takes off the padding of the picture,
  // so the currency sign stands right before the figure.
  if (!PostingTotal(postings, &total)) throw CliError("the total of the occurrences is out of range");
  return std::to_string(postings.size()) + (postings.size() == 1 ? " occurrence " : " occurrences ") + what +
         ", total " + ToUtf8(currency) + Trim(FormatPicture(total, 14, true)) + "\n";
}

// Shared by RunDue and RunPost, so what due lists is what post would take for the same day and
// state. An occurrence that cannot be made is warned about and left out of the result, and
// problems is set either way, whatever it held before.
std::vector<Posting> DuePostings(CliContext& c, CliProgram& cp, const ScheduleBook& book, const CalendarDate& through,
                                 bool* problems) {
  std::vector<std::string> lines;
  std::vector<Posting> postings =
      PostingsOf(cp.p, book, DueThrough(book.schedules, book.state, book.today, through), &lines);
  for (const std::string& l : lines)
    c.err << "ledgerwise: warning: " << kScheduleFile << ": " << ToUtf8(l) << " (it stays due)\n";
  *problems = !lines.empty();
  return postings;
}

}  // namespace

int RunDue(CliContext& c, const std::string& dir, const DueArgs& a) {
  CliProgram cp(c.clock, dir);
  // The first day of a new schedule is noted only while no program has the
  // directory open, which would write the state over it.
  DataLock lock;
  std::string lock_error;
  // Not getting the lock is no error here: the listing still runs, only without noting first days.
  // The lock object lives to the end of the function, so it spans the reading and noting in
  // ReadBook.
  const bool note_first_seen = LockDataDirectory(dir, &lock, &lock_error);
  ScheduleBook book;
  if (!ReadBook(c, cp, dir, note_first_seen, &book)) return kExitFailed;
  bool problems = false;
  const CalendarDate through = Through(a.through, book.today);
  const std::vector<Posting> postings = DuePostings(c, cp, book, through, &problems);
  if (postings.empty()) {
    c.out << "nothing is due through " << IsoDate(through) << "\n";
    // Nothing due is a failed status here but a success in RunPost, so a script can use due as a
    // test.
    return kExitFailed;  // as find when nothing matched
  }
  c.out << Listing(book, postings, "") << CountLine(postings, "due", cp.p.CurrencyChar);
  return kExitOk;
}

// The lock is taken before the book is read and the object lives until the function returns, so
// the state that decides what is due cannot be changed by another program that honours the lock
// before PostOccurrences writes. Read first and lock later, and an occurrence posted in between
// could be posted again.
int RunPost(CliContext& c, const std::string& dir, const PostArgs& a) {
  CliProgram cp(c.clock, dir);
  DataLock lock;
  std::string lock_error;
  // A dry run skips the lock, so it also works while another program has the directory open. In
  // return it passes false for note_first_seen below and leaves before PostOccurrences.
  if (!a.dry_run && !LockDataDirectory(dir, &lock, &lock_error)) throw CliError(lock_error);
  ScheduleBook book;
  if (!ReadBook(c, cp, dir, !a.dry_run, &book)) return kExitFailed;
  bool problems = false;
  const CalendarDate through = Through(a.through, book.today);
  const std::vector<Posting> postings = DuePostings(c, cp, book, through, &problems);
  if (postings.empty()) {
    c.out << "nothing is due through " << IsoDate(through) << "\n";
    // With nothing to post the run succeeds, unless the list is empty because entries could not be
    // made.
    return problems ? kExitFailed : kExitOk;
  }
  if (a.dry_run) {
    c.out << Listing(book, postings, "would post  ") << CountLine(postings, "would be posted", cp.p.CurrencyChar);
    return problems ? kExitFailed : kExitOk;
  }
  // Posts before anything is printed, so a posting that throws leaves no "posted" lines behind.
  PostOccurrences(cp.p, book, postings);
  c.out << Listing(book, postings, "posted  ") << CountLine(postings, "posted", cp.p.CurrencyChar);
  // A history warning does not change the exit status, as the entries are already posted by then.
  if (!cp.p.history_warning.empty()) c.err << "ledgerwise: warning: " << cp.p.history_warning << "\n";
  // Fails even though the other postings went through: with three due and one macro file gone, two
  // are posted, the third stays due and the status is kExitFailed.
  return problems ? kExitFailed : kExitOk;
}

// Takes no lock and passes false for note_first_seen, so it can run beside an open program and
// leaves first days to due and post.
int RunSchedule(CliContext& c, const std::string& dir, const ScheduleArgs&) {
  CliProgram cp(c.clock, dir);
  ScheduleBook book;
  if (!ReadBook(c, cp, dir, false, &book)) return kExitFailed;
  // Counts the occurrences themselves, without making their entries, so one whose macro file is
  // gone is counted here too.
  const long due = static_cast<long>(DueThrough(book.schedules, book.state, book.today, book.today).size());
  for (const Schedule& s : book.schedules) {
    // Without a noted first day, today stands in for it, in line with the help: a schedule without
    // from starts when it is first read.
    const auto seen = book.state.seen.find(s.key);
    const CalendarDate started = seen == book.state.seen.end() ? book.today : seen->second;
    // What falls today is already in the due count, so the next date is looked for from tomorrow
    // on.
    const CalendarDate tomorrow = DateOfDay(DayNumber(book.today) + 1);
    CalendarDate next;
    // next is read only when an occurrence was found. The other text is padded to the ten
    // characters of a date.
    const std::string when = NextOccurrence(s, started, tomorrow, &next) ? IsoDate(next) : "(ended)   ";
    // The blanks even out line numbers of up to three digits: 7 gets three, 42 two and 100 one, so
    // "next" starts in the same column.
    c.out << "line " << s.line << (s.line < 10 ? "   " : s.line < 100 ? "  " : " ") << "next " << when << "  "
          << ToUtf8(s.text) << "\n";
  }
  c.out << book.schedules.size() << (book.schedules.size() == 1 ? " schedule" : " schedules") << ", " << due
        << (due == 1 ? " occurrence" : " occurrences") << " due today (ledgerwise due lists them)\n";
  return kExitOk;
}

// CLI11 keeps references to the option variables and fills them during the parse, so *s must stay
// in place until the parse is over. RunScheduleCommands then reads the same struct.
void AddScheduleCommands(CLI::App& app, ScheduleCommands* s) {
  s->due = app.add_subcommand("due", "What schedule.txt makes due: date, code, amount, note and schedule line, "
                                     "oldest first, with count and total");
  s->due->add_option("--through", s->due_args.through, "Due through this day (default: today)")
      ->check(CheckIsoDate, "")
      ->type_name("YYYY-MM-DD");
  s->due->footer("\nExit status: 0 when something is due, 1 when nothing is (as find), 2 for bad arguments.");
  s->post = app.add_subcommand("post", "Posts what schedule.txt makes due into the year files, each entry at "
                                       "its ordered place, never twice");
  s->post->add_option("--through", s->post_args.through, "Post through this day (default: today)")
      ->check(CheckIsoDate, "")
      ->type_name("YYYY-MM-DD");
  s->post->add_flag("--dry-run", s->post_args.dry_run, "Show what would be posted; write nothing");
  s->schedule = app.add_subcommand("schedule", "The schedules of schedule.txt with the next date of each");
  s->schedule->footer(kFormatHelp);
}

// A subcommand tests true once the command line has named it. The pointer is tested first, so a
// struct that AddScheduleCommands never filled is passed over, provided its pointers are null.
int RunScheduleCommands(CliContext& c, const std::string& dir, const ScheduleCommands& s) {
  if (s.due && *s.due) return RunDue(c, dir, s.due_args);
  if (s.post && *s.post) return RunPost(c, dir, s.post_args);
  if (s.schedule && *s.schedule) return RunSchedule(c, dir, s.schedule_args);
  // None of the three was asked for. The value lies outside the exit statuses 0, 1 and 2, so the
  // caller can tell it from a command that ran.
  return -1;
}
