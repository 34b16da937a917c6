// A schedule.txt and a SCHEDULE.DAT of any bytes (the input split at its
// first NUL): reading them never fails but by naming a line; when they can
// be read, posting what is due leaves the year files of whole records in
// order, and a second reading finds nothing due.
#include <algorithm>

#include "data/ordering.h"
#include "data/schedule_post.h"
#include "data/year_categories.h"
#include "data/year_files.h"
#include "fuzz/support.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // a few dozen lines say all a longer file could
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  FuzzProgram f;
  f.Write("schedule.txt", bytes.substr(0, nul));
  if (nul != std::string::npos) f.Write("SCHEDULE.DAT", bytes.substr(nul + 1));
  f.Write("1996BKL.DAT", SmallYear(20));
  f.Write("1996CATS.DAT", FortyCategories());
  ScheduleBook book;
  try {
    ReadScheduleBook(f.p, &book, true);
  } catch (const FileError&) {
    return 0;  // a state that cannot be written
  }
  if (!book.errors.empty()) return 0;
  std::vector<Posting> postings;
  for (const Occurrence& o : DueThrough(book.schedules, book.state, book.today, book.today)) {
    if (postings.size() == 2000) break;
    if (book.schedules[o.schedule].macro.empty())
      postings.push_back({o, false, {EntryOfOccurrence(book.schedules[o.schedule], o.date)}});
  }
  try {
    PostOccurrences(f.p, book, postings);
  } catch (const FileError&) {
    return 0;  // a year that would be full
  }
  for (int year : YearsWithFiles(f.p.data_dir)) {
    const std::string file = f.Read(std::to_string(year) + "BKL.DAT");
    if (file.size() % kEntryLength != 0) Finding("a year file holds a partial record");
    const std::vector<EntryRecord> entries = EntryRecordsOf(file);
    for (size_t i = 1; i < entries.size(); ++i)
      if (SortKeyOf(entries[i - 1]) < SortKeyOf(entries[i])) Finding("a posted entry is out of order");
  }
  ReadScheduleBook(f.p, &book, true);
  for (const Occurrence& o : DueThrough(book.schedules, book.state, book.today, book.today))
    if (std::any_of(postings.begin(), postings.end(), [&](const Posting& p) {
          return p.occurrence.date == o.date && p.occurrence.schedule == o.schedule;
        }))
      Finding("a posted occurrence is due again");
  return 0;
}
