// The report's summary page: a bar chart and a table for money out and for
// money in, then the balance.
#include "export/report_html.h"

#include <algorithm>

#include "export/html_page.h"
#include "platform/cp437.h"

namespace {

// Builds the body of one page in two passes, money out and then money in, and hands it to Page for
// the frame. Each pass walks the listed categories once, filling a table and a vector of bars side
// by side, and then sorts the bars alone. Subtotals and percentages are matched to listed by
// index, so both must be at least as long as listed and in its order.
std::string Percent(WideMoney hundredths) {
  return Trim(FormatPicture(static_cast<Money>(hundredths) * 100, 6, false)) + " %";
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
      // A zero subtotal gets neither a row nor a bar, so a section without money is left with its
      // header and total rows.
      if (sub == 0) continue;
      const std::string name = Html(Trim(FieldText(listed[k].name))), figure = PageAmount(h, sub);
      const std::string share = Percent(section.percent[k]);
      bars.push_back({name, figure + " (" + share + ")", name + ": " + figure + " (" + share + ")", AsDouble(sub),
                      in ? "in" : "out"});
      table += "<tr><td class=\"name\">" + name + "</td>" + NumberCell(figure) + NumberCell(share) + "</tr>\n";
    }
    table += "<tr class=\"total\"><td class=\"name\">Total Money " + std::string(in ? "IN" : "OUT") + "</td>" +
             NumberCell(PageAmount(h, section.total)) + NumberCell("") + "</tr>\n</table>\n";
    // The chart has the largest first; the table keeps the report's order.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.value > b.value; });
    // Both ends start at zero, so the range includes the zero line: bars of 20 and 50 give 0 to
    // 50, bars of -5 and 50 give -5 to 50, and no bars give 0 to 0.
    double lo = 0, hi = 0;
    for (const Bar& b : bars) lo = std::min(lo, b.value), hi = std::max(hi, b.value);
    const Axis axis = NiceAxis(lo, hi);
    std::vector<std::string> ticks;
    for (const double t : axis.Ticks()) ticks.push_back(TickMoney(h, t, axis.step));
    body += std::string("<h2>Money that ") + (in ? "came IN" : "went OUT") + "</h2>\n" +
            BarChart(bars, in ? "Money in by category, largest first" : "Money out by category, largest first",
                     axis, ticks) +
            table;
  }
  // An even balance writes no section. Otherwise the word carries the sign and the figure is
  // positive: -250 reads as a DEFICIT of 250.
  if (s.balance != 0) {
    const bool surplus = s.balance > 0;
    body += "<h2>Balance</h2>\n<table>\n<tr class=\"total\"><td class=\"name\">a " +
            std::string(surplus ? "SURPLUS" : "DEFICIT") + " of</td>" +
            NumberCell(PageAmount(h, surplus ? s.balance : -s.balance)) + "</tr>\n</table>\n";
  }
  return Page("Cashflow Record", h, Period(span), body);
}
