// add --date --code --amount [--note]: the entry is checked as a whole
// before the data directory is locked, then placed by the ordered insert
// (data/ordering, the insert the screen's new entry and post use) and the
// year file replaced in one step. A year without files first gets the
// categories it starts with.
#include "cli/add_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/argument_text.h"
#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/entry_line.h"
#include "cli/history_warning.h"
#include "cli/option_checks.h"
#include "cli/schedule_book.h"
#include "data/category_edit.h"
#include "data/money.h"
#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "import/import_amount.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/lock.h"

namespace {

struct AddArgs {
  std::string date;  // YYYY-MM-DD, checked by the parse
  std::string code, amount, note;  // as given (UTF-8)
};

constexpr size_t kNoteWidth = sizeof(EntryRecord{}.note);
/// A plain decimal number as ReadAmountWord takes it, within what an entry
/// can hold either side.
bool ParseAddAmount(const std::string& text, Money* amount, std::string* why) {
  const AmountWord form = ReadAmountWord(text, amount);
  if (form == AmountWord::kNotAnAmount) {
    *why = "\"" + text + "\" is not an amount such as -12.50 (money out) or 1200 (money in)";
    return false;
  }
  if (form == AmountWord::kTooManyDecimals) {
    *why = "\"" + text + "\" has more than the " + std::to_string(kAmountWordDecimals) + " decimals an entry holds";
    return false;
  }
  if (form == AmountWord::kOutOfRange || *amount > kMaxRowAmount || *amount < -kMaxRowAmount) {
    *why = "\"" + text + "\" is larger than the " + kMaxRowAmountText + " an entry can hold, either side";
    return false;
  }
  return true;
}

int RunAdd(CliContext& c, const AddArgs& a) {
  RequireDirectory(c.dir);
  CalendarDate date;
  if (!ParseIsoDate(a.date, &date))
    throw CliError("add: --date: \"" + a.date + "\" is not a day YYYY-MM-DD", CliErrorKind::kBadArguments);
  Money amount = 0;
  std::string why;
  if (!ParseAddAmount(a.amount, &amount, &why)) throw CliError("add: --amount: " + why, CliErrorKind::kBadArguments);
  const std::string code = Cp437Argument(a.code, "add: --code");
  const std::string note = Cp437Argument(a.note, "add: --note");
  if (note.size() > kNoteWidth)
    throw CliError("add: --note is " + std::to_string(note.size()) + " characters long; a note holds " +
                       std::to_string(kNoteWidth),
                   CliErrorKind::kBadArguments);

  // Taken before the year is read, so that no running program changes its
  // files between the reading and the replacing.
  DataLock lock;
  std::string lock_error;
  if (!LockDataDirectory(c.dir, &lock, &lock_error)) throw CliError(lock_error);
  const std::string year = std::to_string(date.year);
  const YearCategories y = CategoriesOfYear(c.dir, date.year);
  const CategoryRecord* category = CategoryWithCode(y.categories, code);
  if (category == nullptr)
    throw CliError("add: " + year + " has no category with the code " + EscapeControlsCp437(code) +
                   (y.categories.empty() ? " (it has no categories: ledgerwise category add CODE NAME --year " +
                                               year + " makes one)"
                                         : " (ledgerwise category list --year " + year + " lists them)"));
  const std::string data_file = YearDataName(year), category_file = YearCategoryName(year);
  std::string bytes;
  ReadFileIfExists(c.dir, data_file, &bytes);
  std::vector<EntryRecord> entries = EntryRecordsOf(bytes);
  if (static_cast<long>(entries.size()) >= kMaxRecords)
    throw CliError("add: " + data_file + " holds " + std::to_string(entries.size()) +
                   " entries, the most a year file can; nothing was added");

  const EntryRecord entry = MakeEntry(EntryDate(date), FieldText(category->code), amount, note);
  CliProgram cp(c.clock, c.dir);
  ReadSettingsUnchanged(cp.p);
  if (!y.has_files) SaveCategories(cp.p, category_file, y.categories);
  InsertIntoOrder(entries, entry);
  SaveEntries(cp.p, data_file, entries);
  c.out << "added  " << EntryLine(entry, y.categories, cp.p.CurrencyChar) << "\n";
  if (!y.has_files)
    c.out << category_file << ": a new year with the categories of " << y.from_year << "\n";
  WarnIfHistoryLost(c, HistoryWarningOf(cp.p));
  return kExitOk;
}

CommandRun AddAdd(CLI::App& add) {
  auto a = std::make_shared<AddArgs>();
  add.add_option("--date", a->date, "The day of the entry; it goes into the file of that year")
      ->required()
      ->check(Checked(CheckIsoDate))
      ->type_name("YYYY-MM-DD");
  add.add_option("--code", a->code, "The category code, one of the year's categories")
      ->required()
      ->type_name("CODE");
  add.add_option("--amount", a->amount, "Negative for money out (--amount=-12.50), positive for money in")
      ->required()
      ->type_name("AMOUNT");
  add.add_option("--note", a->note, "At most 40 characters")->type_name("TEXT");
  return [a](CliContext& c) { return RunAdd(c, *a); };
}

}  // namespace

const Command kAddCommand = {
    "add", "Add one entry at its place by date, as the screen places a new entry; undo takes it back", AddAdd};
