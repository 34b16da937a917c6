// The forecast of the commands: the unposted occurrences after today.
#include "cli/forecast_book.h"

#include "cli/cli_error.h"
#include "entries/schedule_entries.h"
#include "platform/cp437.h"

Forecast ReadForecast(CliContext& c, CliProgram& cp, const MonthSpan& span) {
  ScheduleBook book;
  ReadScheduleBook(cp.p, &book, false);
  if (!book.present)
    throw CliError(std::string("--forecast: no ") + kScheduleFile + " in " + c.dir +
                   " (ledgerwise schedule --help shows its form)");
  for (const std::string& e : book.errors)
    c.err << "ledgerwise: " << kScheduleFile << ": " << Cp437ToUtf8(e) << "\n";
  // Thrown only after the loop, so that one run names every unreadable line and not just the
  // first.
  if (!book.errors.empty())
    throw CliError(std::string("--forecast: ") + kScheduleFile + " has lines that cannot be read");
  CalendarDate first, last;
  // When ForecastDays returns false the result is a forecast without postings, not an error; first
  // and last are used only after it returns true.
  if (!ForecastDays(span, book.today, &first, &last)) return MakeForecast(book.today, {});
  std::vector<std::string> problems;
  const std::vector<Posting> postings =
      PostingsOf(cp.p, book, UnpostedBetween(book.schedules, book.state, book.today, first, last), &problems);
  // Unlike the errors above, these do not stop the command: the forecast is still made from the
  // postings that remain.
  for (const std::string& l : problems)
    c.err << "ledgerwise: warning: " << kScheduleFile << ": " << Cp437ToUtf8(l) << " (left out of the forecast)\n";
  return MakeForecast(book.today, postings);
}
