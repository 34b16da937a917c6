// The single-category view. The category's entries are copied to a scratch
// file, which the list pages through; after any change the copy is built
// again from the year file, and an edit goes to the entry found in the year
// file by its date and code.
#include "core/category_view.h"

#include <cstring>
#include <vector>

#include "core/entry_lines.h"
#include "data/year_files.h"
#include "entries/edit_entry.h"
#include "entries/new_entry.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/help.h"
#include "screen/pick_line.h"
#include "utilities/calculator.h"

namespace {

bool InCategory(const EntryRecord& e, const std::string& code) {
  return std::memcmp(e.category, code.data(), 2) == 0;
}

void BlankListArea(Program& p) {
  DrawBox(p, 2, 1, 23, 80, 0, kFrameNone, Color(p, kMainFg), Color(p, kMainBg), 0);
}

void ShowStatusLine(Program& p, long matches, const std::string& name, bool in_range, Money total) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kSecondary), Color(p, kMainBg));
  PrintAt(s, 24, 2, FormatNumber(matches) + " " + DataYear(p) + " records for category -> " + name +
                        " (Totaling " + p.CurrencyChar);
  SetColor(s, Color(p, total < 0 ? kNegative : kPositive), Color(p, kMainBg));
  Print(s, TotalText(in_range, total));
  SetColor(s, Color(p, kSecondary), Color(p, kMainBg));
  Print(s, ")");
}

void ShowNoRecords(Program& p, const std::string& name) {
  DrawBox(p, 11, 6, 13, 68, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 1);
  PrintAt(p.screen, 12, 8, "There are no " + DataYear(p) + " records for category -> " + name);
  PrintAt(p.screen, 13, 30, " (any key...) ");
  GetKey(p);
}

// The first record of the year file with the date and code of the picked
// entry (amount and note are not compared), or 0.
long FindInYear(Program& p, const EntryRecord& picked) {
  const std::vector<EntryRecord> year = LoadEntries(p, p.YearDataFile);
  for (size_t i = 0; i < year.size(); ++i)
    if (std::memcmp(year[i].date, picked.date, 10) == 0) return static_cast<long>(i) + 1;
  return 0;
}

}  // namespace

void CategoryView(Program& p, const std::string& name, const std::string& code) {
  TextScreen& s = p.screen;
  const std::string copy = ScratchName(p, kCategoryCopy);
  for (;;) {  // Build
    ShowBar(p, kBarCategoryView, Color(p, kAltBarFg), Color(p, kAltBarBg));
    SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
    PrintAt(s, 24, 1, std::string(kScreenCols, ' '));

    std::vector<EntryRecord> matching;
    for (const EntryRecord& e : LoadEntries(p, p.YearDataFile))
      if (InCategory(e, code)) matching.push_back(e);
    const long matches = static_cast<long>(matching.size());
    if (matches == 0) {
      ShowNoRecords(p, name);
      return;
    }
    CreateFileWith(p.data_dir, copy, FileBytes(matching));
    Money total = 0;
    const bool in_range = AddAmounts(matching, total);  // what the copy holds
    ShowStatusLine(p, matches, name, in_range, total);
    long first = 1, last = kEntryPageLength;

    bool rebuild = false;
    bool blank = true;
    ColorRole pointer = kSecondary;
    while (!rebuild) {  // Show the page
      if (blank) BlankListArea(p);
      int row = 3;
      SetColor(s, Color(p, kMainFg), Color(p, kMainBg));
      ShowEntryLines(p, copy, row, 5, first, last);
      const ActionCode code_of_key = PickLine(p, 3, 3, 22, Color(p, pointer), Color(p, kMainBg));
      blank = true;
      pointer = kSecondary;
      switch (code_of_key) {
        case kActionPageDown:
          BlankListArea(p);
          blank = false;
          NextEntryPage(p, matches, first, last);
          break;
        case kActionPageUp:
          BlankListArea(p);
          blank = false;
          PreviousEntryPage(p, first, last);
          break;
        case kActionEnd:
          BlankListArea(p);
          blank = false;
          LastEntryPage(matches, first, last);
          break;
        case kActionHome:
          first = 1;
          last = kEntryPageLength;
          blank = false;  // the lines are printed over the page as it stands
          pointer = kPositive;
          break;
        case kActionF6:
          Calculator(p, 3, 63);
          break;
        case kActionF1:
          ShowHelp(p);
          rebuild = true;
          break;
        case kActionF2:
        case kActionIns:
          NewEntry(p);
          rebuild = true;
          break;
        case kActionBack:
          DeleteFile(p.data_dir, copy);
          return;
        default:
          if (code_of_key < 100) {
            // Edit the picked entry: find it in the year file by date and code.
            const long picked = code_of_key + first - 3;
            EntryRecord entry{};
            const bool on_entry = picked >= 1 && picked <= matches;
            if (on_entry) ReadRecord(p.data_dir, copy, kEntryLength, picked, &entry);
            DeleteFile(p.data_dir, copy);
            const long record = on_entry ? FindInYear(p, entry) : 0;
            if (record == 0) return;
            EditEntry(p, record);
          }
          rebuild = true;
          break;
      }
    }
    DeleteFile(p.data_dir, copy);
  }
}
