// The export of a span: the plan's reading, then the writing, year by year.
#include "export/year_export.h"

#include <algorithm>

#include "export/beancount.h"
#include "export/csv_export.h"
#include "export/export_output.h"
#include "export/journal.h"

namespace {

// The months of year that the span holds.
void MonthsOfYear(const MonthSpan& s, int year, int* first, int* last) {
  *first = year == s.first_year ? s.first_month : 1;
  *last = year == s.last_year ? s.last_month : 12;
}

// Goes over every entry of the year, also those in months outside the span, so that a bad date
// anywhere in it stops the export before anything is written.
void CheckDates(const YearData& y) {
  const int year = std::stoi(y.year);
  for (size_t i = 0; i < y.entries.size(); ++i)
    if (!EntryDate(y.entries[i], year)) EntryDateOrThrow(y, i);  // throws, naming the record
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
  // The years of the span with files; a span of one year reads it as
  // ReadYear does, refusing a year without files.
  std::vector<std::string> with_files;
  // A single year is not looked up in the directory: it goes on the list unconditionally, and
  // ReadYear decides.
  if (s.first_year == s.last_year) {
    with_files.push_back(std::to_string(s.first_year));
  } else {
    const std::vector<std::string> listed = YearsInDirectory(p.data_dir);
    // Ascending order here gives the plan its ascending years. With files for 2023 and 2025, a
    // span of 2023 to 2025 puts 2024 in missing. The binary search relies on listed being sorted
    // as text.
    for (int year = s.first_year; year <= s.last_year; ++year) {
      const std::string text = std::to_string(year);
      (std::binary_search(listed.begin(), listed.end(), text) ? with_files : plan.missing).push_back(text);
    }
    if (with_files.empty())
      throw DataError("no data of " + std::to_string(s.first_year) + " to " + std::to_string(s.last_year) +
                      " in " + p.data_dir);
  }
  DeclarationsInProgress progress = StartDeclarations(
      r.format == ExportFormat::kBeancount ? AccountStyle::kBeancount : AccountStyle::kJournal,
      csv ? 1 : static_cast<int>(with_files.size()));  // CSV writes no codes
  YearData y;
  std::vector<LedgerEntry> entries;
  for (const std::string& year : with_files) {
    // Without this, the old year would stay in memory while ReadYear builds the next, as the right
    // side is evaluated before the assignment. At this moment entries may still point into the
    // dropped records, so it must not be read before it is refilled.
    y = YearData{};  // the year before goes before this one is read
    y = ReadYear(p, year);
    plan.years.push_back(year);
    if (csv) {
      CheckDates(y);
      continue;
    }
    int first = 0, last = 0;
    // Only the span's outer years are cut: November 2023 to February 2025 gives months 11 to 12, 1
    // to 12 and 1 to 2.
    MonthsOfYear(s, std::stoi(year), &first, &last);
    LedgerEntriesOfMonths(y, first, last, &entries);
    AddYearToDeclarations(&progress, y, entries);
  }
  if (!csv) plan.declarations = FinishDeclarations(&progress);
  if (plan.years.size() == 1) {
    // Counts the years with files, so a span of several years can keep its data too. The records
    // must be moved: a copy would leave the entries pointing into y, which ends with this
    // function.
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
  out.text.reserve(kExportChunk + 4096);  // a chunk and the rest of a transaction
  const std::string files = SpanFilesText(s.first_year, s.first_month, s.last_year, s.last_month);
  LedgerWriter ledger;
  CsvRowWriter csv;
  // Sets up just one of ledger and csv; the loop below picks the same one by the format.
  switch (r.format) {
    case ExportFormat::kCsv:
      csv = StartCsvRows(r.csv_text);
      out.text = kCsvExportHeader;
      break;
    case ExportFormat::kJournal:
      ledger = StartJournal(plan.declarations, r.currency, r.commodity);
      AppendJournalHeading(&out.text, ledger, files);
      break;
    case ExportFormat::kBeancount:
      ledger = StartBeancount(plan.declarations, r.currency, r.commodity);
      AppendBeancountHeading(&out.text, ledger, files,
                             "Ledgerwise " + (IsOneWholeYear(s) ? std::to_string(s.first_year)
                                                                : MonthName(s.first_year, s.first_month) + " to " +
                                                                      MonthName(s.last_year, s.last_month)),
                             MonthName(s.first_year, s.first_month) + "-01");
      break;
  }
  CodesWritten codes = StartCodesWritten(plan.declarations.shared_ids);
  YearData read;
  std::vector<LedgerEntry> read_entries;
  for (const std::string& year : plan.years) {
    // A kept year is used from the plan as it is, without a second reading.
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
    AppendLedgerEntries(&out, &ledger, entries, codes);
    // Counted after the year is written, so AppendLedgerEntries sees the codes as they stood
    // before this year.
    CountYearWritten(&codes, entries);
  }
  // The text is gathered in out and may still hold a last piece after the loop; without this call
  // it would be lost.
  WriteRest(&out);
}
