// The export of a span of months in one of its formats: the one place that
// turns the format into its writer. The years of the span are read one at a
// time, twice: once to check every date and gather what the document
// declares before its transactions, once to write them; so an export of any
// span holds one year at a time, and a bad record writes nothing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/year_read.h"
#include "export/csv_field.h"
#include "export/ledger_entries.h"
#include "reports/month_table.h"

enum class ExportFormat {
  kCsv,        // export/csv_export.h
  kJournal,    // export/journal.h
  kBeancount,  // export/beancount.h
};

/// What to export, and how.
struct ExportRequest {
  ExportFormat format = ExportFormat::kCsv;
  MonthSpan span;
  char currency = ' ';    // the settings' currency character (CP437, blank when there is none)
  std::string commodity;  // journal and beancount: the money's name (CheckCommodityName); empty: the currency's
  CsvText csv_text = CsvText::kGuarded;
};

/// What the first reading of the span found.
struct ExportPlan {
  ExportRequest request;
  std::vector<std::string> years;    // the years of the span with files, ascending
  std::vector<std::string> missing;  // the years of the span without files
  LedgerDeclarations declarations;   // journal and beancount
  // When one year has files, what was read of it, so that it is read once.
  bool keeps_year = false;
  YearData kept;
  std::vector<LedgerEntry> kept_entries;  // point into kept
};

/// Reads every year of the span that has files, checks the date of every
/// entry and gathers the declarations. Throws DataError naming the record
/// of a bad date, and when no year of the span has files (a span of one
/// year: as ReadYear does).
ExportPlan PlanExport(Program& p, const ExportRequest& r);

/// Writes the document of the plan to stream, reading each year again (but
/// the one kept) and writing its entries before the next is read: the
/// entries of the span's months, oldest first. Throws DataError when a
/// year's file changed since the plan was made.
void WriteExport(Program& p, const ExportPlan& plan, std::ostream& stream);
