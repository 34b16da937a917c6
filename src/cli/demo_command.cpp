// The demo command: the demo's last year and this year through today, its
// macro file, its budget and a settings file with reminders written into a
// new directory. A demo that fails half-way
// removes what it wrote and keeps a mark until it is done, so it can always
// be run again.
#include "cli/demo_command.h"

#include <strings.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "data/demo_year.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "reports/budget.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

bool HoldsLedgerFiles(const std::string& dir) {
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = item.path().filename().string();
    const auto ends = [&](const char* tail) {
      const size_t n = std::strlen(tail);
      return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, tail) == 0;
    };
    if (ends("BKL.DAT") || ends("CATS.DAT") || ends("PERSONAL.DAT") || ends(".mcr") ||
        strcasecmp(name.c_str(), kBudgetFile) == 0)
      return true;
  }
  if (ec) throw CliError(dir + ": " + ec.message());
  return false;
}

/// The mark of a demo not finished yet: while it is there the demo's own
/// files may be written again over what an interrupted run left.
constexpr const char* kUnfinishedMark = ".ledgerwise-demo-unfinished";

void AddReminder(SettingsRecord& s, int slot, const std::string& date, const std::string& text) {
  SetField(s.reminders[slot].date, date);
  SetField(s.reminders[slot].text, text);
}

// Creates dir (or takes an empty one) and writes the demo's files for
// today's year into it. Refuses a directory that already holds ledger files.
int RunDemo(CliContext& c, const std::string& dir) {
  if (dir.empty()) throw CliError("demo: the directory name is empty", CliErrorKind::kBadArguments);
  struct stat st;
  bool made = false;
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) throw CliError("not a directory: " + dir);
    // A demo that was stopped half-way left its mark: its files may be made again.
    if (!FileExists(dir, kUnfinishedMark) && HoldsLedgerFiles(dir))
      throw CliError(dir + " already holds ledger files; give a new directory");
  } else if (::mkdir(dir.c_str(), 0700) != 0) {
    throw CliError("cannot create " + dir + ": " + std::strerror(errno));
  } else {
    made = true;
  }
  const std::string today = c.clock.Today();  // MM-DD-YYYY
  const std::string year = today.substr(today.size() - 4);
  const int this_year = std::stoi(year), last_year = this_year - 1;
  CliProgram cp(c.clock, dir);
  Program& p = cp.p;
  SetDataYear(p, year);
  // Last year whole and this year through today: nothing lies in the future.
  const std::vector<EntryRecord> earlier = DemoEntries(last_year);
  const std::vector<EntryRecord> entries =
      DemoEntries(this_year, std::stoi(today.substr(0, 2)), std::stoi(today.substr(3, 2)));
  const std::vector<CategoryRecord> categories = DemoCategories();
  SettingsRecord s = NewSettingsRecord(p);
  SetField(s.user_name, "Alex Sample");
  AddReminder(s, 0, "01-31-" + year, "renew the car insurance");
  AddReminder(s, 1, "04-15-" + year, "tax return due");
  AddReminder(s, 2, "06-12-" + year, "Sam's birthday");
  AddReminder(s, 3, "09-01-" + year, "dentist check-up");
  AddReminder(s, 4, "12-01-" + year, "book the train for the holidays");
  const std::pair<std::string, std::string> files[] = {
      {YearCategoryName(last_year), FileBytes(categories)},
      {YearDataName(last_year), FileBytes(earlier)},
      {p.YearCategoryFile, FileBytes(categories)},
      {p.YearDataFile, FileBytes(entries)},
      {kSettingsFile, std::string(reinterpret_cast<const char*>(&s), sizeof s)},
      {"standard.mcr", OutputText(DemoMacroLines(), FormFeed::kGlyph)},
      {kBudgetFile, OutputText(DemoBudgetLines(), FormFeed::kGlyph)},
  };

  try {
    CreateFileWith(dir, kUnfinishedMark, "");
    for (const auto& [name, bytes] : files) CreateFileWith(dir, name, bytes);
    DeleteFile(dir, kUnfinishedMark);
  } catch (const FileError& e) {
    // Nothing half-made stays behind where it can be helped: the demo's
    // files go (none of their names was there unless an earlier demo wrote
    // it), and the directory too when the demo made it. Whatever cannot be
    // removed keeps the mark, so that the demo can be run again.
    bool clean = true;
    for (const auto& file : files) {
      try {
        DeleteFile(dir, file.first);
      } catch (const FileError&) {
        clean = false;
      }
    }
    if (clean) {
      try {
        DeleteFile(dir, kUnfinishedMark);
        if (made) ::rmdir(dir.c_str());
      } catch (const FileError&) {
      }
    }
    throw CliError("demo: " + e.file + ": " + e.reason + "; nothing is left half-made, so the demo " +
                   "can be run again");
  }

  c.out << "demo data of " << last_year << " and of " << year << " through today in " << dir << ": "
        << earlier.size() + entries.size() << " entries in " << categories.size()
        << " categories, a standard.mcr, a budget.txt and five reminders\n"
        << "start it with: cd " << dir << " && ledgerwise\n";
  return kExitOk;
}

CommandRun AddDemo(CLI::App& demo) {
  auto dir = std::make_shared<std::string>();
  demo.add_option("DIR", *dir, "A new (or empty) directory")->required()->type_name("DIR");
  return [dir](CliContext& c) { return RunDemo(c, *dir); };
}

}  // namespace

const Command kDemoCommand = {"demo", "Create DIR with a sample year to try every screen on", AddDemo};
