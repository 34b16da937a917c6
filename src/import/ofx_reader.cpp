// The OFX reader: libofx parses the file and gives each transaction's texts;
// a walk over the file's own text, kept in step with libofx's transactions,
// gives the exact amount, the day as written, the FITID and the account.
#include "import/ofx_reader.h"

#include <fcntl.h>
#include <libofx/libofx.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "import/text_encoding.h"
#include "platform/ascii_case.h"

namespace {

// A transaction as the file's text writes it.
struct TextTransaction {
  long line = 0;
  size_t statement = 0;  // its index among the statements walked, or kNoStatement
  std::string amount, date, fitid;
};

constexpr size_t kNoStatement = static_cast<size_t>(-1);

// A statement as the file's text writes it.
struct TextStatement {
  std::string account, balance, balance_date;
};

// The walk over the file's text: tags, and the text after each, a byte at
// a time, for OFX 1.x (elements without end tags) and 2.x alike.
class TextWalk {
 public:
  explicit TextWalk(std::istream& in) : in_(*in.rdbuf()) {}

  /// To the end of the next STMTTRN; false at the end of the file.
  bool Next(TextTransaction* out) {
    std::string text;
    for (int c; (c = in_.sbumpc()) != EOF;) {
      if (c == '\n') ++line_;
      if (c != '<') {
        if (text.size() < kMaxText) text += static_cast<char>(c);
        continue;
      }
      TextOf(text);
      text.clear();
      if (Tag(out)) return true;
    }
    TextOf(text);
    return false;
  }

  std::vector<TextStatement> statements;
  bool ofx = false;  // an <OFX> element was seen
  bool investment = false;
  bool xml = false;
  std::string xml_encoding;

 private:
  static constexpr size_t kMaxText = 1024;

  // Reads a tag after its '<'; true when it ends a transaction.
  bool Tag(TextTransaction* out) {
    std::string tag;
    for (int c; (c = in_.sbumpc()) != EOF && c != '>';) {
      if (c == '\n') ++line_;
      if (tag.size() < kMaxText) tag += static_cast<char>(c);
    }
    if (tag.empty()) return false;
    if (tag[0] == '?') {
      if (tag.compare(0, 4, "?xml") == 0 || tag.compare(0, 4, "?OFX") == 0) xml = true;
      const size_t at = tag.find("encoding=");
      if (tag.compare(0, 4, "?xml") == 0 && at != std::string::npos && at + 10 < tag.size()) {
        const char quote = tag[at + 9];
        const size_t end = tag.find(quote, at + 10);
        if (end != std::string::npos) xml_encoding = tag.substr(at + 10, end - at - 10);
      }
      return false;
    }
    if (tag[0] == '!') return false;
    const bool close = tag[0] == '/';
    std::string name = UpperAsciiText(Trimmed(close ? tag.substr(1) : tag));
    if (close) {
      element_.clear();
      if (name == "STMTTRN" && in_transaction_) {
        in_transaction_ = false;
        *out = transaction_;
        return true;
      }
      if (name == "LEDGERBAL") in_balance_ = false;
      if (name == "STMTRS" || name == "CCSTMTRS") in_statement_ = false;
      return false;
    }
    if (!name.empty() && name.back() == '/') name.pop_back();  // <EMPTY/>
    element_ = name;
    if (name == "OFX") ofx = true;
    if (name == "STMTRS" || name == "CCSTMTRS") {
      statements.emplace_back();
      in_statement_ = true;
    } else if (name == "INVSTMTRS") {
      investment = true;
    } else if (name == "STMTTRN") {
      in_transaction_ = true;
      transaction_ = TextTransaction{};
      transaction_.line = line_;
      transaction_.statement = in_statement_ ? statements.size() - 1 : kNoStatement;
    } else if (name == "LEDGERBAL") {
      in_balance_ = in_statement_;
    }
    return false;
  }

  void TextOf(const std::string& raw) {
    if (element_.empty()) return;
    const std::string text = Decoded(Trimmed(raw));
    if (text.empty()) return;
    if (in_transaction_) {
      if (element_ == "TRNAMT") transaction_.amount = text;
      else if (element_ == "DTPOSTED") transaction_.date = text;
      else if (element_ == "FITID") transaction_.fitid = text;
    } else if (in_balance_) {
      if (element_ == "BALAMT") statements.back().balance = text;
      else if (element_ == "DTASOF") statements.back().balance_date = text;
    } else if (in_statement_ && element_ == "ACCTID" && statements.back().account.empty()) {
      statements.back().account = text;
    }
  }

  static std::string Trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && blank(s[start])) ++start;
    return s.substr(start);
  }

  // The five standard entities, as libofx decodes them.
  static std::string Decoded(const std::string& s) {
    if (s.find('&') == std::string::npos) return s;
    static constexpr struct {
      const char* name;
      char c;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
      bool done = false;
      for (const auto& e : kEntities) {
        const size_t n = std::strlen(e.name);
        if (s.compare(i, n, e.name) == 0) {
          out += e.c;
          i += n;
          done = true;
          break;
        }
      }
      if (!done) out += s[i++];
    }
    return out;
  }

  std::streambuf& in_;
  long line_ = 1;
  std::string element_;  // the element whose text comes next
  bool in_statement_ = false, in_transaction_ = false, in_balance_ = false;
  TextTransaction transaction_;
};

// An OFX amount as written: a decimal point, or a comma when it has no point.
bool TextAmount(const std::string& text, Money* out) {
  const char mark = text.find('.') == std::string::npos && text.find(',') != std::string::npos ? ',' : '.';
  return ParsePlainAmount(text, mark, out);
}

// The day of an OFX date-time ("20260131", "20260131120000.000[-5:EST]") as written.
bool TextDay(const std::string& text, StatementDate* out) {
  if (text.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (!IsDigit(text[i])) return false;
  if (text.size() > 8 && !IsDigit(text[8]) && text[8] != '[' && text[8] != '.') return false;
  const auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const StatementDate d{number(0, 4), number(4, 2), number(6, 2)};
  if (!IsStatementDate(d)) return false;
  *out = d;
  return true;
}

// The state of one read, shared with libofx's callbacks.
struct Read {
  const OfxOptions& options;
  const RowSink& sink;
  std::vector<StatementPart>* parts;
  TextWalk walk;
  std::string failure;
  size_t rows = 0;

  Read(const OfxOptions& o, const RowSink& s, std::vector<StatementPart>* p, std::istream& in)
      : options(o), sink(s), parts(p), walk(in) {}

  void Fail(long line, const std::string& why) {
    if (!failure.empty()) return;
    failure = options.file + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : "") + why;
  }

  // A text field of libofx as UTF-8: OFX 1.x text libofx has converted
  // already; OFX 2.x text is in the XML declaration's encoding.
  bool Utf8Text(const char* field, size_t capacity, long line, std::string* out) {
    std::string s(field, strnlen(field, capacity));
    const std::string encoding = LowerAsciiText(walk.xml_encoding);
    if (walk.xml && (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "iso8859-1")) {
      *out = ToUtf8(s, TextEncoding::kLatin1);
      return true;
    }
    if (walk.xml && (encoding == "windows-1252" || encoding == "cp1252")) {
      *out = ToUtf8(s, TextEncoding::kCp1252);
      return true;
    }
    if (walk.xml && !encoding.empty() && encoding != "utf-8" && encoding != "us-ascii") {
      Fail(0, "the encoding " + walk.xml_encoding + " is not read (UTF-8, ISO-8859-1 and windows-1252 are)");
      return false;
    }
    Utf8Fault fault;
    if (!FindBadUtf8(s, 1, &fault)) {
      // libofx cuts a full field at its size, perhaps inside a character.
      if (s.size() + 1 >= capacity && fault.offset + 4 > s.size()) {
        s.resize(fault.offset);
      } else {
        Fail(line, "the text of the transaction is not UTF-8, and the file's header does not name its "
                   "encoding");
        return false;
      }
    }
    *out = std::move(s);
    return true;
  }

  void Transaction(const OfxTransactionData& d) {
    if (!failure.empty()) return;
    if (d.invtransactiontype_valid) return Fail(0, "investment statements are not read");
    TextTransaction t;
    if (!walk.Next(&t)) return Fail(0, "libofx read a transaction the file's text does not hold");
    if (t.statement == kNoStatement) return Fail(t.line, "the transaction is in no bank or card statement");
    StatementRow row;
    row.line = t.line;
    if (!TextAmount(t.amount, &row.amount))
      return Fail(t.line, t.amount.empty() ? "the transaction has no amount (TRNAMT)"
                                            : "the amount \"" + t.amount + "\" is not a decimal number");
    if (d.amount_valid) {
      const double exact = static_cast<double>(row.amount) / kMoneyUnit;
      if (!(std::fabs(d.amount - exact) <= 0.00005 + std::fabs(exact) * 1e-12))
        return Fail(t.line, "libofx reads the amount \"" + t.amount + "\" as " + std::to_string(d.amount));
    }
    if (!TextDay(t.date, &row.date))
      return Fail(t.line, t.date.empty() ? "the transaction has no date (DTPOSTED)"
                                          : "the date \"" + t.date + "\" is no day");
    if (d.fi_id_valid && strnlen(d.fi_id, OFX_FITID_LENGTH) > 0 && t.fitid != std::string(d.fi_id))
      return Fail(t.line, "libofx reads the FITID \"" + t.fitid + "\" as \"" + d.fi_id + "\"");
    row.bank_id = t.fitid;
    if (d.name_valid && !Utf8Text(d.name, OFX_TRANSACTION_NAME_LENGTH, t.line, &row.payee)) return;
    if (d.memo_valid && !Utf8Text(d.memo, OFX_MEMO2_LENGTH, t.line, &row.memo)) return;
    row.account = walk.statements[t.statement].account;
    // One part for each statement, in file order.
    while (parts->size() <= t.statement) {
      StatementPart part;
      part.first_row = rows;
      parts->push_back(part);
    }
    ++(*parts)[t.statement].rows;
    ++rows;
    sink(row);
  }

  // After libofx: the statements' accounts and balances, and every
  // transaction of the text read.
  void Finish() {
    if (!failure.empty()) return;
    TextTransaction t;
    if (walk.Next(&t)) return Fail(t.line, "libofx did not read this transaction");
    if (walk.investment) return Fail(0, "investment statements are not read");
    if (!walk.ofx) return Fail(0, "not an OFX statement (no OFX element)");
    while (parts->size() < walk.statements.size()) {
      StatementPart part;
      part.first_row = rows;
      parts->push_back(part);
    }
    for (size_t s = 0; s < walk.statements.size(); ++s) {
      const TextStatement& text = walk.statements[s];
      StatementPart& part = (*parts)[s];
      part.account = text.account;
      if (text.balance.empty()) continue;
      StatementBalance balance;
      if (!TextAmount(text.balance, &balance.amount))
        return Fail(0, "the balance \"" + text.balance + "\" is not a decimal number");
      StatementDate day;
      if (TextDay(text.balance_date, &day)) balance.date = day;
      part.closing = balance;
    }
  }
};

int OnTransaction(const OfxTransactionData data, void* context) {
  static_cast<Read*>(context)->Transaction(data);
  return 0;
}

// libofx's messages go to standard error unless switched off.
void SilenceLibofx() {
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
      ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
  ofx_show_position = 0;
}

}  // namespace

bool ReadOfxFile(const std::string& path, const OfxOptions& options, const RowSink& sink,
                 std::vector<StatementPart>* parts, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = options.file + ": " + std::strerror(errno);
    return false;
  }
  Read read(options, sink, parts, in);
  SilenceLibofx();
  LibofxContextPtr context = libofx_get_new_context();
  ofx_set_transaction_cb(context, OnTransaction, &read);
  const int result = libofx_proc_file(context, path.c_str(), OFX);
  libofx_free_context(context);
  if (result < 0 && read.failure.empty()) read.Fail(0, "not an OFX statement (libofx could not read it)");
  read.Finish();
  if (!read.failure.empty()) {
    *err = read.failure;
    return false;
  }
  return true;
}

bool ReadOfxText(std::string_view text, const OfxOptions& options, const RowSink& sink,
                 std::vector<StatementPart>* parts, std::string* err) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ledgerwise-ofx.XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    *err = options.file + ": no temporary directory for libofx: " + std::strerror(errno);
    return false;
  }
  const std::string path = dir + "/statement.ofx";
  bool written = false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    written = true;
    for (size_t at = 0; at < text.size() && written;) {
      const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
      if (n > 0) at += static_cast<size_t>(n);
      else if (n < 0 && errno != EINTR) written = false;
    }
    if (::close(fd) != 0) written = false;
  }
  bool ok = false;
  if (!written) {
    *err = options.file + ": the temporary file for libofx could not be written: " + std::strerror(errno);
  } else {
    ok = ReadOfxFile(path, options, sink, parts, err);
  }
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
  return ok;
}
