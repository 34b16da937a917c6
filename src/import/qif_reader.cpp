// The QIF reader: a line at a time, one record of fields until "^".
#include "import/qif_reader.h"

#include "platform/ascii_case.h"

namespace {

// Turns QIF text into statement rows, with the date order, decimal mark and encoding given by the
// caller. ReadQif gathers one-letter field lines into a Record until "^", then checks it, converts
// its date and amount and hands the row to the sink. As "03/04/2025" can be two days, ScanQifDates
// first tries the date lines under three orders, and DecideQifDateOrder picks an order or reports
// why it cannot. Scan and reading share ReadQifDate, so they judge a date alike. The scan uses up
// its stream, so ReadQif needs the input from the start again.
constexpr DateOrder kOrders[3] = {DateOrder::kMdy, DateOrder::kDmy, DateOrder::kYmd};
// Pairs of indexes into kOrders: mdy with dmy, mdy with ymd, dmy with ymd. The fits and misfit
// arrays follow the order of kOrders, differs and difference the order of this table, so neither
// can be reordered alone.
constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

// Returns a view into the caller's characters, valid only while they stay in place and unchanged.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The next line without its end; false at the end of the input.
bool NextLine(std::istream& in, std::string* line, long* number) {
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (++*number == 1 && line->compare(0, 3, "\xEF\xBB\xBF") == 0) line->erase(0, 3);
  return true;
}

// A whole number of up to four digits.
bool Number(std::string_view digits, int* out) {
  // The limit of four digits also keeps the value at 9999 or less, so the int cannot overflow.
  if (digits.empty() || digits.size() > 4) return false;
  *out = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    *out = *out * 10 + (c - '0');
  }
  return true;
}

// A year as written: four digits as they are, two after an apostrophe in
// the 2000s, two otherwise 1970-2069.
bool Year(std::string_view digits, bool apostrophe, int* out) {
  int y = 0;
  if (!Number(digits, &y)) return false;
  if (digits.size() == 4) {
    *out = y;
    // An apostrophe says 2000s, so a full year before 2000 contradicts it and is refused.
    return !apostrophe || y >= 2000;
  }
  // One digit passes as well as two: "6" is 2006. Without an apostrophe "70" is 1970 and "69" is
  // 2069; with one, "70" is 2070.
  if (digits.size() > 2) return false;
  *out = apostrophe ? 2000 + y : (y >= 70 ? 1900 + y : 2000 + y);
  return true;
}

// kNone holds before the first header and again after !Option or !Clear; a record there is an
// error. Records of kList are skipped, and kInvestment ends the reading.
enum class Section { kNone, kBank, kAccount, kList, kInvestment };

Section SectionOf(std::string_view header) {
  static constexpr const char* kBankTypes[] = {"!Type:Bank", "!Type:CCard", "!Type:Cash", "!Type:Oth A",
                                               "!Type:Oth L"};
  for (const char* t : kBankTypes)
    if (EqualIgnoringCase(header, t)) return Section::kBank;
  if (EqualIgnoringCase(header, "!Account")) return Section::kAccount;
  if (EqualIgnoringCase(header, "!Type:Invst")) return Section::kInvestment;
  // Compared by prefix, because the name of a switch follows, as in "!Option:AutoSwitch".
  if (header.size() >= 7 && EqualIgnoringCase(header.substr(0, 7), "!Option")) return Section::kNone;
  if (header.size() >= 6 && EqualIgnoringCase(header.substr(0, 6), "!Clear")) return Section::kNone;
  // Any other header counts as a list, so an unknown section is skipped without an error.
  return Section::kList;
}

struct Record {
  long line = 0;  // of its first field
  std::string date, amount, amount_u, payee, memo, category;
  // Set by any field line, even one whose letter is not kept, so it tells a started record from a
  // lone "^".
  bool any = false;
};

}  // namespace

bool ParseDateOrder(std::string_view name, DateOrder* out) {
  for (DateOrder o : kOrders) {
    // Compares with the names DateOrderName gives, so the two functions cannot drift apart. The
    // match is exact, and "MDY" fails.
    if (name == DateOrderName(o)) {
      *out = o;
      return true;
    }
  }
  return false;
}

const char* DateOrderName(DateOrder order) {
  switch (order) {
    case DateOrder::kMdy: return "mdy";
    case DateOrder::kDmy: return "dmy";
    case DateOrder::kYmd: return "ymd";
  }
  return "mdy";
}

bool ReadQifDate(std::string_view text, DateOrder order, StatementDate* out) {
  std::string parts[3];
  int count = 0;
  bool apostrophe = false;
  bool in_part = false;
  for (char c : text) {
    // Blanks are dropped without ending a part, so the padded "1/ 5' 6" splits into 1, 5 and 6:
    // January 5, 2006 as mdy.
    if (c == ' ' || c == '\t') continue;
    if (IsDigit(c)) {
      if (!in_part) {
        // Refuses a fourth number before count grows, which keeps the index into parts within its
        // three elements.
        if (count == 3) return false;
        ++count;
        in_part = true;
      }
      parts[count - 1] += c;
    } else if (c == '/' || c == '-' || c == '.' || c == '\'') {
      if (!in_part) return false;  // two separators together, or one first
      if (c == '\'') {
        if (count != 2) return false;  // the apostrophe comes before the year
        apostrophe = true;
      }
      in_part = false;
    } else {
      return false;
    }
  }
  // Also refuses a separator at the end, as in "1/2/25/".
  if (count != 3 || !in_part) return false;
  StatementDate d;
  bool ok = false;
  // "3/4'25" is 2025-03-04 as mdy and 2025-04-03 as dmy. As ymd it is refused, since its
  // apostrophe would stand before the day. Number lets four digits through, so the size tests hold
  // day and month to two.
  switch (order) {
    case DateOrder::kMdy:
      ok = Number(parts[0], &d.month) && parts[0].size() <= 2 && Number(parts[1], &d.day) &&
           parts[1].size() <= 2 && Year(parts[2], apostrophe, &d.year);
      break;
    case DateOrder::kDmy:
      ok = Number(parts[0], &d.day) && parts[0].size() <= 2 && Number(parts[1], &d.month) &&
           parts[1].size() <= 2 && Year(parts[2], apostrophe, &d.year);
      break;
    case DateOrder::kYmd:
      ok = !apostrophe && Year(parts[0], false, &d.year) && Number(parts[1], &d.month) &&
           parts[1].size() <= 2 && Number(parts[2], &d.day) && parts[2].size() <= 2;
      break;
  }
  if (!ok || !IsStatementDate(d)) return false;
  *out = d;
  return true;
}

// Rewrites the amount without thousands separators and with a point as decimal mark, then leaves
// the exact conversion to ParsePlainAmount. With the comma as decimal mark, "-1.234,50" becomes
// "-1234.50".
bool ReadQifAmount(std::string_view text, char decimal, Money* out) {
  const char group = decimal == ',' ? '.' : ',';
  std::string plain;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
  // Digits, and thousands separators each followed by exactly three digits.
  int run = 0;
  bool grouped = false;
  for (; i < text.size() && text[i] != decimal; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      plain += c;
      ++run;
    } else if (c == group) {
      // The first group needs at least one digit, each later one exactly three: ",500" and
      // "1,23,456" both fail.
      if (run == 0 || (grouped && run != 3)) return false;
      grouped = true;
      run = 0;
    } else {
      return false;
    }
  }
  // The last group has no separator after it, so it is checked here. With the point as decimal
  // mark, "12,34" is thus refused instead of being read as 1234.
  if (grouped && run != 3) return false;
  if (i < text.size()) {
    plain += '.';
    for (++i; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return false;
      plain += text[i];
    }
  }
  return ParsePlainAmount(plain, '.', out);
}

// Rows go to the sink as their records end, so a failure further down comes after earlier rows
// have been delivered. A record that cannot be converted goes to options.bad, if set, and reading
// goes on; without it the first such record ends the reading. Bad encoding, a header inside an
// open record, an investment section and a read error end it in either case.
bool ReadQif(std::istream& in, const QifOptions& options, const RowSink& sink,
             std::vector<StatementPart>* parts, std::string* err) {
  const auto fail = [&](long line, const std::string& why) {
    *err = options.file + ": line " + std::to_string(line) + ": " + why;
    return false;
  };
  Section section = Section::kNone;
  std::string account, next_account;
  size_t rows = 0;
  Record record;
  std::string line;
  long number = 0;

  // A record ends: a row of a banking section, the account of an !Account block.
  const auto end_record = [&](long* at, std::string* why) {
    // The record is taken out and reset before any check, so a refused one leaves no fields behind
    // for the next.
    Record r = std::move(record);
    *at = r.line;
    record = Record{};
    if (section == Section::kAccount) {
      // The name holds for the banking rows that follow, until another block names an account.
      // After a list of several accounts the last one named stays.
      if (!next_account.empty()) account = next_account;
      next_account.clear();
      return true;
    }
    if (section == Section::kList || !r.any) return true;
    if (section == Section::kNone) {
      *why = "a record before any !Type line";
      return false;
    }
    StatementRow row;
    row.line = r.line;
    if (r.date.empty()) {
      *why = "the record has no date (D line)";
      return false;
    }
    if (!ReadQifDate(r.date, options.order, &row.date)) {
      *why = "the date \"" + r.date + "\" is no day as " + DateOrderName(options.order);
      return false;
    }
    // T wins; U is used only when T is missing or empty.
    const std::string& amount = r.amount.empty() ? r.amount_u : r.amount;
    if (amount.empty()) {
      *why = "the record has no amount (T line)";
      return false;
    }
    if (!ReadQifAmount(amount, options.decimal, &row.amount)) {
      *why = std::string("the amount \"") + amount + "\" does not read with the decimal mark \"" +
             options.decimal + "\"";
      return false;
    }
    row.payee = std::move(r.payee);
    row.memo = std::move(r.memo);
    row.category = std::move(r.category);
    row.account = account;
    // Opens a part whenever the account changes, so rows for accounts A, B, A make three parts. It
    // comes after the checks, so a refused record opens no part, and first_row counts accepted
    // rows only: after three rows of A, the part for B has first_row 3.
    if (parts->empty() || parts->back().account != account) {
      StatementPart part;
      part.account = account;
      part.first_row = rows;
      parts->push_back(part);
    }
    ++parts->back().rows;
    ++rows;
    sink(row);
    return true;
  };

  while (NextLine(in, &line, &number)) {
    if (options.encoding == TextEncoding::kUtf8) {
      Utf8Fault fault;
      if (!FindBadUtf8(line, number, &fault)) {
        *err = NotUtf8Message(options.file, fault);
        return false;
      }
    } else {
      line = ToUtf8(line, options.encoding);
    }
    // A view into line, so it is taken only after the conversion above has replaced the string.
    const std::string_view text = Trim(line);
    if (text.empty()) continue;
    if (text.front() == '!') {
      // Without this, the open fields would carry over into the new section and mix with its first
      // record.
      if (record.any) return fail(record.line, "the record is not ended by \"^\" before " + std::string(text));
      section = SectionOf(text);
      if (section == Section::kInvestment) return fail(number, "investment records are not read");
      continue;
    }
    const char field = text.front();
    const std::string_view value = Trim(text.substr(1));
    if (field == '^') {
      std::string why;
      long at = number;
      if (!end_record(&at, &why)) {
        if (!options.bad) return fail(at, why);
        options.bad(at, why);
      }
      continue;
    }
    if (!record.any) record.line = number;
    record.any = true;
    // Account blocks use the same letters with other meanings (D is a description, T a type), so
    // only N is taken and the switch below is not reached.
    if (section == Section::kAccount) {
      if (field == 'N') next_account = value;
      continue;
    }
    switch (field) {
      case 'D': record.date = value; break;
      case 'T': record.amount = value; break;
      case 'U': record.amount_u = value; break;
      case 'P': record.payee = value; break;
      case 'M': record.memo = value; break;
      case 'L': record.category = value; break;
      default: break;  // N number, C cleared, A address, splits (S E $): the total stands in T
    }
  }
  // getline fails alike at the end of the input and on a read error; without this test a file cut
  // short by an error would pass as complete.
  if (in.bad()) return fail(number, "the file could not be read");
  if (record.any) {
    // The last record without its "^": most writers end the file so.
    std::string why;
    long at = number;
    if (!end_record(&at, &why)) {
      if (!options.bad) return fail(at, why);
      options.bad(at, why);
    }
  }
  return true;
}

QifDateReadings ScanQifDates(std::istream& in) {
  QifDateReadings r;
  std::string line;
  long number = 0;
  while (NextLine(in, &line, &number)) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() != 'D') continue;
    const std::string date(Trim(text.substr(1)));
    r.any_date = true;
    StatementDate read[3];
    bool reads[3];
    for (int o = 0; o < 3; ++o) {
      reads[o] = ReadQifDate(date, kOrders[o], &read[o]);
      // Only the first date an order cannot read is kept, as the sample for the message.
      if (!reads[o] && r.fits[o]) {
        r.fits[o] = false;
        r.misfit[o] = {number, date};
      }
    }
    for (int p = 0; p < 3; ++p) {
      const int a = kPairs[p][0], b = kPairs[p][1];
      // Notes the first date that both orders read, but as different days. "03/04/25" is
      // 2025-03-04, 2025-04-03 and 2003-04-25 under the three orders, so it marks every pair;
      // "05/05/2025" marks none.
      if (!r.differs[p] && reads[a] && reads[b] && !(read[a] == read[b])) {
        r.differs[p] = true;
        r.difference[p] = {number, date};
      }
    }
  }
  return r;
}

// Picks an order only if the dates leave no doubt. With "03/04/2025" alone, mdy and dmy both fit
// but differ, which is an error; a further "25/04/2025" rules out mdy, and dmy is chosen.
bool DecideQifDateOrder(const QifDateReadings& readings, const std::string& file, DateOrder* order,
                        std::string* err) {
  const auto quoted = [](const QifDateSample& s) {
    return "line " + std::to_string(s.line) + " \"" + s.text + "\"";
  };
  int fitting = 0;
  for (int o = 0; o < 3; ++o) fitting += readings.fits[o] ? 1 : 0;
  if (fitting == 0) {
    std::string why = file + ": no date order reads every date:";
    for (int o = 0; o < 3; ++o)
      why += std::string(o == 0 ? " " : ", ") + quoted(readings.misfit[o]) + " is no day as " +
             DateOrderName(kOrders[o]);
    *err = why;
    return false;
  }
  for (int p = 0; p < 3; ++p) {
    const int a = kPairs[p][0], b = kPairs[p][1];
    // A difference matters only while both orders still fit, since it may have been noted before a
    // later date ruled one of them out.
    if (readings.fits[a] && readings.fits[b] && readings.differs[p]) {
      const QifDateSample& s = readings.difference[p];
      StatementDate da, db;
      // The results need no check: a sample is noted as a difference only when both orders could
      // read it.
      ReadQifDate(s.text, kOrders[a], &da);
      ReadQifDate(s.text, kOrders[b], &db);
      *err = file + ": the dates read two ways: " + quoted(s) + " is " + IsoText(da) + " as " +
             DateOrderName(kOrders[a]) + " and " + IsoText(db) + " as " + DateOrderName(kOrders[b]) +
             "; give the date order (mdy, dmy or ymd)";
      return false;
    }
  }
  // The fitting orders give every date the same day: any of them is the reading.
  for (int o = 0; o < 3; ++o) {
    if (readings.fits[o]) {
      *order = kOrders[o];
      return true;
    }
  }
  return false;
}
