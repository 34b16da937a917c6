// What every statement reader promises of what it read, checked by the
// reader fuzz targets: rows of real days and amounts inside the money range
// with UTF-8 texts, parts that cover the rows in order, and a refusal that
// names the file.
#pragma once

#include <limits>
#include <string>

#include "fuzz/support.h"
#include "import/statement.h"
#include "import/statement_balance.h"
#include "import/text_encoding.h"

inline void CheckStatement(const Statement& s, bool ok, const std::string& err, const std::string& file) {
  if (!ok) {
    if (err.compare(0, file.size(), file) != 0) Finding("a refusal without the file: " + err);
    return;
  }
  size_t next = 0;
  for (const StatementPart& part : s.parts) {
    if (part.first_row != next) Finding("a part does not start where the one before ended");
    next += part.rows;
    if (part.skipped_entries < 0) Finding("a negative count of skipped entries");
    if (part.opening && part.closing) {
      std::vector<Money> amounts;
      for (size_t i = part.first_row; i < part.first_row + part.rows && i < s.rows.size(); ++i)
        amounts.push_back(s.rows[i].amount);
      CheckTotals(amounts, part.opening->amount, part.closing->amount);
    }
  }
  if (next != s.rows.size()) Finding("the parts do not cover the rows");
  for (const StatementRow& row : s.rows) {
    if (!IsStatementDate(row.date)) Finding("a row of no day: " + IsoText(row.date));
    if (row.amount == std::numeric_limits<Money>::min()) Finding("the most negative amount");
    Utf8Fault fault;
    for (const std::string* text : {&row.payee, &row.memo, &row.category, &row.bank_id, &row.account})
      if (!FindBadUtf8(*text, 1, &fault)) Finding("a row text that is not UTF-8: " + *text);
  }
}
