// The query of find: plain words match the note or the category name in
// any case; code:FD the category code; amount:>100 (also <, >=, <=, = or
// none) the signed amount, money out below zero as export csv signs it;
// date:2026-03 a month, date:2026 a year, date:2026-03-01..2026-03-31 a
// span of days (either end may be left out). Every term must match.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/money.h"
#include "data/records.h"

struct FindQuery {
  std::vector<std::string> texts;  // folded CP437, each contained in the note or name
  std::vector<std::string> codes;  // folded two-character codes; any of them
  struct AmountTerm {
    std::string op;  // < > <= >= =
    Money value = 0;
  };
  std::vector<AmountTerm> amounts;
  std::optional<Date> from, to;  // inclusive
};

/// The query of find's words. Without any code:, amount: or date: term the
/// words are one text, as typed, blanks included; with them every other
/// word is a text of its own. Throws DataError naming a term that is
/// malformed.
FindQuery ParseFindQuery(const std::vector<std::string>& words);

/// True when the entry of the year matches every term; category is the
/// entry's category, or null.
bool QueryMatches(const FindQuery& q, const EntryRecord& e, const CategoryRecord* category, int year);

/// The years a date term limits the search to, among those of the
/// directory (the first year of the span when the directory holds none of
/// them); empty when the query has no date term.
std::vector<std::string> QueryYears(const FindQuery& q, const std::vector<std::string>& in_directory);
