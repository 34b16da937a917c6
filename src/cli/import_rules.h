// Reading a bank statement: the small rules file that says which columns
// of a CSV statement hold the date, the amount and the note and which notes
// go under which category, the RFC 4180 records of the statement, and the
// entry that each row makes.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"

/// What a rules file says. Columns count from 1; 0 means not given.
struct ImportRules {
  char separator = ',';
  int skip = 0;  // rows at the top that are no entries (a heading)
  int date_column = 0;
  std::string date_format;  // YYYY, YY, MM, M, DD, D; other characters as they stand
  int amount_column = 0;    // a signed amount: below zero is money out
  int out_column = 0;       // or money out and money in in two columns
  int in_column = 0;
  char decimal = '.';             // the decimal mark of the amounts
  std::vector<int> note_columns;  // joined with a blank
  int code_column = 0;            // the category code itself
  struct Pattern {
    std::string code;    // as the category file holds it
    std::string folded;  // the text, folded for comparison
  };
  std::vector<Pattern> patterns;  // the first whose text the note contains wins
  std::string default_code;       // for a row no pattern matches; empty: none
};

/// The help text of the rules file, for --help and the manual.
extern const char* const kRulesHelp;

/// Reads the lines of a rules file (CP437). The codes must be categories of
/// the year. Throws CliError naming the file and the line.
ImportRules ParseRules(const std::vector<std::string>& lines, const std::string& name,
                       const std::vector<CategoryRecord>& categories);

/// One CSV record: its fields and the line it starts on.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

/// RFC 4180 records with the given separator; quoted fields may hold the
/// separator, doubled quotes and line ends. Empty lines are left out.
/// Throws CliError for a quote that is never closed.
std::vector<CsvRow> ParseCsv(const std::string& text, char separator, const std::string& name);

/// The entry a row makes for the year; false, with problem saying why,
/// for a bad row.
bool RowToEntry(const CsvRow& row, const ImportRules& rules, int year,
                const std::vector<CategoryRecord>& categories, EntryRecord* entry, std::string* problem);
