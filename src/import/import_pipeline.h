// The one way a bank statement of any format goes into the year files:
// each row the reader gives becomes an entry of its year (StatementRow to
// entry by the rules), and when the statement is read, the rows are checked
// against the statement's own balances, rows imported before are found by
// the bank's id (the index of statement_ids) or by their content, and each
// year file is replaced once through the history, the index last.
//
// Only what the entries need is held of each row, so that a statement of
// any size costs its rows' entries, never its text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/program.h"
#include "import/import_rules.h"
#include "import/statement.h"
#include "import/statement_balance.h"
#include "import/statement_ids.h"

/// The most rows one import holds: four full years.
constexpr long kMaxImportRows = 4 * 32767;

struct ImportSettings {
  std::string file_name;   // the statement, for messages
  std::string rules_name;  // the rules file, for messages; empty: no rules
  std::string code;        // --code: the category of a row nothing else places
  bool dry_run = false;
  bool force = false;  // import a statement that does not add up
  // Each row's amount, balance, line and day are kept for the balance
  // checks; a CSV statement without a balance column has none to make.
  bool rows_for_balances = true;
};

/// Why a row the statement holds is not added.
enum class SkipReason { kBankId, kContent };

struct SkippedRow {
  EntryRecord entry;
  SkipReason reason = SkipReason::kContent;
  std::string bank_id;  // kBankId: the id
};

/// One row of the statement with a bank id that made an entry: what the
/// index of bank ids needs of it (a row without an id needs nothing but its
/// entry, in ImportYear::row_entries).
struct PendingRow {
  KnownRow known;       // its day and amount as the statement gives them
  std::string bank_id;  // never empty
  size_t account = 0;   // in ImportRun::accounts
  size_t row = 0;       // its entry in ImportYear::row_entries
};

/// One year the statement reaches: its files as they stand, and its rows.
struct ImportYear {
  int year = 0;
  std::string data_file, category_file;
  bool is_new = false;      // no file of the year exists: both are made
  std::string copied_from;  // for a new year: the year whose categories it takes ("" when none)
  std::vector<CategoryRecord> categories;
  std::vector<std::string> defined;  // the codes the define lines added
  std::optional<RowCodes> codes;     // of the categories, for the rows' codes
  std::vector<EntryRecord> entries;  // the year file's entries
  std::vector<EntryRecord> new_entries;  // after SettleImport (but a dry run): the year's new content, when it changes
  std::vector<EntryRecord> row_entries;  // the entries the rows of the year made, statement order
  std::vector<PendingRow> rows;          // of those rows, the ones with a bank id (SettleImport empties both)
  size_t added_count = 0;            // after SettleImport: the rows that are new
  std::vector<EntryRecord> added;    // after SettleImport, for a dry run: those rows, statement order
  std::vector<SkippedRow> skipped;   // after SettleImport: the rows there already, statement order
  long by_id = 0, by_content = 0;
};

struct ImportRun {
  ImportRun(Program& p, const ImportRules& rules, const ImportSettings& settings)
      : p(p), rules(rules), settings(settings) {}
  Program& p;
  const ImportRules& rules;
  ImportSettings settings;
  BankIdIndex index;
  std::map<int, ImportYear> years;
  ImportYear* last_plan = nullptr;  // the year of the row before (a map's values stay where they are)
  std::vector<std::string> accounts;
  // Every row the statement gave, in file order, for its balance checks.
  PartRows statement_rows;
  std::vector<StatementDate> dates;
  std::vector<bool> known_before;  // its bank id and day and amount were in the index
  long held = 0;                   // rows that made an entry
  // The rows the statement holds when the reader knows it beforehand (0
  // when not), for the room of the first year's rows.
  size_t expected_rows = 0;
  long unmappable = 0;             // characters CP437 lacks, each now '?'
  long unbooked = 0;               // entries the statement holds that are not booked
  long shared_ids = 0;             // rows whose bank id another row of another day or amount has
  std::vector<std::string> not_adding_up;  // with force: why each statement part does not add up
  bool index_changed = false;
};

/// Reads the index of bank ids; throws DataError when it cannot be read.
void StartImport(ImportRun& run);

/// The plan of a year, made on its first row (or for --year before any):
/// its files as they are, or a new year with the categories of the nearest
/// earlier year that has any; the define lines' categories added. Throws
/// DataError when the year has no categories or a rule names a code it
/// lacks.
ImportYear& PlanYear(ImportRun& run, int year);

/// Takes one row of the statement: notes it for the balance checks, and
/// makes its entry. False, with problem saying why, for a bad row (no
/// category places it, a year out of range). Throws DataError when the rows
/// exceed what a year or an import holds.
bool TakeStatementRow(ImportRun& run, const StatementRow& row, std::string* problem);

/// Forgets every row taken and every year planned, as before the first
/// row: for a statement read again from its start.
void ForgetRows(ImportRun& run);

/// After the reading: each part must add up (throws DataError saying the
/// difference and where, unless settings.force, which notes it in
/// not_adding_up), then rows imported before are found and the new ones
/// merged into each year's entries. Throws DataError when a year would hold
/// more than a year file can.
void SettleImport(ImportRun& run, const std::vector<StatementPart>& parts);

/// Writes each changed year (categories first, then entries) and then the
/// index, each through the history. written names each file written (and
/// whether undo takes it back), for
/// the message of a failure after the first.
void WriteImport(ImportRun& run, std::vector<std::string>* written);
