// category list|add|rename: the year's category file read, or changed with
// the code rule, order and refusals of the category screens
// (data/category_edit) and replaced in one step under the data directory's
// lock. A year without files starts with the categories of the nearest
// earlier year, as the year selection starts it.
#include "cli/category_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/argument_text.h"
#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/history_warning.h"
#include "cli/period_options.h"
#include "data/category_edit.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "platform/lock.h"

namespace {

enum class Change { kList, kAdd, kRename };

struct CategoryArgs {
  std::string year;  // empty: this year
  std::string code, name;  // UTF-8, as given
};

std::string CategoryText(const CategoryRecord& c) {
  return EscapeControlsCp437(FieldText(c.code)) + "  " + EscapeControlsCp437(TrimRight(FieldText(c.name)));
}

int ListCategories(CliContext& c, int year, const YearCategories& y) {
  if (y.categories.empty()) {
    c.err << "ledgerwise: " << year << " has no categories; ledgerwise category add CODE NAME --year " << year
          << " makes the first\n";
    return kExitFailed;
  }
  if (y.from_year != 0)
    c.err << "ledgerwise: " << year << " has no files yet; it starts with these categories of " << y.from_year
          << "\n";
  std::string lines;
  for (const CategoryRecord& category : y.categories) lines += CategoryText(category) + "\n";
  c.out << lines;
  return kExitOk;
}

int RunCategory(CliContext& c, Change change, const CategoryArgs& a) {
  RequireDirectory(c.dir);
  const int year = std::stoi(YearOrToday(a.year, c.clock));
  if (change == Change::kList) return ListCategories(c, year, CategoriesOfYear(c.dir, year));

  const char* const command = change == Change::kAdd ? "category add" : "category rename";
  const std::string code = Cp437Argument(a.code, std::string(command) + ": the code");
  const std::string name = Cp437Argument(a.name, std::string(command) + ": the name");
  std::string why;
  if (change == Change::kAdd && !CheckCategoryForm(code, name, &why))
    throw CliError(std::string(command) + ": " + why, CliErrorKind::kBadArguments);

  // Taken before the file is read, so that no running program changes it
  // between the reading and the replacing.
  DataLock lock;
  std::string lock_error;
  if (!LockDataDirectory(c.dir, &lock, &lock_error)) throw CliError(lock_error);
  YearCategories y = CategoriesOfYear(c.dir, year);
  const bool done = change == Change::kAdd ? AddCategoryRecord(y.categories, code, name, &why)
                                           : RenameCategoryRecord(y.categories, code, name, &why);
  if (!done) {
    // A name too long is malformed whatever the file holds; the rest is the file's refusal.
    const bool malformed = name.size() > sizeof(CategoryRecord{}.name);
    throw CliError(std::string(command) + ": " + why + (malformed ? "" : " in " + std::to_string(year)),
                   malformed ? CliErrorKind::kBadArguments : CliErrorKind::kFailed);
  }

  CliProgram cp(c.clock, c.dir);
  const std::string file = YearCategoryName(year);
  SaveCategories(cp.p, file, y.categories);
  const CategoryRecord* changed = CategoryWithCode(y.categories, code);
  c.out << (change == Change::kAdd ? "added  " : "renamed  ") << CategoryText(*changed) << "  in " << file;
  if (y.from_year != 0) c.out << ", a new year with the categories of " << y.from_year;
  else if (!y.has_files) c.out << ", a new year";
  c.out << "\n";
  WarnIfHistoryLost(c, HistoryWarningOf(cp.p));
  return kExitOk;
}

CommandRun AddCategory(CLI::App& category) {
  category.require_subcommand(1);
  CLI::App* list = category.add_subcommand("list", "The year's categories, code and name, in file order");
  CLI::App* add = category.add_subcommand(
      "add", "Add a category to the year, at its place by code; undo takes it back");
  CLI::App* rename = category.add_subcommand(
      "rename", "Give the category of CODE a new NAME in the year; undo takes it back");
  auto a = std::make_shared<CategoryArgs>();
  for (CLI::App* word : {list, add, rename}) AddYearOption(*word, a->year, "The year (default: this year)");
  add->add_option("CODE", a->code, "Two characters, stored upper-cased")->required()->type_name("NEWCODE");
  add->add_option("NAME", a->name, "At most 16 characters")->required()->type_name("NAME");
  rename->add_option("CODE", a->code, "The code of the category")->required()->type_name("CODE");
  rename->add_option("NAME", a->name, "Its new name, at most 16 characters")->required()->type_name("NAME");
  return [a, list, add](CliContext& c) {
    const Change change = *list ? Change::kList : *add ? Change::kAdd : Change::kRename;
    return RunCategory(c, change, *a);
  };
}

}  // namespace

const Command kCategoryCommand = {
    "category", "The categories of a year: list them, add one or rename one without the screen", AddCategory};
