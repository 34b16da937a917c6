// The table of categories by periods: reading the years of a span, one
// pass over each year's entries into the cells, and the text layout.
#include "reports/month_table.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "reports/report_rules.h"

namespace {

// A YYYY-MM text as year and month; false when it is none.
bool ParseMonthText(const std::string& text, int* year, int* month) {
  // The fixed length of seven and the digit checks come before any conversion, so std::stoi sees
  // digits only and cannot throw.
  if (text.size() != 7 || text[4] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6})
    if (!IsDigit(text[i])) return false;
  *year = std::stoi(text.substr(0, 4));
  *month = std::stoi(text.substr(5, 2));
  // The outputs are already written when this turns out false, so a caller must not use them then.
  // "0999-05" and "2026-13" both end here.
  return *year >= 1000 && *month >= 1 && *month <= 12;
}

// A text as wide as the column or wider comes back whole, never cut; the test also keeps width -
// text.size() from wrapping round, as both are unsigned.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The day of an entry's date for the table of days 0 to 31 of FoldEntries:
// two digits as written (above 31 as 31), any other text by ReportDay.
inline int WrittenDay(const EntryRecord& e, int year, int month) {
  // The result picks one of the 32 slots a month has in day_columns, so two digits such as "47"
  // are held at 31 to stay out of the next month's slots. "00" stays 0, which has a slot of its
  // own.
  const char a = e.date[3], b = e.date[4];
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return std::min((a - '0') * 10 + (b - '0'), 31);
  return ReportDay(e, year, month);
}

}  // namespace

// Looks at the cells and not at the total: a row with 50.00 in one period and -50.00 in another
// sums to zero but still has something to show.
bool IsZeroRow(const MonthRow& r) {
  for (WideMoney v : r.cells)
    if (v != 0) return false;
  return true;
}

MonthSpan ParseMonthSpan(const std::string& from, const std::string& to) {
  MonthSpan s;
  if (!from.empty() && !ParseMonthText(from, &s.first_year, &s.first_month))
    throw DataError("--from: \"" + from + "\" is not a month such as 2026-03");
  if (!to.empty() && !ParseMonthText(to, &s.last_year, &s.last_month))
    throw DataError("--to: \"" + to + "\" is not a month such as 2026-03");
  // The defaults are filled in only after both texts are parsed, since each side borrows the
  // other's year: --to 2026-03 alone gives 2026-01 through 2026-03, --from 2026-03 alone gives
  // 2026-03 through 2026-12.
  if (from.empty()) s.first_year = s.last_year, s.first_month = 1;
  if (to.empty()) s.last_year = s.first_year, s.last_month = 12;
  // A span of one month counts 1 and passes; 2026-03 to 2026-02 counts 0 and is refused.
  if (s.Count() < 1) throw DataError("--to " + to + " comes before --from " + from);
  return s;
}

SpanYears ReadSpanYears(Program& p, const MonthSpan& span, SpanEntries entries) {
  SpanYears y;
  for (int year = span.first_year; year <= span.last_year; ++year) {
    const std::string text = std::to_string(year);
    // The file names tested and read below are taken from p, so the year has to be set first.
    SetDataYear(p, text);
    // A year counts as missing only when it has neither file; one of the two is enough to have it
    // read.
    if (!FileExists(p.data_dir, p.YearDataFile) && !FileExists(p.data_dir, p.YearCategoryFile)) {
      y.missing.push_back(text);
      // A missing year still gets its element in years, so the list keeps one per year of the
      // span. Its year text must be set, because BuildMonthTable turns it into a number for every
      // element.
      YearData empty;
      empty.year = text;
      y.years.push_back(empty);
      continue;
    }
    y.years.push_back(entries == SpanEntries::kRead ? ReadYear(p, text) : ReadYearCategories(p, text));
  }
  // Both lists grow together for a missing year, so equal sizes mean that no year had files.
  if (y.missing.size() == y.years.size())
    throw DataError("no data of " + std::to_string(span.first_year) +
                   (span.first_year == span.last_year ? "" : " to " + std::to_string(span.last_year)) +
                   " in " + p.data_dir);
  return y;
}

std::vector<CategoryRecord> SpanCategories(const SpanYears& y) {
  std::vector<CategoryRecord> list;
  std::map<int, size_t> place;
  for (const YearData& year : y.years) {
    for (const CategoryRecord& c : year.categories) {
      // The map holds each code's index in the list. For a new code that is the index push_back is
      // about to fill; for a known one the record is replaced where it stands, so the order of
      // first appearance survives a change of name.
      auto [it, fresh] = place.emplace(CodeKey(c.code), list.size());
      if (fresh)
        list.push_back(c);
      else
        list[it->second] = c;  // the latest year's name
    }
  }
  return list;
}

PeriodSums StartPeriodSums(const std::vector<CategoryRecord>& listed, const MonthSpan& span, ReportPeriod by) {
  PeriodSums s;
  s.columns = ColumnsOf(span, by);
  // The distinct codes as groups, each summed once; the rows copy them.
  s.codes = GroupCodes(listed);
  // One flat array per side, a run of columns for each distinct code: with 3 codes and 12 months
  // it has 36 cells, and code 2 in column 4 is cell 2 * 12 + 4 = 28. FoldEntries and
  // FinishPeriodTable both index by this layout.
  s.out.assign(s.codes.copies.size() * static_cast<size_t>(s.columns.count), 0);
  s.in.assign(s.out.size(), 0);
  return s;
}

// Only adds to the sums, so a year may come in as many chunks as the reader likes. The sums must
// come from StartPeriodSums, which sizes the arrays indexed here.
void FoldEntries(PeriodSums* sums, int year, EntryChunk entries) {
  const PeriodColumns& c = sums->columns;
  const size_t columns = static_cast<size_t>(c.count);
  // The index in the span of this year's January (negative before it).
  const int january = (year - c.span.first_year) * 12 - c.span.first_month + 1;
  // The chunks of one year share the table of days; it is worked out again only when the year
  // changes.
  if (c.by == ReportPeriod::kWeek && sums->days_of_year != year) {
    sums->day_columns.assign(12 * 32, 0);
    for (int month = 1; month <= 12; ++month) {
      // For a span from 2025-11, january is -10 in 2025 and 2 in 2026, so November 2025 gets k = 0
      // and January 2026 gets k = 2.
      const int k = january + month - 1;
      // Months outside the span keep column 0, which is never looked up: the loop over the entries
      // drops such months first.
      if (k < 0 || k >= c.months) continue;
      // Days 0 to 31 as written, each held within the month as ReportDay holds it.
      for (int day = 0; day < 32; ++day)
        sums->day_columns[static_cast<size_t>((month - 1) * 32 + day)] =
            ColumnOfDay(c, k, year, month, std::clamp(day, 1, MonthLength(year, month)));
    }
    sums->days_of_year = year;
  }
  for (const EntryRecord& e : entries) {
    const int g = GroupOf(sums->codes, e.category);
    if (g == CodeGroups::kNoGroup) continue;
    const int month = ReportMonth(e);
    const int k = january + month - 1;
    // Has to come before any column is worked out: k and month are used as indexes below without
    // another check.
    if (month == kNoMonth || k < 0 || k >= c.months) continue;
    ReportSide side;
    Money amount;
    if (!CountedAmount(GetAmount(e), &side, &amount)) continue;
    // Quarters and years do not depend on the day, so ColumnOfDay gets day 1 for them; only weeks
    // need the day as written.
    const int column =
        c.by == ReportPeriod::kMonth  ? k
        : c.by == ReportPeriod::kWeek ? sums->day_columns[static_cast<size_t>((month - 1) * 32 + WrittenDay(e, year, month))]
                                      : ColumnOfDay(c, k, year, month, 1);
    const size_t cell = static_cast<size_t>(g) * columns + static_cast<size_t>(column);
    (side == ReportSide::kIn ? sums->in : sums->out)[cell] += amount;
  }
}

// listed must be the list given to StartPeriodSums, in the same order, because row r finds its
// sums through the group noted for position r. Two rows of one code copy the same cells, and both
// go into the totals.
MonthTable FinishPeriodTable(const PeriodSums& sums, const std::vector<CategoryRecord>& listed) {
  const size_t columns = static_cast<size_t>(sums.columns.count);
  const std::vector<int>& row_group = sums.codes.listed;
  MonthTable t;
  t.span = sums.columns.span;
  t.by = sums.columns.by;
  t.columns = ColumnNames(sums.columns);
  t.out_total.assign(columns, 0);
  t.in_total.assign(columns, 0);
  for (size_t r = 0; r < listed.size(); ++r) {
    // The tuples hold pointers, so one body fills the rows, column totals and sum of money out and
    // then of money in directly in t.
    for (auto [cells, rows, totals, sum] : {std::tuple{&sums.out, &t.out, &t.out_total, &t.out_sum},
                                            std::tuple{&sums.in, &t.in, &t.in_total, &t.in_sum}}) {
      MonthRow row{FieldText(listed[r].code), FieldText(listed[r].name), {}, 0, {}};
      const auto first = cells->begin() + static_cast<long>(static_cast<size_t>(row_group[r]) * columns);
      row.cells.assign(first, first + static_cast<long>(columns));
      for (size_t k = 0; k < columns; ++k) {
        row.total += row.cells[k];
        (*totals)[k] += row.cells[k];
      }
      *sum += row.total;
      rows->push_back(std::move(row));
    }
  }
  // The net is taken from the column totals, so it can be worked out only after every row has been
  // added.
  t.net.resize(columns);
  for (size_t k = 0; k < columns; ++k) t.net[k] = t.in_total[k] - t.out_total[k];
  t.net_sum = t.in_sum - t.out_sum;
  return t;
}

// Sums only the entries held in y; use ReadPeriodTable when ReadSpanYears left them in their
// files.
MonthTable BuildMonthTable(const SpanYears& y, const std::vector<CategoryRecord>& listed,
                           const MonthSpan& span, ReportPeriod by) {
  PeriodSums sums = StartPeriodSums(listed, span, by);
  for (const YearData& year : y.years) FoldEntries(&sums, std::stoi(year.year), year.entries);
  return FinishPeriodTable(sums, listed);
}

MonthTable ReadPeriodTable(Program& p, const SpanYears& y, const std::vector<CategoryRecord>& listed,
                           const MonthSpan& span, ReportPeriod by) {
  PeriodSums sums = StartPeriodSums(listed, span, by);
  std::vector<EntryRecord> buffer;  // one chunk, used again for every year
  for (const YearData& year : y.years) {
    if (!year.has_entries) continue;
    // ReadSpanYears has moved p on through the span's years, so each year must be set again before
    // its file name is used.
    SetDataYear(p, year.year);
    const int number = std::stoi(year.year);
    ReadEntryChunks(p.data_dir, p.YearDataFile, &buffer,
                    [&](EntryChunk chunk) { FoldEntries(&sums, number, chunk); });
  }
  return FinishPeriodTable(sums, listed);
}

std::vector<std::string> ForecastHeadingLines(const MonthTable& t, const std::string& today) {
  if (!t.forecast) return {};
  std::vector<std::string> lines = {
      "Forecast: it starts after today, " + today + ", with the occurrences of schedule.txt",
      "not yet posted; ~ marks an expected amount."};
  // first_forecast is an index of months, used here as an index of columns, so it fits a table by
  // month. When it equals the number of columns no month lies after the current one, and the
  // sentence is left out.
  if (t.first_forecast < static_cast<int>(t.columns.size()))
    lines[1] += " The months from " + t.columns[static_cast<size_t>(t.first_forecast)] + " on are forecast.";
  return lines;
}

std::string MonthTableText(const MonthTable& t, const MonthTableHeading& h) {
  const int months = static_cast<int>(t.columns.size());
  // The currency text and the fourteen characters of the amount picture; the blank or "~" before a
  // figure comes on top, hence cell + 1 in the rule.
  const size_t cell = h.currency.size() + 14;
  std::string text;
  // Room for every line at once: a long span's text is megabytes, and
  // growing it step by step would hold it about twice over.
  size_t rows = 0;
  for (const auto* section : {&t.out, &t.in})
    for (const MonthRow& r : *section) rows += IsZeroRow(r) ? 0 : 1;
  text.reserve((rows + 16) * (kTableLabelWidth + 4 + static_cast<size_t>(months + 1) * (cell + 2)));
  auto line = [&](const std::string& cp437) {
    text += Cp437ToUtf8(TrimRight(cp437));
    text += '\n';
  };
  // An expected figure has "~" in place of the blank before it.
  auto amounts = [&](const std::string& label, const std::vector<WideMoney>& cells, WideMoney total,
                     const std::vector<bool>& expected) {
    // Without a forecast the marks are empty and every figure gets a blank. With one, the mark
    // after those of the cells belongs to the total.
    auto lead = [&](size_t k) { return k < expected.size() && expected[k] ? "~" : " "; };
    std::string s = Padded(label, kTableLabelWidth) + " ||";
    for (size_t k = 0; k < cells.size(); ++k) s += lead(k) + h.currency + WideAmount(cells[k]);
    s += lead(cells.size()) + h.currency + WideAmount(total);
    line(s);
  };
  std::string rule(kTableLabelWidth + 1, '=');
  rule += "++" + std::string(static_cast<size_t>(months + 1) * (cell + 1), '=');
  std::string thin = rule;
  std::replace(thin.begin(), thin.end(), '=', '-');
  thin[kTableLabelWidth + 1] = thin[kTableLabelWidth + 2] = '+';

  line(std::string(" Cashflow by ") + PeriodWord(t.by) + " for " + h.user_name + "           Printed: " + h.today);
  line(" For the months " + MonthName(t.span, 0) + " through " + MonthName(t.span, t.span.Count() - 1) +
       ", inclusive.");
  for (const std::string& l : ForecastHeadingLines(t, h.today)) line(" " + l);
  if (!Trim(h.note).empty()) {
    line("");
    line(" " + h.note);
  }
  auto section = [&](const char* title, const std::vector<MonthRow>& rows, const std::vector<WideMoney>& totals,
                     WideMoney sum, const std::vector<bool>& expected, const char* total_label) {
    line("");
    std::string head = Padded(title, kTableLabelWidth) + " ||";
    for (const std::string& name : t.columns) head += " " + RightAligned(name, cell);
    head += " " + RightAligned("Total", cell);
    line(head);
    line(rule);
    // Leaving out a row of zeros cannot put the printed rows at odds with the total line, as it
    // adds nothing to any column.
    for (const MonthRow& r : rows)
      if (!IsZeroRow(r)) amounts(" " + r.code + " " + r.name, r.cells, r.total, r.expected);
    line(thin);
    amounts(total_label, totals, sum, expected);
  };
  section(" Money OUT", t.out, t.out_total, t.out_sum, t.out_expected, " Total Money OUT");
  section(" Money IN", t.in, t.in_total, t.in_sum, t.in_expected, " Total Money IN");
  line("");
  amounts(" NET (IN - OUT)", t.net, t.net_sum, t.net_expected);
  return text;
}
