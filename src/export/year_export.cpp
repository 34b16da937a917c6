// The export formats, each to its writer.
#include "export/year_export.h"

#include <stdexcept>

#include "export/beancount.h"
#include "export/csv_export.h"
#include "export/journal.h"

std::string ExportText(const YearData& y, ExportFormat format, char currency, CsvText csv_text) {
  switch (format) {
    case ExportFormat::kCsv: return CsvExport(y, csv_text);
    case ExportFormat::kJournal: return JournalExport(y, currency);
    case ExportFormat::kBeancount: return BeancountExport(y, currency);
  }
  throw std::logic_error("an export format without a writer");
}
