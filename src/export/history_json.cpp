// The history document in JSON.
#include "export/history_json.h"

#include "export/json_text.h"

namespace {

const char* KindName(HistoryKind kind) {
  switch (kind) {
    case HistoryKind::kChange:
      return "change";
    case HistoryKind::kUndo:
      return "undo";
    case HistoryKind::kRedo:
      return "redo";
    case HistoryKind::kRestore:
      return "restore";
    case HistoryKind::kLost:
      return "not kept";
    case HistoryKind::kStartUp:
      return "start-up";
  }
  return "change";
}

}  // namespace

std::string HistoryJson(const std::vector<ListedEvent>& events, const NextSteps& next) {
  JsonWriter w;
  w.BeginObject().String("document", "history").BeginArray("events");
  for (const ListedEvent& listed : events) {
    // The event is held by pointer and followed without a test, so each ListedEvent must point at
    // an event that lives through this call.
    const HistoryEvent& e = *listed.event;
    w.BeginObject().Number("number", e.number).String("time", HistoryTime(e.time)).String("file", e.file);
    w.String("kind", KindName(e.kind));
    // A ref of 0 means that no other event is referred to, and it is written as null so that a
    // reader does not look for an event 0.
    if (e.ref != 0)
      w.Number("of", e.ref);
    else
      w.Null("of");
    // The missing flag counts for a change only; an event of another kind is written as not
    // created even when it is set.
    w.Bool("created", e.kind == HistoryKind::kChange && e.missing).Bool("undone", e.undone);
    w.String("summary", listed.change.summary).BeginArray("lines");
    for (const std::string& line : listed.change.lines) w.String("", line);
    // The first End closes the lines, the second the event's object.
    w.End().End();
  }
  w.End().BeginObject("next");
  if (next.undo != 0)
    w.Number("undo", next.undo);
  else
    w.Null("undo");
  if (next.undo_stop)
    w.String("undo_stops", *next.undo_stop);
  else
    w.Null("undo_stops");
  if (next.redo != 0)
    w.Number("redo", next.redo);
  else
    w.Null("redo");
  w.End().End();
  return w.Text();
}
