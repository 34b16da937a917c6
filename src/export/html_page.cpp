// The frame of every web page and what the pages share: one block of
// inline CSS, text and amounts for HTML, and the bar chart.
#include "export/html_page.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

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
std::string PageAmount(const MonthTableHeading& h, WideMoney v) { return Html(h.currency + Trim(WideAmount(v))); }

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string NumberCell(const std::string& text, const char* cls) {
  return std::string("<td class=\"") + cls + "\">" + text + "</td>";
}

std::string Page(const std::string& title, const MonthTableHeading& h, const std::string& period,
                 const std::string& body, const std::string& style) {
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

std::string BarChart(const std::vector<Bar>& bars, const std::string& title, double full,
                     double limit) {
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

