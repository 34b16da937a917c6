// find: the entries whose note or category name holds a text or match a
// query, with their count and total, as text or JSON. It only reads.
#include "cli/find_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/entry_line.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "reports/query.h"
#include "reports/report_rules.h"
#include "cli/suggestion.h"
#include "data/money.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "data/year_read.h"
#include "export/entry_json.h"
#include "export/export_output.h"
#include "platform/cp437.h"

namespace {

struct FindArgs {
  std::string text;               // UTF-8, compared without regard to case
  std::vector<std::string> more;  // further words of the query (reports/query.h)
  std::string year;               // empty: today's year
  bool all_years = false;
  std::string format = "text";  // text or json
};

// The keys other ledgers' queries use for what ours call otherwise, so that
// a "did you mean" can name ours.
constexpr std::pair<const char*, const char*> kForeignKeys[] = {
    {"amt", "amount:"},   {"cat", "code:"},         {"category", "code:"}, {"acct", "code:"},
    {"account", "code:"}, {"description", "desc:"}, {"payee", "note:"},    {"memo", "note:"},
};

FindQuery ParseQuery(const std::vector<std::string>& words) {
  // A malformed query word is a bad argument (2), not "nothing found" (1).
  try {
    return ParseFindQuery(words);
  } catch (const UnknownQueryKey& e) {
    std::string hint;
    for (const auto& [foreign, ours] : kForeignKeys)
      if (e.key == foreign) hint = std::string("; did you mean \"") + ours + "\"?";
    if (hint.empty()) hint = DidYouMean(e.key + ":", QueryKeys());
    throw CliError(e.what() + hint, CliErrorKind::kBadArguments);
  } catch (const DataError& e) {
    throw CliError(e.what(), CliErrorKind::kBadArguments);
  }
}

// Lists the entries found with their count and total; 0 when there is at
// least one, 1 (as grep) when there is none.
int RunFind(CliContext& c, const FindArgs& a) {
  const std::string& dir = c.dir;
  if (a.text.empty()) throw CliError("find: the text to look for is empty", CliErrorKind::kBadArguments);
  if (a.all_years && !a.year.empty())
    throw CliError("find: --year and --all-years exclude each other", CliErrorKind::kBadArguments);
  std::vector<std::string> words{a.text};
  words.insert(words.end(), a.more.begin(), a.more.end());
  const FindQuery query = ParseQuery(words);
  RequireDirectory(dir);
  std::vector<std::string> years;
  if (a.all_years) {
    years = YearsInDirectory(dir);
    if (years.empty()) throw CliError("no year files in " + dir);
  } else if (a.year.empty()) {
    years = QueryYears(query, YearsInDirectory(dir));  // the years of a date: word
  }
  if (years.empty()) years.push_back(YearOrToday(a.year, c.clock));
  CliProgram cp(c.clock, dir);
  ReadSettingsUnchanged(cp.p);
  // The categories of every year first, so that a year that cannot be read
  // stops the command before anything is written.
  std::vector<YearData> categories;
  for (const std::string& year : years) categories.push_back(ReadYearCategories(cp.p, year));
  const bool json = a.format == "json";
  // Each entry is written as it is found, the text going out a chunk at a
  // time, so that a find of any size holds little of it.
  ExportOutput text;
  text.stream = &c.out;
  JsonWriter w;
  if (json) {
    w.BeginObject().String("document", "find").BeginArray("query");
    for (const std::string& word : words) w.String("", word);
    w.End().BeginArray("entries");
  }
  Money total = 0;
  long count = 0;
  // Each year's entries a chunk at a time, through one buffer for every
  // year, matched by the query made ready for the year's categories.
  std::vector<EntryRecord> buffer;
  QueryYear ready;
  for (const YearData& y : categories) {
    const int number = std::stoi(y.year);
    PrepareQueryYear(query, number, y.categories, &ready);
    ReadEntryChunks(cp.p.data_dir, YearDataName(y.year), &buffer, [&](EntryChunk chunk) {
      for (const EntryRecord& e : chunk) {
        if (!QueryMatches(query, ready, e)) continue;
        const auto sum = AddMoney(total, GetAmount(e));
        if (!sum) throw CliError("the total of the entries found is out of range");
        total = *sum;
        ++count;
        if (json) {
          w.BeginObject().Number("year", number);
          EntryMembers(w, e, number, QueryCategory(ready, e));
          w.End();
          if (w.Size() >= kExportChunk) w.WriteSoFar(c.out);
          continue;
        }
        if (a.all_years) text.text += y.year + "  ";
        AppendEntryLine(&text.text, e, y.categories, cp.p.CurrencyChar);
        text.text += '\n';
        WriteIfFull(&text);
      }
    });
  }
  if (json) {
    w.End().Number("count", static_cast<WideMoney>(count)).Amount("total", total).End();
    c.out << w.Text();
  } else {
    WriteRest(&text);
    c.out << count << (count == 1 ? " entry" : " entries") << ", total " << Cp437ToUtf8(cp.p.CurrencyChar)
          << Trim(FormatPicture(total, 14, true)) << "\n";
  }
  return count == 0 ? kExitFailed : kExitOk;  // as grep: 1 when nothing matched
}

CommandRun AddFind(CLI::App& find) {
  auto a = std::make_shared<FindArgs>();
  find.add_option("TEXT", a->text, "A text to look for, or a query word (see below)")->required();
  find.add_option("QUERY", a->more, "More query words");
  find.footer(
      "\nQuery words (keys in any case; quote a word with <, > or |, as the shell\n"
      "takes those for itself):\n"
      "  groceries          the note or the category name holds it, in any case\n"
      "  note:rent          the note holds it (desc: too)\n"
      "  'note:/rent|lease/'\n"
      "                     the note matches the regular expression, in any case\n"
      "  code:FD            the category code\n"
      "  'amount:>100'      the amount (also <, >=, <= and =); money out is below\n"
      "                     zero, as export csv signs it\n"
      "  date:2026-03       a month; also a year, a day, or days such as\n"
      "                     date:2026-03-01..2026-03-31 (an end may be left out)\n"
      "  not:code:FD        not: before any word: the entries it does not match\n"
      "Words of note: or of code: match when one of them does; all others must\n"
      "match. Without any key, all words are one text, blanks included.\n"
      "\nExamples:\n"
      "  ledgerwise find code:FD 'amount:<-100' date:1996-03\n"
      "  ledgerwise find code:FD code:RE not:note:/deposit/ --all-years\n"
      "\nExit status: 0 when an entry matched, 1 when none did (as grep), 2 for bad\n"
      "arguments.");
  CLI::Option* year = AddYearOption(find, a->year, "The year (default: this year)");
  find.add_flag("--all-years", a->all_years, "Every year of the directory (not with --year)")->excludes(year);
  find.add_option("--format", a->format, "text (default) or json")
      ->check(OneOf({"text", "json"}))
      ->type_name("FORMAT");
  return [a](CliContext& c) { return RunFind(c, *a); };
}

}  // namespace

const Command kFindCommand = {
    "find", "Entries that match a text or a query (see find --help), with count and total", AddFind};
