// The statement import: rows to entries of their years, the statement's
// balances checked, rows imported before found, the years and the index of
// bank ids written.
#include "import/import_pipeline.h"

#include <algorithm>
#include <cstring>

#include "data/history/history.h"
#include "data/year_categories.h"
#include "data/year_files.h"
#include "data/year_read.h"
#include "import/import_amount.h"
#include "import/year_merge.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

std::string Grouped(long n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

size_t AccountNumber(ImportRun& run, const std::string& account) {
  for (size_t k = 0; k < run.accounts.size(); ++k)
    if (run.accounts[k] == account) return k;
  run.accounts.push_back(account);
  return run.accounts.size() - 1;
}

void Refuse(ImportRun& run, const std::string& why) {
  if (!run.settings.force)
    throw DataError("nothing imported: " + run.settings.file_name + ": " + why +
                    " (--force imports it anyway)");
  run.not_adding_up.push_back(why);
}

// A part without an opening balance but with a closing one (OFX gives only
// LEDGERBAL) against the last closing balance the index keeps for its
// account: the rows not imported before must bring that one to this one.
void CheckAgainstLastBalance(ImportRun& run, const StatementPart& part) {
  if (part.opening || !part.closing) return;
  const auto account = run.index.accounts.find(part.account);
  if (account == run.index.accounts.end() || !account->second.last_balance) return;
  const StatementBalance& last = *account->second.last_balance;
  const StatementBalance& now = *part.closing;
  if (last.date && now.date && *now.date < *last.date) return;  // an older statement
  __int128 sum = 0;
  for (size_t i = part.first_row; i < part.first_row + part.rows && i < run.known_before.size(); ++i)
    if (!run.known_before[i]) sum += run.statement_rows.amounts[i];
  const __int128 moved = static_cast<__int128>(now.amount) - last.amount;
  if (sum == moved) return;
  const auto day = [](const StatementBalance& b) { return b.date ? " of " + IsoText(*b.date) : std::string(); };
  Refuse(run, "the statement of " + part.account + " does not add up: its closing balance " +
                  WideAmountText(now.amount) + day(now) + " is " + WideAmountText(moved) +
                  " past the last one imported, " + WideAmountText(last.amount) + day(last) +
                  ", but its rows not imported before add up to " + WideAmountText(sum) +
                  ": a difference of " + WideAmountText(moved - sum) +
                  " (a row is missing, or a statement between the two)");
}

// Rows of one statement that share a bank id but not their day or amount.
void CountSharedIds(ImportRun& run) {
  std::vector<const PendingRow*> with_id;
  for (const auto& [year, plan] : run.years)
    for (const PendingRow& r : plan.rows)
      if (!r.bank_id.empty()) with_id.push_back(&r);
  std::sort(with_id.begin(), with_id.end(), [](const PendingRow* a, const PendingRow* b) {
    return a->account != b->account ? a->account < b->account : a->bank_id < b->bank_id;
  });
  for (size_t i = 0; i < with_id.size();) {
    size_t j = i;
    bool differs = false;
    while (j < with_id.size() && with_id[j]->account == with_id[i]->account &&
           with_id[j]->bank_id == with_id[i]->bank_id) {
      differs = differs || !(with_id[j]->known == with_id[i]->known);
      ++j;
    }
    for (size_t k = i; k < j; ++k) {
      const PendingRow& r = *with_id[k];
      if (differs || IdHeldOtherwise(run.index, run.accounts[r.account], r.bank_id, r.known)) ++run.shared_ids;
    }
    i = j;
  }
}

// The rows of a year against its entries: a row whose bank id the index
// holds with its day and amount stands for an entry of that day and amount
// (the note or category may have been edited since), as long as the year
// has one left; every other row is a duplicate only when an equal entry is
// there (MergeIntoYear).
void MergeYear(ImportRun& run, ImportYear& plan) {
  const std::vector<EntryRecord>& row_entries = plan.row_entries;
  // The entries of each day and amount that a row may still stand for.
  // Made only when a row has a bank id the index holds.
  std::map<std::pair<std::string, Money>, std::vector<size_t>> by_day;
  const auto known = [&](const PendingRow& r) {
    return IndexHolds(run.index, run.accounts[r.account], r.bank_id, r.known);
  };
  const bool any_known = std::any_of(plan.rows.begin(), plan.rows.end(), known);
  for (size_t k = 0; any_known && k < plan.entries.size(); ++k)
    by_day[{std::string(plan.entries[k].date, sizeof plan.entries[k].date), GetAmount(plan.entries[k])}]
        .push_back(k);
  std::vector<EntryRecord> rows;  // the entries consumed by id first, then the other rows
  std::vector<bool> consumed_row;  // by row: its entry is one the year holds, found by id
  std::vector<SkippedRow> by_id;
  if (any_known) consumed_row.assign(row_entries.size(), false);
  for (size_t k = 0; any_known && k < plan.rows.size(); ++k) {
    const PendingRow& r = plan.rows[k];
    const EntryRecord& entry = row_entries[r.row];
    if (known(r)) {
      auto it = by_day.find({std::string(entry.date, sizeof entry.date), GetAmount(entry)});
      if (it != by_day.end() && !it->second.empty()) {
        // The unedited entry when it is there, else any of that day and amount.
        auto& candidates = it->second;
        auto same = std::find_if(candidates.begin(), candidates.end(), [&](size_t k) {
          return std::memcmp(&plan.entries[k], &entry, sizeof entry) == 0;
        });
        if (same == candidates.end()) same = candidates.begin();
        rows.push_back(plan.entries[*same]);
        candidates.erase(same);
        by_id.push_back({entry, SkipReason::kBankId, r.bank_id});
        consumed_row[r.row] = true;
      }
    }
  }
  const size_t consumed = rows.size();
  // A dry run writes nothing, so the year's new content is never made; it
  // looks at the rows again for those there already, which a year without
  // entries cannot hold. Otherwise the rows are handed over to the merge.
  const bool dry_run = run.settings.dry_run;
  if (consumed == 0 && dry_run && !plan.entries.empty()) {
    rows = row_entries;
  } else if (consumed == 0) {
    rows = std::move(plan.row_entries);
  } else {
    rows.reserve(row_entries.size());
    for (size_t i = 0; i < row_entries.size(); ++i)
      if (!consumed_row[i]) rows.push_back(row_entries[i]);
  }
  consumed_row = {};
  by_day = {};
  YearMerge m = FindNewRows(plan.entries, std::move(rows));
  plan.by_id = static_cast<long>(consumed);
  plan.by_content = m.duplicates - static_cast<long>(consumed);
  plan.added_count = m.added.size();
  // A dry run keeps the added rows to list them; an import hands them to
  // the year's new content, which the write takes as it is.
  if (dry_run)
    plan.added = std::move(m.added);
  else if (!m.added.empty())
    plan.new_entries = MergedYearEntries(plan.entries, std::move(m.added));

  // Which of the other rows were there already, in statement order (for
  // the dry run's reasons): those beyond the added ones of their content.
  plan.skipped.clear();
  if (!dry_run || (by_id.empty() && plan.by_content == 0)) return;  // none was there
  std::map<std::string, long> added_count;
  if (plan.by_content > 0)
    for (const EntryRecord& e : plan.added) ++added_count[std::string(RecordBytes(e))];
  size_t next_by_id = 0;
  size_t next_with_id = 0;  // in plan.rows, the first row with an id not passed yet
  const std::string no_id;
  for (size_t i = 0; i < row_entries.size(); ++i) {
    const EntryRecord& entry = row_entries[i];
    const bool has_id = next_with_id < plan.rows.size() && plan.rows[next_with_id].row == i;
    const std::string& bank_id = has_id ? plan.rows[next_with_id++].bank_id : no_id;
    if (next_by_id < by_id.size() && std::memcmp(&by_id[next_by_id].entry, &entry, sizeof entry) == 0 &&
        by_id[next_by_id].bank_id == bank_id) {
      plan.skipped.push_back(by_id[next_by_id++]);
      continue;
    }
    if (plan.by_content == 0) continue;
    long& left = added_count[std::string(RecordBytes(entry))];
    if (left > 0)
      --left;
    else
      plan.skipped.push_back({entry, SkipReason::kContent, ""});
  }
}

}  // namespace

void StartImport(ImportRun& run) {
  std::string err;
  if (!ReadBankIdIndex(run.p.data_dir, &run.index, &err)) throw DataError(err);
}

ImportYear& PlanYear(ImportRun& run, int year) {
  auto found = run.years.find(year);
  if (found != run.years.end()) return found->second;
  Program& p = run.p;
  ImportYear plan;
  plan.year = year;
  SetDataYear(p, std::to_string(year));
  plan.data_file = p.YearDataFile;
  plan.category_file = p.YearCategoryFile;
  std::string bytes;
  const bool has_entries = ReadFileIfExists(p.data_dir, plan.data_file, &bytes);
  if (has_entries && bytes.size() % sizeof(EntryRecord) != 0)
    throw DataError(plan.data_file + " is not a whole number of records; ledgerwise check shows more");
  if (has_entries) plan.entries = EntryRecordsOf(bytes);
  const bool has_categories = ReadFileIfExists(p.data_dir, plan.category_file, &bytes);
  if (has_categories) plan.categories = CategoryRecordsOf(bytes);
  const bool defines = !run.rules.defines.empty();
  if (!has_entries && !has_categories) {
    plan.is_new = true;
    int from_year = 0;
    if (CategoriesOfNearestEarlierYear(p.data_dir, year, &plan.categories, &from_year))
      plan.copied_from = std::to_string(from_year);
    else if (!defines)
      throw DataError("no year before " + std::to_string(year) + " has categories to start it with: open " +
                      std::to_string(year) + " in ledgerwise (F9) and add its categories, then import again");
  }
  std::string why;
  if (!ApplyDefines(run.rules, plan.categories, &plan.defined, &why))
    throw DataError(run.settings.rules_name + " " + why + " (in " + plan.category_file + ")");
  if (plan.categories.empty()) throw DataError(plan.category_file + " holds no categories: add them first");
  // The first year, most often the only one, is given room for the rows
  // (as many as a year takes at most), so that they are not copied as they
  // come; the years after it grow as their rows come.
  if (run.years.empty()) plan.row_entries.reserve(std::min(run.expected_rows, static_cast<size_t>(kMaxRecords) + 1));
  // --code first: it stands in the rules as their default, which the
  // rules' own check would then blame on the rules file.
  plan.codes.emplace(plan.categories);
  char code[2];
  if (!run.settings.code.empty() && !RowCode(*plan.codes, run.settings.code, code))
    throw DataError("--code " + EscapeControlsCp437(run.settings.code) + ": no category \"" +
                    EscapeControlsCp437(run.settings.code) + "\" in " + plan.category_file);
  if (!run.settings.rules_name.empty())
    CheckRuleCodes(run.rules, run.settings.rules_name, *plan.codes, plan.category_file);
  return run.years.emplace(year, std::move(plan)).first->second;
}

bool TakeStatementRow(ImportRun& run, const StatementRow& row, std::string* problem) {
  const KnownRow known{row.date, row.amount};
  if (run.settings.rows_for_balances) {
    run.statement_rows.amounts.push_back(row.amount);
    run.statement_rows.balances.push_back(row.balance);
    run.statement_rows.lines.push_back(row.line);
    run.dates.push_back(row.date);
    run.known_before.push_back(!row.bank_id.empty() && IndexHolds(run.index, row.account, row.bank_id, known));
  }

  if (row.date.year < 1000 || row.date.year > 9999) {
    *problem = "the day " + IsoText(row.date) + " is not in a year from 1000 to 9999";
    return false;
  }
  if (row.amount > kMaxRowAmount || row.amount < -kMaxRowAmount) {
    *problem = "the amount " + WideAmountText(row.amount) + " is larger than an entry's amount field holds";
    return false;
  }
  // Most rows are of the year of the row before.
  if (!run.last_plan || run.last_plan->year != row.date.year) run.last_plan = &PlanYear(run, row.date.year);
  ImportYear& plan = *run.last_plan;
  EntryRecord entry;
  if (!StatementRowToEntry(row, run.rules, *plan.codes, &entry, &run.unmappable, problem)) return false;
  const size_t account = AccountNumber(run, row.account);
  if (!row.bank_id.empty()) {
    // The first row with an id gives them the room the entries have.
    if (plan.rows.empty()) plan.rows.reserve(plan.row_entries.capacity());
    plan.rows.push_back({known, row.bank_id, account, plan.row_entries.size()});
  }
  plan.row_entries.push_back(entry);
  if (static_cast<long>(plan.row_entries.size()) > kMaxRecords)
    throw DataError("nothing imported: " + run.settings.file_name + " holds more than " + Grouped(kMaxRecords) +
                    " rows of " + std::to_string(plan.year) + "; a year file holds at most " +
                    Grouped(kMaxRecords));
  if (++run.held > kMaxImportRows)
    throw DataError("nothing imported: " + run.settings.file_name + " holds more than " +
                    Grouped(kMaxImportRows) + " rows; import a year at a time (--year with --skip-bad)");
  return true;
}

void ForgetRows(ImportRun& run) {
  run.years.clear();
  run.last_plan = nullptr;
  run.accounts.clear();
  run.statement_rows = {};
  run.dates = {};
  run.known_before = {};
  run.held = 0;
  run.unmappable = 0;
}

void SettleImport(ImportRun& run, const std::vector<StatementPart>& parts) {
  for (const StatementPart& part : parts) {
    run.unbooked += part.skipped_entries;
    PartRows rows;
    std::vector<StatementDate> dates;
    const size_t end = std::min(part.first_row + part.rows, run.statement_rows.amounts.size());
    for (size_t i = part.first_row; i < end; ++i) {
      rows.amounts.push_back(run.statement_rows.amounts[i]);
      rows.balances.push_back(run.statement_rows.balances[i]);
      rows.lines.push_back(run.statement_rows.lines[i]);
      dates.push_back(run.dates[i]);
    }
    std::string why;
    if (!CheckPartAddsUp(part, rows, dates, &why)) Refuse(run, why);
    CheckAgainstLastBalance(run, part);
  }
  CountSharedIds(run);
  for (auto& [year, plan] : run.years) {
    MergeYear(run, plan);
    const size_t new_size = plan.entries.size() + plan.added_count;
    if (static_cast<long>(new_size) > kMaxRecords)
      throw DataError("the import would make " + std::to_string(new_size) + " entries in " +
                      plan.data_file + "; a year file holds at most " + Grouped(kMaxRecords));
  }

  // What the index is to hold after the import: every row that made an
  // entry under its id, and each account's newest closing balance.
  for (auto& [year, plan] : run.years) {
    for (const PendingRow& r : plan.rows)
      if (!r.bank_id.empty() && AddToIndex(run.index, run.accounts[r.account], r.bank_id, r.known))
        run.index_changed = true;
    plan.rows = {};  // what the writes need is in entries and added now
    plan.row_entries = {};
  }
  run.statement_rows = {};
  run.dates = {};
  run.known_before = {};
  for (const StatementPart& part : parts) {
    if (part.opening || !part.closing) continue;
    AccountIds& account = run.index.accounts[part.account];
    const auto& last = account.last_balance;
    if (last && last->date && part.closing->date && *part.closing->date < *last->date) continue;
    if (last && last->amount == part.closing->amount && last->date.has_value() == part.closing->date.has_value() &&
        (!last->date || *last->date == *part.closing->date))
      continue;
    account.last_balance = part.closing;
    run.index_changed = true;
  }
}

void WriteImport(ImportRun& run, std::vector<std::string>* written) {
  Program& p = run.p;
  for (auto& [year, plan] : run.years) {
    if (plan.is_new && plan.added_count == 0) continue;  // a year is made only for its entries
    if (plan.is_new || !plan.defined.empty()) {
      SaveCategories(p, plan.category_file, plan.categories);
      written->push_back(plan.category_file + (plan.is_new ? " (new)" : " (ledgerwise undo takes it back)"));
    }
    if (plan.added_count != 0) {
      ReplaceKeepingHistory(p, kOrderTemp, plan.data_file, RecordsBytes(plan.new_entries));
      written->push_back(plan.data_file + (plan.is_new ? " (new)" : " (ledgerwise undo takes it back)"));
    }
  }
  // Last, so that the index never names a row whose year file was not
  // written: a stop before it leaves rows the next import finds by content.
  if (run.index_changed) {
    ReplaceKeepingHistory(p, kBankIdTemp, kBankIdFile, BankIdIndexBytes(run.index));
    written->push_back(std::string(kBankIdFile) + " (ledgerwise undo takes it back)");
  }
}
