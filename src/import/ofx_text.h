// The text of an OFX file as it stands, walked a tag at a time beside
// libofx: the amounts, days, FITIDs, accounts and balances exactly as the
// file writes them, which libofx hands over only as doubles and times.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "import/statement.h"

// A transaction as the file's text writes it.
struct OfxTextTransaction {
  long line = 0;
  size_t statement = 0;  // its index among the statements walked, or kNoOfxStatement
  std::string amount, date, fitid;
  long not_utf8_line = 0;  // a text said to be UTF-8 that is not, or 0
};

constexpr size_t kNoOfxStatement = static_cast<size_t>(-1);

// A statement as the file's text writes it.
struct OfxTextStatement {
  std::string account, balance, balance_date;
};

// The walk over the file's text: tags, and the text after each, a byte at
// a time, for OFX 1.x (elements without end tags) and 2.x alike.
class OfxTextWalk {
 public:
  explicit OfxTextWalk(std::istream& in) : in_(*in.rdbuf()) {}

  /// To the end of the next STMTTRN; false at the end of the file.
  bool Next(OfxTextTransaction* out);

  /// A text of the file as UTF-8: as it is where the file says UTF-8 (and
  /// it is), else from Windows-1252 or Latin-1 as the file names them
  /// (Latin-1 for any other).
  std::string Utf8Of(const std::string& raw) const;

  std::vector<OfxTextStatement> statements;  // those walked so far
  bool ofx = false;                          // an <OFX> element was seen
  bool investment = false;                   // an INVSTMTRS was seen
  bool xml = false;                          // OFX 2.x
  std::string xml_encoding;                  // as the XML declaration names it

 private:
  static constexpr size_t kMaxText = 1024;  // a longer text is cut: no field of a bank is longer

  // The OFX 1.x header before the first tag: ENCODING and CHARSET.
  void HeaderOf(const std::string& header);
  // Whether the texts are said to be UTF-8: by the OFX 1.x header, or by
  // the XML declaration or its absence.
  bool SaidUtf8() const;
  // Reads a tag after its '<'; true when it ends a transaction.
  bool Tag(OfxTextTransaction* out);
  void TextOf(const std::string& raw);
  static std::string Trimmed(std::string s);
  // The five standard entities, as libofx decodes them.
  static std::string Decoded(const std::string& s);

  std::streambuf& in_;
  long line_ = 1;
  std::string element_;  // the element whose text comes next
  bool header_read_ = false, header_utf8_ = false, header_cp1252_ = false;
  bool in_statement_ = false, in_transaction_ = false, in_balance_ = false;
  OfxTextTransaction transaction_;
};

// An OFX amount as written: a decimal point, or a comma when it has no point.
bool OfxTextAmount(const std::string& text, Money* out);

// The day of an OFX date-time ("20260131", "20260131120000.000[-5:EST]") as written.
bool OfxTextDay(const std::string& text, StatementDate* out);
