// The budget file and the budget: reading budget.txt, setting each
// budgeted category's months against its entries, and the text layout.
#include "reports/budget.h"

#include <limits>
#include <map>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "reports/report_rules.h"

namespace {

// A budget amount: digits, and a point with up to four decimals.
bool ParseBudgetAmount(const std::string& text, Money* value) {
  // Splits at the first point only. In "1.2.3" the rest, "2.3", still holds a point and fails the
  // digit test below, as a sign does in the whole part.
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string frac = point == std::string::npos ? "" : text.substr(point + 1);
  // Refuses a lone "."; "5." and ".5" have digits on one side and go on to ParseMoney.
  if (whole.empty() && frac.empty()) return false;
  // Counts digits as typed, so leading zeros use up the 14 too.
  if (whole.size() > 14 || frac.size() > 4) return false;
  for (char ch : whole + frac)
    if (!IsDigit(ch)) return false;
  const auto parsed = ParseMoney(text);
  if (!parsed || *parsed < 0) return false;
  *value = *parsed;
  return true;
}

// A row's sum over the span's months, of its year's table by month.
WideMoney SpanTotal(const MonthRow& whole_year, const MonthSpan& span) {
  // Months count from 1 and cells from 0: a span of months 3 to 5 adds cells 2, 3 and 4.
  WideMoney sum = 0;
  for (int m = span.first_month; m <= span.last_month; ++m) sum += whole_year.cells[static_cast<size_t>(m - 1)];
  return sum;
}

}  // namespace

// Gives the entries in the order of the text. The first bad line throws, so a caller never gets
// part of a budget.
std::vector<BudgetLine> ParseBudget(const std::string& text, const std::vector<CategoryRecord>& categories,
                                    const std::string& file) {
  std::vector<BudgetLine> lines;
  std::map<std::string, int> line_of;
  size_t start = 0;
  // The number goes up on continue as well, so blank and comment lines count and messages name the
  // line an editor shows.
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    // A last line without LF ends at the end of the text; start then passes size() and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Comments go before the empty test, so a line that is only a comment is skipped.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    // Tabs become blanks so that the single search for ' ' below finds the end of the code; the CR
    // of a CR LF end becomes one too and is trimmed.
    for (char& ch : line)
      if (ch == '\t' || ch == '\r') ch = ' ';
    line = Trim(line);
    if (line.empty()) continue;
    const std::string where = std::string(kBudgetFile) + " line " + std::to_string(number) + ": ";
    const size_t blank = line.find(' ');
    const std::string code = line.substr(0, blank);
    const std::string amount = blank == std::string::npos ? "" : Trim(line.substr(blank));
    BudgetLine b;
    b.line = number;
    // ParseBudgetAmount fills b.monthly as part of the test. A blank left inside the amount means
    // a third word, which is refused.
    if (amount.empty() || amount.find(' ') != std::string::npos || !ParseBudgetAmount(amount, &b.monthly))
      throw DataError(where + "\"" + EscapeControlsCp437(line) +
                      "\" is not CODE AMOUNT (a code and a monthly amount such as 250.00)");
    // The lookup's DataError is caught only to throw one that names the line of the budget file.
    const std::vector<CategoryRecord> found = [&] {
      try {
        return ReportCategories(categories, code, file);
      } catch (const DataError&) {
        throw DataError(where + "no category \"" + EscapeControlsCp437(code) + "\" in " + file);
      }
    }();
    b.category = found[0];
    // Keyed by the code of the category found, not the typed text, so two entries that lead to one
    // category clash. emplace keeps the first entry, whose line number the message gives.
    const auto [it, fresh] = line_of.emplace(CodeOf(b.category.code), number);
    if (!fresh)
      throw DataError(where + "\"" + EscapeControlsCp437(code) + "\" has a budget on line " +
                      std::to_string(it->second) + " already");
    lines.push_back(b);
  }
  return lines;
}

// Walks codes once, puts each category on the OUT or IN side, and adds it to a budgeted row or to
// that side's unbudgeted sums. Totals follow from the finished rows.
BudgetTable MakeBudgetTable(const std::vector<BudgetLine>& lines, const std::vector<CategoryRecord>& codes,
                            const MonthTable& all_year, const MonthSpan& span, const Forecast* forecast) {
  // The forecast's part of the span (zero everywhere without one).
  const MonthTable expected =
      BuildMonthTable(forecast != nullptr ? forecast->years : SpanYears{}, codes, span);

  BudgetTable t;
  t.span = span;
  t.forecast = forecast != nullptr;
  const int count = span.Count();
  std::map<std::string, const BudgetLine*> budget_of;
  // Points into lines; the index below is the distance from lines.data(), so lines must stay in
  // place until the loop ends.
  for (const BudgetLine& b : lines) budget_of[CodeOf(b.category.code)] = &b;
  // One slot per entry on both sides, so rows come out in the budget's order although the loop
  // follows codes.
  std::vector<BudgetRow> out_rows(lines.size()), in_rows(lines.size());
  std::vector<int> side(lines.size(), 0);  // 1 out, 2 in
  for (size_t k = 0; k < codes.size(); ++k) {
    // The whole year decides the side, not the span: with 500 in and 200 out over the year, a
    // category stays IN even if the span alone has more going out. A tie counts as OUT.
    const bool income = all_year.in[k].total + expected.in[k].total > all_year.out[k].total + expected.out[k].total;
    const WideMoney span_in = SpanTotal(all_year.in[k], span), span_out = SpanTotal(all_year.out[k], span);
    // Net of the opposite direction: 300 out and 50 back in is an actual of 250. It is negative
    // when the opposite direction is larger.
    const WideMoney actual = income ? span_in - span_out : span_out - span_in;
    const WideMoney coming = income ? expected.in[k].total - expected.out[k].total
                                    : expected.out[k].total - expected.in[k].total;
    const auto b = budget_of.find(CodeOf(codes[k].code));
    if (b == budget_of.end()) {
      (income ? t.in_unbudgeted : t.out_unbudgeted) += actual;
      (income ? t.in_unbudgeted_expected : t.out_unbudgeted_expected) += actual + coming;
      continue;
    }
    const size_t index = static_cast<size_t>(b->second - lines.data());
    // Widened before multiplying, so the product is not formed in the narrower type. An entry of
    // 250.00 over 3 months gives 750.00.
    BudgetRow row{FieldText(codes[k].code), FieldText(codes[k].name),
                  static_cast<WideMoney>(b->second->monthly) * count, actual, actual + coming};
    (income ? in_rows : out_rows)[index] = row;
    side[index] = income ? 2 : 1;
  }
  // An entry whose category is not in codes keeps side 0 and gets no row.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (side[i] == 2) t.in.push_back(in_rows[i]);
    if (side[i] == 1) t.out.push_back(out_rows[i]);
  }
  for (auto [rows, total] : {std::pair{&t.out, &t.out_total}, std::pair{&t.in, &t.in_total}}) {
    for (const BudgetRow& r : *rows) {
      total->budget += r.budget;
      total->actual += r.actual;
      total->expected += r.expected;
    }
  }
  t.out_all = t.out_total.actual + t.out_unbudgeted;
  t.in_all = t.in_total.actual + t.in_unbudgeted;
  t.out_all_expected = t.out_total.expected + t.out_unbudgeted_expected;
  t.in_all_expected = t.in_total.expected + t.in_unbudgeted_expected;
  return t;
}

std::string UsedShare(WideMoney actual, WideMoney budget) {
  // Nothing to divide by: a budget of zero shows an empty share.
  if (budget == 0) return "";
  // Hundredths of a percent, halves away from zero, in the report's picture.
  WideMoney num = actual * 1000000, q = num / budget, rem = num % budget;
  // The division cuts toward zero, so the remainder decides the last digit: 2 of 3 gives 666666
  // remainder 2, and 4 >= 3 makes it 666667. For -2 the step goes down, to -666667.
  if (2 * (rem < 0 ? -rem : rem) >= budget) q += (num < 0) ? -1 : 1;
  // A share that does not fit Money shows as a bare "%", since the cast below would change its
  // value.
  if (q > std::numeric_limits<Money>::max() || q < std::numeric_limits<Money>::min()) return "%";
  return FormatPicture(static_cast<Money>(q), 6, false) + " %";
}

std::vector<std::string> BudgetForecastLines(const BudgetTable& t, const std::string& today) {
  if (!t.forecast) return {};
  return {"Expected: the actual and the forecast, which starts after today, " + today + ",",
          "with the occurrences of schedule.txt not yet posted through " + MonthName(t.span, t.span.Count() - 1) + ".",
          "Difference, Used and OVER are of the actual; ~OVER: expected to end over."};
}

std::string BudgetText(const BudgetTable& t, const MonthTableHeading& h) {
  std::string text;
  // Columns are padded in CP437, where a character is one byte, and converted to UTF-8 only here;
  // converting sooner would upset the widths.
  auto line = [&](const std::string& cp437) { text += Cp437ToUtf8(TrimRight(cp437)) + "\n"; };
  auto money = [&](WideMoney v) { return " " + h.currency + WideAmount(v); };
  // With a forecast, the expected amount stands beside the actual, marked
  // "~" as the table by month marks it.
  auto expected = [&](WideMoney v) { return t.forecast ? "~" + h.currency + WideAmount(v) : std::string(); };
  auto row = [&](const std::string& label, const BudgetRow& r) {
    std::string s = Padded(label, kTableLabelWidth) + money(r.budget) + money(r.actual) + expected(r.expected) +
                    money(r.Difference());
    s += "  " + Padded(UsedShare(r.actual, r.budget), 8);
    if (r.Over()) s += "  OVER";
    if (t.forecast && r.ExpectedOver()) s += "  ~OVER";
    line(s);
  };
  auto actual_only = [&](const std::string& label, WideMoney actual, WideMoney expected_actual) {
    // Blanks as wide as a money column stand in for the budget, which these lines lack, so the
    // actual stays under its heading.
    line(Padded(label, kTableLabelWidth) + " " + std::string(h.currency.size() + 14, ' ') + money(actual) +
         expected(expected_actual));
  };
  const int months = t.span.Count();
  line(" Budget for " + h.user_name + "           Printed: " + h.today);
  line(" For the months " + MonthName(t.span, 0) + " through " + MonthName(t.span, months - 1) + ", " +
       std::to_string(months) + (months == 1 ? " month." : " months."));
  for (const std::string& l : BudgetForecastLines(t, h.today)) line(" " + l);
  const std::string heads = std::string(h.currency.size(), ' ');
  for (const bool in : {false, true}) {
    const std::vector<BudgetRow>& rows = in ? t.in : t.out;
    line("");
    line(Padded(in ? " Money IN" : " Money OUT", kTableLabelWidth) + heads + "         Budget" + heads +
         "         Actual" + (t.forecast ? heads + "       Expected" : "") + heads + "     Difference      Used");
    // Each money column takes the currency and 15 more, and Used takes 10: two blanks and 8
    // characters. With a one-character currency that is 3 * 16 + 10 = 58 past the label, or 74
    // with the forecast column.
    const std::string rule(kTableLabelWidth + (t.forecast ? 4 : 3) * (h.currency.size() + 15) + 10, '-');
    line(rule);
    for (const BudgetRow& r : rows) row(" " + r.code + " " + r.name, r);
    line(rule);
    row(" Total budgeted", in ? t.in_total : t.out_total);
    actual_only(" Not budgeted", in ? t.in_unbudgeted : t.out_unbudgeted,
                in ? t.in_unbudgeted_expected : t.out_unbudgeted_expected);
    actual_only(in ? " All money IN" : " All money OUT", in ? t.in_all : t.out_all,
                in ? t.in_all_expected : t.out_all_expected);
  }
  return text;
}
