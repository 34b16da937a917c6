// The page of the table by month: the column chart of money out and in with
// the net as a line, then the tables by category.
#include "export/month_table_html.h"

#include <algorithm>
#include <tuple>

#include "export/html_page.h"
#include "platform/cp437.h"

namespace {

double AsDouble(WideMoney v) { return static_cast<double>(v) / kMoneyUnit; }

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
  return (k < expected.size() && expected[k] ? "~" : "") + PageAmount(h, v);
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
  return (cls.empty() ? "<th>" : "<th class=\"" + cls + "\">") + MonthName(t.span, k) +
         (cls.empty() ? "" : "<br>forecast") + "</th>";
}

// Money out and money in per month as columns, the net of each month as a
// line over them. With a forecast, a column's expected part is hatched on
// top of what is entered.
std::string MonthChart(const MonthTable& t) {
  const int months = t.span.Count();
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
                    "\" role=\"img\" aria-label=\"Money out and in per month, net as a line\">\n";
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
           ly + ")\">" + MonthName(t.span, k) + "</text>\n";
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
  for (int k = 0; k < t.span.Count(); ++k) html += MonthHead(t, k);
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

std::string ByMonthHtml(const MonthTable& t, const MonthTableHeading& h) {
  std::string body;
  for (const std::string& l : ForecastHeadingLines(t, h.today)) body += l + " ";
  if (!body.empty()) body = "<p class=\"meta forecast\">" + Html(TrimRight(body)) + "</p>\n";
  body += "<h2>Money out and in per month</h2>\n" + MonthChart(t) + "<h2>By category</h2>\n" +
          MonthRows(t, h, false) + MonthRows(t, h, true);
  body += "<div class=\"wide\"><table>\n<tr><th>Net</th>";
  for (int k = 0; k < t.span.Count(); ++k) body += MonthHead(t, k);
  body += "<th>Total</th></tr>\n<tr class=\"total\"><td class=\"name\">NET (IN - OUT)</td>";
  for (size_t k = 0; k < t.net.size(); ++k)
    body += NumberCell(TableAmount(h, t.net[k], t.net_expected, k), MonthClass(t, static_cast<int>(k), "num").c_str());
  body += NumberCell(TableAmount(h, t.net_sum, t.net_expected, t.net.size())) + "</tr>\n</table></div>\n";
  // Printed, the months go across an A4 page turned sideways, the type as
  // small as their number needs.
  const int points = std::clamp(160 / (t.span.Count() + 2), 4, 9);
  return Page("Cashflow by month", h, Period(t.span), body,
              "@page { size: A4 landscape; }\n@media print { table { font-size: " + std::to_string(points) +
                  "pt; } th, td { padding: 1px 3px; } }\n" + (t.forecast ? kForecastStyle : ""));
}
