// What the command-line commands share: a program without a terminal, the
// read-only loading of a data directory's files (a missing file is never
// created), the year option, the dates of entries, text conversion between
// the files' CP437 and the terminal's UTF-8, and the one-line entry listing.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/program.h"
#include "platform/clock.h"
#include "platform/console_headless.h"
#include "platform/text_screen.h"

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

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// True for what --year takes: four digits, the first not 0.
bool IsYearText(const std::string& text);

/// The check of a --year option: empty when text is such a year, else the
/// reason ("\"96\" is not a four-digit year").
std::string CheckYear(const std::string& text);

/// The year of a --year option (four digits), or today's year when empty.
std::string YearOrToday(const std::string& option, Clock& clock);

/// The whole file, when it exists; nothing is created. False when missing.
bool ReadExisting(const std::string& dir, const std::string& name, std::string* bytes);

/// A year's two files as read, without creating either.
struct YearData {
  std::string year;  // four digits
  std::vector<EntryRecord> entries;
  std::vector<CategoryRecord> categories;
  bool has_entries = false;     // the entry file exists
  size_t entry_bytes = 0;       // its length
  bool has_categories = false;  // the category file exists
};

/// Sets the program's year to year and reads its files. Throws CliError
/// when neither file exists: the directory holds no data of that year.
YearData ReadYear(Program& p, const std::string& year);

/// The settings of PERSONAL.DAT, or the defaults of a new file when it is
/// missing or empty, put into the program-wide values; nothing is written.
void ReadSettingsIfAny(Program& p);

/// The four-digit years whose entry file or category file stands in dir,
/// in ascending order.
std::vector<std::string> YearsInDirectory(const std::string& dir);

/// A calendar date.
struct Date {
  int year = 0, month = 0, day = 0;
};
int DaysInMonth(int year, int month);
/// The date of an entry of the given year: MM-DD from its date field (the
/// field's own two-digit year is not used). Empty when MM-DD is no date.
std::optional<Date> EntryDate(const EntryRecord& e, int year);

/// The date of record index (from 0) of y; CliError naming the record when
/// it is not a date of the year.
Date EntryDateOrThrow(const YearData& y, size_t index);
/// YYYY-MM-DD.
std::string IsoDate(const Date& d);

/// CP437 text as UTF-8 (UTF-8 text from outside comes in through ToCp437Text).
std::string ToUtf8(std::string_view cp437);

/// CP437 text folded for comparison without regard to case (ASCII letters
/// and the accented letters that have both cases in CP437).
std::string FoldCase(std::string_view cp437);

/// The two characters of a code as a map key.
inline std::string CodeOf(const char (&code)[2]) { return std::string(code, 2); }

/// A CSV field (RFC 4180): a text with a comma, a quote or a line end is
/// quoted, its quotes doubled.
std::string CsvField(const std::string& text);

/// The first category of the list with the entry's code, or null.
const CategoryRecord* FindCategory(const std::vector<CategoryRecord>& categories, const char (&code)[2]);

/// One entry as a listing line (UTF-8): date, code, category name, signed
/// amount after the currency character, note.
std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency);
