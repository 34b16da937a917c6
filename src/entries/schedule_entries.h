// The entries the due occurrences of the schedules make: an entry schedule's
// one entry, a macro schedule's entries as its macro file's groups make them
// with the occurrence's date. Used by the due queue and the post command.
#pragma once

#include <string>
#include <vector>

#include "data/schedule_post.h"

/// One posting per occurrence of due, in its order. An occurrence whose
/// macro cannot be read is left out, with a line in problems saying why.
std::vector<Posting> PostingsOf(Program& p, const ScheduleBook& book, const std::vector<Occurrence>& due,
                                std::vector<std::string>* problems);
