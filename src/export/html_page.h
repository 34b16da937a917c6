// What the web pages share: the frame of a page (one block of inline CSS,
// the heading, no script, nothing fetched), text and amounts for HTML, table
// cells and the bar chart. The pages themselves are export/report_html,
// export/month_table_html and export/budget_html; every figure on them is
// one that the text of the same command prints, in the same picture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"
#include "reports/month_table.h"

/// Text for HTML: UTF-8 from CP437, with the five marks escaped.
std::string Html(std::string_view cp437);

/// An amount as the text prints it, without the picture's padding, for HTML.
std::string PageAmount(const MonthTableHeading& h, WideMoney v);

/// A number with one decimal, for a coordinate.
std::string Num(double v);

/// A table cell of class cls holding text (HTML).
std::string NumberCell(const std::string& text, const char* cls = "num");

/// "months YYYY-MM through YYYY-MM".
std::string Period(const MonthSpan& s);

/// The whole page: title, the heading line of h and period, body (HTML),
/// and style added to the page's own.
std::string Page(const std::string& title, const MonthTableHeading& h, const std::string& period,
                 const std::string& body, const std::string& style = "");

/// The style of a page with a forecast: hatched columns and cells.
extern const char* const kForecastStyle;

/// One bar of a bar chart.
struct Bar {
  std::string label;   // HTML
  std::string figure;  // HTML
  double value = 0;
  const char* cls = "out";
};

/// A bar per item, its length the share of the largest value (or of full
/// when larger), its label and figure beside it; a dashed line at limit
/// when it is above zero.
std::string BarChart(const std::vector<Bar>& bars, const std::string& title, double full = 0,
                     double limit = 0);
