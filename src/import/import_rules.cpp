// The rules file, read through a table of its settings, and the entry each
// row makes: the date by the rules' form, the amount in one signed column or
// in two, the note from its columns and the code from a column, a pattern or
// the default.
#include "import/import_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <regex>
#include <sstream>

#include "data/category_edit.h"
#include "import/import_amount.h"
#include "data/money.h"
#include "platform/ascii_case.h"

struct RulesRegex {
  std::regex expression;
};

std::string RulesHelp() {
  std::string text =
    R"(The rules file says how to read the statement, one setting a line; blank
lines and lines that begin with # are skipped. Columns count from 1.

  separator ;          the field separator: one character, or tab (default ,)
  skip 1               lines at the top of the file that are no entries, such
                       as a heading, counted as they stand, blank ones too
  date 1 DD.MM.YYYY    the date column and its form: YYYY or YY, MM or M,
                       DD or D, other characters as they stand; with YYYY
                       each row goes into the year of its date and --year
                       may be left out, else --year gives the year
  amount 3             a signed amount: below zero is money out
  out 3  /  in 4       instead of amount: money out and money in in two
                       columns (signs ignored; an empty cell counts nothing)
  balance 5            the running balance after each row (may be empty)
  decimal ,            the decimal mark, . or ,; without it the statement
                       decides: a cell that reads only one way (-45,10 or
                       1,234.56) sets it, cells that disagree refuse the
                       file, and when none decides it is .
  note 2 5             the note: these columns joined by a blank (@ kept)
  code 6               a column that holds the category code itself
  encoding latin1      the statement's encoding: utf-8 (the default),
                       cp1252, latin1 or cp437; a statement that is not
                       UTF-8 is refused unless this line names its encoding
  category FD grocer   a note that contains "grocer" (in any case) goes
                       under FD
  category FD /^rewe/  a note that the regular expression (ECMAScript, any
                       case) matches goes under FD
  payee RE landlord    the same on the payee (OFX, CAMT and QIF statements
  payee RE /^acme /    name one; a CSV statement has none)
  amount RE < -500     an amount below -500 goes under RE; also > 100, and
  amount FD -80..-20   a range with both ends in (plain decimals with a .)
  default MI           the code of a row that nothing else places; without
                       it such a row is a bad row
  define FD Food       the category FD, named Food, made in each year
                       imported into that has no FD (one there keeps its name)

The category, payee and amount lines are tried in the order of the file and
the first that matches wins. A regular expression holds at most {R} bytes
and is matched against the first {M} bytes of the text; back references,
counts above 20 and a repeated group that itself repeats or holds | are
refused, so that no expression can take long.

An amount has one sign (- or + before or after, the minus sign, or
parentheses), at most one currency sign or three-letter code, and group
marks (the other of . and ,, a blank, an apostrophe) only between groups of
three digits; any other cell is a bad row. date and amount (or out and in)
are required. Every code must be a category of each year imported into or
one a define line makes. A row takes its code from the code column when
that cell is not empty, else from the first matching category, payee or
amount line, else from default. For OFX, CAMT and QIF statements the column
settings (separator, skip, date, amount N, out, in, balance, note, code) are
refused; a QIF L that names a category code of the year places its row.
Their note is the payee and the memo joined by a blank (a memo that repeats
the payee left out). Text is kept in the screens' character set; a
character it lacks becomes ? and the summary counts them.
)";
  text.replace(text.find('@'), 1, std::to_string(sizeof(EntryRecord{}.note)));
  text.replace(text.find("{R}"), 3, std::to_string(kMaxRegexBytes));
  text.replace(text.find("{M}"), 3, std::to_string(kMaxMatchedBytes));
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
  RulesUse use;
};

[[noreturn]] void Fail(const RuleLine& l, const std::string& why) {
  throw DataError(l.name + " line " + std::to_string(l.number) + ": " + why);
}

// A setting that names columns, which only a CSV statement has.
void CsvOnly(const RuleLine& l) {
  if (l.use == RulesUse::kStatement)
    Fail(l, Lower(l.words[0]) + " is a setting of CSV statements; this statement names its own fields");
}

// The column number of word k (from 1, at most four digits).
int Column(const RuleLine& l, size_t k) {
  CsvOnly(l);
  const std::string word = k < l.words.size() ? l.words[k] : "";
  if (word.empty() || word.size() > 4 || !std::all_of(word.begin(), word.end(), IsDigit) ||
      std::stoi(word) == 0)
    Fail(l, Lower(l.words[0]) + " needs a column number (from 1)");
  return std::stoi(word);
}

void SetSeparator(ImportRules& r, const RuleLine& l) {
  CsvOnly(l);
  const bool tab = l.words.size() == 2 && Lower(l.words[1]) == "tab";
  const bool one = l.words.size() == 2 && l.words[1].size() == 1 && l.words[1][0] > ' ' &&
                   static_cast<unsigned char>(l.words[1][0]) < 127;
  if (!tab && !one) Fail(l, "separator takes one character (not a letter beyond ASCII), or tab");
  r.separator = tab ? '\t' : l.words[1][0];
  if (r.separator == '"') Fail(l, "the quote cannot be the separator");
}

void SetSkip(ImportRules& r, const RuleLine& l) {
  CsvOnly(l);
  if (l.words.size() != 2 || !std::all_of(l.words[1].begin(), l.words[1].end(), IsDigit) ||
      l.words[1].size() > 6)
    Fail(l, "skip takes a number of lines");
  r.skip = std::stoi(l.words[1]);
}

void SetDate(ImportRules& r, const RuleLine& l) {
  r.date_column = Column(l, 1);
  const bool form = l.words.size() == 3 && l.words[2].find('D') != std::string::npos &&
                    l.words[2].find('M') != std::string::npos;
  if (!form) Fail(l, "date takes a column and a form such as DD.MM.YYYY");
  r.date_form = MakeDateForm(l.words[2]);
}

void SetBalance(ImportRules& r, const RuleLine& l) { r.balance_column = Column(l, 1); }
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

// The text of a line after its first two words, trimmed.
std::string TextAfterCode(const RuleLine& l) {
  const size_t text_start = l.text.find(l.words[1], l.text.find_first_of(" \t")) + l.words[1].size();
  return Trim(l.text.substr(text_start));
}

// The bytes of CP437 text beyond ASCII folded, as FoldCase folds them; the
// ASCII ones stay, so that a regular expression keeps its escapes (\D, \W)
// and its ASCII letters are folded by the expression's own icase.
std::string FoldBeyondAscii(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0x80) c = FoldCaseByte(c);
  return text;
}

// Whether an expression's shape keeps its matching short: no back
// reference, no repetition of a group that itself repeats or holds
// alternatives (the shapes that backtrack without end, as (a+)+ or (a|a)*),
// and counts of at most 20; false with why.
bool TameExpression(const std::string& pattern, std::string* why) {
  constexpr int kMaxCount = 20;
  std::vector<bool> group_wild = {false};  // by open group: it repeats or alternates inside
  bool closed_wild = false;                // the atom just before is a group that does
  bool after_quantifier = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    bool quantifier = false;
    bool closed = false;
    if (c == '\\') {
      if (i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
        *why = "a back reference (\\" + std::string(1, pattern[i + 1]) + ") is not allowed";
        return false;
      }
      ++i;
    } else if (c == '[') {
      for (++i; i < pattern.size() && pattern[i] != ']'; ++i)
        if (pattern[i] == '\\') ++i;
    } else if (c == '(') {
      group_wild.push_back(false);
      if (i + 2 < pattern.size() && pattern[i + 1] == '?') i += 2;  // (?: (?= (?!
    } else if (c == ')') {
      if (group_wild.size() > 1) {
        closed_wild = group_wild.back();
        group_wild.pop_back();
        group_wild.back() = group_wild.back() || closed_wild;
        closed = true;
      }
    } else if (c == '|') {
      group_wild.back() = true;
    } else if (c == '*' || c == '+' || c == '?' || c == '{') {
      quantifier = !(c == '?' && after_quantifier);  // *? is one lazy quantifier
      if (c == '{') {
        const size_t end = pattern.find('}', i);
        const std::string inside = pattern.substr(i + 1, end == std::string::npos ? 0 : end - i - 1);
        for (size_t k = 0; k < inside.size();) {
          size_t n = 0;
          while (k + n < inside.size() && IsDigit(inside[k + n])) ++n;
          if (n > 2 || (n > 0 && std::stoi(inside.substr(k, n)) > kMaxCount)) {
            *why = "a count above " + std::to_string(kMaxCount) + " is not allowed";
            return false;
          }
          k += n + 1;
        }
        if (end != std::string::npos) i = end;
      }
    }
    if (quantifier) {
      // An optional group (?) is tried twice at most; any other repetition
      // of a wild group is the endless kind.
      if (closed_wild && c != '?') {
        *why = "a group that repeats or holds | cannot itself repeat";
        return false;
      }
      group_wild.back() = true;
    }
    after_quantifier = quantifier;
    if (!closed && !quantifier) closed_wild = false;
  }
  return true;
}

std::shared_ptr<const RulesRegex> CompileExpression(const RuleLine& l, const std::string& slashed) {
  const std::string pattern = slashed.substr(1, slashed.size() - 2);
  if (pattern.size() > kMaxRegexBytes)
    Fail(l, "the regular expression is longer than " + std::to_string(kMaxRegexBytes) + " bytes");
  std::string why;
  if (!TameExpression(pattern, &why)) Fail(l, "regular expression /" + EscapeControlsCp437(pattern) + "/: " + why);
  auto flags = std::regex::ECMAScript | std::regex::icase;
#ifdef __GLIBCXX__
  flags |= std::regex_constants::__polynomial;  // matched without backtracking
#endif
  try {
    return std::make_shared<const RulesRegex>(RulesRegex{std::regex(FoldBeyondAscii(pattern), flags)});
  } catch (const std::regex_error& e) {
    Fail(l, "/" + EscapeControlsCp437(pattern) + "/ is no regular expression: " + e.what());
  }
}

bool IsSlashed(const std::string& text) { return text.size() >= 2 && text.front() == '/' && text.back() == '/'; }

// category CODE TEXT and payee CODE TEXT: a text the note (or the payee)
// contains, or a regular expression between slashes.
void AddTextPattern(ImportRules& r, const RuleLine& l, ImportRules::Pattern::On on) {
  if (l.words.size() < 3) Fail(l, Lower(l.words[0]) + " takes a code and a text (or /regular expression/)");
  CheckCodeText(l, l.words[1]);
  ImportRules::Pattern p;
  p.on = on;
  p.code = l.words[1];
  p.line = static_cast<int>(l.number);
  const std::string text = TextAfterCode(l);
  if (IsSlashed(text))
    p.regex = CompileExpression(l, text);
  else
    p.folded = FoldCase(text);
  r.patterns.push_back(std::move(p));
}

void SetCategory(ImportRules& r, const RuleLine& l) { AddTextPattern(r, l, ImportRules::Pattern::On::kNote); }
void SetPayee(ImportRules& r, const RuleLine& l) { AddTextPattern(r, l, ImportRules::Pattern::On::kPayee); }

Money RuleAmount(const RuleLine& l, const std::string& text) {
  Money m = 0;
  if (!ParsePlainAmount(text, '.', &m))
    Fail(l, "\"" + EscapeControlsCp437(text) + "\" is no amount (a plain decimal such as -500 or 12.50)");
  return m;
}

// amount N, the amount column; or amount CODE < X, amount CODE > X and
// amount CODE LOW..HIGH, a range of amounts.
void SetAmount(ImportRules& r, const RuleLine& l) {
  if (l.words.size() == 2) {
    r.amount_column = Column(l, 1);
    return;
  }
  const bool compare = l.words.size() == 4 && (l.words[2] == "<" || l.words[2] == ">");
  const size_t dots = l.words.size() == 3 ? l.words[2].find("..") : std::string::npos;
  if (!compare && dots == std::string::npos)
    Fail(l, "amount takes a column, or a code and a range: < -500, > 100 or -500..-100");
  CheckCodeText(l, l.words[1]);
  ImportRules::Pattern p;
  p.on = ImportRules::Pattern::On::kAmount;
  p.code = l.words[1];
  p.line = static_cast<int>(l.number);
  if (compare) {
    const Money bound = RuleAmount(l, l.words[3]);
    // Amounts are whole units of Money, so that < X is at most X less one.
    if (l.words[2] == "<") p.most = bound - 1;
    if (l.words[2] == ">") p.least = bound + 1;
  } else {
    p.least = RuleAmount(l, l.words[2].substr(0, dots));
    p.most = RuleAmount(l, l.words[2].substr(dots + 2));
    if (p.least > p.most) Fail(l, "the range " + EscapeControlsCp437(l.words[2]) + " runs from high to low");
  }
  r.patterns.push_back(std::move(p));
}

void SetEncoding(ImportRules& r, const RuleLine& l) {
  if (l.words.size() != 2 || !ParseTextEncoding(l.words[1], &r.encoding))
    Fail(l, "encoding takes utf-8, cp1252, latin1 or cp437");
}

void SetDefine(ImportRules& r, const RuleLine& l) {
  if (l.words.size() < 3) Fail(l, "define takes a code and a name");
  const std::string code = UpperAsciiText(l.words[1]);
  for (const ImportRules::Define& d : r.defines)
    if (d.code == code) Fail(l, code + " is defined on line " + std::to_string(d.line) + " already");
  std::vector<CategoryRecord> scratch;
  std::string why;
  const std::string name = TextAfterCode(l);
  if (!AddCategoryRecord(scratch, code, name, &why)) Fail(l, why);
  r.defines.push_back({code, name, static_cast<int>(l.number)});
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
    {"category", SetCategory},   {"default", SetDefault},   {"payee", SetPayee},
    {"balance", SetBalance},     {"encoding", SetEncoding}, {"define", SetDefine},
};

bool StartsWith(const std::string& s, size_t i, const char* token) {
  for (size_t k = 0; token[k] != 0; ++k)
    if (i + k >= s.size() || s[i + k] != token[k]) return false;
  return true;
}

std::string ColumnText(int column) { return "column " + std::to_string(column) + ": "; }

// A cell's bytes as UTF-8 text, by the statement's encoding: the bytes
// themselves when the statement is UTF-8, else converted into scratch; and
// as a message quotes them.
std::string_view CellText(const RowReading& how, std::string_view raw, std::string& scratch) {
  if (how.encoding == TextEncoding::kUtf8) return raw;
  scratch = ToUtf8(raw, how.encoding);
  return scratch;
}
std::string Shown(const RowReading& how, std::string_view raw) { return EscapeControls(ToUtf8(raw, how.encoding)); }

// The cell of a column, trimmed (a view into the row); false with problem
// set when it is too long.
[[gnu::cold, gnu::noinline]] bool CellTooLongProblem(int column, std::string* problem) {
  *problem = ColumnText(column) + "the cell holds more than " + std::to_string(kMaxCellBytes) + " bytes";
  return false;
}

inline bool CellOf(const CsvRow& row, int column, std::string_view* cell, std::string* problem) {
  const std::string_view field = row.fields[static_cast<size_t>(column - 1)];
  if (CellTooLong(field)) return CellTooLongProblem(column, problem);
  *cell = TrimmedView(field);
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
  std::string_view raw;
  if (!CellOf(row, rules.date_column, &raw, problem)) return false;
  std::string scratch;
  const std::string_view cell = CellText(how, raw, scratch);
  // Each number of the form by its field (a year not in the form stays -1).
  int values[5] = {0, -1, -1, 0, 0};
  static_assert(DateForm::kYear == 1 && DateForm::kShortYear == 2 && DateForm::kMonth == 3 && DateForm::kDay == 4);
  const char* p = cell.data();
  const char* const end = p + cell.size();
  bool ok = true;
  for (const DateForm::Part& part : rules.date_form.parts) {
    if (part.field == DateForm::kSeparator) {
      ok = p != end && *p == part.separator;
      if (ok) ++p;
    } else {
      // Digits: exactly `least` of them, or up to `most`.
      const unsigned most = part.most;
      unsigned n = 0;
      int v = 0;
      for (; n < most && p != end; ++n, ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        v = v * 10 + static_cast<int>(digit);
      }
      ok = n >= part.least;
      values[part.field] = v;
    }
    if (!ok) break;
  }
  const int y = values[DateForm::kYear], yy = values[DateForm::kShortYear];
  const int m = values[DateForm::kMonth], d = values[DateForm::kDay];
  // The cell as the messages quote it, made only for a bad one.
  const auto quoted = [&]() { return ColumnText(rules.date_column) + "date \"" + Shown(how, raw) + "\""; };
  const int year = how.year != 0 ? how.year : y;
  if (!ok || p != end || d < 1 || d > DaysInMonth(year, m)) {
    *problem = quoted() + " is not a date of the form " + EscapeControlsCp437(rules.date_form.text);
    return false;
  }
  if (how.year != 0 && ((y >= 0 && y != how.year) || (yy >= 0 && yy != how.year % 100))) {
    *problem = quoted() + " is not in " + std::to_string(how.year);
    return false;
  }
  if (year < 1000) {
    *problem = quoted() + " is not in a year from 1000 to 9999";
    return false;
  }
  *date = Date{year, m, d};
  return true;
}

// An amount cell by the decimal mark; an empty cell is `empty` (and not an
// error) when allowed.
bool ReadAmountCell(const CsvRow& row, int column, const ImportRules& rules, const RowReading& how,
                    bool allow_empty, bool* empty, Money* amount, std::string* problem,
                    const char* label = "amount") {
  std::string_view raw;
  if (!CellOf(row, column, &raw, problem)) return false;
  std::string scratch;
  const std::string_view cell = CellText(how, raw, scratch);
  *empty = cell.empty();
  if (cell.empty()) {
    if (!allow_empty) *problem = ColumnText(column) + "the " + label + " is empty";
    return allow_empty;
  }
  // The cell as the messages quote it, made only for a bad one.
  const auto quoted = [&]() { return ColumnText(column) + label + " \"" + Shown(how, raw) + "\""; };
  const char other = how.mark == '.' ? ',' : '.';
  Money ignored;
  switch (ReadAmountWith(cell, how.mark, amount)) {
    case AmountRead::kOk:
      if (*amount <= kMaxRowAmount && *amount >= -kMaxRowAmount) return true;
      *problem = quoted() + " is larger than the " + kMaxRowAmountText + " an entry's amount field holds";
      return false;
    case AmountRead::kOutOfRange:
      *problem = quoted() + " is out of range";
      return false;
    case AmountRead::kNoReading:
      break;
  }
  if (rules.decimal != 0 && ReadAmountWith(cell, other, &ignored) != AmountRead::kNoReading)
    *problem = quoted() + " reads only with the decimal mark \"" + other + "\", and the rules say \"" + how.mark +
               "\"";
  else
    *problem = quoted() + " is not a number";
  return false;
}

}  // namespace

ImportRules ParseRules(const std::vector<std::string>& lines, const std::string& name, RulesUse use) {
  ImportRules r;
  for (size_t n = 1; n <= lines.size(); ++n) {
    const std::string text = Trim(lines[n - 1]);
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> words = Words(text);
    if (words.empty()) continue;  // only tabs or other white space
    const RuleLine line{name, n, text, words, use};
    const std::string key = Lower(words[0]);
    const auto* setting = std::find_if(std::begin(kSettings), std::end(kSettings),
                                       [&](const Setting& s) { return key == s.keyword; });
    if (setting == std::end(kSettings)) Fail(line, "unknown setting \"" + EscapeControlsCp437(words[0]) + "\"");
    setting->read(r, line);
  }
  if (use == RulesUse::kStatement) return r;
  auto missing = [&](const std::string& why) { throw DataError(name + ": " + why); };
  if (r.date_column == 0) missing("no date line: say which column holds the date");
  if (r.amount_column == 0 && r.out_column == 0 && r.in_column == 0)
    missing("no amount line: say which column holds the amount (or out and in)");
  if (r.amount_column != 0 && (r.out_column != 0 || r.in_column != 0))
    missing("amount and out/in exclude each other: keep one of them");
  if (use == RulesUse::kCsv && r.code_column == 0 && r.patterns.empty() && r.default_code.empty())
    missing("no category rule: add category, code or default lines");
  return r;
}

bool DateFormHasYear(const ImportRules& rules) {
  const std::vector<DateForm::Part>& parts = rules.date_form.parts;
  return std::any_of(parts.begin(), parts.end(), [](const DateForm::Part& p) { return p.field == DateForm::kYear; });
}

DateForm MakeDateForm(const std::string& text) {
  DateForm form;
  form.text = text;
  for (size_t f = 0; f < text.size();) {
    // The tokens YYYY, YY, MM, M, DD and D, the longer one first; any
    // other character is a separator.
    const char c = text[f];
    const bool doubled = f + 1 < text.size() && text[f + 1] == c;
    DateForm::Part part;
    size_t width = 1;
    if (c == 'Y' && StartsWith(text, f, "YYYY")) {
      part = {DateForm::kYear, 4, 4, 0};
      width = 4;
    } else if (c == 'Y' && doubled) {
      part = {DateForm::kShortYear, 2, 2, 0};
      width = 2;
    } else if (c == 'M' || c == 'D') {
      width = doubled ? 2 : 1;
      part = {c == 'M' ? DateForm::kMonth : DateForm::kDay, static_cast<uint8_t>(width), 2, 0};
    } else {
      part = {DateForm::kSeparator, 0, 0, c};  // as it stands
    }
    form.parts.push_back(part);
    f += width;
  }
  return form;
}

int WidestColumn(const ImportRules& rules) {
  // Compared in turn: read for every row, and a list of the columns made
  // first costs more than the comparing.
  int widest = rules.date_column;
  for (int c : rules.note_columns) widest = std::max(widest, c);
  widest = std::max(widest, rules.amount_column);
  widest = std::max(widest, rules.out_column);
  widest = std::max(widest, rules.in_column);
  widest = std::max(widest, rules.code_column);
  return std::max(widest, rules.balance_column);
}

std::vector<int> AmountColumns(const ImportRules& rules) {
  std::vector<int> columns;
  for (int c : {rules.amount_column, rules.out_column, rules.in_column, rules.balance_column})
    if (c != 0) columns.push_back(c);
  return columns;
}

void CheckRuleCodes(const ImportRules& rules, const std::string& name, const RowCodes& codes,
                    const std::string& category_file) {
  auto defined = [&](const std::string& code) {
    return std::any_of(rules.defines.begin(), rules.defines.end(),
                       [&](const ImportRules::Define& d) { return d.code == UpperAsciiText(code); });
  };
  auto check = [&](const std::string& code, int line) {
    char found[2];
    if (!RowCode(codes, code, found) && !defined(code))
      throw DataError(name + " line " + std::to_string(line) + ": no category \"" + EscapeControlsCp437(code) +
                      "\" in " + category_file);
  };
  for (const ImportRules::Pattern& pattern : rules.patterns) check(pattern.code, pattern.line);
  if (!rules.default_code.empty()) check(rules.default_code, rules.default_line);
}

bool ApplyDefines(const ImportRules& rules, std::vector<CategoryRecord>& categories,
                  std::vector<std::string>* added, std::string* why) {
  for (const ImportRules::Define& d : rules.defines) {
    const bool there = std::any_of(categories.begin(), categories.end(), [&](const CategoryRecord& c) {
      return UpperAsciiText(FieldText(c.code)) == d.code;
    });
    if (there) continue;
    std::string reason;
    if (!AddCategoryRecord(categories, d.code, d.name, &reason)) {
      *why = "define line " + std::to_string(d.line) + ": " + reason;
      return false;
    }
    if (added) added->push_back(d.code);
  }
  return true;
}

bool CsvStatementRow(const CsvRow& row, const ImportRules& rules, const RowReading& how, StatementRow* out,
                     std::string* problem) {
  Date date;
  if (!HasColumns(row, rules, problem) || !ReadDate(row, rules, how, &date, problem)) return false;
  // Made in place, so that the strings of the row before are used again.
  StatementRow& s = *out;
  s.date = {date.year, date.month, date.day};
  s.amount = 0;
  s.payee.clear();
  s.memo.clear();
  s.category.clear();
  s.bank_id.clear();
  s.account.clear();
  s.line = row.line;
  s.balance.reset();

  bool empty = false;
  if (rules.amount_column != 0) {
    if (!ReadAmountCell(row, rules.amount_column, rules, how, false, &empty, &s.amount, problem)) return false;
  } else {
    bool any = false;
    for (int column : {rules.out_column, rules.in_column}) {
      if (column == 0) continue;
      Money part = 0;
      if (!ReadAmountCell(row, column, rules, how, true, &empty, &part, problem)) return false;
      if (empty) continue;
      // The most negative value is never read, so the sign can come off.
      if (part < 0) part = -part;
      const auto sum = AddMoney(s.amount, column == rules.out_column ? -part : part);
      if (!sum) {
        *problem = "the amount is out of range";
        return false;
      }
      s.amount = *sum;
      any = true;
    }
    if (!any) {
      *problem = "both amount columns are empty";
      return false;
    }
  }

  std::string scratch;
  for (int column : rules.note_columns) {
    std::string_view raw;
    if (!CellOf(row, column, &raw, problem)) return false;
    const std::string_view part = TrimmedView(CellText(how, raw, scratch));
    if (part.empty()) continue;
    if (!s.memo.empty()) s.memo += ' ';
    s.memo += part;
  }
  if (rules.code_column != 0) {
    std::string_view raw;
    if (!CellOf(row, rules.code_column, &raw, problem)) return false;
    s.category.append(CellText(how, raw, scratch));
  }
  if (rules.balance_column != 0) {
    Money balance = 0;
    if (!ReadAmountCell(row, rules.balance_column, rules, how, true, &empty, &balance, problem, "balance"))
      return false;
    if (!empty) s.balance = balance;
  }
  return true;
}

namespace {

// A quoted cell may hold line ends and tabs; in a note they are blanks.
// Eight bytes at a time while none is below a blank (the test flags a
// word that holds one; the bytes of such a word are looked at one by one).
void BlankControls(char* text, size_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, text + i, sizeof w);
    if (((w - kOnes * ' ') & ~w & kHighs) == 0) continue;
    for (size_t k = i; k < i + 8; ++k)
      if (static_cast<unsigned char>(text[k]) < ' ') text[k] = ' ';
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) < ' ') text[i] = ' ';
}

// A row's texts as the patterns see them: CP437, and folded for the
// patterns of plain text.
struct MatchTexts {
  std::string note, payee, folded_note, folded_payee;
};

bool Matches(const ImportRules::Pattern& p, const MatchTexts& t, Money amount) {
  if (p.on == ImportRules::Pattern::On::kAmount) return amount >= p.least && amount <= p.most;
  const bool payee = p.on == ImportRules::Pattern::On::kPayee;
  if (!p.regex) return (payee ? t.folded_payee : t.folded_note).find(p.folded) != std::string::npos;
  const std::string cut = FoldBeyondAscii((payee ? t.payee : t.note).substr(0, kMaxMatchedBytes));
  return std::regex_search(cut, p.regex->expression);
}

}  // namespace

RowCodes::RowCodes(const std::vector<CategoryRecord>& categories) : named(MakeCodeTable<uint32_t>()) {
  // Every exact code first, each to its first category; then every text
  // that folds as a category's code does, to the first such category.
  for (const CategoryRecord& c : categories) {
    uint32_t& slot = named[static_cast<size_t>(CodeKey(c.code))];
    if (slot == 0) slot = kNamed + static_cast<uint32_t>(CodeKey(c.code));
  }
  std::vector<std::vector<unsigned char>> folding_to(256);  // the bytes that fold to each byte
  for (int b = 0; b < 256; ++b)
    folding_to[static_cast<unsigned char>(FoldCaseByte(static_cast<char>(b)))].push_back(static_cast<unsigned char>(b));
  for (const CategoryRecord& c : categories)
    for (unsigned char first : folding_to[static_cast<unsigned char>(FoldCaseByte(c.code[0]))])
      for (unsigned char second : folding_to[static_cast<unsigned char>(FoldCaseByte(c.code[1]))]) {
        uint32_t& slot = named[size_t{first} << 8 | second];
        if (slot == 0) slot = kNamed + static_cast<uint32_t>(CodeKey(c.code));
      }
}

bool RowCode(const RowCodes& codes, std::string_view text, char (&code)[2]) {
  if (text.empty() || text.size() > 2) return false;
  const auto second = static_cast<unsigned char>(text.size() == 2 ? text[1] : ' ');
  const uint32_t found = codes.named[size_t{static_cast<unsigned char>(text[0])} << 8 | second];
  if (found == 0) return false;
  code[0] = static_cast<char>((found >> 8) & 0xFF);
  code[1] = static_cast<char>(found & 0xFF);
  return true;
}

bool StatementRowToEntry(const StatementRow& row, const ImportRules& rules, const RowCodes& codes,
                         EntryRecord* entry, long* unmappable, std::string* problem) {
  const int year = row.date.year;
  if (!IsStatementDate(row.date) || year < 1000) {
    *problem = "the date " + IsoText(row.date) + " is not a day of a year from 1000 to 9999";
    return false;
  }
  if (row.amount > kMaxRowAmount || row.amount < -kMaxRowAmount) {
    *problem = std::string("the amount is larger than the ") + kMaxRowAmountText + " an entry's amount field holds";
    return false;
  }
  const std::string_view payee = TrimmedView(row.payee), memo = TrimmedView(row.memo);
  std::string both;  // the payee and the memo, when the note needs both
  std::string_view joined = payee;
  if (!memo.empty() && memo != payee) {
    if (payee.empty()) {
      joined = memo;
    } else {
      both.reserve(payee.size() + 1 + memo.size());
      both.append(payee).append(1, ' ').append(memo);
      joined = both;
    }
  }
  long ignored = 0;
  // What the entry keeps of the note (its characters CP437 lacks counted),
  // and the whole note, which only the patterns and the messages read.
  char kept[sizeof(EntryRecord{}.note)];
  const size_t kept_size = Utf8ToCp437Into(joined, kept, sizeof kept, unmappable ? unmappable : &ignored);
  BlankControls(kept, kept_size);
  std::memset(kept + kept_size, ' ', sizeof kept - kept_size);  // the field's padding
  const auto whole_note = [&]() {
    std::string note = Utf8ToCp437Counting(joined, 0, &ignored);
    BlankControls(note.data(), note.size());
    return note;
  };
  char code[2];
  bool placed = false;
  if (!row.category.empty()) {
    // ASCII is the same in CP437: most codes need no conversion.
    const bool ascii = std::all_of(row.category.begin(), row.category.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    placed = ascii ? RowCode(codes, row.category, code)
                   : RowCode(codes, Utf8ToCp437Counting(row.category, 0, &ignored), code);
    if (!placed && rules.code_column != 0) {
      *problem = ColumnText(rules.code_column) + "code \"" + EscapeControls(row.category) +
                 "\" is no category of " + std::to_string(year);
      return false;
    }
  }
  if (!placed && !rules.patterns.empty()) {
    MatchTexts texts;
    texts.payee = Utf8ToCp437Counting(payee, 0, &ignored);
    texts.note = whole_note();
    texts.folded_note = FoldCase(texts.note);
    texts.folded_payee = FoldCase(texts.payee);
    for (size_t k = 0; !placed && k < rules.patterns.size(); ++k)
      if (Matches(rules.patterns[k], texts, row.amount)) placed = RowCode(codes, rules.patterns[k].code, code);
  }
  if (!placed && !rules.default_code.empty()) placed = RowCode(codes, rules.default_code, code);
  if (!placed) {
    *problem = "no category line matches the note \"" + EscapeControlsCp437(whole_note()) + "\"";
    return false;
  }
  // MM-DD-YY; the day is a real one, so every part has two digits.
  static constexpr char kTwoDigits[] =
      "00010203040506070809101112131415161718192021222324"
      "25262728293031323334353637383940414243444546474849"
      "50515253545556575859606162636465666768697071727374"
      "75767778798081828384858687888990919293949596979899";
  const auto two = [](int n) { return kTwoDigits + 2 * n; };
  const char text[8] = {two(row.date.month)[0], two(row.date.month)[1], '-', two(row.date.day)[0],
                        two(row.date.day)[1],   '-', two(year % 100)[0], two(year % 100)[1]};
  *entry = MakeEntry(std::string_view(text, sizeof text), std::string_view(code, sizeof code), row.amount,
                     std::string_view(kept, sizeof kept));
  return true;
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
  StatementRow s;
  long unmappable = 0;
  return CsvStatementRow(row, rules, in_year, &s, problem) &&
         StatementRowToEntry(s, rules, RowCodes(categories), entry, &unmappable, problem);
}
