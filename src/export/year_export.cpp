// The export of a span: the plan's reading, then the writing, year by year.
#include "export/year_export.h"

#include <stdexcept>

#include "data/year_files.h"
#include "export/beancount.h"
#include "export/csv_export.h"
#include "export/export_output.h"
#include "export/journal.h"
#include "platform/files.h"

namespace {

// The months of year that the span holds.
void MonthsOfYear(const MonthSpan& s, int year, int* first, int* last) {
  *first = year == s.first_year ? s.first_month : 1;
  *last = year == s.last_year ? s.last_month : 12;
}

void CheckDates(const YearData& y) {
  const int year = std::stoi(y.year);
  for (size_t i = 0; i < y.entries.size(); ++i)
    if (!EntryDate(y.entries[i], year)) EntryDateOrThrow(y, i);  // throws, naming the record
}

std::string MonthText(int year, int month) {
  return std::to_string(year) + (month < 10 ? "-0" : "-") + std::to_string(month);
}

bool IsOneWholeYear(const MonthSpan& s) {
  return s.first_year == s.last_year && s.first_month == 1 && s.last_month == 12;
}

}  // namespace

ExportPlan PlanExport(Program& p, const ExportRequest& r) {
  ExportPlan plan;
  plan.request = r;
  const MonthSpan& s = r.span;
  const bool csv = r.format == ExportFormat::kCsv;
  DeclarationsInProgress progress = StartDeclarations(
      r.format == ExportFormat::kBeancount ? AccountStyle::kBeancount : AccountStyle::kJournal,
      s.last_year - s.first_year + 1);
  YearData y;
  std::vector<LedgerEntry> entries;
  for (int year = s.first_year; year <= s.last_year; ++year) {
    const std::string text = std::to_string(year);
    if (s.first_year != s.last_year) {
      SetDataYear(p, text);
      if (!FileExists(p.data_dir, p.YearDataFile) && !FileExists(p.data_dir, p.YearCategoryFile)) {
        plan.missing.push_back(text);
        continue;
      }
    }
    y = YearData{};  // the year before goes before this one is read
    y = ReadYear(p, text);
    plan.years.push_back(text);
    if (csv) {
      CheckDates(y);
      continue;
    }
    int first = 0, last = 0;
    MonthsOfYear(s, year, &first, &last);
    LedgerEntriesOfMonths(y, first, last, &entries);
    AddYearToDeclarations(&progress, y, entries);
  }
  if (plan.years.empty())
    throw DataError("no data of " + std::to_string(s.first_year) + " to " + std::to_string(s.last_year) + " in " +
                    p.data_dir);
  if (!csv) plan.declarations = FinishDeclarations(&progress);
  if (plan.years.size() == 1) {
    plan.keeps_year = true;
    plan.kept = std::move(y);  // the entries still point into its records
    plan.kept_entries = std::move(entries);
  }
  return plan;
}

void WriteExport(Program& p, const ExportPlan& plan, std::ostream& stream) {
  const ExportRequest& r = plan.request;
  const MonthSpan& s = r.span;
  ExportOutput out;
  out.stream = &stream;
  const std::string files = SpanFilesText(s.first_year, s.first_month, s.last_year, s.last_month);
  JournalWriter journal;
  BeancountWriter beancount;
  CsvRowWriter csv;
  switch (r.format) {
    case ExportFormat::kCsv:
      csv = StartCsvRows(r.csv_text);
      out.text = kCsvExportHeader;
      break;
    case ExportFormat::kJournal:
      journal = StartJournal(plan.declarations, r.currency, r.commodity);
      AppendJournalHeading(&out.text, journal, files);
      break;
    case ExportFormat::kBeancount:
      beancount = StartBeancount(plan.declarations, r.currency, r.commodity);
      AppendBeancountHeading(&out.text, beancount, files,
                             "Ledgerwise " + (IsOneWholeYear(s) ? std::to_string(s.first_year)
                                                                : MonthText(s.first_year, s.first_month) + " to " +
                                                                      MonthText(s.last_year, s.last_month)),
                             MonthText(s.first_year, s.first_month) + "-01");
      break;
  }
  CodesWritten codes = StartCodesWritten(plan.declarations.shared_ids);
  YearData read;
  std::vector<LedgerEntry> read_entries;
  for (const std::string& year : plan.years) {
    if (!plan.keeps_year) {
      read = YearData{};
      read = ReadYear(p, year);
    }
    const YearData& y = plan.keeps_year ? plan.kept : read;
    int first = 0, last = 0;
    MonthsOfYear(s, std::stoi(year), &first, &last);
    if (r.format == ExportFormat::kCsv) {
      AppendCsvRows(&out, &csv, y, first, last);
      continue;
    }
    if (!plan.keeps_year) LedgerEntriesOfMonths(y, first, last, &read_entries);
    const std::vector<LedgerEntry>& entries = plan.keeps_year ? plan.kept_entries : read_entries;
    if (r.format == ExportFormat::kJournal)
      AppendJournalEntries(&out, &journal, entries, codes);
    else
      AppendBeancountEntries(&out, &beancount, entries, codes);
    CountYearWritten(&codes, entries);
  }
  WriteRest(&out);
}

std::string ExportText(const YearData& y, ExportFormat format, char currency, CsvText csv_text) {
  switch (format) {
    case ExportFormat::kCsv: return CsvExport(y, csv_text);
    case ExportFormat::kJournal: return JournalExport(y, currency);
    case ExportFormat::kBeancount: return BeancountExport(y, currency);
  }
  throw std::logic_error("an export format without a writer");
}
