// The entries of due occurrences; a macro is read once per occurrence, as
// F3 reads it once per play.
#include "entries/schedule_entries.h"

#include "entries/macros.h"

std::vector<Posting> PostingsOf(Program& p, const ScheduleBook& book, const std::vector<Occurrence>& due,
                                std::vector<std::string>* problems) {
  std::vector<Posting> postings;
  for (const Occurrence& o : due) {
    const Schedule& s = book.schedules[o.schedule];
    Posting posting{o, false, {}};
    if (s.macro.empty()) {
      posting.entries.push_back(EntryOfOccurrence(s, o.date));
    } else {
      std::string err;
      if (!MacroEntries(p, s.macro + ".mcr", EntryDate(o.date), &posting.entries, &err)) {
        problems->push_back("line " + std::to_string(s.line) + ": " + err);
        continue;
      }
    }
    postings.push_back(std::move(posting));
  }
  return postings;
}
