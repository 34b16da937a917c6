// The schedules as the commands read and list them.
#include "cli/schedule_book.h"

#include "cli/cli_error.h"
#include "data/dates.h"
#include "data/money.h"
#include "data/settings.h"
#include "entries/schedule_entries.h"
#include "platform/cp437.h"

// Adjacent literals join into one string, so each help line carries its own \n. The missing-file
// error of ReadBook sends the user to this text, so a change to the accepted form has to be made
// here too.
const char* const kScheduleFormatHelp =
    "\nschedule.txt, in the data directory, holds one schedule a line; blank lines and\n"
    "lines starting with # are left out:\n\n"
    "  WHEN CODE AMOUNT NOTE...         or         WHEN macro NAME\n\n"
    "  monthly 1 RE -1200.00 rent\n"
    "  monthly 31 UT -80.00 electricity             (31: the month's last day)\n"
    "  every 2 weeks from 2026-01-09 PY 1999.81 salary\n"
    "  yearly 03-15 IN -450.00 car insurance        (02-29: 02-28 in other years)\n"
    "  weekly fri from 2026-03-01 until 2026-06-30 FD -60 market\n"
    "  monthly 1 macro standard                     (the entries of standard.mcr)\n\n"
    "WHEN is monthly D, weekly mon..sun, every N days|weeks|months from YYYY-MM-DD\n"
    "or yearly MM-DD, each with from YYYY-MM-DD and until YYYY-MM-DD if wanted. CODE\n"
    "is a category code; AMOUNT is signed as export csv writes it (below zero is\n"
    "money out, \".\" the decimal mark, at most four decimals); NOTE is the rest of\n"
    "the line (40 characters kept). A schedule without from starts on the day it is\n"
    "first read. A line that cannot be read is named by its number, and nothing is\n"
    "posted until it is mended. What is posted or skipped is kept in SCHEDULE.DAT\n"
    "beside it; a posting taken back by undo is due again.\n";

// Only a refused text sets why. The parsed date is dropped here, and ThroughDay parses the same
// text again.
bool CheckIsoDate(const std::string& text, std::string* why) {
  CalendarDate d;
  if (ParseIsoDate(text, &d)) return true;
  *why = "\"" + text + "\" is not a date YYYY-MM-DD";
  return false;
}

CalendarDate ThroughDay(const std::string& text, const CalendarDate& today) {
  if (text.empty()) return today;
  CalendarDate d;
  // The result is not looked at, so the text must have passed CheckIsoDate before it gets here.
  ParseIsoDate(text, &d);  // checked by the parse
  return d;
}

bool ReadBook(CliContext& c, CliProgram& cp, bool note_first_seen, ScheduleBook* book) {
  RequireDirectory(c.dir);
  ReadSettingsUnchanged(cp.p);
  ReadScheduleBook(cp.p, book, note_first_seen);
  // Tested before the errors: a missing schedule.txt throws, while one with bad lines returns
  // false once each of them has been named, so that the user can mend them in one go.
  if (!book->present)
    throw CliError(std::string("no ") + kScheduleFile + " in " + c.dir +
                   " (ledgerwise schedule --help shows its form)");
  for (const std::string& e : book->errors)
    c.err << "ledgerwise: " << kScheduleFile << ": " << Cp437ToUtf8(e) << "\n";
  if (!book->errors.empty()) c.err << "ledgerwise: nothing is posted until " << kScheduleFile << " is mended\n";
  return book->errors.empty();
}

std::vector<Posting> DuePostings(CliContext& c, CliProgram& cp, const ScheduleBook& book,
                                 const CalendarDate& through, bool* problems) {
  std::vector<std::string> lines;
  // PostingsOf returns the postings it can make and adds a line of text for what it cannot, so one
  // lost macro file does not hold back the other schedules.
  std::vector<Posting> postings =
      PostingsOf(cp.p, book, DueThrough(book.schedules, book.state, book.today, through), &lines);
  for (const std::string& l : lines)
    c.err << "ledgerwise: warning: " << kScheduleFile << ": " << Cp437ToUtf8(l) << " (it stays due)\n";
  *problems = !lines.empty();
  return postings;
}

std::string PostingListing(const ScheduleBook& book, const std::vector<Posting>& postings, const char* lead) {
  std::string out;
  for (const Posting& posting : postings) {
    // The occurrence holds an index into book.schedules, so book must be the one the postings were
    // made from.
    const Schedule& s = book.schedules[posting.occurrence.schedule];
    Money amount = 0;
    PostingTotal({posting}, &amount);
    const std::string amount_text = FormatPicture(amount, 14, false);
    // A macro can bring several entries, so its name and their number stand in for the note, as in
    // "macro standard (3 entries)", with "--" in place of the code.
    std::string note = s.macro.empty() ? TrimRight(FieldText(posting.entries.front().note))
                                       : "macro " + s.macro + " (" + std::to_string(posting.entries.size()) +
                                             " entries)";
    // Padded or cut while still CP437, where one byte is one character. After the conversion a
    // letter such as é takes two bytes, and the columns behind it would shift.
    note.resize(sizeof(EntryRecord{}.note), ' ');
    out += lead + IsoDate(posting.occurrence.date) + "  " + (s.macro.empty() ? s.code : "--") + " " +
           amount_text + "  " + Cp437ToUtf8(note) + "  line " + std::to_string(s.line) + ": " +
           Cp437ToUtf8(s.text) + "\n";
  }
  return out;
}

std::string PostingCountLine(const std::vector<Posting>& postings, const char* what,
                             const std::string& currency) {
  Money total = 0;
  // A sum that does not fit stops the command instead of printing a wrong total. A macro posting
  // counts as one occurrence, however many entries it holds.
  if (!PostingTotal(postings, &total)) throw CliError("the total of the occurrences is out of range");
  return std::to_string(postings.size()) + (postings.size() == 1 ? " occurrence " : " occurrences ") + what +
         ", total " + Cp437ToUtf8(currency) + Trim(FormatPicture(total, 14, true)) + "\n";
}
