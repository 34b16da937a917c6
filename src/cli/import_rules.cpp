// The rules file, the CSV statement and the entry each row makes: the date
// by the rules' form, the amount in one signed column or in two, the note
// from its columns and the code from a column, a pattern or the default.
#include "cli/import_rules.h"

#include <algorithm>
#include <sstream>

#include "data/money.h"
#include "platform/ascii_case.h"

// ParseRules and RowToEntry carry out what this text promises, so a change to a setting's words,
// default or precedence there has to be made here as well.
const char* const kRulesHelp =
    R"(The rules file says how to read the statement, one setting a line; blank
lines and lines that begin with # are skipped. Columns count from 1.

  separator ;          the field separator: one character, or tab (default ,)
  skip 1               rows at the top that are no entries, such as a heading
  date 1 DD.MM.YYYY    the date column and its form: YYYY or YY, MM or M,
                       DD or D, other characters as they stand; a form
                       without a year takes the year of --year
  amount 3             a signed amount: below zero is money out
  out 3  /  in 4       instead of amount: money out and money in in two
                       columns (signs ignored; an empty cell counts nothing)
  decimal ,            the decimal mark, . or , (default .); the other mark,
                       blanks, apostrophes and currency signs are ignored
  note 2 5             the note: these columns joined by a blank (40 kept)
  code 6               a column that holds the category code itself
  category FD grocer   a note that contains "grocer" (in any case) goes under
                       FD; the first category line that matches wins
  default MI           the code of a row that nothing else places; without
                       it such a row is a bad row

date and amount (or out and in) are required. Every code must be a category
of the year. A row takes its code from the code column when that cell is not
empty, else from the first matching category line, else from default.
)";

namespace {

// Splits at white space, so no word of a setting can hold a blank; that is why a tab separator is
// given by name.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Lower(std::string text) { return LowerAsciiText(text); }

// A column number of a rules line, or 0.
int Column(const std::string& word) {
  // Four digits at most keep stoi from overflowing. A zero comes out as 0 too, so it is refused
  // just like a word that is no number.
  if (word.empty() || word.size() > 4 || !std::all_of(word.begin(), word.end(), IsDigit)) return 0;
  return std::stoi(word);
}

// A code as the category file holds it: the exact code, else one that
// differs only in case; empty when the year has no such category.
std::string KnownCode(const std::vector<CategoryRecord>& categories, const std::string& text) {
  // A one-letter code is padded with a blank before comparing, so "F" is looked up as "F ".
  if (text.empty() || text.size() > 2) return "";
  const std::string wanted = (text + " ").substr(0, 2);
  for (const CategoryRecord& c : categories)
    if (FieldText(c.code) == wanted) return wanted;
  // Runs only after the exact pass has failed, so where two codes differ only in case the exact
  // one wins over file order.
  for (const CategoryRecord& c : categories)
    if (FoldCase(FieldText(c.code)) == FoldCase(wanted)) return FieldText(c.code);
  return "";
}

// The form must give a day and a month; the year may be left out, since ReadDate gets it from its
// caller.
bool ValidDateFormat(const std::string& f) {
  return f.find('D') != std::string::npos && f.find('M') != std::string::npos;
}

// Digits of text from i on: exactly `least` of them, or up to `most`.
bool TakeNumber(const std::string& text, size_t& i, size_t least, size_t most, int* value) {
  // Takes as many digits as it may: for the form DM the cell "111" reads as day 11, month 1. On
  // too few digits i and value stay as they were.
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

// The date of a cell by the rules' form; false with problem set.
bool ReadDate(const std::string& cell, const std::string& format, int year, Date* date,
              std::string* problem) {
  // -1 marks a year the form does not ask for, which keeps it apart from a year read as 00.
  int y = -1, yy = -1, m = 0, d = 0;
  struct Token {
    const char* text;
    size_t least, most;
    int* value;
  };
  // The first match wins, so a longer token must stand before its own prefix; with YY ahead of
  // YYYY, a four-digit year would be read as two short ones.
  const Token tokens[] = {{"YYYY", 4, 4, &y}, {"YY", 2, 2, &yy}, {"MM", 2, 2, &m},
                          {"M", 1, 2, &m},    {"DD", 2, 2, &d}, {"D", 1, 2, &d}};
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
  // The form must use up the whole cell: "05.03.2024 10:15" fails DD.MM.YYYY. The day is checked
  // against the given year, so 29 February passes only when that year is a leap year.
  if (!ok || i != cell.size() || d < 1 || d > DaysInMonth(year, m)) {
    *problem = "date \"" + ToUtf8(cell) + "\" is not a date of the form " + format;
    return false;
  }
  // A two-digit year is compared with the last two digits: 24 fits 2024. When the form has no
  // year, both values are still -1 and the check lets the date through.
  if ((y >= 0 && y != year) || (yy >= 0 && yy != year % 100)) {
    *problem = "date \"" + ToUtf8(cell) + "\" is not in " + std::to_string(year);
    return false;
  }
  *date = Date{year, m, d};
  return true;
}

// An amount cell: a minus in front or behind, or brackets, for money out;
// thousands marks, blanks, apostrophes and currency signs are ignored.
bool ReadAmount(const std::string& cell, char decimal, Money* amount, std::string* problem) {
  // Whichever mark is not the decimal one is dropped as a thousands mark, so "1,234" reads as 1234
  // under decimal . but as 1.234 under decimal ,
  const char thousands = decimal == '.' ? ',' : '.';
  // Collects the digits with '.' as the mark, whatever the statement uses, and keeps the sign
  // apart until the end. With decimal , the cell "1.234,50-" gives "1234.50" and negative, so
  // ParseMoney gets "-1234.50".
  std::string number;
  bool negative = false, point = false, bracket = false, closed = false, bad = false;
  for (size_t i = 0; i < cell.size() && !bad; ++i) {
    const char ch = cell[i];
    // Plain char may be signed, which would make the currency bytes negative and the range test
    // below miss them.
    const auto b = static_cast<unsigned char>(ch);
    if (closed) {
      bad = true;  // nothing may follow the closing bracket
    } else if (IsDigit(ch)) {
      number += ch;
    } else if (ch == decimal) {
      // A second decimal mark makes the cell bad.
      bad = point;
      point = true;
      number += '.';
    } else if (ch == thousands || ch == ' ' || ch == '\'' || ch == '$' || (b >= 155 && b <= 159)) {
      continue;
    } else if (ch == '-' && !negative && (number.empty() || i + 1 == cell.size())) {
      // One minus is taken, either before the number starts or as the last character; "12-3",
      // "--5" and "-5-" are all bad.
      negative = true;
    } else if (ch == '+' && number.empty() && !negative) {
      continue;
    } else if (ch == '(' && number.empty() && !negative) {
      // A bracket sets the sign itself, so "(12.50)" is -12.50, and a minus inside it is refused.
      bracket = negative = true;
    } else if (ch == ')' && bracket) {
      closed = true;
    } else {
      bad = true;
    }
  }
  std::optional<Money> value;
  // A cell of signs and marks alone, such as "-" or ".", has no digit and is refused here. The
  // bracket test below turns away "(12.50", which is never closed.
  const bool has_digit = std::any_of(number.begin(), number.end(), IsDigit);
  if (!bad && has_digit && bracket == closed) value = ParseMoney((negative ? "-" : "") + number);
  if (!value) {
    *problem = cell.empty() ? "the amount is empty" : "amount \"" + ToUtf8(cell) + "\" is not a number";
    return false;
  }
  *amount = *value;
  return true;
}

// The column must be from 1 to the number of fields, as nothing is checked here. RowToEntry tests
// the row's width first and skips columns that are 0.
std::string CellText(const CsvRow& row, int column) {
  return Trim(row.fields[static_cast<size_t>(column - 1)]);
}

}  // namespace

// Settings may come in any order, so each line is checked by itself and the rules between settings
// are checked after the loop. A repeated setting replaces the earlier one, except that note
// columns and category lines add up.
ImportRules ParseRules(const std::vector<std::string>& lines, const std::string& name,
                       const std::vector<CategoryRecord>& categories) {
  ImportRules r;
  // Does not return: the code after each call relies on the throw, for instance before it indexes
  // a word that may be absent.
  auto fail = [&](size_t line, const std::string& why) {
    throw CliError(name + " line " + std::to_string(line) + ": " + why);
  };
  auto code_of = [&](size_t line, const std::string& text) {
    const std::string code = KnownCode(categories, text);
    if (code.empty()) fail(line, "no category \"" + ToUtf8(text) + "\" in the year's category file");
    return code;
  };
  for (size_t n = 1; n <= lines.size(); ++n) {
    const std::string line = Trim(lines[n - 1]);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = Words(line);
    const std::string key = Lower(w[0]);
    auto column = [&](size_t k) {
      const int c = k < w.size() ? Column(w[k]) : 0;
      if (c == 0) fail(n, key + " needs a column number (from 1)");
      return c;
    };
    if (key == "separator") {
      if (w.size() != 2 || (w[1].size() != 1 && Lower(w[1]) != "tab"))
        fail(n, "separator takes one character or tab");
      r.separator = w[1].size() == 1 ? w[1][0] : '\t';
      // ParseCsv gives the quote its own meaning at the start of a field.
      if (r.separator == '"') fail(n, "the quote cannot be the separator");
    } else if (key == "skip") {
      // The limit of six digits keeps stoi below within the range of int.
      if (w.size() != 2 || !std::all_of(w[1].begin(), w[1].end(), IsDigit) || w[1].size() > 6)
        fail(n, "skip takes a number of rows");
      r.skip = std::stoi(w[1]);
    } else if (key == "date") {
      r.date_column = column(1);
      if (w.size() != 3 || !ValidDateFormat(w[2]))
        fail(n, "date takes a column and a form such as DD.MM.YYYY");
      r.date_format = w[2];
    } else if (key == "amount") {
      r.amount_column = column(1);
    } else if (key == "out") {
      r.out_column = column(1);
    } else if (key == "in") {
      r.in_column = column(1);
    } else if (key == "decimal") {
      if (w.size() != 2 || (w[1] != "." && w[1] != ",")) fail(n, "decimal takes . or ,");
      r.decimal = w[1][0];
    } else if (key == "note") {
      for (size_t k = 1; k < w.size(); ++k) r.note_columns.push_back(column(k));
      // A note line without columns has no word 1, so this call fails with the usual message about
      // a column number.
      if (r.note_columns.empty()) column(1);
    } else if (key == "code") {
      r.code_column = column(1);
    } else if (key == "category") {
      if (w.size() < 3) fail(n, "category takes a code and a text");
      const std::string code = code_of(n, w[1]);
      // The search starts after the key, because the key may contain the code: in "category go
      // corner shop" the "go" inside "category" is passed over, the one at 9 is found, and the
      // text starts at 11. Cutting it from the line keeps its inner blanks as written.
      const size_t text_start = line.find(w[1], line.find_first_of(" \t")) + w[1].size();
      // Folded once here; RowToEntry folds the note the same way before it searches.
      r.patterns.push_back({code, FoldCase(Trim(line.substr(text_start)))});
    } else if (key == "default") {
      if (w.size() != 2) fail(n, "default takes one code");
      r.default_code = code_of(n, w[1]);
    } else {
      fail(n, "unknown setting \"" + ToUtf8(w[0]) + "\"");
    }
  }
  // A missing or clashing setting belongs to no single line, so these errors name the last line of
  // the file.
  const size_t end = lines.size();
  if (r.date_column == 0) fail(end, "no date line: say which column holds the date");
  // One of out and in is enough; RowToEntry skips the one that is 0.
  if (r.amount_column == 0 && r.out_column == 0 && r.in_column == 0)
    fail(end, "no amount line: say which column holds the amount (or out and in)");
  if (r.amount_column != 0 && (r.out_column != 0 || r.in_column != 0))
    fail(end, "amount and out/in exclude each other");
  if (r.code_column == 0 && r.patterns.empty() && r.default_code.empty())
    fail(end, "no category rule: add category, code or default lines");
  return r;
}

// One pass over the text: each turn of the outer loop reads one record, each turn of the next loop
// one field. Records may differ in their number of fields; RowToEntry checks the width.
std::vector<CsvRow> ParseCsv(const std::string& text, char separator, const std::string& name) {
  std::vector<CsvRow> rows;
  const size_t n = text.size();
  size_t i = 0;
  int line = 1;
  while (i < n) {
    CsvRow row;
    row.line = line;
    for (;;) {
      std::string field;
      // A quote opens a quoted field only as its first character; further on it is ordinary text.
      if (i < n && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= n)
            throw CliError(name + " line " + std::to_string(row.line) +
                           ": a quoted field is never closed");
          if (text[i] == '"') {
            // A doubled quote stands for one: "a""b" in quotes gives a"b.
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            // What follows the closing quote up to the separator is added to the field by the
            // plain loop below, so "ab"c reads as abc.
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
      }
      while (i < n && text[i] != separator && text[i] != '\n' && text[i] != '\r') field += text[i++];
      row.fields.push_back(std::move(field));
      if (i < n && text[i] == separator) {
        // Goes round for another field even at the end of the text, so "a,b," gives three fields,
        // the last one empty.
        ++i;
        continue;
      }
      // CR, LF and CR LF each end one record, as does the end of the text.
      if (i < n && text[i] == '\r') ++i;
      if (i < n && text[i] == '\n') ++i;
      ++line;
      break;
    }
    // A line of separators alone has several fields and stays as a row.
    if (row.fields.size() == 1 && Trim(row.fields[0]).empty()) continue;  // an empty line
    rows.push_back(std::move(row));
  }
  return rows;
}

// Takes the date, amount, note and code in turn and stops at the first that fails. The entry is
// written only at the end, so a bad row leaves it untouched.
bool RowToEntry(const CsvRow& row, const ImportRules& rules, int year,
                const std::vector<CategoryRecord>& categories, EntryRecord* entry,
                std::string* problem) {
  // Columns not given are 0 and do not raise the maximum. Refusing short rows here keeps the
  // CellText calls below within the fields.
  int widest = std::max(
      {rules.date_column, rules.amount_column, rules.out_column, rules.in_column, rules.code_column});
  for (int c : rules.note_columns) widest = std::max(widest, c);
  if (static_cast<int>(row.fields.size()) < widest) {
    *problem = "has " + std::to_string(row.fields.size()) + " columns; the rules read column " +
               std::to_string(widest);
    return false;
  }
  Date date;
  if (!ReadDate(CellText(row, rules.date_column), rules.date_format, year, &date, problem)) return false;

  Money amount = 0;
  if (rules.amount_column != 0) {
    if (!ReadAmount(CellText(row, rules.amount_column), rules.decimal, &amount, problem)) return false;
  } else {
    // Tells a row with an amount of 0.00, which is good, from one with both cells empty, which is
    // bad.
    bool any = false;
    for (int column : {rules.out_column, rules.in_column}) {
      if (column == 0 || CellText(row, column).empty()) continue;
      Money part;
      if (!ReadAmount(CellText(row, column), rules.decimal, &part, problem)) return false;
      if (part < 0) part = -part;  // ParseMoney keeps within the range, so this fits
      // Money out counts below zero: out 10.00 and in 4.00 in the same row make -6.00.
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

  // Empty cells are skipped, so they leave no double blanks in the note.
  std::string note;
  for (int column : rules.note_columns) {
    const std::string part = CellText(row, column);
    if (part.empty()) continue;
    if (!note.empty()) note += ' ';
    note += part;
  }
  // A quoted cell may hold line ends and tabs; in a note they are blanks.
  for (char& ch : note)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';

  std::string code;
  if (rules.code_column != 0 && !CellText(row, rules.code_column).empty()) {
    // A filled code cell settles the matter: an unknown code there makes the row bad and does not
    // fall back to the patterns or the default.
    code = KnownCode(categories, CellText(row, rules.code_column));
    if (code.empty()) {
      *problem = "code \"" + ToUtf8(CellText(row, rules.code_column)) + "\" is no category of " +
                 std::to_string(year);
      return false;
    }
  }
  // Folded after line ends have become blanks, so a pattern with a blank also matches where the
  // cell broke the line.
  const std::string folded = FoldCase(note);
  for (size_t k = 0; code.empty() && k < rules.patterns.size(); ++k)
    if (folded.find(rules.patterns[k].folded) != std::string::npos) code = rules.patterns[k].code;
  if (code.empty()) code = rules.default_code;
  if (code.empty()) {
    *problem = "no category line matches the note \"" + ToUtf8(note) + "\"";
    return false;
  }
  char text[16];
  // Month first: 5 March 2024 becomes "03-05-24". The two-digit year loses nothing, because
  // ReadDate has refused dates outside the given year.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month, date.day, year % 100);
  *entry = MakeEntry(text, code, amount, note);
  return true;
}
