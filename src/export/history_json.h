// The kept versions of the data files, as the JSON document of history
// --format json.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/history/history_diff.h"
#include "data/history/history_event.h"

/// One event as history lists it, with what it changed.
struct ListedEvent {
  const HistoryEvent* event;
  ChangeDescription change;
};

/// What undo and redo would do next: the event each takes back (0: none),
/// and undo's line when it stops before that event.
struct NextSteps {
  long undo = 0;
  long redo = 0;
  std::optional<std::string> undo_stop;  // why undo stops before it, when it does
};

/// The events, newest first, and the next steps.
std::string HistoryJson(const std::vector<ListedEvent>& events, const NextSteps& next);
