// An entry file of any bytes: the main list pages through it, opens an entry
// and a category's view, the report is built from it and the re-sort orders
// it, keeping every record.
#include <algorithm>
#include <cstring>

#include "core/main_screen.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "fuzz/report_checks.h"
#include "fuzz/support.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram f;
  f.Write("1996BKL.DAT", std::string(reinterpret_cast<const char*>(data), size));
  f.Write("1996CATS.DAT", FortyCategories());
  // Page, open the first entry and leave it, pick the first category and
  // page its view, then quit.
  f.Keys({kKeyPgDn, kKeyPgDn, kKeyEnd, kKeyPgUp, kKeyEnter, kKeyEsc, kKeyRight, kKeyEnter, kKeyPgDn,
          kKeyEnd, kKeyEsc, kKeyEsc, 'y'});
  f.Run([&] { MainScreen(f.p); });

  const std::vector<EntryRecord> before = LoadEntries(f.p, f.p.YearDataFile);
  CheckReportText(FullReport(before, LoadCategories(f.p, f.p.YearCategoryFile)));

  f.console.keys.clear();
  ResortEntries(f.p);
  const std::vector<EntryRecord> after = LoadEntries(f.p, f.p.YearDataFile);
  if (after.size() != before.size()) Finding("the re-sort changed the number of records");
  for (size_t i = 1; i < after.size(); ++i)
    if (SortKeyOf(after[i - 1]) < SortKeyOf(after[i])) Finding("the re-sort left a record out of order");
  auto bytes = [](const EntryRecord& e) {
    return std::string(reinterpret_cast<const char*>(&e), sizeof e);
  };
  std::vector<std::string> a, b;
  for (const EntryRecord& e : before) a.push_back(bytes(e));
  for (const EntryRecord& e : after) b.push_back(bytes(e));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) Finding("the re-sort lost or changed a record");
  return 0;
}
