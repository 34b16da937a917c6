// The web pages: one frame of inline CSS for all three, SVG charts drawn
// from the same sums as the text, and tables whose figures are the text's.
#include "export/html_page.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/cp437.h"

namespace {

constexpr const char* kStyle = R"(
@page { size: A4; margin: 14mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; color: #1a1a1a; background: #fff;
       margin: 0 auto; padding: 12px; max-width: 1100px; font-size: 15px; line-height: 1.35; }
h1 { font-size: 1.35em; margin: 0.2em 0; }
h2 { font-size: 1.1em; margin: 1.2em 0 0.4em; border-bottom: 2px solid #446; padding-bottom: 2px; }
p.meta { color: #555; margin: 0.2em 0; }
p.note { font-style: italic; }
.wide { overflow-x: auto; }
table { border-collapse: collapse; margin: 0.3em 0 0.8em; font-variant-numeric: tabular-nums; }
th, td { padding: 3px 7px; border-bottom: 1px solid #ddd; white-space: nowrap; }
th { background: #eef; text-align: right; }
th:first-child, td.name { text-align: left; }
td.num { text-align: right; }
tr.total td { font-weight: bold; border-top: 2px solid #446; }
tr.over td { background: #fde8e8; }
td.mark { color: #b00; font-weight: bold; }
svg { width: 100%; height: auto; display: block; margin: 0.4em 0; }
svg text { font-family: inherit; font-size: 13px; fill: #1a1a1a; }
.out { fill: #c0504d; } .in { fill: #4f8f3a; } .net { stroke: #2a4d9b; fill: none; stroke-width: 2.5; }
.dot { fill: #2a4d9b; } .axis { stroke: #777; stroke-width: 1; } .limit { stroke: #000; stroke-dasharray: 4 3; }
.used { fill: #4f7fbf; } .over { fill: #c0504d; }
.legend span { display: inline-block; margin-right: 1.2em; }
.legend i { display: inline-block; width: 0.9em; height: 0.9em; margin-right: 0.3em; vertical-align: -1px; }
@media (max-width: 600px) { body { font-size: 13px; padding: 6px; } th, td { padding: 2px 4px; } }
@media print { body { max-width: none; padding: 0; font-size: 10pt; } h2 { break-after: avoid; }
               table, svg { break-inside: avoid; } .wide { overflow: visible; } }
)";

// Text for HTML: UTF-8 from CP437, with the five marks escaped.
std::string Html(std::string_view cp437) {
  std::string out;
  for (char ch : Cp437ToUtf8(cp437)) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

// An amount as the text prints it, without the picture's padding.
std::string Amount(const MonthTableHeading& h, WideMoney v) { return Html(h.currency + Trim(WideAmount(v))); }

std::string Percent(WideMoney hundredths) {
  return Trim(FormatPicture(static_cast<Money>(hundredths) * 100, 6, false)) + " %";
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string NumberCell(const std::string& text, const char* cls = "num") {
  return std::string("<td class=\"") + cls + "\">" + text + "</td>";
}

std::string Page(const std::string& title, const MonthTableHeading& h, const std::string& period,
                 const std::string& body, const std::string& style = "") {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      Html(title) + "</title>\n<style>" + kStyle + style + "</style>\n</head>\n<body>\n<h1>" + Html(title) +
      "</h1>\n<p class=\"meta\">" + Html(Trim(h.user_name)) + " &middot; " + Html(period) +
      " &middot; printed " + Html(h.today) + "</p>\n";
  if (!Trim(h.note).empty()) page += "<p class=\"note\">" + Html(Trim(h.note)) + "</p>\n";
  return page + body + "</body>\n</html>\n";
}

std::string Period(const MonthSpan& s) {
  return "months " + MonthName(s, 0) + " through " + MonthName(s, s.Count() - 1);
}

double AsDouble(WideMoney v) { return static_cast<double>(v) / kMoneyUnit; }

// A bar per item, its length the share of the largest value, its label and
// figure beside it.
struct Bar {
  std::string label;  // HTML
  std::string figure; // HTML
  double value = 0;
  const char* cls = "out";
};

std::string BarChart(const std::vector<Bar>& bars, const std::string& title, double full = 0,
                     double limit = 0) {
  if (bars.empty()) return "";
  double largest = full;
  for (const Bar& b : bars) largest = std::max(largest, b.value);
  const int row = 26, label = 150, width = 520, bar_room = width - label - 150;
  const int height = static_cast<int>(bars.size()) * row + 8;
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"" + Html(title) + "\">\n";
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& b = bars[i];
    const int y = static_cast<int>(i) * row + 4;
    const double w = largest > 0 ? std::max(0.0, b.value) / largest * bar_room : 0;
    svg += "<text x=\"" + std::to_string(label - 6) + "\" y=\"" + std::to_string(y + 16) +
           "\" text-anchor=\"end\">" + b.label + "</text><rect class=\"" + b.cls + "\" x=\"" +
           std::to_string(label) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" + Num(w) +
           "\" height=\"" + std::to_string(row - 8) + "\"/><text x=\"" + Num(label + w + 6) + "\" y=\"" +
           std::to_string(y + 16) + "\">" + b.figure + "</text>\n";
  }
  if (limit > 0 && largest > 0) {
    const std::string x = Num(label + limit / largest * bar_room);
    svg += "<line class=\"limit\" x1=\"" + x + "\" y1=\"0\" x2=\"" + x + "\" y2=\"" + std::to_string(height) +
           "\"/>\n";
  }
  return svg + "</svg>\n";
}

// With a forecast: hatched columns and cells for what is expected, kept in
// colour when printed. The chart's hatching is drawn as lines, as the page
// references nothing, not even a pattern of its own.
constexpr const char* kForecastStyle = R"(
td.fc, th.fc { background: repeating-linear-gradient(135deg, #fff 0 5px, #dcdce8 5px 8px);
               -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.out-fc { fill: #f4d6d5; stroke: #c0504d; stroke-width: 1; } .in-fc { fill: #d8ead2; stroke: #4f8f3a; stroke-width: 1; }
path.hatch-out, path.hatch-in { fill: none; stroke-width: 1.5; }
path.hatch-out { stroke: #c0504d; } path.hatch-in { stroke: #4f8f3a; }
.legend i.fc { background: repeating-linear-gradient(135deg, #fff 0 2px, #446 2px 4px); border: 1px solid #446;
               -webkit-print-color-adjust: exact; print-color-adjust: exact; }
p.forecast { font-weight: bold; }
)";

// Diagonal lines across a rectangle, 6 units apart, as one path.
std::string Hatch(double x0, double y0, double w, double h, const std::string& cls) {
  std::string d;
  const double x1 = x0 + w, y1 = y0 + h;
  // The lines x = y + c that cross the rectangle, each cut to it.
  for (double c = x0 - y1 + 3; c < x1 - y0; c += 6) {
    const double top = std::max(y0, x0 - c), bottom = std::min(y1, x1 - c);
    if (bottom - top < 0.5) continue;
    d += "M" + Num(top + c) + " " + Num(top) + "L" + Num(bottom + c) + " " + Num(bottom);
  }
  return d.empty() ? "" : "<path class=\"" + cls + "\" d=\"" + d + "\"/>\n";
}

// An amount of the table, "~" before it when it is expected.
std::string TableAmount(const MonthTableHeading& h, WideMoney v, const std::vector<bool>& expected, size_t k) {
  return (k < expected.size() && expected[k] ? "~" : "") + Amount(h, v);
}

// The class of a month's cells: "fc" (hatched) for a forecast month.
std::string MonthClass(const MonthTable& t, int k, const char* base) {
  const bool fc = t.forecast && k >= t.first_forecast;
  return std::string(base) + (fc ? (*base != '\0' ? " fc" : "fc") : "");
}

// The heading of a month's column: "YYYY-MM", and "forecast" below it in a
// forecast month.
std::string MonthHead(const MonthTable& t, int k) {
  const std::string cls = MonthClass(t, k, "");
  return (cls.empty() ? "<th>" : "<th class=\"" + cls + "\">") + t.columns[static_cast<size_t>(k)] +
         (cls.empty() ? "" : "<br>forecast") + "</th>";
}

// Money out and money in per month as columns, the net of each month as a
// line over them. With a forecast, a column's expected part is hatched on
// top of what is entered.
std::string MonthChart(const MonthTable& t) {
  const int months = static_cast<int>(t.columns.size());
  std::vector<double> net(static_cast<size_t>(months));
  double top = 0, bottom = 0;
  for (size_t k = 0; k < net.size(); ++k) {
    net[k] = AsDouble(t.net[k]);
    top = std::max({top, AsDouble(t.out_total[k]), AsDouble(t.in_total[k]), net[k]});
    bottom = std::min(bottom, net[k]);
  }
  if (top - bottom <= 0) top = 1;
  const int left = 40, slot = std::max(36, 640 / std::max(months, 1)), plot = 220, base_y = 10;
  const int width = left + slot * months + 10, height = base_y + plot + 60;
  auto y_of = [&](double v) { return base_y + (top - v) / (top - bottom) * plot; };
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"Money out and in per " + PeriodWord(t.by) + ", net as a line\">\n";
  const std::string zero = Num(y_of(0));
  svg += "<line class=\"axis\" x1=\"" + std::to_string(left) + "\" y1=\"" + zero + "\" x2=\"" +
         std::to_string(width - 10) + "\" y2=\"" + zero + "\"/>\n";
  std::string points;
  for (int k = 0; k < months; ++k) {
    const size_t i = static_cast<size_t>(k);
    const int x = left + slot * k;
    const double col = (slot - 8) / 2.0;
    for (auto [value, cls, dx] : {std::tuple{AsDouble(t.out_total[i]), "out", 4.0},
                                  std::tuple{AsDouble(t.in_total[i]), "in", 4.0 + col}}) {
      // The expected part of the column, hatched at its top.
      const double part =
          t.forecast ? AsDouble((std::string(cls) == "out" ? t.out_forecast : t.in_forecast)[i]) : 0;
      const double entered = value - part;
      svg += "<rect class=\"" + std::string(cls) + "\" x=\"" + Num(x + dx) + "\" y=\"" + Num(y_of(entered)) +
             "\" width=\"" + Num(col) + "\" height=\"" + Num(y_of(0) - y_of(entered)) + "\"/>\n";
      if (part > 0) {
        const double top = y_of(value), height = y_of(entered) - y_of(value);
        svg += "<rect class=\"" + std::string(cls) + "-fc\" x=\"" + Num(x + dx) + "\" y=\"" + Num(top) +
               "\" width=\"" + Num(col) + "\" height=\"" + Num(height) + "\"/>\n" +
               Hatch(x + dx, top, col, height, std::string("hatch-") + cls);
      }
    }
    const std::string cx = Num(x + slot / 2.0), cy = Num(y_of(net[i]));
    points += cx + "," + cy + " ";
    svg += "<circle class=\"dot\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"3\"/>\n";
    const std::string lx = Num(x + slot / 2.0), ly = std::to_string(base_y + plot + 14);
    svg += "<text x=\"" + lx + "\" y=\"" + ly + "\" text-anchor=\"end\" transform=\"rotate(-45 " + lx + " " +
           ly + ")\">" + t.columns[static_cast<size_t>(k)] + "</text>\n";
  }
  svg += "<polyline class=\"net\" points=\"" + points + "\"/>\n</svg>\n";
  return svg + "<p class=\"legend\"><span><i class=\"out\" style=\"background:#c0504d\"></i>money out</span>"
               "<span><i style=\"background:#4f8f3a\"></i>money in</span>"
               "<span><i style=\"background:#2a4d9b\"></i>net (in &minus; out)</span>" +
               std::string(t.forecast ? "<span><i class=\"fc\"></i>hatched: forecast (expected, after today)</span>"
                                      : "") +
               "</p>\n";
}

std::string MonthRows(const MonthTable& t, const MonthTableHeading& h, bool in) {
  const std::vector<MonthRow>& rows = in ? t.in : t.out;
  std::string html = "<div class=\"wide\"><table>\n<tr><th>" + std::string(in ? "Money IN" : "Money OUT") + "</th>";
  for (int k = 0; k < static_cast<int>(t.columns.size()); ++k) html += MonthHead(t, k);
  html += "<th>Total</th></tr>\n";
  auto row = [&](const std::string& label, const std::vector<WideMoney>& cells, WideMoney total,
                 const std::vector<bool>& expected, const char* cls) {
    html += std::string("<tr class=\"") + cls + "\"><td class=\"name\">" + label + "</td>";
    for (size_t k = 0; k < cells.size(); ++k)
      html += NumberCell(TableAmount(h, cells[k], expected, k), MonthClass(t, static_cast<int>(k), "num").c_str());
    html += NumberCell(TableAmount(h, total, expected, cells.size())) + "</tr>\n";
  };
  for (const MonthRow& r : rows)
    if (!IsZeroRow(r)) row(Html(r.code + " " + TrimRight(r.name)), r.cells, r.total, r.expected, "");
  row(in ? "Total Money IN" : "Total Money OUT", in ? t.in_total : t.out_total, in ? t.in_sum : t.out_sum,
      in ? t.in_expected : t.out_expected, "total");
  return html + "</table></div>\n";
}

}  // namespace

std::string SummaryHtml(const ReportSummary& s, const std::vector<CategoryRecord>& listed,
                        const MonthSpan& span, const MonthTableHeading& h) {
  std::string body;
  for (const bool in : {false, true}) {
    const SectionSummary& section = in ? s.in : s.out;
    std::vector<Bar> bars;
    std::string table = "<table>\n<tr><th>Category</th><th>Sub Total</th><th>Share</th></tr>\n";
    for (size_t k = 0; k < listed.size(); ++k) {
      const WideMoney sub = section.subtotal[k];
      if (sub == 0) continue;
      const std::string name = Html(Trim(FieldText(listed[k].name))), figure = Amount(h, sub);
      const std::string share = Percent(section.percent[k]);
      bars.push_back({name, figure + " (" + share + ")", AsDouble(sub), in ? "in" : "out"});
      table += "<tr><td class=\"name\">" + name + "</td>" + NumberCell(figure) + NumberCell(share) + "</tr>\n";
    }
    table += "<tr class=\"total\"><td class=\"name\">Total Money " + std::string(in ? "IN" : "OUT") + "</td>" +
             NumberCell(Amount(h, section.total)) + NumberCell("") + "</tr>\n</table>\n";
    body += std::string("<h2>Money that ") + (in ? "came IN" : "went OUT") + "</h2>\n" +
            BarChart(bars, in ? "Money in by category" : "Money out by category") + table;
  }
  if (s.balance != 0) {
    const bool surplus = s.balance > 0;
    body += "<h2>Balance</h2>\n<table>\n<tr class=\"total\"><td class=\"name\">a " +
            std::string(surplus ? "SURPLUS" : "DEFICIT") + " of</td>" +
            NumberCell(Amount(h, surplus ? s.balance : -s.balance)) + "</tr>\n</table>\n";
  }
  return Page("Cashflow Record", h, Period(span), body);
}

std::string ByMonthHtml(const MonthTable& t, const MonthTableHeading& h) {
  std::string body;
  for (const std::string& l : ForecastHeadingLines(t, h.today)) body += l + " ";
  if (!body.empty()) body = "<p class=\"meta forecast\">" + Html(TrimRight(body)) + "</p>\n";
  body += std::string("<h2>Money out and in per ") + PeriodWord(t.by) + "</h2>\n" + MonthChart(t) + "<h2>By category</h2>\n" +
          MonthRows(t, h, false) + MonthRows(t, h, true);
  body += "<div class=\"wide\"><table>\n<tr><th>Net</th>";
  for (int k = 0; k < static_cast<int>(t.columns.size()); ++k) body += MonthHead(t, k);
  body += "<th>Total</th></tr>\n<tr class=\"total\"><td class=\"name\">NET (IN - OUT)</td>";
  for (size_t k = 0; k < t.net.size(); ++k)
    body += NumberCell(TableAmount(h, t.net[k], t.net_expected, k), MonthClass(t, static_cast<int>(k), "num").c_str());
  body += NumberCell(TableAmount(h, t.net_sum, t.net_expected, t.net.size())) + "</tr>\n</table></div>\n";
  // Printed, the months go across an A4 page turned sideways, the type as
  // small as their number needs.
  const int points = std::clamp(160 / (static_cast<int>(t.columns.size()) + 2), 4, 9);
  return Page(std::string("Cashflow by ") + PeriodWord(t.by), h, Period(t.span), body,
              "@page { size: A4 landscape; }\n@media print { table { font-size: " + std::to_string(points) +
                  "pt; } th, td { padding: 1px 3px; } }\n" + (t.forecast ? kForecastStyle : ""));
}

std::string BudgetHtml(const BudgetTable& t, const MonthTableHeading& h) {
  std::string body;
  for (const bool in : {false, true}) {
    const std::vector<BudgetRow>& rows = in ? t.in : t.out;
    std::vector<Bar> bars;
    // With a forecast, the expected amount beside the actual, marked as the text marks it.
    auto expected = [&](WideMoney v) { return t.forecast ? NumberCell("~" + Amount(h, v), "num fc") : ""; };
    std::string table = "<table>\n<tr><th>" + std::string(in ? "Money IN" : "Money OUT") +
                        "</th><th>Budget</th><th>Actual</th>" + (t.forecast ? "<th class=\"fc\">Expected</th>" : "") +
                        "<th>Difference</th><th>Used</th><th></th></tr>\n";
    auto row = [&](const std::string& label, const BudgetRow& r, const char* cls) {
      table += "<tr class=\"" + std::string(r.Over() ? "over " : "") + cls + "\"><td class=\"name\">" + label +
               "</td>" + NumberCell(Amount(h, r.budget)) + NumberCell(Amount(h, r.actual)) + expected(r.expected) +
               NumberCell(Amount(h, r.Difference())) + NumberCell(Html(Trim(UsedShare(r.actual, r.budget)))) +
               NumberCell(r.Over() ? "OVER" : (t.forecast && r.ExpectedOver() ? "~OVER" : ""), "mark") + "</tr>\n";
    };
    for (const BudgetRow& r : rows) {
      const std::string label = Html(r.code + " " + TrimRight(r.name));
      row(label, r, "");
      const double used = r.budget > 0 ? static_cast<double>(r.actual) / static_cast<double>(r.budget) * 100 : 0;
      const std::string share = Html(Trim(UsedShare(r.actual, r.budget)));
      bars.push_back({label, (share.empty() ? "no budget" : share) + (r.Over() ? " OVER" : ""),
                      std::min(used, 200.0), r.Over() ? "over" : "used"});
    }
    row("Total budgeted", in ? t.in_total : t.out_total, "total");
    const WideMoney others = in ? t.in_unbudgeted : t.out_unbudgeted;
    const WideMoney all = in ? t.in_all : t.out_all;
    table += "<tr><td class=\"name\">Not budgeted</td><td></td>" + NumberCell(Amount(h, others)) +
             expected(in ? t.in_unbudgeted_expected : t.out_unbudgeted_expected) +
             "<td></td><td></td><td></td></tr>\n<tr><td class=\"name\">All money " + (in ? "IN" : "OUT") +
             "</td><td></td>" + NumberCell(Amount(h, all)) + expected(in ? t.in_all_expected : t.out_all_expected) +
             "<td></td><td></td><td></td></tr>\n</table>\n";
    body += std::string("<h2>") + (in ? "Money IN" : "Money OUT") + ": share of the budget used</h2>\n" +
            BarChart(bars, "Share of the budget used; the dashed line is 100 %", 100, 100) + table;
  }
  std::string note;
  for (const std::string& l : BudgetForecastLines(t, h.today)) note += l + " ";
  if (!note.empty()) body = "<p class=\"meta forecast\">" + Html(TrimRight(note)) + "</p>\n" + body;
  return Page("Budget", h, Period(t.span), body, t.forecast ? kForecastStyle : "");
}
