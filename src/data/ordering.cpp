// Entry ordering. The year data file stands in non-increasing SortKey order,
// newest first. The insertion and the re-sort produce exactly the order of
// their record-by-record forms (a linear search with a move-down, and bubble
// passes that exchange neighbours only when the first key is smaller), on a
// year held in memory; the screens around them write the result back.
#include "data/ordering.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <queue>
#include <string>

#include "data/year_files.h"
#include "platform/ascii_case.h"

namespace {

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The longest leading part of text that forms a decimal number (a leading
/// sign, digits, at most one point), blanks, tabs, CR and LF skipped
/// wherever they stand; 0 when there is none. The text is at most 12
/// characters long, so the digits as a whole number and the power of ten of
/// the point are exact doubles, and their quotient is the correctly rounded
/// value a decimal conversion gives, without the maths library that one
/// would load.
double ReadDecimal(const char* text, size_t length) {
  constexpr size_t kMostCharacters = 16;
  size_t used = 0;
  bool negative = false, has_point = false, has_digit = false;
  uint64_t whole = 0;
  double scale = 1;
  for (size_t i = 0; i < length && used < kMostCharacters; ++i) {
    char c = text[i];
    if (IsIgnored(c)) continue;
    if ((c == '-' || c == '+') && used == 0) {
      negative = c == '-';
    } else if (IsDigit(c)) {
      has_digit = true;
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      if (has_point) scale *= 10;
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
    ++used;
  }
  if (!has_digit) return 0;
  const double value = static_cast<double>(whole) / scale;
  return value == 0 ? 0.0 : negative ? -value : value;  // no negative zero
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
std::vector<KeyedIndex> WindowOrder(const std::vector<KeyedIndex>& keyed, long passes) {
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

std::vector<SortKey> SortKeysOf(const std::vector<EntryRecord>& entries) {
  std::vector<SortKey> keys;
  keys.reserve(entries.size() + 1);
  for (const EntryRecord& e : entries) keys.push_back(SortKeyOf(e));
  return keys;
}

size_t InsertIntoOrder(std::vector<EntryRecord>& entries, const EntryRecord& entry,
                       std::vector<SortKey>* keys) {
  const SortKey key = SortKeyOf(entry);
  size_t place = 0;
  if (keys) {
    while (place < keys->size() && (*keys)[place] > key) ++place;
    keys->insert(keys->begin() + static_cast<long>(place), key);
  } else {
    // The search stops at the place, so a new entry near the top of a full
    // year costs only the keys before it.
    while (place < entries.size() && SortKeyOf(entries[place]) > key) ++place;
  }
  entries.insert(entries.begin() + static_cast<long>(place), entry);
  return place;
}

ResortPlan PlanResort(const std::vector<EntryRecord>& entries) {
  ResortPlan plan;
  plan.keyed = KeysOf(entries);
  plan.sorted = plan.keyed;
  StableSortDescending(plan.sorted);
  plan.exchanging = PassesThatExchange(plan.keyed, plan.sorted);
  return plan;
}

std::vector<EntryRecord> OrderAfterPasses(const ResortPlan& plan, const std::vector<EntryRecord>& entries,
                                          long passes) {
  if (passes <= 0 || plan.exchanging == 0) return entries;
  std::vector<KeyedIndex> partial;
  if (passes < plan.exchanging) partial = WindowOrder(plan.keyed, passes);
  const std::vector<KeyedIndex>& order = passes < plan.exchanging ? partial : plan.sorted;
  std::vector<EntryRecord> result;
  result.reserve(entries.size());
  for (const KeyedIndex& k : order) result.push_back(entries[k.index]);
  return result;
}

long ResortPassesThatExchange(const std::vector<EntryRecord>& entries) {
  return PlanResort(entries).exchanging;
}

void ApplyResortPasses(std::vector<EntryRecord>& entries, long passes) {
  if (passes <= 0 || entries.size() < 2) return;
  entries = OrderAfterPasses(PlanResort(entries), entries, passes);
}

void SortCategories(Program& p) {
  std::vector<CategoryRecord> categories = LoadCategories(p, p.YearCategoryFile);
  if (categories.size() < 2) return;
  if (!std::is_sorted(categories.begin(), categories.end(), CodeLess)) {
    SortCategoryRecords(categories);
    SaveCategories(p, p.YearCategoryFile, categories);
  }
  p.CategoryBuffer = categories.back();  // the last record compared
}

void SortCategoryRecords(std::vector<CategoryRecord>& categories) {
  std::stable_sort(categories.begin(), categories.end(), CodeLess);
}
