// A hostile year (month and day fields such as " 1", "1 ", "00" and "13",
// blank and unknown codes, amounts at the ends of the range) and a month
// range, from the input bytes: the text report, the summary page and the
// table by month as text, CSV and page must all show the same figures.
#include <algorithm>
#include <cstring>
#include <limits>

#include "export/month_table_html.h"
#include "export/report_html.h"
#include "export/month_table_csv.h"
#include "fuzz/support.h"
#include "reports/report_builder.h"
#include "reports/report_rules.h"
#include "support/report_figures.h"

namespace {

constexpr size_t kMaxEntries = 200;  // bounded: each input builds five outputs

// Reads the input a byte at a time; zero past its end.
struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t Next() { return at < size ? data[at++] : 0; }
  bool Done() const { return at >= size; }
};

const char* const kMonthFields[] = {"01", " 1", "1 ", "00", "13", "12", "  ", "ab", ".5", "-1",
                                    "1.", "+2", "02", "06", "07", "99"};
const char* const kCodes[] = {"FD", "PY", "  ", "RE", "ZZ", "fd", "\x80\x81"};

Money AmountOf(Bytes& b) {
  const Money max = std::numeric_limits<Money>::max(), min = std::numeric_limits<Money>::min();
  switch (b.Next() % 8) {
    case 0: return max;
    case 1: return min;
    case 2: return max / 2 + b.Next();
    case 3: return -(max / 3) - b.Next();
    case 4: return 0;
    default: {
      Money v = 0;
      for (int i = 0; i < 3; ++i) v = v << 8 | b.Next();
      return b.Next() % 2 ? -v : v;
    }
  }
}

void Compare(const char* a_name, const ReportFigures& a, const char* b_name, const ReportFigures& b) {
  const std::vector<std::string> found = FigureDisagreements(a, b);
  if (!found.empty()) Finding(std::string(a_name) + " and " + b_name + " disagree: " + found[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes b{data, size};
  const int first = b.Next() % 12 + 1;
  const int last = std::max(first, b.Next() % 12 + 1);
  // Unique codes and plain names, so that every output names a category alike;
  // a blank code is a category of its own when the first bits say so.
  std::vector<CategoryRecord> categories = {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
                                            MakeCategory("RE", "Rent")};
  if (b.Next() % 2) categories.push_back(MakeCategory("  ", "Blank"));
  std::vector<EntryRecord> entries;
  while (!b.Done() && entries.size() < kMaxEntries) {
    const uint8_t pick = b.Next();
    std::string date = pick % 4 == 0 ? std::string{static_cast<char>(b.Next()), static_cast<char>(b.Next())}
                                     : kMonthFields[b.Next() % 16];
    date += "-";
    date += kMonthFields[b.Next() % 16];
    date += "-96";
    const Money amount = AmountOf(b);
    entries.push_back(MakeEntry(date, kCodes[(pick >> 2) % 7], amount, "x"));
  }

  const MonthSpan span{1996, first, 1996, last};
  const std::string first_text = PaddedMonth(std::to_string(first)), last_text = PaddedMonth(std::to_string(last));
  ReportOptions o;
  o.first_month = first_text;
  o.last_month = last_text;
  o.user_name = "Fuzz";
  o.today = "03-15-1996";
  o.year_short = "96";
  o.form_feed = false;
  std::string report;
  for (const std::string& line : ReportLines(entries, categories, o)) report += line + "\n";
  const MonthTableHeading heading{"Fuzz", "03-15-1996", "$", ""};
  const ReportFigures text = TextReportFigures(report);
  const ReportFigures summary = HtmlFigures(SummaryHtml(
      SummarizeReport(ExtractReport(entries, categories, first, last)), categories, span, heading));
  SpanYears years;
  years.years.push_back(YearData{"1996", entries, categories, true, 0, true});
  const MonthTable table = BuildMonthTable(years, categories, span);
  const ReportFigures month_text = MonthTextFigures(MonthTableText(table, heading));
  const ReportFigures csv = MonthCsvFigures(MonthTableCsv(table, CsvText::kRaw));
  const ReportFigures month_page = HtmlFigures(ByMonthHtml(table, heading));

  if (!csv.in_total || !csv.out_total) Finding("the CSV lacks a total");
  Compare("the text report", text, "the CSV", csv);
  Compare("the summary page", summary, "the CSV", csv);
  Compare("the table by month", month_text, "the CSV", csv);
  Compare("the month page", month_page, "the CSV", csv);
  Compare("the text report", text, "the summary page", summary);
  return 0;
}
