// Entry ordering. The year data file stands in non-increasing SortKey order,
// newest first. The insertion and the re-sort produce exactly the order of
// their record-by-record forms (a linear search with a move-down, and bubble
// passes that exchange neighbours only when the first key is smaller), but
// they read the whole file into one buffer, work there and write it back in
// one atomic replace.
#include "data/ordering.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <system_error>

#include "data/history.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "screen/boxes.h"

namespace {

constexpr size_t kLen = kEntryLength;

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The longest leading part of text that forms a decimal number (a leading
/// sign, digits, at most one point), blanks, tabs, CR and LF skipped
/// wherever they stand; 0 when there is none.
double ReadDecimal(const char* text, size_t length) {
  char number[16];  // the text is at most 12 characters long
  size_t used = 0;
  bool has_sign = false, has_point = false, has_digit = false;
  uint64_t whole = 0;
  for (size_t i = 0; i < length && used < sizeof number; ++i) {
    char c = text[i];
    if (IsIgnored(c)) continue;
    if ((c == '-' || c == '+') && used == 0) {
      has_sign = true;
    } else if (IsDigit(c)) {
      has_digit = true;
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
    number[used++] = c;
  }
  if (!has_digit) return 0;
  if (!has_sign && !has_point) return static_cast<double>(whole);  // at most 12 digits: exact
  const char* first = number[0] == '+' ? number + 1 : number;
  double value = 0;
  auto result = std::from_chars(first, number + used, value, std::chars_format::fixed);
  if (result.ec != std::errc{}) return 0;
  return value == 0 ? 0.0 : value;  // no negative zero
}

/// The key of a date field (8 characters) and a code field (2 characters).
SortKey KeyOf(const char* date, const char* code) {
  const char yymmdd[6] = {date[6], date[7], date[0], date[1], date[3], date[4]};
  if (std::all_of(yymmdd, yymmdd + 6, IsDigit)) {
    // The usual case: six digits, then the code characters' decimal codes.
    uint64_t v = 0;
    for (char c : yymmdd) v = v * 10 + static_cast<uint64_t>(c - '0');
    for (int i = 0; i < 2; ++i) {
      auto c = static_cast<unsigned char>(code[i]);
      v = v * (c >= 100 ? 1000 : c >= 10 ? 100 : 10) + c;
    }
    return static_cast<double>(v);
  }
  char text[12];
  std::memcpy(text, yymmdd, 6);
  char* end = text + 6;
  for (int i = 0; i < 2; ++i)
    end = std::to_chars(end, text + sizeof text, static_cast<unsigned char>(code[i])).ptr;
  return ReadDecimal(text, static_cast<size_t>(end - text));
}

SortKey KeyOfRecordAt(const std::string& bytes, size_t i) {
  const char* record = bytes.data() + i * kLen;
  return KeyOf(record + offsetof(EntryRecord, date), record + offsetof(EntryRecord, category));
}

/// The year data file's records, whole (a partial last record reads
/// zero-padded), with room for `spare` more records behind them.
std::string ReadEntryBytes(Program& p, long n, long spare) {
  std::string bytes(static_cast<size_t>(n + spare) * kLen, '\0');
  if (n > 0) ReadRecords(p.data_dir, p.YearDataFile, kEntryLength, 1, n, bytes.data());
  return bytes;
}

struct KeyedIndex {
  SortKey key;
  uint32_t index;  // position in the file before the passes
};

void StableSortDescending(std::vector<KeyedIndex>& keyed) {
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const KeyedIndex& a, const KeyedIndex& b) { return a.key > b.key; });
}

// Larger keys leave the window first; of equal keys the one nearer the front
// of the file, since the passes never exchange equal keys.
struct LeavesLater {
  bool operator()(const KeyedIndex& a, const KeyedIndex& b) const {
    if (a.key != b.key) return a.key < b.key;
    return a.index > b.index;
  }
};

/// The order after `passes` passes (fewer than n - 1): the k smallest keys
/// have sunk to the end in order, and every other place holds the largest of
/// a window of k + 1 entries taken in file order, the largest leaving first.
std::vector<KeyedIndex> OrderAfterPasses(const std::vector<KeyedIndex>& keyed, long passes) {
  const size_t k = static_cast<size_t>(passes);
  std::priority_queue<KeyedIndex, std::vector<KeyedIndex>, LeavesLater> window;
  std::vector<KeyedIndex> order;
  order.reserve(keyed.size());
  for (const KeyedIndex& item : keyed) {
    window.push(item);
    if (window.size() > k) {
      order.push_back(window.top());
      window.pop();
    }
  }
  for (; !window.empty(); window.pop()) order.push_back(window.top());
  return order;
}

/// Each pass moves every entry one place forward past a smaller key standing
/// before it, until none is left; so the passes that exchange anything number
/// the largest count of smaller keys before one entry. `sorted` is keyed in
/// its final order.
long PassesThatExchange(const std::vector<KeyedIndex>& keyed, const std::vector<KeyedIndex>& sorted) {
  const size_t n = keyed.size();
  std::vector<uint32_t> rank(n);  // 0 for the largest key, equal keys equal ranks
  uint32_t r = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && sorted[i].key != sorted[i - 1].key) ++r;
    rank[sorted[i].index] = r;
  }
  std::vector<uint32_t> tree(static_cast<size_t>(r) + 2, 0);  // a Fenwick tree of counts by rank
  long most = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t at = rank[keyed[i].index] + 1;
    long not_smaller = 0;
    for (size_t j = at; j > 0; j &= j - 1) not_smaller += tree[j];
    most = std::max(most, static_cast<long>(i) - not_smaller);
    for (size_t j = at; j < tree.size(); j += j & (~j + 1)) ++tree[j];
  }
  return most;
}

std::vector<KeyedIndex> KeysOf(const std::vector<EntryRecord>& entries) {
  std::vector<KeyedIndex> keyed(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    keyed[i] = {SortKeyOf(entries[i]), static_cast<uint32_t>(i)};
  return keyed;
}

void ShowFullFileMessage(Program& p) {
  static_assert(kMaxRecords == 32767, "the message names the limit");
  DrawBox(p, 15, 10, 19, 58, 0, kFrameDouble, Color(p, kWarnFg), Color(p, kWarnBg), 1);
  PrintAt(p.screen, 16, 13, "The year file is full (32,767 entries).");
  PrintAt(p.screen, 17, 13, "The entry was not saved.");
  PrintAt(p.screen, 19, 27, " (any key...) ");
  Beep(p);
  GetKey(p);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool CodeLess(const CategoryRecord& a, const CategoryRecord& b) {
  for (int i = 0; i < 2; ++i) {
    auto x = static_cast<unsigned char>(UpperAscii(a.code[i]));
    auto y = static_cast<unsigned char>(UpperAscii(b.code[i]));
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace

SortKey SortKeyOf(const EntryRecord& e) { return KeyOf(e.date, e.category); }

void MakeSortKey(Program& p, SortKey& key) { key = SortKeyOf(p.EntryBuffer); }

bool InsertInOrder(Program& p) {
  DrawBox(p, 15, 10, 17, 58, 0, kFrameDouble, Color(p, kInfoFg), Color(p, kInfoBg), 1);
  PrintAt(p.screen, 16, 13, "Hold on... placing new record in order...");
  const EntryRecord fresh = p.EntryBuffer;
  SortKey newkey;
  MakeSortKey(p, newkey);

  const long n = RecordCount(p, p.YearDataFile, kEntryLength);  // creates a missing file
  if (n >= kMaxRecords) {
    // One more record could no longer be counted: refuse and keep the file.
    ShowFullFileMessage(p);
    return false;
  }
  if (n < 100) PauseSeconds(p, 1);

  std::string bytes = ReadEntryBytes(p, n, 1);
  size_t place = 0;
  while (place < static_cast<size_t>(n) && KeyOfRecordAt(bytes, place) > newkey) ++place;
  std::memmove(bytes.data() + (place + 1) * kLen, bytes.data() + place * kLen,
               (static_cast<size_t>(n) - place) * kLen);
  std::memcpy(bytes.data() + place * kLen, &fresh, kLen);
  KeepBeforeReplace(p.data_dir, p.YearDataFile, bytes);
  ReplaceWholeFile(p.data_dir, kOrderTemp, p.YearDataFile, bytes);
  // The record handled last: the old last record carried to the end by the
  // move-down, or the new entry itself when it was appended.
  std::memcpy(&p.EntryBuffer, bytes.data() + static_cast<size_t>(n) * kLen, kLen);
  return true;
}

long ResortPassesThatExchange(const std::vector<EntryRecord>& entries) {
  std::vector<KeyedIndex> keyed = KeysOf(entries);
  std::vector<KeyedIndex> sorted = keyed;
  StableSortDescending(sorted);
  return PassesThatExchange(keyed, sorted);
}

void ApplyResortPasses(std::vector<EntryRecord>& entries, long passes) {
  const size_t n = entries.size();
  if (passes <= 0 || n < 2) return;
  std::vector<KeyedIndex> order = KeysOf(entries);
  // n - 1 passes sort completely, and equal keys are never exchanged.
  if (passes >= static_cast<long>(n) - 1)
    StableSortDescending(order);
  else
    order = OrderAfterPasses(order, passes);
  std::vector<EntryRecord> result;
  result.reserve(n);
  for (const KeyedIndex& k : order) result.push_back(entries[k.index]);
  entries = std::move(result);
}

void ResortEntries(Program& p) {
  const long n = RecordCount(p, p.YearDataFile, kEntryLength);
  const int fg = Color(p, kInfoFg), bg = Color(p, kInfoBg);
  DrawBox(p, 12, 18, 14, 62, 0, kFrameDouble, fg, bg, 0);
  PrintAt(p.screen, 13, 22, "Hold on while file is re-sorted...");
  PrintAt(p.screen, 14, 26, " <ESC> to stop at next pass ");
  DrawBox(p, 16, 18, 18, 62, 0, kFrameDouble, fg, bg, 0);

  const std::string bytes = ReadEntryBytes(p, n, 0);
  std::vector<KeyedIndex> keyed(static_cast<size_t>(n));
  for (size_t i = 0; i < keyed.size(); ++i) keyed[i] = {KeyOfRecordAt(bytes, i), static_cast<uint32_t>(i)};
  std::vector<KeyedIndex> sorted = keyed;
  StableSortDescending(sorted);

  // Only the passes up to the first one that exchanges nothing can change
  // the order; after it the work is done. Each pass reads at most one
  // waiting key first, and Esc stops with the passes completed so far.
  const long exchanging = PassesThatExchange(keyed, sorted);
  const long to_run = std::min(exchanging + 1, n);
  // "pass number ", the pass and " of " n, each number with a blank on both
  // sides; built in place, since a long re-sort shows tens of thousands.
  const std::string of_n = " of " + FormatNumber(n);
  char line[64] = "pass number  ";
  constexpr size_t kPrefix = 13;
  auto show_pass = [&](long pass) {
    char* end = std::to_chars(line + kPrefix, line + 32, pass).ptr;
    *end++ = ' ';
    std::memcpy(end, of_n.data(), of_n.size());
    PrintAt(p.screen, 17, 22, std::string_view(line, static_cast<size_t>(end - line) + of_n.size()));
  };
  long done = 0;
  bool stopped = false;
  for (long pass = 1; pass <= to_run; ++pass) {
    std::optional<KeyCode> key = p.console.PollKey(p.screen);  // presents at most once a frame
    if (key && *key == kKeyEsc) {
      stopped = true;
      break;
    }
    if (n > 1) show_pass(pass);  // a single record is never compared
    done = pass;
  }
  if (!stopped && n > 1) show_pass(n);

  if (done > 0 && exchanging > 0) {
    std::vector<KeyedIndex> partial;
    if (done < exchanging) partial = OrderAfterPasses(keyed, done);
    const std::vector<KeyedIndex>& order = done < exchanging ? partial : sorted;
    std::string out(bytes.size(), '\0');
    for (size_t i = 0; i < order.size(); ++i)
      std::memcpy(out.data() + i * kLen, bytes.data() + order[i].index * kLen, kLen);
    KeepBeforeReplace(p.data_dir, p.YearDataFile, out);
    ReplaceWholeFile(p.data_dir, kOrderTemp, p.YearDataFile, out);
    std::memcpy(&p.EntryBuffer, out.data() + (out.size() - kLen), kLen);  // the last record compared
  } else if (done > 0 && n > 1) {
    std::memcpy(&p.EntryBuffer, bytes.data() + (bytes.size() - kLen), kLen);
  }
  if (stopped) return;

  SetColor(p.screen, fg, bg);
  PrintAt(p.screen, 20, 37, " DONE! ");
  Beep(p);
  PauseSeconds(p, 2);
}

void SortCategories(Program& p) {
  std::vector<CategoryRecord> categories = LoadCategories(p, p.YearCategoryFile);
  if (categories.size() < 2) return;
  if (!std::is_sorted(categories.begin(), categories.end(), CodeLess)) {
    std::stable_sort(categories.begin(), categories.end(), CodeLess);
    SaveCategories(p, p.YearCategoryFile, categories);
  }
  p.CategoryBuffer = categories.back();  // the last record compared
}
