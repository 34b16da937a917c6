// Reading a bank statement: the small rules file that says which columns
// of a CSV statement hold the date, the amount and the note and which notes
// go under which category, and the entry that each row of the statement
// makes.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "import/csv_reader.h"
#include "import/statement.h"
#include "import/text_encoding.h"
#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "reports/report_rules.h"

/// What the rules are read for: a CSV statement, whose columns they must
/// name, or a statement of another format (OFX, CAMT, QIF), whose rows come
/// with their fields named, so that the column settings are refused.
enum class RulesUse {
  kCsv,          // a CSV statement: its rules say where every field is and how a row is placed
  kCsvWithCode,  // the same, but --code places a row the rules do not: no category line is needed
  kStatement,    // a statement that names its own fields
};

/// A compiled regular expression of a rules line (its own module keeps
/// <regex> out of every user of the rules).
struct RulesRegex;

/// The form of a statement's dates, read once into its parts.
struct DateForm {
  enum Field : uint8_t { kSeparator, kYear, kShortYear, kMonth, kDay };
  struct Part {
    Field field = kSeparator;
    uint8_t least = 0, most = 0;  // digits of a number
    char separator = 0;           // for kSeparator: the character as it stands
  };
  std::string text;  // YYYY, YY, MM, M, DD, D; other characters as they stand
  std::vector<Part> parts;
};

/// The form as text writes it.
DateForm MakeDateForm(const std::string& text);

/// What a rules file says. Columns count from 1; 0 means not given. A
/// default-constructed one is the rules of a statement imported without a
/// rules file: no patterns, no default code.
struct ImportRules {
  char separator = ',';
  int skip = 0;  // lines at the top of the file that are no entries, blank ones included
  int date_column = 0;
  DateForm date_form;
  int amount_column = 0;    // a signed amount: below zero is money out
  int out_column = 0;       // or money out and money in in two columns
  int in_column = 0;
  int balance_column = 0;   // the running balance after each row
  char decimal = 0;               // the decimal mark, '.' or ','; 0: the statement says
  std::vector<int> note_columns;  // joined with a blank
  int code_column = 0;            // the category code itself
  TextEncoding encoding = TextEncoding::kUtf8;  // of a CSV or QIF statement
  struct Pattern {
    enum class On { kNote, kPayee, kAmount };
    On on = On::kNote;
    std::string code;    // as the rules write it; a category of every year imported into
    std::string folded;  // the text to contain, folded; empty for a regex or an amount
    std::shared_ptr<const RulesRegex> regex;  // for /REGEX/
    Money least = std::numeric_limits<Money>::min();  // for an amount: the range, both ends in
    Money most = std::numeric_limits<Money>::max();
    int line = 0;        // of the rules file
  };
  std::vector<Pattern> patterns;  // the first that matches wins, in file order
  std::string default_code;       // for a row no pattern matches; empty: none
  int default_line = 0;
  struct Define {
    std::string code;  // upper-cased, as the category is made
    std::string name;  // CP437
    int line = 0;
  };
  std::vector<Define> defines;  // categories made in each year imported into that lacks them
};

/// The longest regular expression a rules line may hold, and the most bytes
/// of a note or payee one is matched against: both short, so that no
/// expression can take long.
constexpr size_t kMaxRegexBytes = 100;
constexpr size_t kMaxMatchedBytes = 120;

/// The help text of the rules file, for --help and the manual.
std::string RulesHelp();

/// Reads the lines of a rules file (CP437). Throws DataError naming the file
/// and the line, or the setting that is missing; for RulesUse::kStatement,
/// also naming a column setting, which such a statement has no use for.
ImportRules ParseRules(const std::vector<std::string>& lines, const std::string& name,
                       RulesUse use = RulesUse::kCsv);

/// True when the date form holds a four-digit year, so that every row says
/// its own year.
bool DateFormHasYear(const ImportRules& rules);

/// The columns a row must have for the rules: the widest one they read.
int WidestColumn(const ImportRules& rules);

/// The category code each text of one or two bytes names in a year's
/// categories: the exact code, else the first that differs only in case
/// (a text of one byte is that byte and a blank). Made once a year, so that
/// a row's code costs one look.
struct RowCodes {
  // Made from the categories as they are after the year's define lines.
  RowCodes(const std::vector<CategoryRecord>& categories);  // NOLINT: a year's categories stand for their codes
  CodeTable<uint32_t> named;  // by CodeKey of the text: the category's CodeKey + kNamed; 0 when none
  static constexpr uint32_t kNamed = 1u << 16;
};

/// The code of the category text names (in CP437); false when none.
bool RowCode(const RowCodes& codes, std::string_view text, char (&code)[2]);

/// Throws DataError, naming the rules line, unless every code of the rules
/// is a category of the year (codes, of the file category_file) or one
/// that a define line makes.
void CheckRuleCodes(const ImportRules& rules, const std::string& name, const RowCodes& codes,
                    const std::string& category_file);

/// Adds to categories each category a define line makes that it lacks (an
/// existing code keeps its name), through AddCategoryRecord; the codes added
/// go to *added. False, with why naming the define line, when one cannot be
/// added (a full file).
bool ApplyDefines(const ImportRules& rules, std::vector<CategoryRecord>& categories,
                  std::vector<std::string>* added, std::string* why);

/// The amount cells of a row, for the choice of the decimal mark: the
/// columns of the amount, of money out and in, and of the balance.
std::vector<int> AmountColumns(const ImportRules& rules);

/// How the cells of a statement are taken: their encoding (the rules'
/// own; a statement without an encoding rule must be UTF-8), the decimal
/// mark (decided by then), and the year of the rows when --year gives it
/// (0: by the date of each row).
struct RowReading {
  TextEncoding encoding = TextEncoding::kUtf8;
  char mark = '.';
  int year = 0;
};

/// The statement row a CSV row makes: the date by the rules' form, the
/// amount, the note columns joined by a blank as the memo, the code column
/// as the category and the balance column as the balance, all as UTF-8.
/// False, with problem saying why ("column 1: date ..."), for a bad row.
/// out is filled in place, its strings reused from the row before; after a
/// bad row it holds only part of the row.
bool CsvStatementRow(const CsvRow& row, const ImportRules& rules, const RowReading& how, StatementRow* out,
                     std::string* problem);

/// The entry a statement row makes in the year of its date. Its note is the
/// payee and the memo joined by a blank (the memo left out when it is
/// empty or the payee's own text), in CP437 as the screens show it, cut to
/// the note field; each character CP437 lacks becomes '?' and is counted
/// in *unmappable (those that stay in the note). Its category: the row's
/// own when it names a category of the year (a CSV code column that names
/// none makes a bad row; QIF's L then goes on), else the first pattern that
/// matches, else the default. False, with problem saying why, for a bad row.
bool StatementRowToEntry(const StatementRow& row, const ImportRules& rules, const RowCodes& codes,
                         EntryRecord* entry, long* unmappable, std::string* problem);

/// The year of a row by its date; false, with problem saying why, for a bad row.
bool RowYear(const CsvRow& row, const ImportRules& rules, const RowReading& how, int* year,
             std::string* problem);

/// The entry a row makes in year (the one RowYear gave): CsvStatementRow
/// then StatementRowToEntry; false, with problem saying why, for a bad row.
bool RowToEntry(const CsvRow& row, const ImportRules& rules, const RowReading& how, int year,
                const std::vector<CategoryRecord>& categories, EntryRecord* entry, std::string* problem);
