// The --categories option of the report: which categories, in which order.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

/// The report's categories: every record of the category file, or the
/// listed codes in the order given, each as the file holds it (a code may
/// be given in any case; listed twice, it counts twice). Throws CliError
/// naming a code that is not two characters or not in file.
std::vector<CategoryRecord> ReportCategories(const std::vector<CategoryRecord>& categories,
                                             const std::string& codes, const std::string& file);
