// The export of a year in one of its formats: the one place that turns the
// format into its writer.
#pragma once

#include <string>

#include "data/year_read.h"
#include "export/csv_field.h"

enum class ExportFormat {
  kCsv,        // export/csv_export.h
  kJournal,    // export/journal.h
  kBeancount,  // export/beancount.h
};

/// The whole text of the year's entries in format; currency is the
/// settings' currency character (CP437, blank when there is none); csvText
/// says how CSV writes its text cells (the journals have none). Throws
/// DataError for an entry whose date cannot be read.
std::string ExportText(const YearData& y, ExportFormat format, char currency, CsvText csv_text);
