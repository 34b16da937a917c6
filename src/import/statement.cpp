// The shared pieces of the statement readers: the row collector, calendar
// days and exact decimal amounts.
#include "import/statement.h"

#include <cstdio>

#include "data/dates.h"

// The sink holds the bare pointer, so the statement must outlive it.
RowSink CollectRows(Statement* statement) {
  return [statement](const StatementRow& row) { statement->rows.push_back(row); };
}

bool IsStatementDate(const StatementDate& d) {
  return d.year >= 1 && d.year <= 9999 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

std::string IsoText(const StatementDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

bool ParsePlainAmount(std::string_view text, char decimal, Money* out) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0, mark = 0;
  for (size_t k = i; k < text.size(); ++k) {
    const char c = text[k];
    if (c >= '0' && c <= '9') {
      // A second mark falls through to the refusal, as "1.2.3" does.
      ++digits;
    } else if (c == decimal && ++mark == 1) {
    } else {
      return false;
    }
  }
  // A lone sign or a lone mark passes the loop, so the digits are counted to refuse it.
  if (digits == 0) return false;
  std::string plain(text);
  // ParseMoney is given a point as the mark: "+0,25" becomes "+0.25". No other point can be in the
  // text, as the loop refused it.
  if (decimal != '.') {
    for (char& c : plain)
      if (c == decimal) c = '.';
  }
  const std::optional<Money> value = ParseMoney(plain);
  if (!value) return false;
  *out = *value;
  return true;
}
