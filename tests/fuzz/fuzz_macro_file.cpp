// A macro file of any bytes: the play puts in an entry per group of three
// lines at its ordered place, skips amounts out of range, and leaves the
// year file of whole records and no line store behind.
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/macros.h"
#include "fuzz/support.h"
#include "platform/files.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram f;
  f.Write("fuzz.mcr", std::string(reinterpret_cast<const char*>(data), size));
  f.Write("1996BKL.DAT", SmallYear(20));
  f.Write("1996CATS.DAT", FortyCategories());
  // Today's date, go on, and a key for each notice of a skipped amount.
  f.Keys({kKeyEnter, 'y'});
  for (int i = 0; i < 64; ++i) f.Keys({kKeyEnter});
  bool ended = false;
  f.Run([&] {
    PlayMacro(f.p, "fuzz.mcr");
    ended = true;
  });
  const std::string year = f.Read("1996BKL.DAT");
  if (year.size() % kEntryLength != 0) Finding("the year file holds a partial record");
  const std::vector<EntryRecord> entries = LoadEntries(f.p, f.p.YearDataFile);
  for (size_t i = 1; i < entries.size(); ++i)
    if (SortKeyOf(entries[i - 1]) < SortKeyOf(entries[i])) Finding("a macro entry is out of order");
  if (ended && FileExists(f.p.data_dir, kMacroStore)) Finding("the line store was left behind");
  return 0;
}
