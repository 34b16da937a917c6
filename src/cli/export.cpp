// The report on standard output and the export of a year as CSV or as an
// accounting journal. Each text is built whole before anything is written,
// so that a bad record writes nothing.
#include "cli/export.h"

#include <map>

#include "data/money.h"
#include "platform/cp437.h"
#include "reports/report_builder.h"

namespace {

constexpr size_t kNoteWidth = 76;  // the report screen's note field

// One month text of --months: one or two digits, 1 to 12.
int MonthValue(const std::string& text) {
  if (text.empty() || text.size() > 2 || !IsDigit(text[0]) || (text.size() == 2 && !IsDigit(text[1])))
    return 0;
  const int value = std::stoi(text);
  return value >= 1 && value <= 12 ? value : 0;
}

// "3" becomes "03"; a text that already starts with "0" stays as it is.
std::string PaddedMonth(const std::string& text, int value) {
  return value < 10 && text[0] != '0' ? "0" + text : text;
}

// The entry's date, or a CliError naming the record.
Date DateOrThrow(const YearData& y, size_t index) {
  const EntryRecord& e = y.entries[index];
  const auto date = EntryDate(e, std::stoi(y.year));
  if (!date)
    throw CliError(y.year + "BKL.DAT record " + std::to_string(index + 1) + ": \"" +
                   ToUtf8(FieldText(e.date)) + "\" is not a date of " + y.year +
                   " (ledgerwise check lists every problem)");
  return *date;
}

// RFC 4180: a field with a comma, a quote or a line end is quoted, its
// quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

bool KeepInAccount(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
         b == '_' || b == '.' || b == '&' || b == '\'' || b == '/' ||
         (b >= 128 && b <= 165) ||  // accented letters
         (b >= 224 && b <= 235);    // Greek letters
}

// A piece of an account name both tools accept: letters, digits and a few
// marks, single blanks; ":" (the level separator), ";" (a comment), two
// blanks (the end of the account), brackets and the like become one blank.
std::string SafeAccountPart(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    const char kept = KeepInAccount(static_cast<unsigned char>(ch)) ? ch : ' ';
    if (kept == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += kept;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return ToUtf8(out);
}

std::string CodeKey(const char (&code)[2]) { return std::string(code, 2); }

// A code as an account name piece; a code of no safe characters is given
// by its character numbers.
std::string CodeLabel(const std::string& code) {
  const std::string safe = SafeAccountPart(code);
  if (!safe.empty()) return safe;
  return std::to_string(static_cast<unsigned char>(code[0])) + "-" +
         std::to_string(static_cast<unsigned char>(code[1]));
}

// The account name (below expenses: and income:) of every code: its
// category's name made safe; a code without a category, or whose name has
// nothing left, is "code XX". Two codes that would share a name get their
// codes added, so that every category keeps its own balance.
std::map<std::string, std::string> AccountNames(const YearData& y) {
  std::map<std::string, std::string> names;
  std::vector<std::string> order;
  auto add = [&](const char(&code)[2], std::string_view name) {
    const std::string key = CodeKey(code);
    if (names.count(key)) return;
    const std::string safe = SafeAccountPart(name);
    names[key] = safe.empty() ? "code " + CodeLabel(key) : safe;
    order.push_back(key);
  };
  for (const CategoryRecord& c : y.categories) add(c.code, Trim(FieldText(c.name)));
  for (const EntryRecord& e : y.entries) add(e.category, "");
  std::map<std::string, int> uses;
  for (const auto& key : order) ++uses[names[key]];
  for (const auto& key : order)
    if (uses[names[key]] > 1) names[key] += " " + CodeLabel(key);
  return names;
}

// The commodity of the amounts: the currency character when both tools take
// it as one, else none.
std::string Commodity(char currency) {
  const auto b = static_cast<unsigned char>(currency);
  if (b == '$' || (b >= 155 && b <= 159)) return ToUtf8(std::string(1, currency));  // $ ¢ £ ¥ ₧ ƒ
  return "";
}

std::string Negated(const std::string& text) {
  if (text[0] == '-') return text.substr(1);
  return text.find_first_not_of("0.") == std::string::npos ? text : "-" + text;
}

// A description that neither tool reads as more than a description: a ";"
// would start a comment in hledger.
std::string Description(std::string_view note) {
  std::string text = Trim(note);
  for (char& ch : text)
    if (ch == ';') ch = ',';
  return ToUtf8(text);
}

}  // namespace

void ParseMonths(const std::string& option, std::string* first, std::string* last) {
  const size_t dash = option.find('-');
  std::string a = option.substr(0, dash);
  std::string b = dash == std::string::npos ? a : option.substr(dash + 1);
  const int from = MonthValue(a), to = MonthValue(b);
  if (from == 0 || to == 0 || to < from)
    throw CliError("--months: \"" + option + "\" is not a range of months such as 1-12 or 3-5");
  *first = PaddedMonth(a, from);
  *last = PaddedMonth(b, to);
}

std::vector<CategoryRecord> ReportCategories(const std::vector<CategoryRecord>& categories,
                                             const std::string& codes, const std::string& file) {
  if (codes.empty()) return categories;
  std::vector<CategoryRecord> list;
  size_t start = 0;
  for (;;) {
    const size_t comma = codes.find(',', start);
    const std::string item =
        Trim(codes.substr(start, comma == std::string::npos ? comma : comma - start));
    const std::string code = ToCp437Text(item);
    if (code.empty() || code.size() > 2)
      throw CliError("--categories: \"" + item + "\" is not a category code (two characters)");
    const std::string wanted = (code + " ").substr(0, 2);
    const CategoryRecord* found = nullptr;
    for (const CategoryRecord& c : categories)
      if (!found && CodeKey(c.code) == wanted) found = &c;
    for (const CategoryRecord& c : categories)
      if (!found && FoldCase(CodeKey(c.code)) == FoldCase(wanted)) found = &c;
    if (!found) throw CliError("--categories: no category \"" + item + "\" in " + file);
    list.push_back(*found);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

int RunReport(CliContext& c, const std::string& dir, const ReportArgs& a) {
  RequireDirectory(dir);
  const std::string year = YearOrToday(a.year, c.clock);
  std::string first, last;
  ParseMonths(a.months, &first, &last);
  CliProgram cp(c.clock, dir);
  ReadSettingsIfAny(cp.p);
  const YearData y = ReadYear(cp.p, year);
  const std::vector<CategoryRecord> categories =
      ReportCategories(y.categories, a.categories, cp.p.YearCategoryFile);
  const std::string note = ToCp437Text(a.note).substr(0, kNoteWidth);
  const ReportOptions options = MakeReportOptions(cp.p, first, last, a.full ? "F" : "S", false, note);
  c.out << OutputText(ReportLines(y.entries, categories, options), kReportFormFeed);
  return kExitOk;
}

std::string CsvExport(const YearData& y) {
  std::string text = "date,code,category,amount,note\r\n";
  for (size_t i = y.entries.size(); i-- > 0;) {
    const EntryRecord& e = y.entries[i];
    const CategoryRecord* cat = FindCategory(y.categories, e.category);
    text += IsoDate(DateOrThrow(y, i)) + "," + CsvField(ToUtf8(FieldText(e.category))) + "," +
            CsvField(cat ? ToUtf8(TrimRight(FieldText(cat->name))) : "") + "," +
            MoneyText(GetAmount(e)) + "," + CsvField(ToUtf8(TrimRight(FieldText(e.note)))) + "\r\n";
  }
  return text;
}

std::string JournalExport(const YearData& y, char currency) {
  const std::map<std::string, std::string> names = AccountNames(y);
  const std::string commodity = Commodity(currency);
  std::string text = "; Ledgerwise: the entries of " + y.year +
                     "BKL.DAT, oldest first; the number in brackets is the record number.\n";
  for (size_t i = y.entries.size(); i-- > 0;) {
    const EntryRecord& e = y.entries[i];
    const Money amount = GetAmount(e);
    const std::string& name = names.at(CodeKey(e.category));
    std::string description = Description(FieldText(e.note));
    if (description.empty()) description = name;
    const std::string cash = MoneyText(amount);
    const std::string account = (amount < 0 ? "expenses:" : "income:") + name;
    text += "\n" + IsoDate(DateOrThrow(y, i)) + " (" + std::to_string(i + 1) + ") " + description +
            "\n    " + account + "  " + commodity + Negated(cash) + "\n    assets:cash  " + commodity +
            cash + "\n";
  }
  return text;
}

int RunExport(CliContext& c, const std::string& dir, const std::string& year,
              const std::string& format) {
  RequireDirectory(dir);
  const std::string y = YearOrToday(year, c.clock);
  CliProgram cp(c.clock, dir);
  ReadSettingsIfAny(cp.p);
  const YearData data = ReadYear(cp.p, y);
  // The whole text is built first, so that a bad record writes nothing.
  const char currency = cp.p.CurrencyChar.empty() ? ' ' : cp.p.CurrencyChar[0];
  const std::string text = format == "csv" ? CsvExport(data) : JournalExport(data, currency);
  c.out << text;
  return kExitOk;
}
