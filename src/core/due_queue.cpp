// The due box. One layout, rows 3-21 and columns 3-78 in the information
// box colours with a shadow: the column heads on row 4, thirteen
// occurrences on rows 5-17 (oldest first; in the one-at-a-time walk the
// current one on row 5 with the pointer), what is not shown on row 18, the
// count and total on row 19 and the keys on row 20. Each answer of the walk
// is posted (or skipped) at once, so nothing answered waits in memory.
#include "core/due_queue.h"

#include <algorithm>

#include "core/entry_lines.h"
#include "core/notices.h"
#include "data/schedule_post.h"
#include "entries/schedule_entries.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"

namespace {

constexpr int kTop = 3, kBottom = 21, kLeft = 3, kRight = 78;
constexpr int kHeadRow = 4;
constexpr int kFirstRow = 5;
constexpr int kShownRows = 13;
constexpr int kMoreRow = 18;
constexpr int kTotalRow = 19;
constexpr int kKeysRow = 20;
constexpr int kPointerColumn = 4;
constexpr int kDateColumn = 6;
constexpr int kCodeColumn = 16;
constexpr int kAmountColumn = 20;  // the currency character, then 14 cells
constexpr int kNoteColumn = 37;
constexpr int kNoteWidth = 40;
constexpr int kAmountWidth = 14;

const char kDiamond[] = {4, 0};

std::string AllKeys() {
  return std::string(" <RET> POST ALL ") + kDiamond + " <R> ONE AT A TIME " + kDiamond + " <ESC> LATER ";
}
std::string WalkKeys() {
  return std::string(" <Y> POST ") + kDiamond + " <N> SKIP FOR GOOD " + kDiamond + " <E> EDIT " +
         kDiamond + " <L> LATER " + kDiamond + " <ESC> STOP ";
}

Money AmountOf(const Posting& posting, bool* in_range) {
  Money total = 0;
  *in_range = PostingTotal({posting}, &total);
  return total;
}

/// The note column of an occurrence: its entry's note, or what a macro adds.
std::string NoteOf(const ScheduleBook& book, const Posting& posting) {
  const Schedule& s = book.schedules[posting.occurrence.schedule];
  if (s.macro.empty()) return TrimRight(FieldText(posting.entries.front().note));
  return "macro " + s.macro + " (" + std::to_string(posting.entries.size()) + " entries)";
}

void PrintAmount(Program& p, int row, bool in_range, Money amount) {
  SetColor(p.screen, Color(p, kInfoFg), Color(p, kInfoBg));
  PrintAt(p.screen, row, kAmountColumn, p.CurrencyChar);
  SetColor(p.screen, Color(p, amount < 0 ? kNegative : kPositive), Color(p, kInfoBg));
  PrintAt(p.screen, row, kAmountColumn + 1, TotalText(in_range, amount));
  SetColor(p.screen, Color(p, kInfoFg), Color(p, kInfoBg));
}

void PrintLine(Program& p, const ScheduleBook& book, const Posting& posting, int row) {
  TextScreen& s = p.screen;
  SetColor(s, Color(p, kInfoFg), Color(p, kInfoBg));
  PrintAt(s, row, kDateColumn, EntryDate(posting.occurrence.date));
  PrintAt(s, row, kCodeColumn, book.schedules[posting.occurrence.schedule].code);
  bool in_range = true;
  const Money amount = AmountOf(posting, &in_range);
  PrintAmount(p, row, in_range, amount);
  PrintAt(s, row, kNoteColumn, NoteOf(book, posting).substr(0, kNoteWidth));
}

/// The box with postings from `from` on; the walk marks the first.
void DrawDueBox(Program& p, const ScheduleBook& book, const std::vector<Posting>& postings, size_t from,
                bool walking) {
  TextScreen& s = p.screen;
  ShowCursor(s, false);
  DrawBox(p, kTop, kLeft, kBottom, kRight, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(s, kTop, kLeft + 3, " Due from the schedules ");
  PrintAt(s, kHeadRow, kDateColumn, "Date");
  PrintAt(s, kHeadRow, kCodeColumn - 1, "Code");
  PrintAt(s, kHeadRow, kAmountColumn + kAmountWidth - 6, "Amount");
  PrintAt(s, kHeadRow, kNoteColumn, "Note");
  const size_t left = postings.size() - from;
  const size_t shown = std::min<size_t>(left, kShownRows);
  for (size_t i = 0; i < shown; ++i) PrintLine(p, book, postings[from + i], kFirstRow + static_cast<int>(i));
  if (left > shown) PrintAt(s, kMoreRow, kDateColumn, "... and " + std::to_string(left - shown) + " more, later ones");
  if (left == 0) PrintAt(s, kFirstRow, kDateColumn, "Nothing is due.");
  std::vector<Posting> rest(postings.begin() + static_cast<long>(from), postings.end());
  Money total = 0;
  const bool in_range = PostingTotal(rest, &total);
  SetColor(s, Color(p, kInfoFg), Color(p, kInfoBg));
  PrintAt(s, kTotalRow, kDateColumn, FormatNumber(static_cast<long>(left)) + "due ");
  PrintTotaling(p, Color(p, kInfoBg), in_range, total);
  SetColor(s, Color(p, kInfoFg), Color(p, kInfoBg));
  PrintAt(s, kKeysRow, kDateColumn, left == 0 ? " <ESC> BACK " : walking ? WalkKeys() : AllKeys());
  if (walking && left > 0) {
    SetColor(s, Color(p, kSecondary), Color(p, kInfoBg));
    PrintAt(s, kFirstRow, kPointerColumn, std::string(1, 16));
    SetColor(s, Color(p, kInfoFg), Color(p, kInfoBg));
  }
}

/// Posts (or skips); false, after telling why, when a file could not be written.
bool Post(Program& p, ScheduleBook& book, const std::vector<Posting>& postings) {
  try {
    PostOccurrences(p, book, postings);
    return true;
  } catch (const FileError& e) {
    ShowNotice(p, "Nothing more was posted", {ToCp437Text(e.what())});
    return false;
  }
}

/// E: the amount (a minus sign is money out) and the note of the entry on
/// row 5, typed over its columns. False when Esc left either field.
bool EditPosting(Program& p, Posting& posting) {
  EntryRecord& e = posting.entries.front();
  SetColor(p.screen, Color(p, kInfoFg), Color(p, kInfoBg));
  std::string amount = Trim(PlainAmountText(GetAmount(e)));
  int last_key = 0;
  ShowCursor(p.screen, true);
  for (;;) {
    PrintAt(p.screen, kFirstRow, kAmountColumn + 1, std::string(kAmountWidth, ' '));
    EditField(p, kFieldNumeric, amount, kFirstRow, kAmountColumn + 1, kAmountWidth, last_key);
    if (last_key == kKeyEsc) return false;
    if (const std::optional<Money> m = ParseMoney(amount)) {
      SetAmount(e, *m);
      break;
    }
    Beep(p);  // more than an entry can hold: typed again
  }
  std::string note = TrimRight(FieldText(e.note));
  PrintAt(p.screen, kFirstRow, kNoteColumn, std::string(kNoteWidth, ' '));
  EditField(p, kFieldText, note, kFirstRow, kNoteColumn, kNoteWidth, last_key);
  ShowCursor(p.screen, false);
  if (last_key == kKeyEsc) return false;
  SetField(e.note, note);
  return true;
}

/// R: each occurrence in turn, oldest first, until all are answered or Esc.
void Walk(Program& p, ScheduleBook& book, std::vector<Posting> postings) {
  for (size_t i = 0; i < postings.size();) {
    DrawDueBox(p, book, postings, i, true);
    Posting& current = postings[i];
    const KeyCode key = UpperKey(GetKey(p));
    if (key == kKeyEsc) return;
    if (key == 'L') {
      ++i;
    } else if (key == 'Y' || key == 'N') {
      current.skip = key == 'N';
      if (!Post(p, book, {current})) return;
      ++i;
    } else if (key == 'E') {
      if (!book.schedules[current.occurrence.schedule].macro.empty()) {
        Beep(p);  // a macro's entries are posted as its file holds them
        continue;
      }
      Posting edited = current;
      if (!EditPosting(p, edited)) continue;
      if (!Post(p, book, {edited})) return;
      ++i;
    } else {
      Beep(p);
    }
  }
}

}  // namespace

void ShowDueQueue(Program& p, DueAsk ask) {
  ScheduleBook book;
  try {
    ReadScheduleBook(p, &book, true);
  } catch (const FileError& e) {
    ShowNotice(p, kScheduleFile, {ToCp437Text(e.what())});
    return;
  }
  if (!book.present) return;
  if (!book.errors.empty()) {
    std::vector<std::string> lines = book.errors;
    if (lines.size() > 12) lines.resize(12);
    lines.emplace_back();
    lines.emplace_back("Nothing is posted until these lines are mended.");
    ShowNotice(p, std::string(kScheduleFile) + " has errors", lines);
    return;
  }
  const std::vector<Occurrence> due = DueThrough(book.schedules, book.state, book.today, book.today);
  std::vector<std::string> problems;
  std::vector<Posting> postings = PostingsOf(p, book, due, &problems);
  if (!problems.empty()) {
    problems.emplace_back();
    problems.emplace_back("These stay due until their macro can be read.");
    ShowNotice(p, "Macros that cannot be played", problems);
  }
  if (postings.empty() && ask == DueAsk::kWhenDue) return;
  for (;;) {
    DrawDueBox(p, book, postings, 0, false);
    const KeyCode key = UpperKey(GetKey(p));
    if (key == kKeyEsc || postings.empty()) return;
    if (key == kKeyEnter) {
      Post(p, book, postings);
      return;
    }
    if (key == 'R') {
      Walk(p, book, std::move(postings));
      return;
    }
    Beep(p);
  }
}
