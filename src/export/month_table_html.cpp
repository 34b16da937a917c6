// The page of the table by month: the column chart of money out and in with
// the net as a line, then the tables by category.
#include "export/month_table_html.h"

#include <algorithm>
#include <cmath>

#include "export/html_page.h"
#include "platform/cp437.h"

namespace {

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
  return (cls.empty() ? "<th>" : "<th class=\"" + cls + "\">") + t.columns[static_cast<size_t>(k)] +
         (cls.empty() ? "" : "<br>forecast") + "</th>";
}

// The width of a label of the chart in pixels at 12 px, about: the
// characters of its text (an entity counts as several, which errs wide).
int LabelPixels(const std::string& html) {
  int chars = 0;
  for (const char ch : html) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return chars * 8 + 6;
}

// The chart's height in pixels; the drawing's units are pixels upright and
// a hundredth of a month's slot across, stretched to the page's width.
constexpr int kPlot = 260;
// The page's padding and the gap between the axis and the plot, in pixels.
constexpr int kPageRoom = 32 + 6;

// Money out and money in per month as columns, the net of each month as a
// line over them, on a value axis with gridlines. With a forecast, a
// column's expected part is hatched on top of what is entered. Each column
// and point names its figure on hover; the figures are printed too where
// the window is wide enough for them (media rules added to style).
std::string MonthChart(const MonthTable& t, const MonthTableHeading& h, std::string* style) {
  const int months = static_cast<int>(t.columns.size());
  const size_t n = static_cast<size_t>(months);
  double lo = 0, hi = 0;
  for (size_t k = 0; k < n; ++k)
    for (const WideMoney v : {t.out_total[k], t.in_total[k], t.net[k]})
      lo = std::min(lo, AsDouble(v)), hi = std::max(hi, AsDouble(v));
  const Axis axis = NiceAxis(lo, hi);
  auto y_of = [&](double v) { return (1 - axis.At(v)) * kPlot; };

  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(months * 100) + " " + std::to_string(kPlot) +
                    "\" preserveAspectRatio=\"none\">\n";
  std::string ticks;
  int axis_px = 0;
  for (const double v : axis.Ticks()) {
    const std::string y = Num(y_of(v)), label = TickMoney(h, v, axis.step);
    axis_px = std::max(axis_px, LabelPixels(label));
    svg += "<line class=\"" + std::string(v == 0 ? "axis" : "grid") + "\" x1=\"0\" y1=\"" + y + "\" x2=\"" +
           std::to_string(months * 100) + "\" y2=\"" + y + "\"/>\n";
    ticks += "<span style=\"top:" + y + "px\">" + label + "</span>";
  }
  std::string values, labels, points, dots;
  int net_px = 0;
  for (size_t k = 0; k < n; ++k) {
    const int x = static_cast<int>(k) * 100;
    const std::string month = t.columns[k];
    for (const bool in : {false, true}) {
      const char* cls = in ? "in" : "out";
      const double value = AsDouble((in ? t.in_total : t.out_total)[k]);
      const std::string figure = TableAmount(h, (in ? t.in_total : t.out_total)[k], in ? t.in_expected : t.out_expected, k);
      const std::string hover = "<title>" + month + " money " + (in ? "in" : "out") + ": " + figure + "</title>";
      const double left = x + (in ? 52 : 10), width = 38;
      // The expected part of the column, hatched at its top.
      const double part = t.forecast ? AsDouble((in ? t.in_forecast : t.out_forecast)[k]) : 0;
      const double entered = value - part;
      svg += "<rect class=\"" + std::string(cls) + "\" x=\"" + Num(left) + "\" y=\"" +
             Num(std::min(y_of(entered), y_of(0))) + "\" width=\"" + Num(width) + "\" height=\"" +
             Num(std::fabs(y_of(0) - y_of(entered))) + "\">" + hover + "</rect>\n";
      if (part > 0) {
        const double top = y_of(value), height = y_of(entered) - y_of(value);
        svg += "<rect class=\"" + std::string(cls) + "-fc\" x=\"" + Num(left) + "\" y=\"" + Num(top) +
               "\" width=\"" + Num(width) + "\" height=\"" + Num(height) + "\">" + hover + "</rect>\n" +
               Hatch(left, top, width, height, std::string("hatch-") + cls);
      }
      // The figure upright at the column's end: inside a column long
      // enough, else beyond its end.
      const int length = LabelPixels(figure);
      const double end = y_of(value), bar = std::fabs(end - y_of(0));
      const bool inside = bar >= length + 8 || (value >= 0 && end - length - 4 < 0);
      const double top = value >= 0 ? (inside ? end + 4 : end - 4 - length) : (inside ? end - 4 - length : end + 4);
      values += "<span class=\"vval" + std::string(inside ? " inside" : "") + "\" style=\"left:" +
                Num((left + width / 2) / months) + "%;top:" + Num(top) + "px\">" + figure + "</span>\n";
    }
    const std::string cx = Num(x + 50), cy = Num(y_of(AsDouble(t.net[k])));
    const std::string net = TableAmount(h, t.net[k], t.net_expected, k);
    net_px = std::max(net_px, LabelPixels(net));
    points += cx + "," + cy + " ";
    dots += "<line class=\"dot\" x1=\"" + cx + "\" y1=\"" + cy + "\" x2=\"" + cx + "\" y2=\"" + cy + "\"><title>" +
            month + " net: " + net + "</title></line>\n";
    labels += "<span><b>" + month + "</b><i class=\"vnet\">" + net + "</i></span>";
  }
  svg += "<polyline class=\"net\" points=\"" + points + "\"/>\n" + dots + "</svg>\n";

  // The window widths from which the figures fit: a column's figure needs
  // 15 px across (it stands upright), a month's name and net their length.
  const int room = kPageRoom + axis_px;
  *style += "@media (min-width: " + std::to_string(room + months * 40) + "px) { .vval { display: block; } }\n" +
            "@media (min-width: " + std::to_string(room + months * (LabelPixels("YYYY-MM") + 4)) +
            "px) { .vmonths b { writing-mode: horizontal-tb; transform: none; } }\n" +
            "@media (min-width: " + std::to_string(room + months * (net_px + 4)) +
            "px) { .vmonths i.vnet { display: block; } }\n";
  return "<figure class=\"chart vchart\" role=\"img\" aria-label=\"Money out and in per " + std::string(PeriodWord(t.by)) + ", net as a line\">\n"
         "<div class=\"vgrid\" style=\"grid-template-columns:" + std::to_string(axis_px) +
         "px minmax(0, 1fr)\">\n<div class=\"yticks\">" + ticks + "</div>\n<div class=\"vplot\">\n" + svg + values +
         "</div>\n<div></div><div class=\"vmonths\" style=\"grid-template-columns:repeat(" + std::to_string(months) +
         ", minmax(0, 1fr))\">" + labels + "</div>\n</div>\n</figure>\n" +
         "<p class=\"legend\"><span><i style=\"background:#c0504d\"></i>money out</span>"
         "<span><i style=\"background:#4f8f3a\"></i>money in</span>"
         "<span><i style=\"background:#2a4d9b\"></i>net (in &minus; out), under each month</span>" +
         std::string(t.forecast ? "<span><i class=\"fc\"></i>hatched: forecast (expected, after today)</span>" : "") +
         "</p>\n";
}

// One section of the table: its heading row with the months, a row per
// category with a sum, and its total.
std::string MonthRows(const MonthTable& t, const MonthTableHeading& h, bool in) {
  const std::vector<MonthRow>& rows = in ? t.in : t.out;
  std::string html = "<tr><th>" + std::string(in ? "Money IN" : "Money OUT") + "</th>";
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
  return html;
}

// The chart's own rules: the plot, its axis, and the printed figures, which
// stay hidden until the window is wide enough (rules added by MonthChart).
constexpr const char* kMonthStyle = R"(
.vgrid { display: grid; column-gap: 6px; padding-top: 10px; }
.yticks, .vplot { position: relative; height: 260px; }
.yticks { font-size: 12px; color: #444; }
.yticks span { position: absolute; right: 0; transform: translateY(-50%); white-space: nowrap; }
.vval { display: none; position: absolute; font-size: 12px; white-space: nowrap; writing-mode: vertical-rl;
        transform: translateX(-50%) rotate(180deg); }
.vval.inside { color: #1a1a1a; text-shadow: none; background: rgba(255, 255, 255, 0.85); border-radius: 2px; }
.vmonths { display: grid; font-size: 12px; text-align: center; padding-top: 4px; }
.vmonths b { font-weight: normal; display: inline-block; writing-mode: vertical-rl; transform: rotate(180deg); }
.vmonths i.vnet { display: none; font-style: normal; color: #2a4d9b; white-space: nowrap; }
table.months th:first-child, table.months td.name { position: sticky; left: 0; background: #fff; }
table.months th:first-child { background: #eef; }
@media (min-width: 601px) { table.months { font-size: 13px; } table.months th, table.months td { padding: 3px 5px; } }
)";

}  // namespace

std::string ByMonthHtml(const MonthTable& t, const MonthTableHeading& h) {
  std::string body;
  for (const std::string& l : ForecastHeadingLines(t, h.today)) body += l + " ";
  if (!body.empty()) body = "<p class=\"meta forecast\">" + Html(TrimRight(body)) + "</p>\n";
  std::string style = kMonthStyle;
  body += std::string("<h2>Money out and in per ") + PeriodWord(t.by) + "</h2>\n" + MonthChart(t, h, &style) + "<h2>By category</h2>\n" +
          "<div class=\"wide\"><table class=\"months\">\n" + MonthRows(t, h, false) + MonthRows(t, h, true);
  body += "<tr><th>Net</th>";
  for (int k = 0; k < static_cast<int>(t.columns.size()); ++k) body += MonthHead(t, k);
  body += "<th>Total</th></tr>\n<tr class=\"total\"><td class=\"name\">NET (IN - OUT)</td>";
  for (size_t k = 0; k < t.net.size(); ++k)
    body += NumberCell(TableAmount(h, t.net[k], t.net_expected, k), MonthClass(t, static_cast<int>(k), "num").c_str());
  body += NumberCell(TableAmount(h, t.net_sum, t.net_expected, t.net.size())) + "</tr>\n</table></div>\n";
  // Printed, the months go across an A4 page turned sideways, the type as
  // small as their number needs.
  const int points = std::clamp(160 / (static_cast<int>(t.columns.size()) + 2), 4, 9);
  return Page(std::string("Cashflow by ") + PeriodWord(t.by), h, Period(t.span), body,
              style + "@page { size: A4 landscape; }\n@media print { table { font-size: " + std::to_string(points) +
                  "pt; } th, td { padding: 1px 3px; } }\n" + (t.forecast ? kForecastStyle : ""));
}
