// find: the entries whose note or category name holds a text or match a
// query, with their count and total. It only reads.
#include "cli/find_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "data/settings.h"
#include "cli/entry_line.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "reports/query.h"
#include "reports/report_rules.h"
#include "data/money.h"
#include "data/year_read.h"
#include "platform/cp437.h"

namespace {

struct FindArgs {
  std::string text;  // UTF-8, compared without regard to case
  std::vector<std::string> more;  // further words of the query (cli/query.h)
  std::string year;  // empty: today's year
  bool all_years = false;
};

// Lists the entries found with their count and total; 0 when there is at
// least one, 1 (as grep) when there is none.
int RunFind(CliContext& c, const FindArgs& a) {
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  if (a.text.empty()) throw CliError("find: the text to look for is empty");
  if (a.all_years && !a.year.empty()) throw CliError("find: --year and --all-years exclude each other");
  std::vector<std::string> words{a.text};
  words.insert(words.end(), a.more.begin(), a.more.end());
  // A malformed query word is a bad argument (2), not "nothing found" (1).
  const FindQuery query = [&] {
    try {
      return ParseFindQuery(words);
    } catch (const DataError& e) {
      throw CliError(e.what(), CliErrorKind::kBadArguments);
    }
  }();
  std::vector<std::string> years;
  if (a.all_years) {
    years = YearsInDirectory(dir);
    if (years.empty()) throw CliError("no year files in " + dir);
  } else if (a.year.empty()) {
    years = QueryYears(query, YearsInDirectory(dir));  // the years of a date: term
  }
  if (years.empty()) years.push_back(YearOrToday(a.year, c.clock));
  CliProgram cp(c.clock, dir);
  ReadSettingsUnchanged(cp.p);
  long count = 0;
  Money total = 0;
  std::string lines;
  // Each year's entries a chunk at a time, through one buffer for every
  // year; the category of a code is looked up by its number, the first of
  // the year's list that has it (as FindCategory finds it).
  std::vector<EntryRecord> buffer;
  std::vector<const CategoryRecord*> category_of(1 << 16);
  for (const std::string& year : years) {
    const YearData y = ReadYearCategories(cp.p, year);
    const int number = std::stoi(year);
    std::fill(category_of.begin(), category_of.end(), nullptr);
    for (auto c = y.categories.rbegin(); c != y.categories.rend(); ++c)
      category_of[static_cast<size_t>(CodeKey(c->code))] = &*c;
    ReadEntryChunks(cp.p.data_dir, cp.p.YearDataFile, &buffer, [&](EntryChunk chunk) {
      for (const EntryRecord& e : chunk) {
        const CategoryRecord* cat = category_of[static_cast<size_t>(CodeKey(e.category))];
        if (!QueryMatches(query, e, cat, number)) continue;
        const auto sum = AddMoney(total, GetAmount(e));
        if (!sum) throw CliError("the total of the entries found is out of range");
        total = *sum;
        ++count;
        if (a.all_years) lines += year + "  ";
        lines += EntryLine(e, y.categories, cp.p.CurrencyChar) + "\n";
      }
    });
  }
  c.out << lines << count << (count == 1 ? " entry" : " entries") << ", total "
        << Cp437ToUtf8(cp.p.CurrencyChar) << Trim(FormatPicture(total, 14, true)) << "\n";
  return count > 0 ? kExitOk : kExitFailed;  // as grep: 1 when nothing matched
}

CommandRun AddFind(CLI::App& find) {
  auto a = std::make_shared<FindArgs>();
  find.add_option("TEXT", a->text, "The text to look for, or a query word (see below)")->required();
  find.add_option("QUERY", a->more, "More query words: every one must match");
  find.footer(
      "\nQuery words: code:FD (the category code), amount:>100 (also <, >=, <= and =;\n"
      "money out is below zero, as export csv signs it), date:2026-03 (a month; also a\n"
      "year, a day, or days such as date:2026-03-01..2026-03-31), and plain words (in\n"
      "the note or the category name, any case). Every word must match.\n"
      "\nExit status: 0 when an entry matched, 1 when none did (as grep), 2 for bad arguments.");
  CLI::Option* year = AddYearOption(find, a->year, "The year (default: this year)");
  find.add_flag("--all-years", a->all_years, "Every year of the directory")->excludes(year);
  return [a](CliContext& c) { return RunFind(c, *a); };
}

}  // namespace

const Command kFindCommand = {
    "find", "Entries whose note or category name holds TEXT (any case), with count and total", AddFind};
