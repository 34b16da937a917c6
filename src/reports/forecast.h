// The forecast: the occurrences of the schedules not yet posted from the
// day after today to the end of a span, as the entries they will make,
// folded into the table by month and the budget through the same rules of
// month, side and category as the entries of the year files. The months
// after the current one are forecast months; the current month holds its
// entries so far and the occurrences of its remaining days.
#pragma once

#include <vector>

#include "data/schedule_post.h"
#include "reports/month_table.h"

/// What the schedules will bring after a day.
struct Forecast {
  CalendarDate today;  // the forecast holds the occurrences after this day
  SpanYears years;     // their entries, each in the year of its date, in date order
};

/// The days a forecast of the span covers: the day after today through the
/// span's last day. False when the span ends by today (nothing to forecast).
bool ForecastDays(const MonthSpan& span, const CalendarDate& today, CalendarDate* first, CalendarDate* last);

/// The forecast of the postings' entries (skipped postings left out).
Forecast MakeForecast(const CalendarDate& today, const std::vector<Posting>& postings);

/// The index in the span of the first month after today's month: 0 when
/// the span starts later, Count() when it ends by today's month.
int FirstForecastMonth(const MonthSpan& span, const CalendarDate& today);

/// Folds the forecast into a table built of the same categories and span:
/// every figure adds its forecast part, and the marks of what is expected
/// are set.
void AddForecast(MonthTable* t, const Forecast& f, const std::vector<CategoryRecord>& listed);
