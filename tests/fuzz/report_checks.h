// The properties every report text must have, whatever the data: only the
// line ends and the page end as control characters, and no line wider than
// the 80 columns of a page.
#pragma once

#include <string>
#include <vector>

#include "fuzz/support.h"
#include "reports/report_builder.h"

/// A full report of months 01 to 12 of the entries and categories.
inline std::vector<std::string> FullReport(const std::vector<EntryRecord>& entries,
                                           const std::vector<CategoryRecord>& categories) {
  ReportOptions o;
  o.first_month = "01";
  o.last_month = "12";
  o.full = true;
  o.user_name = "Fuzz";
  o.today = "03-15-1996";
  o.year_short = "96";
  return ReportLines(entries, categories, o);
}

inline void CheckReportText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.size() > 80)
      Finding("a report line of " + std::to_string(line.size()) + " characters: " + line);
  const std::string text = OutputText(lines, kReportFormFeed);
  size_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      width = 0;
      ++i;
      continue;
    }
    if (c == '\f') continue;
    if (c < 32 || c == 127) Finding("a control byte " + std::to_string(c) + " in the report text");
    if ((c & 0xC0) != 0x80) ++width;  // one column per UTF-8 character
    if (width > 80) Finding("a report line wider than 80 columns");
  }
}
