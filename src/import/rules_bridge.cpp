// The rules of the statement import on top of the CSV rules.
#include "import/rules_bridge.h"

#include <algorithm>
#include <sstream>

#include "data/category_edit.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

// Runs of blanks count as one separator, so a blank line gives an empty list; ParseBridgeRules
// relies on that to pass it.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first n words of a line.
std::string RestAfter(const std::string& text, size_t n) {
  // Each turn skips the blanks before a word and then the word itself, so "define FD Food and
  // drink" with n = 2 leaves "Food and drink". A line that ends with its nth word gives the empty
  // text.
  size_t at = 0;
  for (size_t k = 0; k < n; ++k) {
    at = text.find_first_not_of(" \t", at);
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  return Trim(text.substr(at));
}

// Gives the code as the category list writes it, or the empty text when nothing matches. Codes are
// tried before names over the whole list, so a text that is one category's code and another's name
// is taken as the code.
std::string KnownCodeOf(const std::vector<CategoryRecord>& categories, const std::string& text) {
  if (text.empty()) return "";
  // A one-letter text is padded to two characters before the comparison ("A" becomes "A "), and
  // the size test keeps "ABC" from matching the code "AB".
  for (const CategoryRecord& c : categories)
    if (FoldCase(FieldText(c.code)) == FoldCase((text + " ").substr(0, 2)) && text.size() <= 2)
      return FieldText(c.code);
  for (const CategoryRecord& c : categories)
    if (FoldCase(Trim(FieldText(c.name))) == FoldCase(text)) return FieldText(c.code);
  return "";
}

}  // namespace

BridgeRules ParseBridgeRules(const std::vector<std::string>& lines, const std::string& name, RulesUse use) {
  BridgeRules out;
  // Lines handled here are blanked in this copy, not removed, so each line left for ParseRules
  // keeps its place and its number in the file.
  std::vector<std::string> rest = lines;
  for (size_t n = 0; n < rest.size(); ++n) {
    const std::string text = Trim(rest[n]);
    const std::vector<std::string> words = Words(text);
    // The test for no words comes first, since text[0] needs a text that is not empty.
    if (words.empty() || text[0] == '#') continue;
    const std::string key = LowerAsciiText(words[0]);
    if (key == "define") {
      if (words.size() < 3)
        throw DataError(name + " line " + std::to_string(n + 1) + ": define takes a code and a name");
      out.defines.push_back({words[1], RestAfter(text, 2), static_cast<int>(n + 1)});
      rest[n].clear();
    } else if (use == RulesUse::kStatement && key == "category" && words.size() >= 3) {
      // The pattern is folded here because BridgeStatementRowToEntry searches for it in a folded
      // note.
      out.rules.patterns.push_back({words[1], FoldCase(RestAfter(text, 2)), static_cast<int>(n + 1)});
      rest[n].clear();
    } else if (use == RulesUse::kStatement && key == "default" && words.size() == 2) {
      out.rules.default_code = words[1];
      out.rules.default_line = static_cast<int>(n + 1);
      rest[n].clear();
    } else if (use == RulesUse::kStatement && key == "decimal" && words.size() == 2) {
      out.rules.decimal = words[1][0];
      rest[n].clear();
    } else if (use == RulesUse::kStatement) {
      throw DataError(name + " line " + std::to_string(n + 1) + ": unknown setting \"" +
                      EscapeControlsCp437(words[0]) + "\"");
    }
  }
  // A CSV's settings are still in rest at this point and ParseRules reads them all; the defines
  // collected above stay in out.
  if (use == RulesUse::kCsv) out.rules = ParseRules(rest, name);
  return out;
}

bool BridgeApplyDefines(const BridgeRules& rules, std::vector<CategoryRecord>& categories,
                        std::vector<std::string>* added, std::string* why) {
  // Defines are applied in file order to the same list, so a code defined twice is added once.
  // When one fails, those before it stay in categories and in added.
  for (const DefineRule& d : rules.defines) {
    if (!KnownCodeOf(categories, d.code).empty() && d.code.size() <= 2) continue;
    std::string reason;
    if (!AddCategoryRecord(categories, d.code, d.name, &reason)) {
      *why = "line " + std::to_string(d.line) + ": " + reason;
      return false;
    }
    added->push_back(d.code);
  }
  return true;
}

bool BridgeCsvStatementRow(const CsvRow& row, const BridgeRules& rules, const RowReading& how,
                           StatementRow* out, std::string* problem) {
  // The entry's date text holds a two-digit year, so the full year is settled first and kept for
  // the statement row.
  int year = 0;
  if (!RowYear(row, rules.rules, how, &year, problem)) return false;
  // This list is made of the codes the rules and the row itself name, because the ledger's
  // categories are not at hand here. Whether such a code exists there is settled later, in
  // BridgeStatementRowToEntry.
  std::vector<CategoryRecord> codes;
  for (const auto& p : rules.rules.patterns) codes.push_back(MakeCategory(p.code, ""));
  if (!rules.rules.default_code.empty()) codes.push_back(MakeCategory(rules.rules.default_code, ""));
  // Columns count from 1 and 0 means there is none; the size test keeps a short row from being
  // read past its end.
  if (rules.rules.code_column != 0 && static_cast<size_t>(rules.rules.code_column) <= row.fields.size())
    codes.push_back(MakeCategory(CellCp437(how.utf8, Trim(row.fields[rules.rules.code_column - 1])), ""));
  EntryRecord e;
  if (!RowToEntry(row, rules.rules, how, year, codes, &e, problem)) return false;
  const std::string date = FieldText(e.date);
  *out = {};
  // The month stands at 0 and the day at 3 in the entry's date: "03-15-26" with the year 2026
  // gives 2026, 3, 15.
  out->date = {year, std::stoi(date.substr(0, 2)), std::stoi(date.substr(3, 2))};
  out->amount = GetAmount(e);
  out->memo = Cp437ToUtf8(TrimRight(FieldText(e.note)));
  out->category = FieldText(e.category);
  out->line = row.line;
  return true;
}

bool BridgeStatementRowToEntry(const StatementRow& row, const BridgeRules& rules,
                               const std::vector<CategoryRecord>& categories, EntryRecord* entry,
                               long* unmappable, std::string* problem) {
  std::string text = row.payee;
  if (!row.memo.empty()) text += (text.empty() ? "" : " ") + row.memo;
  // Only bytes below 32 change, so the bytes of multi-byte UTF-8 characters, all 128 or more, stay
  // whole.
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  std::string note;
  if (!Utf8ToCp437(text, &note)) note = text;
  // Question marks already in the text are taken off: one before the conversion and three after it
  // count as two. A note kept unconverted counts none.
  const long marks = static_cast<long>(std::count(note.begin(), note.end(), '?') -
                                       std::count(text.begin(), text.end(), '?'));
  std::string code = KnownCodeOf(categories, Trim(ToCp437Text(row.category)));
  const std::string folded = FoldCase(note);
  // The first pattern in file order whose code is known wins; a match with an unknown code leaves
  // code empty and the search goes on.
  for (size_t k = 0; code.empty() && k < rules.rules.patterns.size(); ++k)
    if (folded.find(rules.rules.patterns[k].folded) != std::string::npos)
      code = KnownCodeOf(categories, rules.rules.patterns[k].code);
  if (code.empty() && !rules.rules.default_code.empty()) code = KnownCodeOf(categories, rules.rules.default_code);
  // Leaving here keeps entry and unmappable as they were, so a refused row adds nothing to the
  // count.
  if (code.empty()) {
    *problem = "no category places the row \"" + EscapeControlsCp437(note) + "\"";
    return false;
  }
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", row.date.month, row.date.day, row.date.year % 100);
  *entry = MakeEntry(date, code, row.amount, note);
  *unmappable += marks;
  return true;
}
