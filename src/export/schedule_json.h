// What schedule.txt makes due, as the JSON document of due --format json.
#pragma once

#include <string>
#include <vector>

#include "data/schedule_post.h"

/// The occurrences due through a day, oldest first: each with its date,
/// its schedule line, its entries (one, or a macro's) and their sum; then
/// the count and the total.
std::string DueJson(const ScheduleBook& book, const std::vector<Posting>& postings,
                    const CalendarDate& through);
