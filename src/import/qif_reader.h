// The reader of QIF statements: the banking records (D date, T or U amount,
// P payee, M memo, L category, ^ end of record) of the banking sections
// (!Type:Bank, CCard, Cash, Oth A, Oth L), read a line at a time so that a
// statement of any size reads in little memory. An !Account block names the
// account of the records after it; the lists (categories, classes,
// memorised transactions) are passed; investment records are refused.
//
// QIF has no fixed date order: the reader is told it, or the dates decide
// it when only one order reads them all (ScanQifDates, DecideQifDateOrder);
// a file whose dates read two ways is refused. Years: four digits, two
// digits (70-99 are 19xx, the rest 20xx) or two digits after an apostrophe
// (1/2'26, always 20xx).
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "import/statement.h"
#include "import/text_encoding.h"

enum class DateOrder { kMdy, kDmy, kYmd };

/// "mdy", "dmy" or "ymd"; false for anything else.
bool ParseDateOrder(std::string_view name, DateOrder* out);
const char* DateOrderName(DateOrder order);

/// A QIF date in the given order: three numbers between '/', '-', '.' or
/// an apostrophe (blanks ignored). False when it is no real day.
bool ReadQifDate(std::string_view text, DateOrder order, StatementDate* out);

struct QifOptions {
  std::string file;  // the name in messages
  DateOrder order = DateOrder::kMdy;
  TextEncoding encoding = TextEncoding::kUtf8;
  char decimal = '.';  // the amounts' decimal mark; ',' the thousands one then '.'
  BadRowSink bad;      // when set, bad records are reported and passed
};

/// Reads the banking records into sink and one part per account into
/// parts. False (err set, "FILE: line N: ...") on text that is not in the
/// encoding, an investment section, or a bad record when options.bad is not set.
bool ReadQif(std::istream& in, const QifOptions& options, const RowSink& sink,
             std::vector<StatementPart>* parts, std::string* err);

/// An amount as QIF writes it: a sign, digits with optional thousands
/// separators in groups of three, the decimal mark and decimals.
bool ReadQifAmount(std::string_view text, char decimal, Money* out);

/// A date of the file as one order reads it.
struct QifDateSample {
  long line = 0;
  std::string text;
};

/// What the dates of a file say about their order.
struct QifDateReadings {
  bool any_date = false;
  bool fits[3] = {true, true, true};  // by DateOrder: every date reads as a day
  QifDateSample misfit[3];            // by DateOrder: the first date that does not
  /// By pair of orders (mdy-dmy, mdy-ymd, dmy-ymd): the first date that
  /// reads under both as two different days.
  bool differs[3] = {false, false, false};
  QifDateSample difference[3];
};

/// The D lines of a QIF file, read a line at a time.
QifDateReadings ScanQifDates(std::istream& in);

/// The one order that reads every date of the file and gives each its only
/// reading. False, with err naming the dates, when no order reads them all,
/// or when two orders do and a date reads as a different day under each
/// (one date named with both readings).
bool DecideQifDateOrder(const QifDateReadings& readings, const std::string& file, DateOrder* order,
                        std::string* err);
