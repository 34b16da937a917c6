// The due document in JSON.
#include "export/schedule_json.h"

#include "export/entry_json.h"
#include "export/json_text.h"

// Walks the postings once in the order given, writing for each its date, schedule and entries
// while adding up the amounts, so that each sum can follow its entries and the grand total can
// close the document.
std::string DueJson(const ScheduleBook& book, const std::vector<Posting>& postings,
                    const CalendarDate& through) {
  JsonWriter w;
  w.BeginObject().String("document", "due").String("through", IsoDate(through)).BeginArray("occurrences");
  WideMoney total = 0;
  for (const Posting& posting : postings) {
    // The occurrence holds an index, so book must be the one the postings were made from.
    const Schedule& s = book.schedules[posting.occurrence.schedule];
    w.BeginObject().String("date", IsoDate(posting.occurrence.date));
    w.BeginObject("schedule").Number("line", s.line).Cp437("text", s.text).End();
    if (s.macro.empty())
      w.Null("macro");
    else
      w.Cp437("macro", s.macro);
    WideMoney sum = 0;
    w.BeginArray("entries");
    for (const EntryRecord& e : posting.entries) {
      w.BeginObject();
      EntryMembers(w, e, posting.occurrence.date.year, nullptr);
      w.End();
      sum += GetAmount(e);
    }
    w.End().AmountMembers(sum).End();
    total += sum;
  }
  w.End().Number("count", static_cast<WideMoney>(postings.size())).Amount("total", total).End();
  return w.Text();
}
