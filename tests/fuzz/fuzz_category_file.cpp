// A category file of any bytes: the panel and the picker list it, a pick
// opens the category's view, the report lists its names, and the category
// sort orders it, keeping every record.
#include <algorithm>
#include <cstring>

#include "categories/pick_category.h"
#include "core/category_view.h"
#include "core/main_screen.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "fuzz/report_checks.h"
#include "fuzz/support.h"
#include "platform/keys.h"

namespace {

// Folds ASCII letters alone; bytes from 128 up stay as they are, whatever the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The key the sort is checked by: fd and FD count as equal, a zero byte stays part of the string,
// and std::string compares bytes as unsigned.
std::string Code(const CategoryRecord& c) { return {Upper(c.code[0]), Upper(c.code[1])}; }

std::string Bytes(const CategoryRecord& c) {
  return std::string(reinterpret_cast<const char*>(&c), sizeof c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram f;
  f.Write("1996CATS.DAT", std::string(reinterpret_cast<const char*>(data), size));
  f.Write("1996BKL.DAT", SmallYear(60));
  f.Keys({kKeyEsc, 'y'});
  f.Run([&] { MainScreen(f.p); });  // the panel

  std::string name, code;
  // Keys left over from the main screen would otherwise reach the picker.
  f.console.keys.clear();
  f.Keys({kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyDown, kKeyDown, kKeyEnter});
  f.Run([&] { PickCategory(f.p, name, code); });
  // An empty code means no category to view.
  if (!code.empty()) {
    f.console.keys.clear();
    f.Keys({kKeyPgDn, kKeyEnd, kKeyEsc});
    f.Run([&] { CategoryView(f.p, name, code); });
  }

  // Loaded before the sort, as the copy its result is held against.
  const std::vector<CategoryRecord> before = LoadCategories(f.p, f.p.YearCategoryFile);
  CheckReportText(FullReport(LoadEntries(f.p, f.p.YearDataFile), before));

  SortCategories(f.p);
  const std::vector<CategoryRecord> after = LoadCategories(f.p, f.p.YearCategoryFile);
  if (after.size() != before.size()) Finding("the category sort changed the number of records");
  // Starting at 1 keeps an empty list out of the loop, and equal codes pass in either order.
  for (size_t i = 1; i < after.size(); ++i)
    if (Code(after[i - 1]) > Code(after[i])) Finding("the category sort left a code out of order");
  // Sorting both lists by raw bytes takes the order out of the comparison but keeps repeats: X, X,
  // Y against X, Y, Y is a finding.
  std::vector<std::string> a, b;
  for (const CategoryRecord& c : before) a.push_back(Bytes(c));
  for (const CategoryRecord& c : after) b.push_back(Bytes(c));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) Finding("the category sort lost or changed a record");
  return 0;
}
