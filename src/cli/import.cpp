// The import of a bank statement into a year file. Unless it is a dry run,
// the directory is locked before the year file is read; rows equal to
// existing entries are skipped, and the new content replaces the file once,
// as a whole.
#include "cli/import.h"

#include <map>

#include "cli/history_commands.h"

#include "data/money.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/lock.h"

int RunImport(CliContext& c, const std::string& dir, const ImportArgs& a) {
  RequireDirectory(dir);
  const std::string year = YearOrToday(a.year, c.clock);
  CliProgram cp(c.clock, dir);
  Program& p = cp.p;
  ReadSettingsIfAny(p);
  // Taken before the year file is read, so that no running program can
  // change it between the reading and the replacing.
  DataLock lock;
  std::string lock_error;
  if (!a.dry_run && !LockDataDirectory(dir, &lock, &lock_error)) throw CliError(lock_error);
  const YearData y = ReadYear(p, year);
  if (y.categories.empty()) throw CliError(p.YearCategoryFile + " holds no categories: add them first");
  if (y.entry_bytes % sizeof(EntryRecord) != 0)
    throw CliError(p.YearDataFile + " is not a whole number of records; ledgerwise check shows more");

  if (!FileExists(".", a.rules)) throw CliError(a.rules + ": no such file");
  const ImportRules rules = ParseRules(ReadTextLines(".", a.rules), a.rules, y.categories);
  std::string bytes;
  if (!ReadExisting(".", a.file, &bytes)) throw CliError(a.file + ": no such file");
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);  // a byte order mark
  const std::vector<CsvRow> rows = ParseCsv(ToCp437Text(bytes), rules.separator, a.file);

  std::vector<EntryRecord> added;
  int bad = 0;
  for (size_t k = static_cast<size_t>(rules.skip); k < rows.size(); ++k) {
    EntryRecord e;
    std::string problem;
    if (RowToEntry(rows[k], rules, std::stoi(year), y.categories, &e, &problem)) {
      added.push_back(e);
      continue;
    }
    ++bad;
    c.err << "ledgerwise: " << a.file << " line " << rows[k].line << ": " << problem
          << (a.skip_bad ? " (skipped)" : "") << "\n";
  }
  if (bad > 0 && !a.skip_bad)
    throw CliError("nothing imported: " + std::to_string(bad) + " bad row" + (bad == 1 ? "" : "s") +
                   " (--skip-bad imports the others)");

  // A row equal to an entry of the file (date, code, amount and note) is
  // taken as that entry, each entry standing for one row only, so that two
  // genuine equal payments stay two.
  std::map<std::string, int> present;
  for (const EntryRecord& e : y.entries)
    ++present[std::string(reinterpret_cast<const char*>(&e), sizeof e)];
  std::vector<EntryRecord> fresh;
  int duplicates = 0;
  for (const EntryRecord& e : added) {
    int& count = present[std::string(reinterpret_cast<const char*>(&e), sizeof e)];
    if (count > 0) {
      --count;
      ++duplicates;
    } else {
      fresh.push_back(e);
    }
  }
  if (static_cast<long>(y.entries.size() + fresh.size()) > kMaxRecords)
    throw CliError("the import would make " + std::to_string(y.entries.size() + fresh.size()) +
                   " entries; a year file holds at most 32,767");

  std::vector<EntryRecord> entries = y.entries;
  std::vector<SortKey> keys = SortKeysOf(entries);
  for (const EntryRecord& e : fresh) {
    InsertIntoOrder(entries, e, &keys);
    if (a.dry_run) c.out << "would add  " << EntryLine(e, y.categories, p.CurrencyChar) << "\n";
  }
  if (!a.dry_run && !fresh.empty()) SaveEntries(p, p.YearDataFile, entries);
  WarnIfHistoryLost(c, p);

  std::string summary = (a.dry_run ? "would add " : "added ") + std::to_string(fresh.size()) +
                        (fresh.size() == 1 ? " entry to " : " entries to ") + p.YearDataFile + "; " +
                        std::to_string(duplicates) + " already there";
  if (bad > 0) summary += ", " + std::to_string(bad) + " bad row" + (bad == 1 ? "" : "s") + " skipped";
  if (a.dry_run) summary += " (dry run: nothing written)";
  c.out << summary << "\n";
  return kExitOk;
}
