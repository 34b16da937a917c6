// The rules file, read through a table of its settings, and the entry each
// row makes: the date by the rules' form, the amount in one signed column or
// in two, the note from its columns and the code from a column, a pattern or
// the default.
#include "import/import_rules.h"

#include <algorithm>
#include <sstream>

#include "import/import_amount.h"
#include "data/money.h"
#include "platform/ascii_case.h"

std::string RulesHelp() {
  std::string text =
    R"(The rules file says how to read the statement, one setting a line; blank
lines and lines that begin with # are skipped. Columns count from 1.

  separator ;          the field separator: one character, or tab (default ,)
  skip 1               rows at the top that are no entries, such as a heading
  date 1 DD.MM.YYYY    the date column and its form: YYYY or YY, MM or M,
                       DD or D, other characters as they stand; with YYYY
                       each row goes into the year of its date and --year
                       may be left out, else --year gives the year
  amount 3             a signed amount: below zero is money out
  out 3  /  in 4       instead of amount: money out and money in in two
                       columns (signs ignored; an empty cell counts nothing)
  decimal ,            the decimal mark, . or ,; without it the statement
                       decides: a cell that reads only one way (-45,10 or
                       1,234.56) sets it, cells that disagree refuse the
                       file, and when none decides it is .
  note 2 5             the note: these columns joined by a blank (@ kept)
  code 6               a column that holds the category code itself
  category FD grocer   a note that contains "grocer" (in any case) goes under
                       FD; the first category line that matches wins
  default MI           the code of a row that nothing else places; without
                       it such a row is a bad row

An amount has one sign (- or + before or after, the minus sign, or
parentheses), at most one currency sign or three-letter code, and group
marks (the other of . and ,, a blank, an apostrophe) only between groups of
three digits; any other cell is a bad row. date and amount (or out and in)
are required. Every code must be a category of each year imported into. A
row takes its code from the code column when that cell is not empty, else
from the first matching category line, else from default.
)";
  text.replace(text.find('@'), 1, std::to_string(sizeof(EntryRecord{}.note)));
  return text;
}

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Lower(std::string text) { return LowerAsciiText(text); }

// One line of the rules file, for the setting it holds.
struct RuleLine {
  const std::string& name;  // of the file
  size_t number;
  const std::string& text;  // trimmed
  const std::vector<std::string>& words;
};

[[noreturn]] void Fail(const RuleLine& l, const std::string& why) {
  throw DataError(l.name + " line " + std::to_string(l.number) + ": " + why);
}

// The column number of word k (from 1, at most four digits).
int Column(const RuleLine& l, size_t k) {
  const std::string word = k < l.words.size() ? l.words[k] : "";
  if (word.empty() || word.size() > 4 || !std::all_of(word.begin(), word.end(), IsDigit) ||
      std::stoi(word) == 0)
    Fail(l, Lower(l.words[0]) + " needs a column number (from 1)");
  return std::stoi(word);
}

void SetSeparator(ImportRules& r, const RuleLine& l) {
  const bool tab = l.words.size() == 2 && Lower(l.words[1]) == "tab";
  const bool one = l.words.size() == 2 && l.words[1].size() == 1 && l.words[1][0] > ' ' &&
                   static_cast<unsigned char>(l.words[1][0]) < 127;
  if (!tab && !one) Fail(l, "separator takes one character (not a letter beyond ASCII), or tab");
  r.separator = tab ? '\t' : l.words[1][0];
  if (r.separator == '"') Fail(l, "the quote cannot be the separator");
}

void SetSkip(ImportRules& r, const RuleLine& l) {
  if (l.words.size() != 2 || !std::all_of(l.words[1].begin(), l.words[1].end(), IsDigit) ||
      l.words[1].size() > 6)
    Fail(l, "skip takes a number of rows");
  r.skip = std::stoi(l.words[1]);
}

void SetDate(ImportRules& r, const RuleLine& l) {
  r.date_column = Column(l, 1);
  const bool form = l.words.size() == 3 && l.words[2].find('D') != std::string::npos &&
                    l.words[2].find('M') != std::string::npos;
  if (!form) Fail(l, "date takes a column and a form such as DD.MM.YYYY");
  r.date_format = l.words[2];
}

void SetAmount(ImportRules& r, const RuleLine& l) { r.amount_column = Column(l, 1); }
void SetOut(ImportRules& r, const RuleLine& l) { r.out_column = Column(l, 1); }
void SetIn(ImportRules& r, const RuleLine& l) { r.in_column = Column(l, 1); }
void SetCode(ImportRules& r, const RuleLine& l) { r.code_column = Column(l, 1); }

void SetDecimal(ImportRules& r, const RuleLine& l) {
  if (l.words.size() != 2 || (l.words[1] != "." && l.words[1] != ",")) Fail(l, "decimal takes . or ,");
  r.decimal = l.words[1][0];
}

void SetNote(ImportRules& r, const RuleLine& l) {
  r.note_columns.clear();
  for (size_t k = 1; k < std::max<size_t>(l.words.size(), 2); ++k) r.note_columns.push_back(Column(l, k));
}

void CheckCodeText(const RuleLine& l, const std::string& code) {
  if (code.size() > 2) Fail(l, "\"" + EscapeControlsCp437(code) + "\" is no category code (one or two characters)");
}

void SetCategory(ImportRules& r, const RuleLine& l) {
  if (l.words.size() < 3) Fail(l, "category takes a code and a text");
  CheckCodeText(l, l.words[1]);
  const size_t text_start = l.text.find(l.words[1], l.text.find_first_of(" \t")) + l.words[1].size();
  r.patterns.push_back({l.words[1], FoldCase(Trim(l.text.substr(text_start))), static_cast<int>(l.number)});
}

void SetDefault(ImportRules& r, const RuleLine& l) {
  if (l.words.size() != 2) Fail(l, "default takes one code");
  CheckCodeText(l, l.words[1]);
  r.default_code = l.words[1];
  r.default_line = static_cast<int>(l.number);
}

struct Setting {
  const char* keyword;
  void (*read)(ImportRules&, const RuleLine&);
};

constexpr Setting kSettings[] = {
    {"separator", SetSeparator}, {"skip", SetSkip},       {"date", SetDate},
    {"amount", SetAmount},       {"out", SetOut},         {"in", SetIn},
    {"decimal", SetDecimal},     {"note", SetNote},       {"code", SetCode},
    {"category", SetCategory},   {"default", SetDefault},
};

// A code as the category file holds it: the exact code, else one that
// differs only in case; empty when the year has no such category.
std::string KnownCode(const std::vector<CategoryRecord>& categories, const std::string& text) {
  if (text.empty() || text.size() > 2) return "";
  const std::string wanted = (text + " ").substr(0, 2);
  for (const CategoryRecord& c : categories)
    if (FieldText(c.code) == wanted) return wanted;
  for (const CategoryRecord& c : categories)
    if (FoldCase(FieldText(c.code)) == FoldCase(wanted)) return FieldText(c.code);
  return "";
}

// Digits of text from i on: exactly `least` of them, or up to `most`.
bool TakeNumber(const std::string& text, size_t& i, size_t least, size_t most, int* value) {
  size_t n = 0;
  int v = 0;
  while (n < most && i + n < text.size() && IsDigit(text[i + n])) v = v * 10 + (text[i + n++] - '0');
  if (n < least) return false;
  i += n;
  *value = v;
  return true;
}

bool StartsWith(const std::string& s, size_t i, const char* token) {
  return s.compare(i, std::char_traits<char>::length(token), token) == 0;
}

std::string ColumnText(int column) { return "column " + std::to_string(column) + ": "; }

// The cell of a column, trimmed; false with problem set when it is too long.
bool CellOf(const CsvRow& row, int column, std::string* cell, std::string* problem) {
  const std::string& field = row.fields[static_cast<size_t>(column - 1)];
  if (CellTooLong(field)) {
    *problem = ColumnText(column) + "the cell holds more than " + std::to_string(kMaxCellBytes) + " bytes";
    return false;
  }
  *cell = Trim(field);
  return true;
}

bool HasColumns(const CsvRow& row, const ImportRules& rules, std::string* problem) {
  const int widest = WidestColumn(rules);
  if (row.columns >= widest && static_cast<int>(row.fields.size()) >= widest) return true;
  *problem =
      "has " + std::to_string(row.columns) + " columns; the rules read column " + std::to_string(widest);
  return false;
}

// The date of a row by the rules' form: its year from the form, else the
// year given; false with problem set.
bool ReadDate(const CsvRow& row, const ImportRules& rules, const RowReading& how, Date* date,
              std::string* problem) {
  std::string raw;
  if (!CellOf(row, rules.date_column, &raw, problem)) return false;
  const std::string cell = CellCp437(how.utf8, raw);
  const std::string& format = rules.date_format;
  int y = -1, yy = -1, m = 0, d = 0;
  struct Token {
    const char* text;
    size_t least, most;
    int* value;
  };
  const Token tokens[] = {{"YYYY", 4, 4, &y}, {"YY", 2, 2, &yy}, {"MM", 2, 2, &m},
                          {"M", 1, 2, &m},    {"DD", 2, 2, &d},  {"D", 1, 2, &d}};
  size_t i = 0, f = 0;
  bool ok = true;
  while (ok && f < format.size()) {
    const Token* token = nullptr;
    for (const Token& t : tokens)
      if (!token && StartsWith(format, f, t.text)) token = &t;
    if (token) {
      ok = TakeNumber(cell, i, token->least, token->most, token->value);
      f += std::char_traits<char>::length(token->text);
    } else {
      ok = i < cell.size() && cell[i++] == format[f++];  // a separator as it stands
    }
  }
  const std::string quoted = "date \"" + CellShown(how.utf8, raw) + "\"";
  const int year = how.year != 0 ? how.year : y;
  if (!ok || i != cell.size() || d < 1 || d > DaysInMonth(year, m)) {
    *problem =
        ColumnText(rules.date_column) + quoted + " is not a date of the form " + EscapeControlsCp437(format);
    return false;
  }
  if (how.year != 0 && ((y >= 0 && y != how.year) || (yy >= 0 && yy != how.year % 100))) {
    *problem = ColumnText(rules.date_column) + quoted + " is not in " + std::to_string(how.year);
    return false;
  }
  if (year < 1000) {
    *problem = ColumnText(rules.date_column) + quoted + " is not in a year from 1000 to 9999";
    return false;
  }
  *date = Date{year, m, d};
  return true;
}

// An amount cell by the decimal mark; an empty cell is `empty` (and not an
// error) when allowed.
bool ReadAmountCell(const CsvRow& row, int column, const ImportRules& rules, const RowReading& how,
                    bool allow_empty, bool* empty, Money* amount, std::string* problem) {
  std::string raw;
  if (!CellOf(row, column, &raw, problem)) return false;
  const std::string cell = CellUtf8(how.utf8, raw);
  *empty = cell.empty();
  if (cell.empty()) {
    if (!allow_empty) *problem = ColumnText(column) + "the amount is empty";
    return allow_empty;
  }
  const std::string quoted = "amount \"" + CellShown(how.utf8, raw) + "\"";
  const char other = how.mark == '.' ? ',' : '.';
  Money ignored;
  switch (ReadAmountWith(cell, how.mark, amount)) {
    case AmountRead::kOk:
      if (*amount <= kMaxRowAmount && *amount >= -kMaxRowAmount) return true;
      *problem = ColumnText(column) + quoted + " is larger than the " + kMaxRowAmountText +
                 " an entry's amount field holds";
      return false;
    case AmountRead::kOutOfRange:
      *problem = ColumnText(column) + quoted + " is out of range";
      return false;
    case AmountRead::kNoReading:
      break;
  }
  if (rules.decimal != 0 && ReadAmountWith(cell, other, &ignored) != AmountRead::kNoReading)
    *problem = ColumnText(column) + quoted + " reads only with the decimal mark \"" + other +
               "\", and the rules say \"" + how.mark + "\"";
  else
    *problem = ColumnText(column) + quoted + " is not a number";
  return false;
}

}  // namespace

ImportRules ParseRules(const std::vector<std::string>& lines, const std::string& name) {
  ImportRules r;
  for (size_t n = 1; n <= lines.size(); ++n) {
    const std::string text = Trim(lines[n - 1]);
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> words = Words(text);
    if (words.empty()) continue;  // only tabs or other white space
    const RuleLine line{name, n, text, words};
    const std::string key = Lower(words[0]);
    const auto* setting = std::find_if(std::begin(kSettings), std::end(kSettings),
                                       [&](const Setting& s) { return key == s.keyword; });
    if (setting == std::end(kSettings)) Fail(line, "unknown setting \"" + EscapeControlsCp437(words[0]) + "\"");
    setting->read(r, line);
  }
  auto missing = [&](const std::string& why) { throw DataError(name + ": " + why); };
  if (r.date_column == 0) missing("no date line: say which column holds the date");
  if (r.amount_column == 0 && r.out_column == 0 && r.in_column == 0)
    missing("no amount line: say which column holds the amount (or out and in)");
  if (r.amount_column != 0 && (r.out_column != 0 || r.in_column != 0))
    missing("amount and out/in exclude each other: keep one of them");
  if (r.code_column == 0 && r.patterns.empty() && r.default_code.empty())
    missing("no category rule: add category, code or default lines");
  return r;
}

bool DateFormHasYear(const ImportRules& rules) { return rules.date_format.find("YYYY") != std::string::npos; }

int WidestColumn(const ImportRules& rules) {
  int widest = std::max(
      {rules.date_column, rules.amount_column, rules.out_column, rules.in_column, rules.code_column});
  for (int c : rules.note_columns) widest = std::max(widest, c);
  return widest;
}

std::vector<int> AmountColumns(const ImportRules& rules) {
  std::vector<int> columns;
  for (int c : {rules.amount_column, rules.out_column, rules.in_column})
    if (c != 0) columns.push_back(c);
  return columns;
}

void CheckRuleCodes(const ImportRules& rules, const std::string& name,
                    const std::vector<CategoryRecord>& categories, const std::string& category_file) {
  auto check = [&](const std::string& code, int line) {
    if (KnownCode(categories, code).empty())
      throw DataError(name + " line " + std::to_string(line) + ": no category \"" + EscapeControlsCp437(code) +
                      "\" in " + category_file);
  };
  for (const ImportRules::Pattern& pattern : rules.patterns) check(pattern.code, pattern.line);
  if (!rules.default_code.empty()) check(rules.default_code, rules.default_line);
}

bool RowYear(const CsvRow& row, const ImportRules& rules, const RowReading& how, int* year,
             std::string* problem) {
  Date date;
  if (!HasColumns(row, rules, problem) || !ReadDate(row, rules, how, &date, problem)) return false;
  *year = date.year;
  return true;
}

bool RowToEntry(const CsvRow& row, const ImportRules& rules, const RowReading& how, int year,
                const std::vector<CategoryRecord>& categories, EntryRecord* entry, std::string* problem) {
  RowReading in_year = how;
  in_year.year = year;
  Date date;
  if (!HasColumns(row, rules, problem) || !ReadDate(row, rules, in_year, &date, problem)) return false;

  Money amount = 0;
  bool empty = false;
  if (rules.amount_column != 0) {
    if (!ReadAmountCell(row, rules.amount_column, rules, how, false, &empty, &amount, problem)) return false;
  } else {
    bool any = false;
    for (int column : {rules.out_column, rules.in_column}) {
      if (column == 0) continue;
      Money part = 0;
      if (!ReadAmountCell(row, column, rules, how, true, &empty, &part, problem)) return false;
      if (empty) continue;
      // The most negative value is never read, so the sign can come off.
      if (part < 0) part = -part;
      const auto sum = AddMoney(amount, column == rules.out_column ? -part : part);
      if (!sum) {
        *problem = "the amount is out of range";
        return false;
      }
      amount = *sum;
      any = true;
    }
    if (!any) {
      *problem = "both amount columns are empty";
      return false;
    }
  }

  std::string note;
  for (int column : rules.note_columns) {
    std::string raw;
    if (!CellOf(row, column, &raw, problem)) return false;
    const std::string part = Trim(CellCp437(how.utf8, raw));
    if (part.empty()) continue;
    if (!note.empty()) note += ' ';
    note += part;
  }
  // A quoted cell may hold line ends and tabs; in a note they are blanks.
  for (char& ch : note)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';

  std::string code;
  if (rules.code_column != 0) {
    std::string raw;
    if (!CellOf(row, rules.code_column, &raw, problem)) return false;
    const std::string text = CellCp437(how.utf8, raw);
    if (!text.empty()) {
      code = KnownCode(categories, text);
      if (code.empty()) {
        *problem = ColumnText(rules.code_column) + "code \"" + CellShown(how.utf8, raw) +
                   "\" is no category of " + std::to_string(year);
        return false;
      }
    }
  }
  const std::string folded = FoldCase(note);
  for (size_t k = 0; code.empty() && k < rules.patterns.size(); ++k)
    if (folded.find(rules.patterns[k].folded) != std::string::npos)
      code = KnownCode(categories, rules.patterns[k].code);
  if (code.empty() && !rules.default_code.empty()) code = KnownCode(categories, rules.default_code);
  if (code.empty()) {
    *problem = "no category line matches the note \"" + EscapeControlsCp437(note) + "\"";
    return false;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, year % 100);
  *entry = MakeEntry(text, code, amount, note);
  return true;
}
