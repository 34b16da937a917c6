// Records are compared as multisets of their bytes: what the old version has
// and the new one lacks was removed, the reverse was added. Where both hold
// the same number of records, a record that differs at its own place was
// changed there (an edit, a recode), and equal multisets in another order are
// a re-sort.
#include "data/history/history_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "data/history/history_event.h"
#include "data/money.h"
#include "data/records.h"
#include "platform/cp437.h"

namespace {

/// Records of a file, compared by their bytes.
template <typename Record>
using Records = std::vector<const Record*>;

// The result points into records, so that vector must outlive it and must not grow meanwhile. The
// callers below keep b_records and a_records as locals for this reason.
template <typename Record>
Records<Record> Pointers(const std::vector<Record>& records) {
  Records<Record> pointers;
  pointers.reserve(records.size());
  for (const Record& r : records) pointers.push_back(&r);
  return pointers;
}

template <typename Record>
bool Same(const Record* a, const Record* b) {
  return RecordBytes(*a) == RecordBytes(*b);
}

// Byte order, which is not date or amount order. It only has to agree with Same, so that equal
// records stand side by side once sorted and a binary search finds them.
template <typename Record>
bool Less(const Record* a, const Record* b) {
  return RecordBytes(*a) < RecordBytes(*b);
}

template <typename Record>
bool SameRecords(const Records<Record>& a, const Records<Record>& b) {
  // The form of std::equal with both ends given returns false when the lengths differ, so no
  // length check is needed first.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), Same<Record>);
}

/// before minus after (removed) and after minus before (added), each in the
/// order of its file. The records the two share at the front and at the end
/// are set aside first: the difference is the same without them, and after
/// an insert or a delete that leaves almost nothing to sort.
template <typename Record>
void MultisetDiff(const Records<Record>& all_before, const Records<Record>& all_after,
                  Records<Record>* removed, Records<Record>* added) {
  size_t front = 0, back = 0;
  const size_t shorter = std::min(all_before.size(), all_after.size());
  while (front < shorter && Same(all_before[front], all_after[front])) ++front;
  // The bound keeps the shared end from overlapping the shared front. With before A A and after A,
  // front is 1 and back stays 0, which leaves one A in before and none in after: one A removed.
  // Without it back would become 1 too, and the range taken from after would end before it starts.
  while (back < shorter - front &&
         Same(all_before[all_before.size() - 1 - back], all_after[all_after.size() - 1 - back]))
    ++back;
  const Records<Record> before(all_before.begin() + static_cast<long>(front),
                               all_before.end() - static_cast<long>(back));
  const Records<Record> after(all_after.begin() + static_cast<long>(front),
                              all_after.end() - static_cast<long>(back));
  // Gives out the records of a that find no partner in b. The sorting is done on a copy and a is
  // walked as it stands, so out keeps the order of a's file.
  auto minus = [](const Records<Record>& a, const Records<Record>& b, Records<Record>* out) {
    Records<Record> sorted = b;
    std::sort(sorted.begin(), sorted.end(), Less<Record>);
    // One mark per record of b, so that a copy is matched once. With X three times in a and twice
    // in b, the third X walks past both used copies and goes to out.
    std::vector<bool> used(sorted.size(), false);
    for (const Record* r : a) {
      // Finds the first of the equal copies, or the place where one would stand; the loop below
      // then steps over the copies already taken.
      auto it = std::lower_bound(sorted.begin(), sorted.end(), r, Less<Record>);
      size_t i = static_cast<size_t>(it - sorted.begin());
      while (i < sorted.size() && Same(sorted[i], r) && used[i]) ++i;
      if (i < sorted.size() && Same(sorted[i], r))
        used[i] = true;
      else
        out->push_back(r);
    }
  };
  minus(before, after, removed);
  minus(after, before, added);
}

std::string Text(std::string_view cp437) { return Cp437ToUtf8(TrimRight(cp437)); }

// The fields are given with their widths because they are fixed-width bytes, with no terminating
// zero to rely on.
std::string EntryText(const EntryRecord* e) {
  return Text(std::string_view(e->date, 8)) + " " + Text(std::string_view(e->category, 2)) +
         FormatAmount(GetAmount(*e)) + "  " + Text(std::string_view(e->note, 40));
}

std::string CategoryText(const CategoryRecord* c) {
  return Text(std::string_view(c->code, 2)) + " " + Text(std::string_view(c->name, 16));
}

// Zero takes the plural, as does each count but 1.
std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// "2 entries added, 1 removed": the noun goes with the first count only.
std::string Summary(const std::vector<std::pair<size_t, const char*>>& counts, const char* one,
                    const char* many) {
  std::string text;
  for (const auto& [n, what] : counts) {
    // A zero count is left out before the noun is placed, so the noun goes to the first count that
    // is printed: 0 added and 3 removed gives "3 entries removed".
    if (n == 0) continue;
    text += text.empty() ? Counted(n, one, many) + " " + what : ", " + std::to_string(n) + " " + what;
  }
  return text.empty() ? "no difference" : text;
}

/// Adds up to `examples` lines, then one line for the rest.
void Examples(std::vector<std::string>* lines, const std::vector<std::string>& items, size_t examples) {
  // The limit counts items, not lines: three changed entries give six lines.
  for (size_t i = 0; i < items.size() && i < examples; ++i) {
    // An item may take two lines ("~ old", "    now new").
    const size_t cut = items[i].find('\n');
    lines->push_back(items[i].substr(0, cut));
    if (cut != std::string::npos) lines->push_back(items[i].substr(cut + 1));
  }
  if (items.size() > examples) lines->push_back("  ... and " + std::to_string(items.size() - examples) + " more");
}

// Tries the narrowest description first: no difference, re-sorted, changed in place, and last the
// plain lists of added and removed. Each test relies on the ones before it having failed.
ChangeDescription DescribeEntries(const std::string& before, const std::string& after, size_t examples) {
  const std::vector<EntryRecord> b_records = EntryRecordsOf(before), a_records = EntryRecordsOf(after);
  const Records<EntryRecord> b = Pointers(b_records), a = Pointers(a_records);
  Records<EntryRecord> removed, added;
  MultisetDiff(b, a, &removed, &added);
  ChangeDescription d;
  if (b.size() == a.size()) {
    // Positions where the two versions hold different bytes. They can be compared place by place
    // because both have the same number of records.
    std::vector<size_t> moved;
    for (size_t i = 0; i < b.size(); ++i)
      if (!Same(b[i], a[i])) moved.push_back(i);
    if (moved.empty()) {
      d.summary = "no difference";
      return d;
    }
    // With equal counts, nothing removed means nothing added either, so the same records stand in
    // another order. A B C turned into B A C gives "re-sorted: 2 entries moved".
    if (removed.empty()) {
      d.summary = "re-sorted: " + Counted(moved.size(), "entry", "entries") + " moved";
      return d;
    }
    // A record that only shifted is in moved but not in removed. A B turned into A C has one of
    // each, so B was changed into C. A B C turned into B C D has three moved but only A removed,
    // so it falls through and is told as one added and one removed.
    if (removed.size() == moved.size()) {  // each differing record changed in its place
      d.summary = Summary({{moved.size(), "changed"}}, "entry", "entries");
      std::vector<std::string> items;
      for (size_t i : moved)
        items.push_back("~ " + EntryText(b[i]) + "\n    now " + EntryText(a[i]));
      Examples(&d.lines, items, examples);
      return d;
    }
  }
  d.summary = Summary({{added.size(), "added"}, {removed.size(), "removed"}}, "entry", "entries");
  std::vector<std::string> plus, minus;
  for (const EntryRecord* r : added) plus.push_back("+ " + EntryText(r));
  for (const EntryRecord* r : removed) minus.push_back("- " + EntryText(r));
  Examples(&d.lines, plus, examples);
  Examples(&d.lines, minus, examples);
  return d;
}

// Works on the difference of the two versions and then pairs up what is left of it, so a category
// edited in one field is told once, not as a removal and an addition.
ChangeDescription DescribeCategories(const std::string& before, const std::string& after, size_t examples) {
  const std::vector<CategoryRecord> b_records = CategoryRecordsOf(before),
                                    a_records = CategoryRecordsOf(after);
  const Records<CategoryRecord> b = Pointers(b_records), a = Pointers(a_records);
  ChangeDescription d;
  if (SameRecords(b, a)) {
    d.summary = "no difference";
    return d;
  }
  Records<CategoryRecord> removed, added;
  MultisetDiff(b, a, &removed, &added);
  // The sequences differ, as checked above, yet the multisets are equal: only the order changed.
  if (removed.empty() && added.empty()) {
    d.summary = "re-sorted";
    return d;
  }
  // A removed and an added category with the same code were renamed; with
  // the same name, recoded.
  std::vector<std::string> renamed, recoded, plus, minus;
  // Pairs each removed category with the first added one that has the same bytes at from. Both
  // leave their lists, so a category belongs to one pair at most and is not listed again as added
  // or removed.
  auto pair_by = [&](size_t from, size_t length, std::vector<std::string>* out) {
    for (auto r = removed.begin(); r != removed.end();) {
      auto match = std::find_if(added.begin(), added.end(), [&](const CategoryRecord* x) {
        return RecordBytes(*x).substr(from, length) == RecordBytes(**r).substr(from, length);
      });
      if (match == added.end()) {
        ++r;
        continue;
      }
      // The text is made before the two erases, after which match and r no longer point at this
      // pair.
      out->push_back("~ " + CategoryText(*r) + " -> " + CategoryText(*match));
      added.erase(match);
      // erase returns the next element, so the loop does not step forward itself; a second step
      // would skip a category.
      r = removed.erase(r);
    }
  };
  // The code is tried before the name, and the order decides the wording. If A Food and B Rent
  // become A Rent and B Food, both pairs match by code and are told as renamed, none as recoded.
  pair_by(offsetof(CategoryRecord, code), sizeof(CategoryRecord::code), &renamed);
  pair_by(offsetof(CategoryRecord, name), sizeof(CategoryRecord::name), &recoded);
  for (const CategoryRecord* r : added) plus.push_back("+ " + CategoryText(r));
  for (const CategoryRecord* r : removed) minus.push_back("- " + CategoryText(r));
  d.summary = Summary({{plus.size(), "added"},
                       {minus.size(), "removed"},
                       {renamed.size(), "renamed"},
                       {recoded.size(), "recoded"}},
                      "category", "categories");
  for (const auto* items : {&plus, &minus, &renamed, &recoded}) Examples(&d.lines, *items, examples);
  return d;
}

// A stretch of the raw settings bytes. Fields are compared by offset and size in the file's
// contents, without building a SettingsRecord from them.
struct SettingsField {
  size_t offset, size;
  const char* name;
  bool shown;  // whether old and new values are printed (never for the passcode)
};

using S = SettingsRecord;
// The order here is the order of the names in the summary. A field with shown false is named there
// but gets no line, which keeps the passcode's old and new values out of the output.
constexpr SettingsField kSettingsFields[] = {
    {offsetof(S, user_name), sizeof(S::user_name), "user name", true},
    {offsetof(S, passcode), sizeof(S::passcode), "passcode", false},
    {offsetof(S, shared_data_path), sizeof(S::shared_data_path), "shared data path", true},
    {offsetof(S, scratch_path), sizeof(S::scratch_path), "scratch path", true},
    {offsetof(S, currency), sizeof(S::currency), "currency character", true},
    {offsetof(S, colors), sizeof(S::colors), "colours", false},
    {offsetof(S, reminder_mode), sizeof(S::reminder_mode), "reminder mode", true},
    {offsetof(S, last_run), sizeof(S::last_run), "last run date", true},
};

// Marks the reminder mode's row: FieldValue reads that field as a number, and DescribeSettings
// puts the reminders before it.
constexpr size_t kReminderModeAt = offsetof(S, reminder_mode);

// Reads at f.offset without checking the length, so record must be padded to kSettingsLength
// first, as DescribeSettings does.
std::string FieldValue(const SettingsField& f, const std::string& record) {
  if (f.offset == kReminderModeAt) {
    const int mode = GetInt16(reinterpret_cast<const uint8_t*>(record.data()) + kReminderModeAt);
    // A mode outside 0 to 2 is printed as its number, so a strange value in the file still shows.
    return mode == 0 ? "Always" : mode == 1 ? "Never" : mode == 2 ? "On New Month" : std::to_string(mode);
  }
  return "\"" + Cp437ToUtf8(Trim(std::string_view(record).substr(f.offset, f.size))) + "\"";
}

ChangeDescription DescribeSettings(const std::string& before, const std::string& after) {
  ChangeDescription d;
  if (before == after) {
    d.summary = "no difference";
    return d;
  }
  // The contents differ at this point, so at most one of them is empty.
  if (before.empty() || after.empty()) {
    d.summary = before.empty() ? "settings created" : "settings emptied";
    return d;
  }
  // Copies brought to the full length, so that each offset in the table exists in both. Bytes
  // missing from a short file count as zeros; before and after stay as they were for the length
  // check below.
  std::string b = before, a = after;
  b.resize(kSettingsLength, '\0');
  a.resize(kSettingsLength, '\0');
  std::vector<std::string> names;
  auto differs = [&](size_t offset, size_t size) { return b.compare(offset, size, a, offset, size) != 0; };
  for (const SettingsField& f : kSettingsFields) {
    if (f.offset == kReminderModeAt) {  // the reminders are named just before their mode
      for (size_t slot = 0; slot < std::size(S{}.reminders); ++slot) {
        // Slots count from 0 here and from 1 in the text: slot 2 is "reminder 3".
        const size_t at = offsetof(S, reminders) + slot * sizeof(ReminderSlot);
        if (!differs(at, sizeof(ReminderSlot))) continue;
        names.push_back("reminder " + std::to_string(slot + 1));
        // Only the new text is shown, while the whole slot is compared, so the line may show a
        // text that reads the same as before.
        const std::string_view text =
            std::string_view(a).substr(at + offsetof(ReminderSlot, text), sizeof(ReminderSlot::text));
        d.lines.push_back("~ reminder " + std::to_string(slot + 1) + ": \"" + Cp437ToUtf8(Trim(text)) +
                          "\"");
      }
    }
    if (!differs(f.offset, f.size)) continue;
    names.push_back(f.name);
    if (f.shown) d.lines.push_back("~ " + std::string(f.name) + ": " + FieldValue(f, b) + " -> " + FieldValue(f, a));
  }
  if (differs(offsetof(S, reserved1), sizeof(S::reserved1)) ||
      differs(offsetof(S, reserved2), sizeof(S::reserved2)) ||
      differs(offsetof(S, reserved3), sizeof(S::reserved3)))
    names.push_back("reserved bytes");
  // Uses the contents as given, since b and a now have the same length. A file that only lost
  // zeros from its end is told by this name alone.
  if (before.size() != after.size()) names.push_back("file length");
  for (const std::string& n : names) d.summary += (d.summary.empty() ? "" : ", ") + n;
  // The contents differ but no name was found, so the difference lies outside the compared fields,
  // such as beyond kSettingsLength.
  if (d.summary.empty()) d.summary = "bytes past the record";
  return d;
}

// The import's index of bank ids, a text of one fact a line: the ids and
// the balances it gained or lost.
ChangeDescription DescribeBankIds(const std::string& before, const std::string& after) {
  // Counts the lines that begin with head; the same letters further along a line do not count. A
  // last line without a newline is counted too.
  auto count = [](const std::string& text, std::string_view head) {
    long n = 0;
    for (size_t at = 0; at < text.size();) {
      if (text.compare(at, head.size(), head) == 0) ++n;
      const size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return n;
  };
  // The net number: three ids gained and one lost reads as "2 bank ids noted".
  const long ids = count(after, "id ") - count(before, "id ");
  ChangeDescription d;
  if (ids > 0) d.summary = std::to_string(ids) + (ids == 1 ? " bank id" : " bank ids") + " noted";
  if (ids < 0) d.summary = std::to_string(-ids) + (ids == -1 ? " bank id" : " bank ids") + " dropped";
  if (ids == 0) d.summary = "last balances";
  return d;
}

// The length is checked first, because the subtraction would wrap round for a text shorter than
// end.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Chooses by name, in the upper case that HistoryName returns. A name that fits none of the tests
// is read as a year's entries. examples limits entries and categories; settings list each line
// they have.
ChangeDescription DescribeChange(const std::string& file, const std::string& before,
                                 const std::string& after, size_t examples) {
  if (file == "PERSONAL.DAT") return DescribeSettings(before, after);
  if (file == kBankIdIndexFile) return DescribeBankIds(before, after);
  if (EndsWith(file, "CATS.DAT")) return DescribeCategories(before, after, examples);
  return DescribeEntries(before, after, examples);
}
