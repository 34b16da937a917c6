// The forecast's entries by year, and their part in the table by month.
#include "reports/forecast.h"

#include <algorithm>
#include <map>

bool ForecastDays(const MonthSpan& span, const CalendarDate& today, CalendarDate* first, CalendarDate* last) {
  *first = DateOfDay(DayNumber(today) + 1);
  *last = {span.last_year, span.last_month, MonthLength(span.last_year, span.last_month)};
  return *first <= *last;
}

Forecast MakeForecast(const CalendarDate& today, const std::vector<Posting>& postings) {
  Forecast f;
  f.today = today;
  std::map<int, YearData> years;
  for (const Posting& posting : postings) {
    if (posting.skip) continue;
    YearData& y = years[posting.occurrence.date.year];
    y.year = std::to_string(posting.occurrence.date.year);
    y.entries.insert(y.entries.end(), posting.entries.begin(), posting.entries.end());
  }
  for (auto& [number, y] : years) f.years.years.push_back(std::move(y));
  return f;
}

int FirstForecastMonth(const MonthSpan& span, const CalendarDate& today) {
  const int current = (today.year - span.first_year) * 12 + today.month - span.first_month;
  return std::clamp(current + 1, 0, span.Count());
}

void AddForecast(MonthTable* t, const Forecast& f, const std::vector<CategoryRecord>& listed) {
  const MonthTable part = BuildMonthTable(f.years, listed, t->span);
  const size_t months = static_cast<size_t>(t->span.Count());
  t->forecast = true;
  t->first_forecast = FirstForecastMonth(t->span, f.today);
  const size_t first = static_cast<size_t>(t->first_forecast);
  // A figure is expected when it holds a forecast amount or its month is a
  // forecast month; a total when any of its months holds a forecast amount.
  auto marks = [&](const std::vector<WideMoney>& forecast, WideMoney forecast_total) {
    std::vector<bool> expected(months + 1);
    for (size_t k = 0; k < months; ++k) expected[k] = k >= first || forecast[k] != 0;
    expected[months] = forecast_total != 0;
    return expected;
  };
  auto fold = [&](std::vector<MonthRow>& rows, const std::vector<MonthRow>& parts) {
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t k = 0; k < months; ++k) rows[r].cells[k] += parts[r].cells[k];
      rows[r].total += parts[r].total;
      rows[r].expected = marks(parts[r].cells, parts[r].total);
    }
  };
  fold(t->out, part.out);
  fold(t->in, part.in);
  for (size_t k = 0; k < months; ++k) {
    t->out_total[k] += part.out_total[k];
    t->in_total[k] += part.in_total[k];
    t->net[k] += part.net[k];
  }
  t->out_sum += part.out_sum;
  t->in_sum += part.in_sum;
  t->net_sum += part.net_sum;
  t->out_expected = marks(part.out_total, part.out_sum);
  t->in_expected = marks(part.in_total, part.in_sum);
  // The net is expected wherever either side is, even when they cancel.
  t->net_expected.assign(months + 1, false);
  for (size_t k = 0; k <= months; ++k) t->net_expected[k] = t->out_expected[k] || t->in_expected[k];
  t->out_forecast = part.out_total;
  t->in_forecast = part.in_total;
}
