// The single-category view. Each build copies the category's entries to a
// scratch file, which the list pages through; the copy is removed as soon as
// its pages are left, and any change (help, a new entry, an edit) builds it
// again from the year file. An edit goes to the entry found in the year file
// by its date and code.
#include "core/category_view.h"

#include <cstring>
#include <vector>

#include "core/entry_lines.h"
#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "entries/new_entry.h"
#include "platform/files.h"
#include "platform/scratch_cleanup.h"
#include "screen/boxes.h"
#include "screen/failure_box.h"
#include "screen/help.h"
#include "screen/pick_line.h"
#include "utilities/calculator.h"

namespace {

bool InCategory(const EntryRecord& e, const std::string& code) {
  return std::memcmp(e.category, code.data(), sizeof e.category) == 0;
}

void BlankListArea(Program& p) {
  DrawBox(p, 2, 1, 23, 80, {FrameKind::kNone, Color(p, kMainFg), Color(p, kMainBg), Shadow::kNone});
}

void ShowStatusLine(Program& p, long matches, const std::string& name, bool in_range, Money total) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kSecondary), Color(p, kMainBg));
  PrintAt(s, 24, 2, FormatNumber(matches) + " " + DataYear(p) + " records for category -> " + name);
  PrintTotaling(p, Color(p, kMainBg), in_range, total);
}

void ShowNoRecords(Program& p, const std::string& name) {
  DrawBox(p, 11, 6, 13, 68, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(p.screen, 12, 8, "There are no " + DataYear(p) + " records for category -> " + name);
  PrintAt(p.screen, 13, 30, " (any key...) ");
  GetKey(p);
}

// The first record of the year file (as the build read it; nothing writes
// it while the pages are shown) with the date and code of the picked entry
// (amount and note are not compared), or 0.
long FindInYear(const std::vector<EntryRecord>& year, const EntryRecord& picked) {
  for (size_t i = 0; i < year.size(); ++i)
    if (std::memcmp(year[i].date, picked.date, sizeof picked.date) == 0 &&
        std::memcmp(year[i].category, picked.category, sizeof picked.category) == 0)
      return static_cast<long>(i) + 1;
  return 0;
}

// Why the pages of one build were left.
enum class Leave { kBack, kHelp, kNewEntry, kEdit, kRebuild };

struct PagesResult {
  Leave leave;
  bool on_entry;       // kEdit: the pointer stood on a listed entry
  EntryRecord picked;  // kEdit: that entry, as the copy holds it
};

// Shows the copy's pages and acts on the keys that stay on them (paging,
// Home, the calculator) until one that leaves them.
PagesResult ShowPages(Program& p, const std::string& copy, long matches) {
  TextScreen& s = p.screen;
  long first = 1, last = kEntryPageLength;
  bool blank = true;  // the list area is blanked before the page is listed
  ColorRole pointer = kSecondary;
  for (;;) {
    if (blank) BlankListArea(p);
    int row = kEntryListTopRow;
    SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
    ShowEntryLines(p, copy, row, kEntryLineColumn, first, last);
    const ActionCode action =
        PickLine(p, kEntryListTopRow, kEntryPointerColumn, kEntryListBottomRow, Color(p, pointer),
                 Color(p, kMainBg));
    blank = true;
    pointer = kSecondary;
    switch (action) {
      case kActionPageDown: NextEntryPage(p, matches, first, last); break;
      case kActionPageUp: PreviousEntryPage(p, first, last); break;
      case kActionEnd: LastEntryPage(matches, first, last); break;
      case kActionHome:
        first = 1;
        last = kEntryPageLength;
        blank = false;  // the lines are printed over the page as it stands
        pointer = kPositive;
        break;
      case kActionF6: Calculator(p, 3, 63); break;
      case kActionF1: return {Leave::kHelp, false, {}};
      case kActionF2:
      case kActionIns: return {Leave::kNewEntry, false, {}};
      case kActionBack: return {Leave::kBack, false, {}};
      default: {
        if (!IsRowAction(action)) return {Leave::kRebuild, false, {}};
        const long record = EntryOnRow(first, action);
        PagesResult result{Leave::kEdit, record >= 1 && record <= matches, {}};
        if (result.on_entry) ReadRecord(p.data_dir, copy, kEntryLength, record, &result.picked);
        return result;
      }
    }
  }
}

// One build and its pages: false when the view is to be left.
bool BuildAndShow(Program& p, const std::string& name, const std::string& code,
                  const std::string& copy) {
  ShowBar(p, kBarCategoryView, Color(p, kAltBarFg), Color(p, kAltBarBg));
  SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg));
  PrintAt(p.screen, 24, 1, std::string(kScreenCols, ' '));

  const std::vector<EntryRecord> year = LoadEntries(p, p.YearDataFile);
  std::vector<EntryRecord> matching;
  for (const EntryRecord& e : year)
    if (InCategory(e, code)) matching.push_back(e);
  const long matches = static_cast<long>(matching.size());
  if (matches == 0) {
    ShowNoRecords(p, name);
    return false;
  }
  PagesResult result{};
  {
    // A signal that ends the program while the pages show removes the copy too.
    const ScratchFileOnSignal on_signal(ResolvePath(p.data_dir, copy));
    CreateFileWith(p.data_dir, copy, FileBytes(matching));
    Money total = 0;
    const bool in_range = AddAmounts(matching, total);  // what the copy holds
    ShowStatusLine(p, matches, name, in_range, total);

    result = ShowPages(p, copy, matches);
    DeleteFile(p.data_dir, copy);  // the copy never outlives the pages it listed
  }
  switch (result.leave) {
    case Leave::kBack: return false;
    case Leave::kHelp: ShowHelp(p); return true;
    case Leave::kNewEntry: NewEntry(p); return true;
    case Leave::kRebuild: return true;
    case Leave::kEdit: {
      // A row below the last entry stands for no entry, and nothing matches it.
      const long record = result.on_entry ? FindInYear(year, result.picked) : 0;
      if (record == 0) return false;
      EditEntry(p, record);
      return true;
    }
  }
  return false;
}

}  // namespace

void CategoryView(Program& p, const std::string& name, const std::string& code) {
  const std::string copy = ScratchName(p, kCategoryCopy);
  try {
    while (BuildAndShow(p, name, code, copy)) {
    }
  } catch (const FileError& e) {
    // Only a failure of the scratch copy (a scratch directory that has gone,
    // a full disk) is told here; the year file's errors end the program.
    if (e.file != copy) throw;
    try {
      DeleteFile(p.data_dir, copy);
    } catch (const FileError&) {
      // What cannot be removed is left; it is started afresh next time.
    }
    ShowFailureBox(p, "The category's entries could not be listed:", e.what());
  }
}
