// What the command-line commands share: a program without a terminal, the
// error and exit statuses, the year option, the settings reader, and the
// one-line entry listing.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/program.h"
#include "data/dates.h"
#include "data/settings.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/console_headless.h"
#include "platform/text_screen.h"
#include "export/csv_field.h"

/// A command that cannot go on: the one line that says why.
struct CliError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Exit statuses of the command line.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a bad file, bad data, or findings of check
constexpr int kExitUsage = 2;   // bad arguments

/// The streams and the clock of one run of the command line.
struct CliContext {
  std::ostream& out;
  std::ostream& err;
  Clock& clock;
};

/// A Program on a data directory for the commands: the cell screen is never
/// shown and no key is ever read, so no terminal is needed.
struct CliProgram {
  CliProgram(Clock& clock, const std::string& dir) : p(screen, console, clock, dir) {}
  TextScreen screen;
  HeadlessConsole console;
  Program p;
};

/// Throws CliError unless dir is an existing directory.
void RequireDirectory(const std::string& dir);

/// The check of a --year option: empty when text is such a year, else the
/// reason ("\"96\" is not a four-digit year").
std::string CheckYear(const std::string& text);

/// The year of a --year option (four digits), or today's year when empty.
std::string YearOrToday(const std::string& option, Clock& clock);

/// The two characters of a code as a map key.
inline std::string CodeOf(const char (&code)[2]) { return std::string(code, 2); }

/// One entry as a listing line (UTF-8): date, code, category name, signed
/// amount after the currency character, note.
std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency);
