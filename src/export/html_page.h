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

/// A sum of money as a number of the currency, for the charts' scales.
inline double AsDouble(WideMoney v) { return static_cast<double>(v) / kMoneyUnit; }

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

/// x rounded to the nearest whole number, halves away from zero, as llround
/// rounds it, but without the maths library, so that no program start loads
/// it; |x| far inside the range of long long.
long long RoundedWhole(double x);

/// A value axis of nice round steps (1, 2, 2.5 or 5 times a power of ten)
/// from lo to hi, both on a step and zero between them.
struct Axis {
  double lo = 0, hi = 1, step = 1;
  /// Where v stands, from 0 (lo) to 1 (hi).
  double At(double v) const { return (v - lo) / (hi - lo); }
  /// The values of the ticks, lo to hi.
  std::vector<double> Ticks() const;
};

/// The axis over values from lo to hi (zero always on it), in about five steps.
Axis NiceAxis(double lo, double hi);

/// A tick of an axis of money: the currency and the whole amount with
/// thousands separators ("-$1,500"); cents only when the step has them.
std::string TickMoney(const MonthTableHeading& h, double value, double step);

/// One bar of a bar chart.
struct Bar {
  std::string label;   // HTML
  std::string figure;  // HTML, printed beside the bar
  std::string hover;   // HTML, the bar's title
  double value = 0;
  const char* cls = "out";
};

/// A bar per item over the value axis axis, its gridlines and ticks
/// (labelled by ticks, one per axis tick), each bar's figure printed beside
/// it or inside it, and a dashed line at limit when limit is above zero.
/// The drawing stretches to the page's width; the text stays in HTML, so it
/// keeps the page's size on any screen.
std::string BarChart(const std::vector<Bar>& bars, const std::string& title, const Axis& axis,
                     const std::vector<std::string>& ticks, double limit = 0);
