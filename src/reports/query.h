// The query of find. A plain word matches the note or the category name in
// any case; a word KEY:VALUE matches one field: note:rent (also desc:) the
// note, note:/rent|miete/ the note by a regular expression (any case);
// code:FD the category code; amount:>100 (also <, >=, <=, = or none) the
// signed amount, money out below zero as export csv signs it; date:2026-03
// a month, date:2026 a year, date:2026-03-01..2026-03-31 a span of days
// (either end may be left out). not: before any word asks for entries that
// do not match it. Words of note: or of code: match when any of them does;
// every other word must match (two amount: or date: words make a range).
// Keys are read without regard to case.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/money.h"
#include "data/records.h"
#include "data/year_read.h"
#include "reports/report_rules.h"

/// The longest regular expression of note:/.../, in characters.
constexpr size_t kMaxQueryPattern = 100;

enum class QueryKey {
  kText,    // a plain word: the note or the category name
  kNote,    // note: or desc:
  kCode,    // code:
  kAmount,  // amount:
  kDate,    // date:
};

struct QueryTerm {
  QueryKey key = QueryKey::kText;
  bool negated = false;                       // not: before it
  std::string text;                           // kText, kNote, kCode: folded CP437
  std::shared_ptr<const std::regex> pattern;  // kNote as /.../, instead of text
  std::string op;                             // kAmount: < > <= >= =
  Money value = 0;                            // kAmount
  std::optional<Date> from, to;               // kDate, inclusive
};

/// The keys a word may start with, as typed in the examples.
const std::vector<std::string>& QueryKeys();

/// A word whose key is none of QueryKeys: the message names the word; key
/// is what stands before its colon.
struct UnknownQueryKey : DataError {
  UnknownQueryKey(const std::string& why, std::string key) : DataError(why), key(std::move(key)) {}
  std::string key;
};

struct FindQuery {
  std::vector<QueryTerm> terms;
};

/// The query of find's words. Without any KEY: word or not: the words are
/// one text, as typed, blanks included; with them every other word is a
/// text of its own. Throws DataError naming a word that is malformed, a
/// key that is not known (with the nearest known one) and a key without a
/// value (what the shell leaves of an unquoted amount:>100); an unknown
/// key as UnknownQueryKey.
FindQuery ParseFindQuery(const std::vector<std::string>& words);

/// A query made ready for the entries of one year (PrepareQueryYear): the
/// category of each code, the first of the year's list that has it (as
/// FindCategory finds it), and whether each category's name holds each
/// plain word, worked out once for the year instead of once per entry. One
/// is used again for every year of a span.
struct QueryYear {
  int year = 0;
  std::vector<CategoryRecord> categories;
  CodeTable<uint32_t> category_after = MakeCodeTable<uint32_t>();  // by code: the category's place + 1; 0 if none
  std::vector<char> name_holds;  // by category * terms + term: 1 when the name holds the word
};

/// Makes y ready for the year's entries, its categories as the year's
/// category file lists them.
void PrepareQueryYear(const FindQuery& q, int year, const std::vector<CategoryRecord>& categories, QueryYear* y);

/// The entry's category in the year, or null.
inline const CategoryRecord* QueryCategory(const QueryYear& y, const EntryRecord& e) {
  const uint32_t after = y.category_after[static_cast<size_t>(CodeKey(e.category))];
  return after == 0 ? nullptr : &y.categories[after - 1];
}

/// True when the entry of the year y was made ready for matches the query.
bool QueryMatches(const FindQuery& q, const QueryYear& y, const EntryRecord& e);

/// The years the date words limit the search to, among those of the
/// directory (the first year of the span when the directory holds none of
/// them); empty when the query has no date word (not: aside).
std::vector<std::string> QueryYears(const FindQuery& q, const std::vector<std::string>& in_directory);
