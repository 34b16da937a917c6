// The words of find's query and their test on one entry.
#include "reports/query.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

// Turns the words given to find into query terms and tests a year's entries against them.
// ParseFindQuery splits and checks the words and folds the plain texts, so that matching has only
// the entry's side left to fold. PrepareQueryYear must then run for each year, with the same
// query, before QueryMatches sees that year's entries: the table it fills is laid out by the
// position of each term. QueryYears works from the parsed terms alone and needs no prepared year.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

std::string Quoted(const std::string& word) { return "\"" + EscapeControls(word) + "\""; }

// YYYY, YYYY-MM or YYYY-MM-DD as the first and the last day it covers.
bool ParseDatePart(const std::string& text, Date* first, Date* last) {
  const std::string y = text.substr(0, 4);
  // Only lengths 4, 7 and 10 get past this line, so the fixed offsets read below exist, and the
  // year is four digits that std::stoi cannot overflow on.
  if (text.size() < 4 || !AllDigits(y) || (text.size() != 4 && text.size() != 7 && text.size() != 10))
    return false;
  const int year = std::stoi(y);
  // The widest span comes first and each further part narrows both ends: 2026 covers months 1 to
  // 12, while 2026-02 sets both to 2 and so runs from 2026-02-01 to 2026-02-28.
  int month_a = 1, month_b = 12;
  if (text.size() >= 7) {
    if (text[4] != '-' || !AllDigits(text.substr(5, 2))) return false;
    month_a = month_b = std::stoi(text.substr(5, 2));
    if (month_a < 1 || month_a > 12) return false;
  }
  int day_a = 1, day_b = DaysInMonth(year, month_b);
  if (text.size() == 10) {
    if (text[7] != '-' || !AllDigits(text.substr(8, 2))) return false;
    day_a = day_b = std::stoi(text.substr(8, 2));
    // The day is held against its own month, so 2026-02-30 is refused. The results are written
    // only after every check has passed.
    if (day_a < 1 || day_a > DaysInMonth(year, month_a)) return false;
  }
  *first = {year, month_a, day_a};
  *last = {year, month_b, day_b};
  return true;
}

// Any case; matched in time linear in the note (no back-tracking, so no
// expression can make a search take long), which the standard library's
// extension selects.
constexpr auto kPatternFlags =
    std::regex::ECMAScript | std::regex::icase | std::regex_constants::__polynomial;

// Packs a date so that plain integer order is date order: 2026-03-15 becomes 20260315. The
// difference of two such numbers is not a count of days.
int DayNumber(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// The key of a word that has one: letters before a colon, in small letters.
std::optional<std::string> KeyOf(const std::string& word) {
  // A colon at the start, or anything but letters before it, makes no key: 12:30 is a plain text.
  const size_t colon = word.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string key = word.substr(0, colon);
  for (char& ch : key) {
    if (LowerAscii(ch) < 'a' || LowerAscii(ch) > 'z') return std::nullopt;
    ch = LowerAscii(ch);
  }
  return key;
}

void ParseAmount(const std::string& word, const std::string& rest_of_word, QueryTerm* t) {
  std::string rest = rest_of_word;
  // The two-character operators are tried first. Were > tried before >=, the word >=100 would
  // leave =100, which is no number.
  for (const char* op : {">=", "<=", ">", "<", "="})
    if (t->op.empty() && StartsWith(rest, op)) t->op = op;
  // Cut before the default is filled in: without an operator nothing is removed, and setting =
  // first would cost the number its first character.
  rest = rest.substr(t->op.size());
  if (t->op.empty()) t->op = "=";
  // A minus may stand only in front, so 5-3 is refused here, while a form such as 1.2.3 passes and
  // is left for ParseMoney to judge.
  const bool number = !rest.empty() && rest.find_first_not_of("-.0123456789") == std::string::npos &&
                      rest.find('-', 1) == std::string::npos && rest != "-" && rest != ".";
  const auto value = number ? ParseMoney(rest) : std::nullopt;
  if (!value)
    throw DataError("find: " + Quoted(word) +
                    " is not amount: with <, >, <=, >= or = and a number, such as 'amount:>100'");
  t->value = *value;
}

void ParseDate(const std::string& word, const std::string& rest, QueryTerm* t) {
  const size_t dots = rest.find("..");
  Date first, last, ignored;
  bool good = true;
  if (dots == std::string::npos) {
    good = ParseDatePart(rest, &first, &last);
    if (good) t->from = first, t->to = last;
  } else {
    const std::string a = rest.substr(0, dots), b = rest.substr(dots + 2);
    // One end may be missing, but a bare .. is refused, so a date term has at least one of from
    // and to set. QueryYears relies on that.
    good = !(a.empty() && b.empty());
    // The left part gives its first day and the right part its last: 2026-01..2026-03 runs from
    // January 1 through March 31.
    if (good && !a.empty()) good = ParseDatePart(a, &first, &ignored), t->from = first;
    if (good && !b.empty()) good = ParseDatePart(b, &ignored, &last), t->to = last;
  }
  if (!good || (t->from && t->to && DayNumber(*t->from) > DayNumber(*t->to)))
    throw DataError("find: " + Quoted(word) +
                    " is not date: with a month such as 2026-03 or days such as 2026-03-01..2026-03-31");
}

void ParseNote(const std::string& word, const std::string& rest, QueryTerm* t) {
  // The size test keeps a lone / from counting as both its opening and its closing slash; it is
  // looked for as text.
  if (rest.size() < 2 || rest.front() != '/' || rest.back() != '/') {
    t->text = FoldCase(ToCp437Text(rest));
    return;
  }
  const std::string pattern = rest.substr(1, rest.size() - 2);
  if (pattern.size() > kMaxQueryPattern)
    throw DataError("find: the expression of " + Quoted(word.substr(0, 20) + "...") + " is longer than " +
                    std::to_string(kMaxQueryPattern) + " characters");
  try {
    // Compiled once here and shared by copies of the term. The expression is converted to CP437
    // but not folded, because kPatternFlags already ignores case.
    t->pattern = std::make_shared<const std::regex>(ToCp437Text(pattern), kPatternFlags);
  } catch (const std::regex_error&) {
    throw DataError("find: " + Quoted(word) +
                    " is not a regular expression between slashes, such as note:/rent|lease/");
  }
}

QueryTerm ParseWord(const std::string& typed) {
  QueryTerm t;
  std::string word = typed;
  if (KeyOf(word) == "not") {
    t.negated = true;
    // Four characters are not and its colon. Only one is taken off: in not:not:x the second is
    // read as a key and refused as unknown.
    word = word.substr(4);
    if (word.empty()) throw DataError("find: \"not:\" needs a word after it, such as not:code:FD");
  }
  const std::optional<std::string> key = KeyOf(word);
  if (!key) {
    t.text = FoldCase(ToCp437Text(word));
    return t;
  }
  // Only the first colon divides key from value, so note:a:b looks for a:b.
  const std::string rest = word.substr(key->size() + 1);
  if (*key == "code")
    t.key = QueryKey::kCode;
  else if (*key == "amount")
    t.key = QueryKey::kAmount;
  else if (*key == "date")
    t.key = QueryKey::kDate;
  else if (*key == "note" || *key == "desc")
    t.key = QueryKey::kNote;
  else
    throw UnknownQueryKey(
        "find: " + Quoted(word) + " has no key \"" + EscapeControls(*key) +
            ":\" (the keys are note:, desc:, code:, amount:, date: and not:; note:WORD looks "
            "for a text with a colon)",
        *key);
  if (rest.empty()) {
    // What the shell leaves of amount:>100 typed without quotes: it took
    // >100 as a redirection.
    throw DataError("find: " + Quoted(typed) + " has no value" +
                    (t.key == QueryKey::kAmount
                         ? std::string("; a word with < or > must be quoted, as in 'amount:>100'")
                         : std::string()));
  }
  switch (t.key) {
    case QueryKey::kCode: {
      const std::string code = ToCp437Text(rest);
      if (code.size() > 2)
        throw DataError("find: " + Quoted(typed) + " needs a category code of one or two characters");
      // A one-character code is padded with a blank to the two bytes an entry's category has, so
      // code:F finds the category F followed by a blank.
      t.text = FoldCase((code + " ").substr(0, 2));
      break;
    }
    case QueryKey::kAmount:
      ParseAmount(typed, rest, &t);
      break;
    case QueryKey::kDate:
      ParseDate(typed, rest, &t);
      break;
    case QueryKey::kNote:
      ParseNote(typed, rest, &t);
      break;
    case QueryKey::kText:
      break;
  }
  return t;
}

// The field folded (FoldCaseByte) into out: eight bytes at a time where
// they are all ASCII, of which only the letters a to z change.
template <size_t N>
void FoldField(const char (&field)[N], char (&out)[N]) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const char* fold = CaseFoldTable();
  size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    uint64_t w;
    std::memcpy(&w, field + i, sizeof w);
    // Below 0x80 no byte can carry into its neighbour in the sums that follow (127 + 31 is 158),
    // so the eight bytes are worked on independently and the machine's byte order does not matter.
    if ((w & kHigh) == 0) {
      // A byte's high bit after adding 0x80 - 'a' says it is 'a' or above;
      // after adding 0x80 - '{', that it is above 'z'.
      const uint64_t small = (w + kOnes * (0x80 - 'a')) & ~(w + kOnes * (0x80 - '{')) & kHigh;
      // For a (97), 97 + 31 sets the high bit and 97 + 5 does not, so 32 is taken off and A (65)
      // is left. For { (123) both sums set it, and the byte stays.
      w -= small >> 2;  // 0x80 >> 2 is the 0x20 between a letter's two cases
      std::memcpy(out + i, &w, sizeof w);
    } else {
      for (size_t j = i; j < i + 8; ++j) out[j] = fold[static_cast<unsigned char>(field[j])];
    }
  }
  for (; i < N; ++i) out[i] = fold[static_cast<unsigned char>(field[i])];
}

// Whether a text field, without its trailing blanks (and its leading ones
// with trim_left) and folded, holds text. A text that neither starts nor
// ends with a blank is found in the blanks of neither end, so the field is
// then searched whole.
template <size_t N>
bool FoldedFieldHolds(const char (&field)[N], bool trim_left, const std::string& text) {
  size_t first = 0, end = N;
  if (text.empty() || text.back() == ' ' || (trim_left && text.front() == ' ')) {
    while (end > 0 && field[end - 1] == ' ') --end;
    if (trim_left)
      while (first < end && field[first] == ' ') ++first;
  }
  // After trimming, a text longer than what is left cannot be in it, which saves folding the
  // field.
  if (text.size() > end - first) return false;
  char folded[N];
  FoldField(field, folded);
  return std::string_view(folded + first, end - first).find(text) != std::string_view::npos;
}

// Whether term k of the query matches the entry, whose category is the
// one before category_after of y's categories (none for 0).
bool TermMatches(const QueryTerm& t, size_t k, size_t terms, const QueryYear& y, const EntryRecord& e,
                 uint32_t category_after) {
  switch (t.key) {
    case QueryKey::kText:
      // category_after is the place plus one, hence the minus one. A hit in the category's name
      // spares the search of the note.
      return (category_after != 0 && y.name_holds[(category_after - 1) * terms + k]) ||
             FoldedFieldHolds(e.note, false, t.text);
    case QueryKey::kNote: {
      // The trailing blanks are cut first, so that $ in an expression means the end of the note's
      // text and not of its field.
      if (t.pattern) return std::regex_search(TrimRight(FieldText(e.note)), *t.pattern);
      return FoldedFieldHolds(e.note, false, t.text);
    }
    case QueryKey::kCode:
      return t.text.size() == sizeof e.category && FoldCaseByte(e.category[0]) == t.text[0] &&
             FoldCaseByte(e.category[1]) == t.text[1];
    case QueryKey::kAmount: {
      const Money amount = GetAmount(e);
      return t.op == "<"    ? amount < t.value
             : t.op == ">"  ? amount > t.value
             : t.op == "<=" ? amount <= t.value
             : t.op == ">=" ? amount >= t.value
                            : amount == t.value;
    }
    case QueryKey::kDate: {
      const auto date = EntryDate(e, y.year);
      // An entry without a usable date matches no date word, and therefore passes a negated one.
      if (!date) return false;
      if (t.from && DayNumber(*date) < DayNumber(*t.from)) return false;
      return !(t.to && DayNumber(*date) > DayNumber(*t.to));
    }
  }
  return false;
}

}  // namespace

const std::vector<std::string>& QueryKeys() {
  // These must stay in step with the keys ParseWord compares against; neither is derived from the
  // other.
  static const std::vector<std::string> keys = {"note:", "desc:", "code:", "amount:", "date:", "not:"};
  return keys;
}

FindQuery ParseFindQuery(const std::vector<std::string>& words) {
  FindQuery q;
  std::vector<std::string> split;
  for (const std::string& w : words) {
    size_t start = 0;
    bool in_pattern = false;  // the word so far opens a note:/.../ that a blank is part of
    while (start < w.size()) {
      const size_t blank = w.find(' ', start);
      const size_t end = blank == std::string::npos ? w.size() : blank;
      const std::string piece = w.substr(start, end - start);
      if (in_pattern) {
        // A blank inside an expression is put back: note:/rent due/ arrives as two pieces and
        // becomes one word again. Empty pieces are joined too, which keeps double blanks.
        split.back() += " " + piece;
      } else if (!piece.empty()) {
        split.push_back(piece);
      }
      const std::string& word = split.empty() ? piece : split.back();
      const size_t slash = word.find(":/");
      const std::string key = slash == std::string::npos ? "" : LowerAsciiText(word.substr(0, slash));
      in_pattern = (key == "note" || key == "desc" || key == "not:note" || key == "not:desc") &&
                   (word.size() < slash + 3 || word.back() != '/');
      start = end + 1;
    }
  }
  // KeyOf accepts any letters before a colon, so a single word such as Re: makes the whole query
  // keyed, and ParseWord then refuses it as an unknown key.
  const bool keyed = std::any_of(split.begin(), split.end(), [](const std::string& w) { return KeyOf(w); });
  if (!keyed) {
    std::string text;
    // Joined from the words as given, not from the split pieces, so that several blanks within one
    // argument survive.
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    if (text.empty()) throw DataError("find: the text to look for is empty");
    q.terms.push_back({});
    q.terms.back().text = FoldCase(ToCp437Text(text));
    return q;
  }
  for (const std::string& w : split) q.terms.push_back(ParseWord(w));
  return q;
}

void PrepareQueryYear(const FindQuery& q, int year, const std::vector<CategoryRecord>& categories, QueryYear* y) {
  // Resets only the cells the last year filled, not the whole table. This must come before
  // y->categories is replaced, since that list is what tells which cells they are.
  for (const CategoryRecord& c : y->categories)  // the year before's codes
    y->category_after[static_cast<size_t>(CodeKey(c.code))] = 0;
  y->year = year;
  y->categories = categories;
  // Going backwards lets the earlier duplicate overwrite the later: a code at places 0 and 3 is
  // set to 4, then to 1.
  for (size_t i = categories.size(); i-- > 0;)  // the first of the list wins
    y->category_after[static_cast<size_t>(CodeKey(categories[i].code))] = static_cast<uint32_t>(i + 1);
  const size_t terms = q.terms.size();
  // One row per category and one cell per term: with two terms, category 1 and term 0 share cell
  // 2. Cells of terms that are not plain words stay 0.
  y->name_holds.assign(categories.size() * terms, 0);
  for (size_t c = 0; c < categories.size(); ++c)
    for (size_t k = 0; k < terms; ++k)
      if (q.terms[k].key == QueryKey::kText)
        y->name_holds[c * terms + k] = FoldedFieldHolds(categories[c].name, true, q.terms[k].text);
}

bool QueryMatches(const FindQuery& q, const QueryYear& y, const EntryRecord& e) {
  const uint32_t category = y.category_after[static_cast<size_t>(CodeKey(e.category))];
  // Words of note: and of code: each match when any of their key does.
  bool notes = false, note_hit = false, codes = false, code_hit = false;
  for (size_t k = 0; k < q.terms.size(); ++k) {
    const QueryTerm& t = q.terms[k];
    const bool hit = TermMatches(t, k, q.terms.size(), y, e, category);
    // A negated word stands alone and rejects on its own hit. It does not count towards the note
    // or code group, so a query of negated words alone accepts whatever none of them hits.
    if (t.negated) {
      if (hit) return false;
    } else if (t.key == QueryKey::kNote) {
      notes = true;
      note_hit = note_hit || hit;
    } else if (t.key == QueryKey::kCode) {
      codes = true;
      code_hit = code_hit || hit;
    } else if (!hit) {
      return false;
    }
  }
  return (!notes || note_hit) && (!codes || code_hit);
}

std::vector<std::string> QueryYears(const FindQuery& q, const std::vector<std::string>& in_directory) {
  std::optional<int> from, to;  // the years every date word allows
  bool dated = false;
  for (const QueryTerm& t : q.terms) {
    // A negated date rules out days but sets no bounds on the years to be read.
    if (t.key != QueryKey::kDate || t.negated) continue;
    dated = true;
    // Several date words narrow each other: the latest start and the earliest end remain, so
    // 2024..2026 with 2025..2027 leaves 2025 to 2026.
    if (t.from) from = std::max(from.value_or(t.from->year), t.from->year);
    if (t.to) to = std::min(to.value_or(t.to->year), t.to->year);
  }
  if (!dated) return {};
  std::vector<std::string> years;
  for (const std::string& y : in_directory) {
    // std::stoi throws on a name that does not start with a number, so the caller must pass only
    // years.
    const int year = std::stoi(y);
    if ((!from || year >= *from) && (!to || year <= *to)) years.push_back(y);
  }
  // An empty result would mean that there is no date word, so one year is named even when none
  // fits.
  if (years.empty()) years.push_back(std::to_string(from ? *from : *to));
  return years;
}
