// Category maintenance: adding, editing and removing the year's categories.
// The add and edit form sits at the foot of the right-hand panel; editing and
// removing first choose a category from a selection list that fills the
// panel. A recode or a removal of entries rebuilds the year data file in
// memory and replaces it in one step, so a stop halfway leaves either the old
// file or the new one; the category file is changed before or after it so
// that every entry's code is a category at every instant.
#include "categories/category_maintenance.h"

#include <cstring>
#include <vector>

#include "categories/category_list.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"
#include "screen/pick_line.h"

namespace {

constexpr int kMessageColumn = 62;
constexpr int kNameWidth = 16;
constexpr int kCodeWidth = 2;

// The selection lists of EditCategory and RemoveCategory differ only in
// colours and title. Both reach the more-mark line (row 22) and move by
// whole pages of 18, so their pages do not overlap.
CategoryPager EditVariant(const Program& p) {
  return {Color(p, kMainFg), Color(p, kMainBg), " SELECT... ", Color(p, kMainFg), Color(p, kMainBg),
          22, kCategoryPageSize};
}
CategoryPager RemoveVariant(const Program& p) {
  return {Color(p, kWarnFg), Color(p, kWarnBg), " REMOVE WHAT ? ", Color(p, kWarnFg),
          Color(p, kWarnBg), 22, kCategoryPageSize};
}

/// A code as the two characters of the code field, blank-padded or cut.
std::string CodeField(const std::string& code) {
  CategoryRecord r{};
  SetField(r.code, code);
  return FieldText(r.code);
}

bool HasCode(const EntryRecord& e, const std::string& code) {
  return std::memcmp(e.category, code.data(), sizeof e.category) == 0;
}

long CountWithCode(const std::vector<EntryRecord>& entries, const std::string& code) {
  long count = 0;
  for (const EntryRecord& e : entries)
    if (HasCode(e, code)) ++count;
  return count;
}

/// Says, from row on, how many entries carry a code. None: the code and name
/// (label), "not found..." and a pause, and false. Else the count, found_text
/// and "Please wait..." at wait_row, presented at once because the rewrite
/// that follows can take a while, and true.
bool ShowMatches(Program& p, int row, int wait_row, long count, const std::string& label,
                 const char* found_text) {
  if (count == 0) {
    PrintAt(p.screen, row, kMessageColumn, label);
    PrintAt(p.screen, row + 1, kMessageColumn, "not found...");
    PauseSeconds(p, 2);
    return false;
  }
  PrintAt(p.screen, row, kMessageColumn, FormatNumber(count));
  PrintAt(p.screen, row + 1, kMessageColumn, found_text);
  PrintAt(p.screen, wait_row, kMessageColumn, "Please wait...");
  p.console.Present(p.screen);
  return true;
}

/// The end of a rewrite: "Done!" at row, a beep and a pause.
void ShowDone(Program& p, int row) {
  PrintAt(p.screen, row, kMessageColumn, "Done!");
  Beep(p);
  PauseSeconds(p, 2);
}

/// Writes 80 characters of code 0 from column 1 of a row, in the current colour.
void BlankRow(Program& p, int row) { PrintAt(p.screen, row, 1, std::string(80, '\0')); }

/// Counts are 16-bit numbers, so a file of kMaxRecords takes no more: the
/// notice says so in the form's place, and a key takes it away.
void ShowFullFileNotice(Program& p) {
  static_assert(kMaxRecords == 32767, "the notice names the limit");
  DrawBox(p, 18, 61, 23, 80, {FrameKind::kSingle, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kNone});
  PrintAt(p.screen, 19, kMessageColumn, "The category file");
  PrintAt(p.screen, 20, kMessageColumn, "is full (32,767).");
  PrintAt(p.screen, 21, kMessageColumn, "The category was");
  PrintAt(p.screen, 22, kMessageColumn, "not added.");
  PrintAt(p.screen, 23, 64, " (any key...) ");
  Beep(p);
  GetKey(p);
}

void DrawForm(Program& p) {
  DrawBox(p, 18, 61, 23, 80, {FrameKind::kSingle, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kNone});
  PrintAt(p.screen, 19, 63, " Category Name?");
  PrintAt(p.screen, 21, 63, " Two-Letter code?");
}

/// Edits text in a form field; the result has no trailing blanks.
std::string EditFormField(Program& p, const std::string& text, int row, int width) {
  std::string field = text;
  int last_key = 0;
  EditField(p, kFieldText, field, row, 63, width, last_key);
  return field;
}

/// The selection list: returns the record chosen with Enter, or 0 when the
/// user backed out with Esc or the Left arrow. An empty line or a key the
/// list does not act on paints it again from page 1.
long SelectCategory(Program& p, const CategoryPager& v) {
  for (;;) {
    DrawCategoryPagerBox(p, v);
    BlankRow(p, 1);  // the function bar and the caption row go blank
    BlankRow(p, 24);
    const CategoryChoice choice = PageCategories(p, v);
    if (choice.action == kActionBack) return 0;
    if (choice.record != 0) return choice.record;
  }
}

/// A failure after the first write of a change that takes several: the
/// error still names the file and the cause, and says what was done and
/// what was not.
[[noreturn]] void Stopped(const FileError& e, const std::string& state) {
  throw FileError(e.file, e.reason + "; " + state);
}

std::string Utf8(const std::string& cp437) { return Cp437ToUtf8(cp437); }

/// A category as a message names it: its code and its name.
std::string Named(const CategoryRecord& c) {
  return Utf8(FieldText(c.code)) + " " + Utf8(TrimRight(FieldText(c.name)));
}

/// Shows how many entries carry old_code and gives them new_code, the whole
/// file rewritten in one replace in its order, so it never holds some
/// entries recoded and others not. True when entries were recoded ("Done!"
/// is still to show). EntryBuffer is left holding the file's last record.
bool RecodeLoaded(Program& p, std::vector<EntryRecord>& entries, const std::string& old_name,
                  const std::string& old_code, const std::string& new_code) {
  const std::string from = CodeField(old_code);
  const std::string to = CodeField(new_code);
  const long count = CountWithCode(entries, from);
  if (!entries.empty()) p.EntryBuffer = entries.back();  // the last record read
  if (!ShowMatches(p, 13, 16, count, old_code + " " + old_name, "entries found...")) return false;
  for (EntryRecord& e : entries)
    if (HasCode(e, from)) std::memcpy(e.category, to.data(), sizeof e.category);
  SaveEntries(p, p.YearDataFile, entries);
  p.EntryBuffer = entries.back();
  return true;
}

/// Shows how many entries carry code and rewrites the year data file
/// without them, in one replace that keeps the order of the others. True
/// when entries were removed ("Done!" is still to show).
bool DropEntries(Program& p, const std::string& name, const std::string& code) {
  const std::string match = CodeField(code);
  const std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);
  const long count = CountWithCode(entries, match);
  if (!entries.empty()) p.EntryBuffer = entries.back();  // the last record read
  if (!ShowMatches(p, 18, 20, count, code + " " + name, "entries found")) return false;
  std::vector<EntryRecord> kept;
  kept.reserve(entries.size() - static_cast<size_t>(count));
  for (const EntryRecord& e : entries)
    if (!HasCode(e, match)) kept.push_back(e);
  SaveEntries(p, p.YearDataFile, kept, kRemoveEntriesTemp);
  return true;
}

}  // namespace

void AddCategory(Program& p) {
  // Refused before the form, so that nothing is typed in vain.
  if (CategoryCount(p) >= kMaxRecords) {
    ShowFullFileNotice(p);
    return;
  }
  DrawForm(p);
  SetField(p.CategoryBuffer.name, "");
  SetField(p.CategoryBuffer.name, EditFormField(p, "", 20, kNameWidth));
  SetField(p.CategoryBuffer.code, "");
  SetField(p.CategoryBuffer.code, EditFormField(p, "", 22, kCodeWidth));
  // The whole field upper-cased as typed: a leading blank stays in front.
  SetField(p.CategoryBuffer.code, UpperAsciiText(FieldText(p.CategoryBuffer.code)));

  DrawBox(p, 18, 61, 23, 80, {FrameKind::kSingle, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kNone});
  PrintAt(p.screen, 20, 63, " Hold on... ");
  WriteCategory(p, p.YearCategoryFile, CategoryCount(p) + 1);
  SortCategories(p);
}

void EditCategory(Program& p) {
  const long rec = SelectCategory(p, EditVariant(p));
  if (rec == 0) return;

  std::vector<CategoryRecord> categories = LoadCategories(p, p.YearCategoryFile);
  if (rec > static_cast<long>(categories.size())) return;
  p.CategoryBuffer = categories[static_cast<size_t>(rec - 1)];
  const CategoryRecord old = p.CategoryBuffer;
  const std::string old_name = FieldText(old.name);
  const std::string old_code = FieldText(old.code);

  DrawForm(p);
  SetField(p.CategoryBuffer.name, EditFormField(p, old_name, 20, kNameWidth));
  SetField(p.CategoryBuffer.code, EditFormField(p, old_code, 22, kCodeWidth));
  // Trimmed, then upper-cased: a leading blank is dropped.
  SetField(p.CategoryBuffer.code, UpperAsciiText(Trim(FieldText(p.CategoryBuffer.code))));

  const CategoryRecord edited = p.CategoryBuffer;
  const std::string new_name = FieldText(edited.name);
  const std::string new_code = FieldText(edited.code);
  std::vector<CategoryRecord> after = categories;
  after[static_cast<size_t>(rec - 1)] = edited;
  SortCategoryRecords(after);

  // Every entry's code stays a category at every instant: the new record
  // joins the old one before any entry takes the new code, and the old
  // record goes only once the entries carry the new one.
  std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);
  const bool bridged = CodeField(old_code) != CodeField(new_code) &&
                       CountWithCode(entries, CodeField(old_code)) > 0;
  if (bridged) {
    std::vector<CategoryRecord> both = categories;
    both.push_back(edited);
    SortCategoryRecords(both);
    try {
      SaveCategories(p, p.YearCategoryFile, both);
    } catch (const FileError& e) {
      Stopped(e, "nothing was changed");
    }
  }

  DrawBox(p, 2, 61, 23, 80, {FrameKind::kDouble, Color(p, kMainFg), Color(p, kMainBg), Shadow::kDrawn});
  const std::string added = "the category " + Named(edited) + " was added beside " + Named(old);
  bool recoded = false;
  try {
    recoded = RecodeLoaded(p, entries, old_name, old_code, new_code);
  } catch (const FileError& e) {
    Stopped(e, bridged ? added + "; no entry was recoded" : "nothing was changed");
  }
  try {
    SaveCategories(p, p.YearCategoryFile, after);
  } catch (const FileError& e) {
    if (!bridged) Stopped(e, "nothing was changed");
    Stopped(e, "the entries now carry " + Utf8(CodeField(new_code)) + ", but " + Named(old) +
                   " is still there beside " + Named(edited));
  }
  p.CategoryBuffer = after.back();  // the last record of the sorted file
  if (recoded) ShowDone(p, 18);
}

void RemoveCategory(Program& p) {
  const long rec = SelectCategory(p, RemoveVariant(p));
  if (rec == 0) return;

  std::vector<CategoryRecord> categories = LoadCategories(p, p.YearCategoryFile);
  if (rec > static_cast<long>(categories.size())) return;
  const CategoryRecord removed = categories[static_cast<size_t>(rec - 1)];
  const std::string name = FieldText(removed.name);
  const std::string code = FieldText(removed.code);
  p.CategoryBuffer = categories.back();  // the last record read
  categories.erase(categories.begin() + (rec - 1));

  // The notice says the category is gone; its record is taken out of the
  // file once the answers are known: at once when the entries stay, and
  // only after them when they go, so that no entry is ever without its
  // category unless the user chose to keep it so.
  SetColor(p.screen, Color(p, kWarnFg), Color(p, kWarnBg));
  BlankRow(p, 24);
  DrawBox(p, 2, 61, 23, 80, {FrameKind::kNone, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kNone});
  Beep(p);
  Beep(p);
  PrintAt(p.screen, 3, kMessageColumn, "ATTENTION!");
  PrintAt(p.screen, 4, kMessageColumn, code);
  PrintAt(p.screen, 5, kMessageColumn, name);
  PrintAt(p.screen, 6, kMessageColumn, "has been removed");
  PrintAt(p.screen, 7, kMessageColumn, "from category file.");
  PrintAt(p.screen, 9, kMessageColumn, "Do you also wish");
  PrintAt(p.screen, 10, kMessageColumn, "to remove all ");
  PrintAt(p.screen, 11, kMessageColumn, "associated ");
  PrintAt(p.screen, 12, kMessageColumn, "records? (y/N)");
  bool with_entries = UpperKey(GetKey(p)) == 'Y';
  if (with_entries) {
    PrintAt(p.screen, 15, kMessageColumn, "ARE YOU SURE? (y/N)");
    with_entries = UpperKey(GetKey(p)) == 'Y';
  }
  const std::string category = "the category " + Named(removed);
  bool dropped = false;
  if (with_entries) {
    try {
      dropped = DropEntries(p, name, code);
    } catch (const FileError& e) {
      Stopped(e, "nothing was removed: " + category + " and its entries are still there");
    }
  }
  try {
    SaveCategories(p, p.YearCategoryFile, categories, kRemoveCategoryTemp);
  } catch (const FileError& e) {
    if (!dropped) Stopped(e, "nothing was removed: " + category + " is still there");
    Stopped(e, "the entries of " + Utf8(code) + " were removed, but " + category + " is still there");
  }
  if (dropped) ShowDone(p, 22);
}

void RecodeEntries(Program& p, const std::string& old_name, const std::string& old_code,
                   const std::string& /*newName*/, const std::string& new_code) {
  std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);
  if (RecodeLoaded(p, entries, old_name, old_code, new_code)) ShowDone(p, 18);
}

void RemoveCategoryEntries(Program& p, const std::string& name, const std::string& code) {
  if (DropEntries(p, name, code)) ShowDone(p, 22);
}
