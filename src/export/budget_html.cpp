// The budget page: the share of the budget used as bars and the budget table,
// for money out and for money in. Both charts stand on one axis, so that
// their 100 % lines are at the same place; money in above its budget is
// good news and is marked so, money out above it is over.
#include "export/budget_html.h"

#include <algorithm>
#include <cmath>

#include "export/html_page.h"
#include "platform/cp437.h"

namespace {

// The longest bar, in per cent of the budget: a share beyond it is cut there
// (its figure says how far it goes).
constexpr double kLongestShare = 200;

// On a phone the table's rows wrap: the name on a line of its own, the
// figures three to a line under the headings, which wrap alike, so that the
// share used and its mark are on screen.
constexpr const char* kBudgetStyle = R"(
@media (max-width: 600px) {
  table.budget, table.budget tbody { display: block; width: 100%; }
  table.budget tr { display: grid; grid-template-columns: repeat(3, minmax(0, 1fr)); border-bottom: 1px solid #ccc; }
  table.budget th, table.budget td { border: 0; text-align: right; }
  table.budget tr > :first-child { grid-column: 1 / -1; text-align: left; }
  table.budget tr.over { background: #fde8e8; } table.budget tr.good { background: #e6f2e0; }
  table.budget tr.total { border-top: 2px solid #446; } table.budget tr.total td { border-top: 0; }
}
)";

double Share(const BudgetRow& r) {
  return r.budget > 0 ? static_cast<double>(r.actual) / static_cast<double>(r.budget) * 100 : 0;
}

// The mark of a row: over (or expected over) the budget; for money in, above it.
std::string Mark(const BudgetRow& r, bool in, bool forecast) {
  const std::string word = in ? "ABOVE" : "OVER";
  return r.Over() ? word : forecast && r.ExpectedOver() ? "~" + word : "";
}

}  // namespace

std::string BudgetHtml(const BudgetTable& t, const MonthTableHeading& h) {
  // One axis for both charts, from nought to the longest share or 100 %.
  double longest = 100;
  for (const std::vector<BudgetRow>* rows : {&t.out, &t.in})
    for (const BudgetRow& r : *rows) longest = std::max(longest, std::min(Share(r), kLongestShare));
  const Axis axis = NiceAxis(0, longest);
  std::vector<std::string> ticks;
  for (const double v : axis.Ticks()) ticks.push_back(std::to_string(RoundedWhole(v)) + " %");

  std::string body;
  for (const bool in : {false, true}) {
    const std::vector<BudgetRow>& rows = in ? t.in : t.out;
    const char* over_class = in ? "good" : "over";
    std::vector<Bar> bars;
    // With a forecast, the expected amount beside the actual, marked as the text marks it.
    auto expected = [&](WideMoney v) { return t.forecast ? NumberCell("~" + PageAmount(h, v), "num fc") : ""; };
    std::string table = "<table class=\"budget\">\n<tr><th>" + std::string(in ? "Money IN" : "Money OUT") +
                        "</th><th>Budget</th><th>Actual</th>" + (t.forecast ? "<th class=\"fc\">Expected</th>" : "") +
                        "<th>Difference</th><th>Used</th><th></th></tr>\n";
    auto row = [&](const std::string& label, const BudgetRow& r, const char* cls) {
      const std::string mark = Mark(r, in, t.forecast);
      table += "<tr class=\"" + (r.Over() ? std::string(over_class) + " " : "") + cls + "\"><td class=\"name\">" +
               label + "</td>" + NumberCell(PageAmount(h, r.budget)) + NumberCell(PageAmount(h, r.actual)) +
               expected(r.expected) + NumberCell(PageAmount(h, r.Difference())) +
               NumberCell(Html(Trim(UsedShare(r.actual, r.budget)))) +
               NumberCell(mark, in ? "mark good" : "mark") + "</tr>\n";
    };
    for (const BudgetRow& r : rows) {
      const std::string label = Html(r.code + " " + TrimRight(r.name));
      row(label, r, "");
      const std::string share = Html(Trim(UsedShare(r.actual, r.budget)));
      const std::string mark = r.Over() ? " " + Mark(r, in, t.forecast) : "";
      const std::string figure = (share.empty() ? "no budget" : share) + mark;
      bars.push_back({label, figure,
                      label + ": " + PageAmount(h, r.actual) + " of " + PageAmount(h, r.budget) + ", " + figure,
                      std::min(Share(r), kLongestShare), r.Over() ? over_class : "used"});
    }
    row("Total budgeted", in ? t.in_total : t.out_total, "total");
    const WideMoney others = in ? t.in_unbudgeted : t.out_unbudgeted;
    const WideMoney all = in ? t.in_all : t.out_all;
    table += "<tr><td class=\"name\">Not budgeted</td><td></td>" + NumberCell(PageAmount(h, others)) +
             expected(in ? t.in_unbudgeted_expected : t.out_unbudgeted_expected) +
             "<td></td><td></td><td></td></tr>\n<tr><td class=\"name\">All money " + (in ? "IN" : "OUT") +
             "</td><td></td>" + NumberCell(PageAmount(h, all)) + expected(in ? t.in_all_expected : t.out_all_expected) +
             "<td></td><td></td><td></td></tr>\n</table>\n";
    body += std::string("<h2>") + (in ? "Money IN" : "Money OUT") + ": share of the budget used</h2>\n" +
            BarChart(bars, "Share of the budget used; the dashed line is 100 %", axis, ticks, 100) + table;
  }
  std::string note;
  for (const std::string& l : BudgetForecastLines(t, h.today)) note += l + " ";
  if (!note.empty()) body = "<p class=\"meta forecast\">" + Html(TrimRight(note)) + "</p>\n" + body;
  return Page("Budget", h, Period(t.span), body,
              std::string(kBudgetStyle) + (t.forecast ? kForecastStyle : ""));
}
