// Reading a bank statement: the small rules file that says which columns
// of a CSV statement hold the date, the amount and the note and which notes
// go under which category, and the entry that each row of the statement
// makes.
#pragma once

#include <string>
#include <vector>

#include "import/csv_reader.h"
#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

/// What a rules file says. Columns count from 1; 0 means not given.
struct ImportRules {
  char separator = ',';
  int skip = 0;  // rows at the top that are no entries (a heading)
  int date_column = 0;
  std::string date_format;  // YYYY, YY, MM, M, DD, D; other characters as they stand
  int amount_column = 0;    // a signed amount: below zero is money out
  int out_column = 0;       // or money out and money in in two columns
  int in_column = 0;
  char decimal = 0;               // the decimal mark, '.' or ','; 0: the statement says
  std::vector<int> note_columns;  // joined with a blank
  int code_column = 0;            // the category code itself
  struct Pattern {
    std::string code;    // as the rules write it; a category of every year imported into
    std::string folded;  // the text, folded for comparison
    int line = 0;        // of the rules file
  };
  std::vector<Pattern> patterns;  // the first whose text the note contains wins
  std::string default_code;       // for a row no pattern matches; empty: none
  int default_line = 0;
};

/// The help text of the rules file, for --help and the manual.
std::string RulesHelp();

/// Reads the lines of a rules file (CP437). Throws DataError naming the file
/// and the line, or the setting that is missing.
ImportRules ParseRules(const std::vector<std::string>& lines, const std::string& name);

/// True when the date form holds a four-digit year, so that every row says
/// its own year.
bool DateFormHasYear(const ImportRules& rules);

/// The columns a row must have for the rules: the widest one they read.
int WidestColumn(const ImportRules& rules);

/// Throws DataError, naming the rules line, unless every code of the rules
/// is a category of categories (the file category_file).
void CheckRuleCodes(const ImportRules& rules, const std::string& name,
                    const std::vector<CategoryRecord>& categories, const std::string& category_file);

/// The amount cells of a row, for the choice of the decimal mark: the
/// columns of the amount or of money out and in.
std::vector<int> AmountColumns(const ImportRules& rules);

/// How the cells of a statement are taken: its encoding, the decimal mark
/// (decided by then), and the year of the rows when --year gives it (0: by
/// the date of each row).
struct RowReading {
  bool utf8 = true;
  char mark = '.';
  int year = 0;
};

/// The year of a row by its date; false, with problem saying why ("column
/// 1: date ..."), for a bad row.
bool RowYear(const CsvRow& row, const ImportRules& rules, const RowReading& how, int* year,
             std::string* problem);

/// The entry a row makes in year (the one RowYear gave), its code a
/// category of categories; false, with problem saying why, for a bad row.
bool RowToEntry(const CsvRow& row, const ImportRules& rules, const RowReading& how, int year,
                const std::vector<CategoryRecord>& categories, EntryRecord* entry, std::string* problem);
