// The frame of every web page and what the pages share: one block of
// inline CSS, text and amounts for HTML, the value axis and the bar chart.
// The charts draw their shapes in SVG stretched to the width of the page
// and write their text in HTML over it, so that the text keeps the page's
// size at any width, as SVG text would not.
#include "export/html_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"

namespace {

constexpr const char* kStyle = R"(
@page { size: A4; margin: 14mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; color: #1a1a1a; background: #fff;
       margin: 0; padding: 12px 16px; font-size: 15px; line-height: 1.35; }
h1 { font-size: 1.35em; margin: 0.2em 0; }
h2 { font-size: 1.1em; margin: 1.2em 0 0.4em; border-bottom: 2px solid #446; padding-bottom: 2px; }
p.meta { color: #555; margin: 0.2em 0; }
p.note { font-style: italic; }
.wide { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; margin: 0.3em 0 0.8em; font-variant-numeric: tabular-nums; }
th, td { padding: 3px 7px; border-bottom: 1px solid #ddd; white-space: nowrap; }
th { background: #eef; text-align: right; }
th:first-child, td.name { text-align: left; }
td.num { text-align: right; }
tr.total td { font-weight: bold; border-top: 2px solid #446; }
tr.over td { background: #fde8e8; } tr.good td { background: #e6f2e0; }
td.mark { color: #b00; font-weight: bold; } td.mark.good { color: #2e6b1f; }
svg { display: block; }
.out { fill: #c0504d; } .in { fill: #4f8f3a; } .net { stroke: #2a4d9b; fill: none; stroke-width: 2.5; }
.dot { stroke: #2a4d9b; stroke-width: 8; stroke-linecap: round; }
.grid { stroke: #d4d4d4; stroke-width: 1; } .axis { stroke: #555; stroke-width: 1.5; }
.limit { stroke: #000; stroke-width: 2; stroke-dasharray: 5 3; }
.used { fill: #4f7fbf; } .over { fill: #c0504d; } .good { fill: #4f8f3a; }
figure.chart { margin: 0.4em 0 1em; }
figure.chart svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; overflow: visible; }
figure.chart svg * { vector-effect: non-scaling-stroke; }
.hrow { display: grid; grid-template-columns: 13em minmax(0, 1fr); column-gap: 8px; align-items: center; }
.hlab { text-align: right; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.htrack { position: relative; height: 26px; }
.hval { position: absolute; top: 50%; transform: translateY(-50%); font-size: 13px; white-space: nowrap; }
.inside { color: #fff; text-shadow: 0 0 2px #000, 0 0 1px #000; }
.ticks { position: relative; height: 1.5em; font-size: 12px; color: #444; }
.ticks span { position: absolute; top: 2px; transform: translateX(-50%); white-space: nowrap; }
.ticks span.first { transform: none; } .ticks span.last { transform: translateX(-100%); }
.legend span { display: inline-block; margin-right: 1.2em; }
.legend i { display: inline-block; width: 0.9em; height: 0.9em; margin-right: 0.3em; vertical-align: -1px; }
@media (max-width: 600px) {
  body { font-size: 13px; padding: 8px; } th, td { padding: 2px 4px; }
  .hrow { grid-template-columns: minmax(0, 1fr); } .hlab { text-align: left; } .hrow.haxis .hlab { display: none; }
  .hval { font-size: 12px; }
}
@media print { body { padding: 0; font-size: 10pt; } h2 { break-after: avoid; }
               table, figure { break-inside: avoid; } .wide { overflow: visible; } }
)";

std::string Grouped(long long whole) {
  // The sign is dropped here, so a caller writes its own, as TickMoney does.
  std::string digits = std::to_string(whole < 0 ? -whole : whole), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left are a multiple of three: 1234567 gets one
    // with 6 left and one with 3 left, giving 1,234,567. The test of i keeps 123 from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Where a bar's figure goes (its CSS position): after the bar's end, before
// its start, or inside it; the figure needs about 45 % of the track.
struct FigurePlace {
  std::string style;
  bool inside = false;
};

FigurePlace PlaceFigure(double from, double to) {
  // Both ends are per cent of the track. A bar from 0 to 30 leaves 70 free, so its figure follows
  // it; one from 60 to 100 has its figure before it; one from 0 to 90 has room on neither side and
  // takes it inside, against its right end.
  if (100 - to >= 45) return {"left:calc(" + Num(to) + "% + 5px)"};
  if (from >= 45) return {"right:calc(" + Num(100 - from) + "% + 5px)"};
  return {"right:calc(" + Num(100 - to) + "% + 5px)", true};
}

}  // namespace

// Text for HTML: UTF-8 from CP437, with the five marks escaped.
std::string Html(std::string_view cp437) {
  std::string out;
  // The bytes can be looked at one by one after the conversion, because no byte of a longer UTF-8
  // sequence equals one of these ASCII marks.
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

// The text's figure without its padding, the sign before the currency.
std::string PageAmount(const MonthTableHeading& h, WideMoney v) {
  const std::string figure = Trim(WideAmount(v));
  // The sign is taken off and put before the currency, so -12.50 in dollars reads -$12.50 and not
  // $-12.50.
  if (!figure.empty() && figure[0] == '-') return "-" + Html(h.currency + figure.substr(1));
  return Html(h.currency + figure);
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string NumberCell(const std::string& text, const char* cls) {
  // The text goes in as it stands, so a caller escapes it first, with Html or PageAmount.
  return std::string("<td class=\"") + cls + "\">" + text + "</td>";
}

std::string Page(const std::string& title, const MonthTableHeading& h, const std::string& period,
                 const std::string& body, const std::string& style) {
  // Title, names, period and note are escaped here, but body and style are not: the caller must
  // build the body from escaped pieces. The page's style comes after the common one, so that its
  // rules win where both are equally specific.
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

// With a forecast: hatched columns and cells for what is expected, kept in
// colour when printed. The chart's hatching is drawn as lines, as the page
// references nothing, not even a pattern of its own.
const char* const kForecastStyle = R"(
td.fc, th.fc { background: repeating-linear-gradient(135deg, #fff 0 5px, #dcdce8 5px 8px);
               -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.out-fc { fill: #f4d6d5; stroke: #c0504d; stroke-width: 1; } .in-fc { fill: #d8ead2; stroke: #4f8f3a; stroke-width: 1; }
path.hatch-out, path.hatch-in { fill: none; stroke-width: 1.5; }
path.hatch-out { stroke: #c0504d; } path.hatch-in { stroke: #4f8f3a; }
.legend i.fc { background: repeating-linear-gradient(135deg, #fff 0 2px, #446 2px 4px); border: 1px solid #446;
               -webkit-print-color-adjust: exact; print-color-adjust: exact; }
p.forecast { font-weight: bold; }
)";

long long RoundedWhole(double x) {
  const long long whole = static_cast<long long>(x);  // toward zero
  // The rest has the sign of x, so halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The
  // cast before it needs x to fit a long long.
  const double rest = x - static_cast<double>(whole);  // exact
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

namespace {

// floor and ceil without the maths library, as RoundedWhole, and the power
// of ten at or below x > 0.

double Floor(double x) {
  if (x == 0) return x;
  const double whole = static_cast<double>(static_cast<long long>(x));
  // The cast cuts toward zero, which is already the floor of a positive x; -1.5 is cut to -1,
  // above x, and so goes down to -2.
  return whole > x ? whole - 1 : whole;
}

double Ceil(double x) {
  if (x == 0) return x;
  const double whole = static_cast<double>(static_cast<long long>(x));
  if (whole < x) return whole + 1;
  return whole == 0 ? -0.0 : whole;  // as ceil: a negative above -1 goes to -0
}

double PowerOfTen(int k) {
  double power = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) power *= 10;
  // A negative power is one division by the whole power, which brings in less rounding than
  // dividing by ten again and again.
  return k < 0 ? 1 / power : power;
}

double PowerOfTenAtOrBelow(double x) {
  // At most one of the two loops moves k: for 34.6 the first goes up to 1, giving 10; for 0.03 the
  // second goes down to -2, giving 0.01.
  int k = 0;
  while (PowerOfTen(k + 1) <= x) ++k;
  while (PowerOfTen(k) > x) --k;
  return PowerOfTen(k);
}

}  // namespace

std::vector<double> Axis::Ticks() const {
  std::vector<double> ticks;
  // The quotient can fall just short of a whole number, and a plain cast would then lose the last
  // tick.
  const int steps = static_cast<int>(RoundedWhole((hi - lo) / step));
  // Each tick is reckoned from lo rather than from the tick before, so rounding errors do not add
  // up along the axis.
  for (int k = 0; k <= steps; ++k) ticks.push_back(lo + k * step);
  return ticks;
}

Axis NiceAxis(double lo, double hi) {
  // Nought is always on the axis, as the bars of BarChart start from it.
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  // With nothing but zeros the span would be 0 and no step could be found; the axis then runs from
  // 0 to 1 in steps of 0.2.
  if (hi - lo <= 0) hi = 1;
  const double rough = (hi - lo) / 5;
  const double power = PowerOfTenAtOrBelow(rough);
  Axis a;
  // This step stands when rough is above five times the power: a rough step of 7 has the power 1
  // and gets 10.
  a.step = 10 * power;
  // The smallest multiple that reaches the rough step wins. From 0 to 173 rough is 34.6 and the
  // power 10, so 10, 20 and 25 fall short and the step is 50. The small tolerance keeps a rounding
  // error from pushing an exact fit to the next multiple.
  for (const double m : {1.0, 2.0, 2.5, 5.0})
    if (m * power >= rough * (1 - 1e-9)) {
      a.step = m * power;
      break;
    }
  // The ends move outward to multiples of the step: 173 with a step of 50 becomes 200. The 1e-9
  // keeps an end already on a multiple from gaining an empty step through rounding.
  a.lo = Floor(lo / a.step + 1e-9) * a.step;
  a.hi = Ceil(hi / a.step - 1e-9) * a.step;
  if (a.hi <= a.lo) a.hi = a.lo + a.step;
  return a;
}

std::string TickMoney(const MonthTableHeading& h, double value, double step) {
  // A tick that should be nought may come out a hair below it; it gets no minus sign.
  const std::string sign = value < -1e-9 ? "-" : "";
  const double size = std::fabs(value);
  std::string figure;
  if (step >= 1) {
    figure = Grouped(RoundedWhole(size));
  } else {
    // Rounding to whole cents before the split lets a carry reach the units: 1.999 becomes 200
    // cents and reads 2.00.
    const long long cents = RoundedWhole(size * 100);
    char rest[8];
    std::snprintf(rest, sizeof rest, ".%02lld", cents % 100);
    figure = Grouped(cents / 100) + rest;
  }
  return sign + Html(h.currency) + figure;
}

std::string BarChart(const std::vector<Bar>& bars, const std::string& title, const Axis& axis,
                     const std::vector<std::string>& ticks, double limit) {
  if (bars.empty()) return "";
  std::string html = "<figure class=\"chart bars\" role=\"img\" aria-label=\"" + Html(title) + "\">\n";
  // The gridlines of every row, and the dashed limit across them.
  std::string grid;
  for (const double t : axis.Ticks()) {
    // The place is scaled to the 1000 units of the viewBox that each row's SVG has, and one grid
    // string serves every row.
    const std::string x = Num(axis.At(t) * 1000);
    grid += "<line class=\"" + std::string(t == 0 ? "axis" : "grid") + "\" x1=\"" + x + "\" y1=\"0\" x2=\"" + x +
            "\" y2=\"10\"/>";
  }
  if (limit > 0) {
    const std::string x = Num(axis.At(limit) * 1000);
    grid += "<line class=\"limit\" x1=\"" + x + "\" y1=\"0\" x2=\"" + x + "\" y2=\"10\"/>";
  }
  const double zero = axis.At(0) * 100;
  for (const Bar& b : bars) {
    // A value off the axis is cut at its edge, so a negative value on an axis that starts at 0
    // gives a bar of no width.
    const double end = std::clamp(axis.At(b.value) * 100, 0.0, 100.0);
    // A negative value ends left of nought, so the two are put in order; the width of the rect
    // must not be negative.
    const double from = std::min(zero, end), to = std::max(zero, end);
    const FigurePlace place = PlaceFigure(from, to);
    // Label, hover text and figure go in unescaped, so whoever fills a Bar passes them ready for
    // HTML; only the title is escaped here.
    html += "<div class=\"hrow\"><span class=\"hlab\">" + b.label +
            "</span><span class=\"htrack\"><svg viewBox=\"0 0 1000 10\" preserveAspectRatio=\"none\" "
            "aria-hidden=\"true\">" +
            grid + "<rect class=\"" + b.cls + "\" x=\"" + Num(from * 10) + "\" y=\"1.5\" width=\"" +
            Num((to - from) * 10) + "\" height=\"7\"><title>" + b.hover + "</title></rect></svg>" +
            "<span class=\"hval" + (place.inside ? " inside" : "") + "\" style=\"" + place.style + "\">" + b.figure +
            "</span></span></div>\n";
  }
  // The tick row uses the same grid classes as the bars, which puts its labels under the tracks
  // and not under the names.
  html += "<div class=\"hrow haxis\"><span class=\"hlab\"></span><span class=\"ticks\">";
  const std::vector<double> at = axis.Ticks();
  for (size_t k = 0; k < at.size() && k < ticks.size(); ++k) {
    // The outermost labels get classes that stop them being centred on their ticks, so that they
    // do not stick out past the track.
    const char* cls = k == 0 ? " class=\"first\"" : k + 1 == at.size() ? " class=\"last\"" : "";
    html += "<span" + std::string(cls) + " style=\"left:" + Num(axis.At(at[k]) * 100) + "%\">" + ticks[k] +
            "</span>";
  }
  return html + "</span></div>\n</figure>\n";
}
