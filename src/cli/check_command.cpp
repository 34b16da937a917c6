// check: the verification of the year files (data/year_check), the
// settings record and the history. It only reads; no file is created or
// changed.
#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "data/history/history.h"
#include "data/settings.h"
#include "data/year_check.h"
#include "data/year_files.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// Gathers findings as lines of text from the settings record, the files of each chosen year and
// the history, prints them, and derives the exit status from whether there are any. RunCheck first
// requires the directory and settles the years, then runs the checks in that order. A finding does
// not stop the later checks, whereas a missing directory, or one with nothing to check, ends the
// command with CliError.
std::string Quoted(std::string_view cp437) { return "\"" + Cp437ToUtf8(cp437) + "\""; }

}  // namespace

std::vector<std::string> CheckSettings(const std::string& dir) {
  std::vector<std::string> findings;
  SystemClock clock;  // the date a new file would hold, for a record without one
  CliProgram cp(clock, dir);
  long length = 0;
  // The record as the screen reads it: the bytes a short file lacks have
  // the values of a new file, and only what was stored is judged.
  const std::optional<SettingsRecord> stored = StoredSettings(cp.p, &length);
  if (!stored) return findings;
  const std::string where = std::string(kSettingsFile) + " record 1: ";
  // A wrong length is one finding among others: the fields are still judged below.
  if (length != kSettingsLength)
    findings.push_back(std::string(kSettingsFile) + ": " + std::to_string(length) +
                       " bytes, not one record of " + std::to_string(sizeof(SettingsRecord)));
  const SettingsRecord& s = *stored;
  for (int i = 0; i < 16; ++i) {
    // Each colour takes two elements, so colour 3 is read from element 6. The value is signed,
    // hence the test for below 0 as well.
    const int value = GetInt16(s.colors + 2 * i);
    const int most = ColorRange(i);
    if (value < 0 || value > most)
      findings.push_back(where + "colour " + ColorName(i) + " is " + std::to_string(value) +
                         ", not 0 to " + std::to_string(most));
  }
  const int mode = ReminderMode(s);
  if (mode < kRemindAlways || mode > kRemindNewMonth)
    findings.push_back(where + "reminder mode " + std::to_string(mode) + " is not 0, 1 or 2");
  const std::string last = FieldText(s.last_run);
  // Only the shape is tested, dashes at 2 and 5 and digits in the other eight places: 13-45-2024
  // passes, 1-5-2024 does not.
  bool date = last[2] == '-' && last[5] == '-';
  for (int k : {0, 1, 3, 4, 6, 7, 8, 9}) date = date && IsDigit(last[static_cast<size_t>(k)]);
  if (!date) findings.push_back(where + "last-run date " + Quoted(last) + " is not MM-DD-YYYY");
  return findings;
}

namespace {

int RunCheck(CliContext& c, const std::string& year) {
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  std::vector<std::string> years;
  if (!year.empty()) {
    years.push_back(YearOrToday(year, c.clock));
    // Either file is enough to go on; only a year with neither is refused.
    if (!FileExists(dir, years[0] + "BKL.DAT") && !FileExists(dir, years[0] + "CATS.DAT"))
      throw CliError("no data of " + years[0] + " in " + dir);
  } else {
    years = YearsInDirectory(dir);
    // A directory that holds just the settings file is still checked, and without findings the
    // closing line then reads "years: none".
    if (years.empty() && !FileExists(dir, kSettingsFile)) throw CliError("no Ledgerwise data in " + dir);
  }
  std::vector<std::string> findings = CheckSettings(dir);
  for (const std::string& y : years)
    for (std::string& f : CheckYearFiles(dir, y)) findings.push_back(std::move(f));
  // With a year given, years[0] is that year as YearOrToday resolved it, not the word typed.
  // Without one, years may be empty, so it must not be indexed.
  for (std::string& f : CheckHistory(dir, year.empty() ? "" : years[0])) findings.push_back(std::move(f));
  for (const std::string& f : findings) c.out << f << "\n";
  if (findings.empty()) {
    std::string checked;
    for (const std::string& y : years) checked += " " + y;
    c.out << "no problems found (years:" << (checked.empty() ? " none" : checked) << ")\n";
    return kExitOk;
  }
  // Findings share status 1 with a command that failed, but they go to the output stream, not the
  // error stream.
  c.out << findings.size() << (findings.size() == 1 ? " problem" : " problems") << " found\n";
  return kExitFailed;
}

CommandRun AddCheck(CLI::App& check) {
  // The parse fills in the year after this function has returned, so a local string would be gone
  // by then. The returned run holds a share of it and reads it only when called.
  auto year = std::make_shared<std::string>();
  AddYearOption(check, *year, "Only this year (default: every year of the directory)");
  return [year](CliContext& c) { return RunCheck(c, *year); };
}

}  // namespace

const Command kCheckCommand = {
    "check", "Verify the data files and name every problem with its record number; changes nothing",
    AddCheck};
