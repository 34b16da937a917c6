// The check of a year's two files as they stand, for the check command:
// every problem named with its record number. It only reads.
#pragma once

#include <string>
#include <vector>

/// The problems of one year's two files in dir, one line each: a length
/// that is not a whole number of records, a code or name that stands twice,
/// a date that is none or not of the year, a code without its category,
/// an entry out of order.
std::vector<std::string> CheckYearFiles(const std::string& dir, const std::string& year);
