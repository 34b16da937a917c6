// The edit screen and the deletion of an entry. The entry under edit is kept
// in a local record together with the entry as it was read; before anything
// is written the entry is found again by its content, because category
// maintenance opened from the picker may have recoded or rebuilt the year
// data file meanwhile. A save then never lands on another entry, and an
// entry that is gone is neither saved nor deleted.
#include "entries/edit_entry.h"

#include <cstring>
#include <string>
#include <vector>

#include "categories/pick_category.h"
#include "data/year_files.h"
#include "entries/new_entry.h"
#include "platform/keys.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"
#include "screen/pick_line.h"

namespace {

// The lines of the entry box that the selection cursor offers.
constexpr int kDateRow = 9;
constexpr int kCategoryRow = 10;
constexpr int kAmountRow = 11;
constexpr int kNoteRow = 12;
constexpr int kFieldColumn = 14;
constexpr int kPointerColumn = 12;
constexpr int kNoteWidth = 40;

bool SameEntry(const EntryRecord& a, const EntryRecord& b) {
  return std::memcmp(&a, &b, sizeof(EntryRecord)) == 0;
}

/// Equal in every byte but the category code.
bool SameButCode(const EntryRecord& a, const EntryRecord& b) {
  EntryRecord recoded = a;
  std::memcpy(recoded.category, b.category, sizeof recoded.category);
  return SameEntry(recoded, b);
}

void DrawWarningBox(Program& p, int bottom, int right) {
  DrawBox(p, 15, 20, bottom, right,
          {FrameKind::kSingle, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
}

/// A short notice in a warning box, for one second or until a key.
void ShowNotice(Program& p, int right, const std::string& text) {
  DrawWarningBox(p, 17, right);
  PrintAt(p.screen, 16, 22, text);
  PauseSeconds(p, 1);
}

/// Tells the user that the entry under edit is no longer in the year data
/// file, and waits for a key so that the message is not missed.
void ShowEntryGone(Program& p, const std::string& consequence) {
  DrawWarningBox(p, 18, 58);
  PrintAt(p.screen, 16, 22, "The entry no longer exists;");
  PrintAt(p.screen, 17, 22, consequence);
  PrintAt(p.screen, 18, 32, " (any key...) ");
  Beep(p);
  GetKey(p);
}

void PaintEditScreen(Program& p, const EntryRecord& e) {
  const int fg = Color(p, kInfoFg), bg = Color(p, kInfoBg);
  ShowBar(p, kBarEditEntry, Color(p, kBarFg), Color(p, kBarBg));
  DrawBox(p, 8, 10, 13, 58, {FrameKind::kDouble, fg, bg, Shadow::kDrawn});
  const std::string code = FieldText(e.category);
  PrintAt(p.screen, kDateRow, kFieldColumn, FieldText(e.date));
  PrintAt(p.screen, kCategoryRow, kFieldColumn, code);
  PrintAt(p.screen, kCategoryRow, 16, "  " + LookupCategoryName(p, code));
  PrintEntryAmount(p, kAmountRow, kFieldColumn, GetAmount(e), fg, bg);
  PrintAt(p.screen, kNoteRow, kFieldColumn, FieldText(e.note));
}

void UseMainColors(Program& p) { SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg)); }

/// The category line: the picker's choice, or the code kept. When the
/// picker's maintenance recoded the entry's own category and the user had
/// not chosen another code, the entry follows the recode.
void ChooseCategory(Program& p, EntryPlace& place, EntryRecord& edited, std::string& name) {
  const std::string file_code = FieldText(place.original.category);
  const std::string shown = FieldText(edited.category);
  std::string code = shown;
  PickCategory(p, name, code);
  if (RelocateEntry(p, place) && code == shown && shown == file_code)
    code = FieldText(place.original.category);
  SetField(edited.category, code);
}

}  // namespace

bool RelocateEntry(Program& p, EntryPlace& place) {
  const std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);
  const long n = static_cast<long>(entries.size());
  const long before = place.count;
  place.count = n;
  if (place.record >= 1 && place.record <= n) {
    const EntryRecord& there = entries[static_cast<size_t>(place.record - 1)];
    if (SameEntry(there, place.original)) return true;
    // A recode rewrites codes in place and never changes the file's length;
    // a removal always shortens it.
    if (n == before && SameButCode(there, place.original)) {
      std::memcpy(place.original.category, there.category, sizeof there.category);
      return true;
    }
  }
  for (long i = 0; i < n; ++i) {
    if (SameEntry(entries[static_cast<size_t>(i)], place.original)) {
      place.record = i + 1;
      return true;
    }
  }
  place.record = 0;
  return false;
}

void EditEntry(Program& p, long record) {
  const long n = RecordCount(p, p.YearDataFile, kEntryLength);
  if (record < 1 || record > n) return;  // no entry stands there
  ReadEntry(p, p.YearDataFile, record);
  EntryPlace place{record, n, p.EntryBuffer};
  EntryRecord edited = p.EntryBuffer;
  std::string name;        // the picker's name, kept between its calls
  std::string amount_text;  // starts empty and keeps the last amount typed

  ClearPointerStrip(p);
  for (;;) {
    PaintEditScreen(p, edited);
    const ActionCode r =
        PickLine(p, kDateRow, kPointerColumn, kNoteRow, Color(p, kInfoFg), Color(p, kInfoBg));
    if (r == kDateRow) {
      UseMainColors(p);
      SetField(edited.date, EnterDate(p, kDateRow, kFieldColumn));
    } else if (r == kCategoryRow) {
      ChooseCategory(p, place, edited, name);
    } else if (r == kAmountRow) {
      // Stored as typed: a minus sign makes money out, no sign money in.
      UseMainColors(p);
      PrintAt(p.screen, kAmountRow, kFieldColumn, p.CurrencyChar + std::string(15, ' '));
      SetAmount(edited, AskAmount(p, amount_text, kAmountRow, 16, false));
    } else if (r == kNoteRow) {
      UseMainColors(p);
      std::string note = FieldText(edited.note);
      int last_key = 0;
      EditField(p, kFieldText, note, kNoteRow, kFieldColumn, kNoteWidth, last_key);
      SetField(edited.note, note);
    } else if (r == kActionF2) {
      if (!RelocateEntry(p, place)) {
        ShowEntryGone(p, "nothing was saved.");
        return;
      }
      ShowNotice(p, 43, "Saving changes...");
      p.EntryBuffer = edited;  // what WriteEntry writes
      WriteEntry(p, p.YearDataFile, place.record);
      return;
    } else if (r == kActionF10 || r == kActionDel) {
      if (RelocateEntry(p, place))
        DeleteEntry(p, place.record);
      else
        ShowEntryGone(p, "nothing was deleted.");
      return;
    } else if (r == kActionBack) {
      ShowNotice(p, 53, "Record has not been changed...");
      return;
    }
  }
}

void DeleteEntry(Program& p, long record) {
  DrawWarningBox(p, 17, 38);
  PrintAt(p.screen, 16, 22, "DELETE? (N/y)");
  if (UpperKey(GetKey(p)) != 'Y') return;
  std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);
  if (record < 1 || record > static_cast<long>(entries.size())) return;  // nothing stands there
  p.EntryBuffer = entries.back();  // every record passes through the buffer, the last one last
  entries.erase(entries.begin() + (record - 1));
  // The rebuilt file replaces the year file in one step: at every instant
  // the year file is either the old one or the new one, whole.
  SaveEntries(p, p.YearDataFile, entries, kDeleteTemp);
}
