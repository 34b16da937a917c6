// The budget page: the share of the budget used as bars and the budget table,
// for money out and for money in.
#include "export/budget_html.h"

#include <algorithm>

#include "export/html_page.h"
#include "platform/cp437.h"

std::string BudgetHtml(const BudgetTable& t, const MonthTableHeading& h) {
  std::string body;
  for (const bool in : {false, true}) {
    const std::vector<BudgetRow>& rows = in ? t.in : t.out;
    std::vector<Bar> bars;
    // With a forecast, the expected amount beside the actual, marked as the text marks it.
    auto expected = [&](WideMoney v) { return t.forecast ? NumberCell("~" + PageAmount(h, v), "num fc") : ""; };
    std::string table = "<table>\n<tr><th>" + std::string(in ? "Money IN" : "Money OUT") +
                        "</th><th>Budget</th><th>Actual</th>" + (t.forecast ? "<th class=\"fc\">Expected</th>" : "") +
                        "<th>Difference</th><th>Used</th><th></th></tr>\n";
    auto row = [&](const std::string& label, const BudgetRow& r, const char* cls) {
      table += "<tr class=\"" + std::string(r.Over() ? "over " : "") + cls + "\"><td class=\"name\">" + label +
               "</td>" + NumberCell(PageAmount(h, r.budget)) + NumberCell(PageAmount(h, r.actual)) + expected(r.expected) +
               NumberCell(PageAmount(h, r.Difference())) + NumberCell(Html(Trim(UsedShare(r.actual, r.budget)))) +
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
    table += "<tr><td class=\"name\">Not budgeted</td><td></td>" + NumberCell(PageAmount(h, others)) +
             expected(in ? t.in_unbudgeted_expected : t.out_unbudgeted_expected) +
             "<td></td><td></td><td></td></tr>\n<tr><td class=\"name\">All money " + (in ? "IN" : "OUT") +
             "</td><td></td>" + NumberCell(PageAmount(h, all)) + expected(in ? t.in_all_expected : t.out_all_expected) +
             "<td></td><td></td><td></td></tr>\n</table>\n";
    body += std::string("<h2>") + (in ? "Money IN" : "Money OUT") + ": share of the budget used</h2>\n" +
            BarChart(bars, "Share of the budget used; the dashed line is 100 %", 100, 100) + table;
  }
  std::string note;
  for (const std::string& l : BudgetForecastLines(t, h.today)) note += l + " ";
  if (!note.empty()) body = "<p class=\"meta forecast\">" + Html(TrimRight(note)) + "</p>\n" + body;
  return Page("Budget", h, Period(t.span), body, t.forecast ? kForecastStyle : "");
}
