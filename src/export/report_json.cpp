// The report documents in JSON. Names and codes are CP437 in the data and
// UTF-8 here; names lose the blanks the records pad them with.
#include "export/report_json.h"

#include "export/json_text.h"
#include "platform/cp437.h"
#include "reports/report_rules.h"

namespace {

// Turns computed report values into three JSON documents, each written front to back through one
// JsonWriter. The public functions open the outer object, let Heading and Span add the members the
// documents share, then add their sides and close the object before taking the text. Helpers
// append at the writer's current place, so the order of calls is the order of the members, and a
// helper that opens an object or array closes it again.
void Heading(JsonWriter& w, const char* document, const MonthTableHeading& h) {
  w.String("document", document);
  w.Cp437("user", Trim(h.user_name));
  // Puts the last four characters first: "01/31/2026" becomes "2026-01-31". The separators are
  // skipped by position, and substr throws when today has fewer than six characters.
  w.String("printed", h.today.substr(6, 4) + "-" + h.today.substr(0, 2) + "-" + h.today.substr(3, 2));
  w.Cp437("currency", h.currency);
  if (!Trim(h.note).empty()) w.Cp437("note", Trim(h.note));
}

void Span(JsonWriter& w, const MonthSpan& span) {
  w.String("from", MonthName(span, 0));
  // Months are counted from 0, so the last is Count() - 1; a span of one month has the same "from"
  // and "to".
  w.String("to", MonthName(span, span.Count() - 1));
}

// The share in hundredths of a percent as a number with two decimals.
std::string Percent(WideMoney hundredths) { return JsonAmountText(hundredths); }

// Joins s and listed by index. Categories with a zero subtotal are written too.
void Section(JsonWriter& w, const char* name, const SectionSummary& s,
             const std::vector<CategoryRecord>& listed) {
  w.BeginObject(name).BeginArray("categories");
  for (size_t i = 0; i < listed.size(); ++i) {
    w.BeginObject();
    w.Cp437("code", FieldText(listed[i].code)).Cp437("name", Trim(FieldText(listed[i].name)));
    w.Amount("total", s.subtotal[i]).RawNumber("percent", Percent(s.percent[i]));
    w.End();
  }
  // The first End closes the array, so that the total lands beside "categories" and not in it; the
  // second closes the section.
  w.End().Amount("total", s.total).End();
}

// The cells carry no month name; a reader matches them by position with the document's "periods".
// The totals and sum come ready from the table and are not added up here.
void MonthSide(JsonWriter& w, const char* name, const std::vector<MonthRow>& rows,
               const std::vector<WideMoney>& totals, WideMoney sum) {
  w.BeginObject(name).BeginArray("categories");
  for (const MonthRow& r : rows) {
    w.BeginObject().Cp437("code", r.code).Cp437("name", Trim(r.name)).BeginArray("periods");
    for (const WideMoney cell : r.cells) w.BeginObject().AmountMembers(cell).End();
    w.End().Amount("total", r.total).End();
  }
  w.End().BeginArray("periods");
  for (const WideMoney cell : totals) w.BeginObject().AmountMembers(cell).End();
  w.End().Amount("total", sum).End();
}

void BudgetFigures(JsonWriter& w, const BudgetTable& t, const BudgetRow& r) {
  w.Amount("budget", r.budget).Amount("actual", r.actual).Amount("difference", r.Difference());
  // The number is cut out of the display text, so it has the same rounding: "85 %" gives 85. An
  // empty text or a lone "%" is too short for the test and gives null.
  const std::string used = Trim(UsedShare(r.actual, r.budget));
  // No share of a budget of zero; "%" is a share beyond the picture.
  if (used.size() > 2 && used.substr(used.size() - 2) == " %")
    w.RawNumber("used_percent", used.substr(0, used.size() - 2));
  else
    w.Null("used_percent");
  w.Bool("over", r.Over());
  if (t.forecast) w.Amount("expected", r.expected).Bool("expected_over", r.ExpectedOver());
}

// The total row goes through BudgetFigures like the categories, so both have the same members.
void BudgetSide(JsonWriter& w, const char* name, const BudgetTable& t, const std::vector<BudgetRow>& rows,
                const BudgetRow& total, WideMoney unbudgeted, WideMoney all) {
  w.BeginObject(name).BeginArray("categories");
  for (const BudgetRow& r : rows) {
    w.BeginObject().Cp437("code", r.code).Cp437("name", Trim(r.name));
    BudgetFigures(w, t, r);
    w.End();
  }
  w.End().BeginObject("total");
  BudgetFigures(w, t, total);
  w.End().Amount("unbudgeted", unbudgeted).Amount("all", all).End();
}

}  // namespace

std::string SummaryJson(const ReportSummary& s, const std::vector<CategoryRecord>& listed,
                        const MonthSpan& span, const MonthTableHeading& h) {
  JsonWriter w;
  w.BeginObject();
  Heading(w, "report", h);
  Span(w, span);
  Section(w, "money_out", s.out, listed);
  Section(w, "money_in", s.in, listed);
  w.Amount("balance", s.balance).End();
  return w.Text();
}

std::string MonthTableJson(const MonthTable& t, const MonthTableHeading& h) {
  JsonWriter w;
  w.BeginObject();
  Heading(w, "report by month", h);
  Span(w, t.span);
  w.BeginArray("periods");
  for (int k = 0; k < t.span.Count(); ++k) w.String("", MonthName(t.span, k));
  w.End();
  if (t.forecast) {
    w.BeginArray("forecast_periods");
    // Repeats the tail of "periods": with 12 months and first_forecast 9, the last three names.
    for (int k = t.first_forecast; k < t.span.Count(); ++k) w.String("", MonthName(t.span, k));
    w.End();
  }
  MonthSide(w, "money_out", t.out, t.out_total, t.out_sum);
  MonthSide(w, "money_in", t.in, t.in_total, t.in_sum);
  w.BeginObject("net").BeginArray("periods");
  for (const WideMoney cell : t.net) w.BeginObject().AmountMembers(cell).End();
  w.End().Amount("total", t.net_sum).End();
  w.End();
  return w.Text();
}

std::string BudgetJson(const BudgetTable& t, const MonthTableHeading& h) {
  JsonWriter w;
  w.BeginObject();
  Heading(w, "budget", h);
  Span(w, t.span);
  w.Bool("forecast", t.forecast);
  BudgetSide(w, "money_out", t, t.out, t.out_total, t.out_unbudgeted, t.out_all);
  BudgetSide(w, "money_in", t, t.in, t.in_total, t.in_unbudgeted, t.in_all);
  w.End();
  return w.Text();
}
