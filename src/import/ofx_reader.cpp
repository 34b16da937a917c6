// The OFX reader: libofx parses the file and gives each transaction's texts;
// the walk over the file's own text (ofx_text), kept in step with libofx's
// transactions, gives the exact amount, the day as written, the FITID and
// the account.
#include "import/ofx_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <initializer_list>

#include "import/ofx_library.h"
#include "import/ofx_text.h"
#include "import/text_encoding.h"
#include "platform/ascii_case.h"

namespace {

// The state of one read, shared with libofx's callbacks.
struct Read {
  const OfxLibrary& ofx;
  const OfxOptions& options;
  const RowSink& sink;
  std::vector<StatementPart>* parts;
  OfxTextWalk walk;
  std::string failure;
  // What the sink threw inside a callback, thrown again once libofx is done.
  std::exception_ptr thrown;
  size_t rows = 0;

  Read(const OfxLibrary& l, const OfxOptions& o, const RowSink& s, std::vector<StatementPart>* p, std::istream& in)
      : ofx(l), options(o), sink(s), parts(p), walk(in) {}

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
    OfxTextTransaction t;
    if (!walk.Next(&t)) return Fail(0, "libofx read a transaction the file's text does not hold");
    if (t.statement == kNoOfxStatement) return Fail(t.line, "the transaction is in no bank or card statement");
    StatementRow row;
    row.line = t.line;
    if (!OfxTextAmount(t.amount, &row.amount))
      return Fail(t.line, t.amount.empty() ? "the transaction has no amount (TRNAMT)"
                                            : "the amount \"" + walk.Utf8Of(t.amount) + "\" is not a decimal number");
    if (d.amount_valid) {
      const double exact = static_cast<double>(row.amount) / kMoneyUnit;
      if (!(std::fabs(d.amount - exact) <= 0.00005 + std::fabs(exact) * 1e-12))
        return Fail(t.line, "libofx reads the amount \"" + walk.Utf8Of(t.amount) + "\" as " + std::to_string(d.amount));
    }
    if (!OfxTextDay(t.date, &row.date))
      return Fail(t.line, t.date.empty() ? "the transaction has no date (DTPOSTED)"
                                          : "the date \"" + walk.Utf8Of(t.date) + "\" is no day");
    // A field libofx fills to its size has no ending NUL.
    const std::string fitid(d.fi_id, d.fi_id_valid ? strnlen(d.fi_id, OFX_FITID_LENGTH) : 0);
    const std::string text_fitid = walk.Utf8Of(t.fitid);
    if (!fitid.empty() && t.fitid != fitid && text_fitid != fitid)
      return Fail(t.line, "libofx reads the FITID \"" + text_fitid + "\" as \"" + walk.Utf8Of(fitid) + "\"");
    // libofx drops what does not read as the encoding said, without a word.
    if (t.not_utf8_line != 0)
      return Fail(t.not_utf8_line, "the text is not UTF-8, as the file says it is");
    row.bank_id = text_fitid;
    if (d.name_valid && !Utf8Text(d.name, OFX_TRANSACTION_NAME_LENGTH, t.line, &row.payee)) return;
    if (d.memo_valid && !Utf8Text(d.memo, OFX_MEMO2_LENGTH, t.line, &row.memo)) return;
    row.account = walk.Utf8Of(walk.statements[t.statement].account);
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
    OfxTextTransaction t;
    if (walk.Next(&t)) return Fail(t.line, "libofx did not read this transaction");
    if (walk.investment) return Fail(0, "investment statements are not read");
    if (!walk.ofx) return Fail(0, "not an OFX statement (no OFX element)");
    while (parts->size() < walk.statements.size()) {
      StatementPart part;
      part.first_row = rows;
      parts->push_back(part);
    }
    for (size_t s = 0; s < walk.statements.size(); ++s) {
      const OfxTextStatement& text = walk.statements[s];
      StatementPart& part = (*parts)[s];
      part.account = walk.Utf8Of(text.account);
      if (text.balance.empty()) continue;
      StatementBalance balance;
      if (!OfxTextAmount(text.balance, &balance.amount))
        return Fail(0, "the balance \"" + walk.Utf8Of(text.balance) + "\" is not a decimal number");
      StatementDate day;
      if (OfxTextDay(text.balance_date, &day)) balance.date = day;
      part.closing = balance;
    }
  }
};

// An exception must not unwind through libofx, whose frames run another
// copy of the C++ library: it is kept, the rest of the parse passes over
// the transactions, and it is thrown again after the parse.
int OnTransaction(const OfxTransactionData data, void* context) {
  Read& read = *static_cast<Read*>(context);
  if (read.thrown) return 0;
  try {
    read.Transaction(data);
  } catch (...) {
    read.thrown = std::current_exception();
  }
  return 0;
}

// libofx's messages go to standard error unless switched off.
void SilenceLibofx(const OfxLibrary& ofx) {
  for (int* message_switch : ofx.message_switches) *message_switch = 0;
}
// A private directory for the files libofx reads, removed with them.
struct TempDir {
  std::string path;
  bool made = false;
  TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ledgerwise-ofx.XXXXXX";
    made = mkdtemp(path.data()) != nullptr;
  }
  ~TempDir() {
    if (!made) return;
    ::unlink((path + "/statement.ofx").c_str());
    ::rmdir(path.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// Writes the pieces as the whole file at path (mode 0600).
bool WritePieces(const std::string& path, std::initializer_list<std::string_view> pieces) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool written = true;
  for (std::string_view piece : pieces) {
    for (size_t at = 0; at < piece.size() && written;) {
      const ssize_t n = ::write(fd, piece.data() + at, piece.size() - at);
      if (n > 0) at += static_cast<size_t>(n);
      else if (n < 0 && errno != EINTR) written = false;
    }
  }
  if (::close(fd) != 0) written = false;
  return written;
}

// libofx's time and memory grow faster than the statement (a few MB take
// it a minute and twenty times their size), so a statement of one
// transaction list is given to it in pieces: each piece the file's text
// before the first STMTTRN, a run of whole STMTTRNs, and the text after the
// last one.
constexpr long kPieceTransactions = 2000;
constexpr size_t kPieceBytes = 512 * 1024;
constexpr size_t kMaxFrame = 1024 * 1024;  // the text before and after the list, at most

struct Layout {
  bool in_pieces = false;
  uint64_t list_start = 0, list_end = 0;  // the first STMTTRN's "<", just after the last "</STMTTRN>"
  std::string prefix, suffix;
};

// Finds the tags of the transaction list in one pass over the file.
Layout LayoutOf(const std::string& path) {
  Layout layout;
  std::ifstream in(path, std::ios::binary);
  static constexpr std::string_view kOpen = "<STMTTRN>", kClose = "</STMTTRN>", kList = "<BANKTRANLIST>";
  long opens = 0, closes = 0, lists = 0;
  std::string window;  // the end of the block before, so that a tag across blocks is found
  uint64_t window_start = 0;
  std::string block(1 << 16, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    const size_t carried = window.size();
    window.append(block.data(), static_cast<size_t>(in.gcount()));
    const auto count = [&](std::string_view tag, long* n, bool first, bool last) {
      for (size_t at = window.find(tag); at != std::string::npos; at = window.find(tag, at + 1)) {
        if (at + tag.size() <= carried) continue;  // found in the block before
        ++*n;
        if (first && *n == 1) layout.list_start = window_start + at;
        if (last) layout.list_end = window_start + at + tag.size();
      }
    };
    count(kOpen, &opens, true, false);
    count(kClose, &closes, false, true);
    count(kList, &lists, false, false);
    const size_t keep = std::min(window.size(), kList.size() - 1);
    window_start += window.size() - keep;
    window.erase(0, window.size() - keep);
  }
  const uint64_t size = window_start + window.size();
  if (lists != 1 || opens != closes || opens <= kPieceTransactions || layout.list_start > kMaxFrame ||
      size - layout.list_end > kMaxFrame || layout.list_end <= layout.list_start)
    return layout;
  std::ifstream again(path, std::ios::binary);
  layout.prefix.resize(layout.list_start);
  again.read(layout.prefix.data(), static_cast<std::streamsize>(layout.prefix.size()));
  again.seekg(static_cast<std::streamoff>(layout.list_end));
  layout.suffix.resize(size - layout.list_end);
  again.read(layout.suffix.data(), static_cast<std::streamsize>(layout.suffix.size()));
  layout.in_pieces = static_cast<bool>(again);
  return layout;
}

// One libofx parse of the file at path.
bool Parse(Read& read, const std::string& path) {
  const OfxLibrary& ofx = read.ofx;
  SilenceLibofx(ofx);
  LibofxContextPtr context = ofx.get_new_context();
  ofx.set_transaction_cb(context, OnTransaction, &read);
  const int result = ofx.proc_file(context, path.c_str(), OFX);
  ofx.free_context(context);
  if (read.thrown) std::rethrow_exception(read.thrown);
  if (result < 0) read.Fail(0, "not an OFX statement (libofx could not read it)");
  return read.failure.empty();
}

// The transaction list of the file in pieces through libofx.
bool ParseInPieces(Read& read, const std::string& path, const Layout& layout) {
  TempDir dir;
  if (!dir.made) {
    read.Fail(0, std::string("no temporary directory for libofx: ") + std::strerror(errno));
    return false;
  }
  const std::string piece_path = dir.path + "/statement.ofx";
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(layout.list_start));
  uint64_t left = layout.list_end - layout.list_start;
  static constexpr std::string_view kClose = "</STMTTRN>";
  std::string pending;
  size_t search = 0;
  long in_piece = 0;
  std::string block(1 << 16, '\0');
  const auto flush = [&](size_t end) {
    if (!WritePieces(piece_path, {layout.prefix, std::string_view(pending).substr(0, end), layout.suffix})) {
      read.Fail(0, std::string("the temporary file for libofx could not be written: ") + std::strerror(errno));
      return false;
    }
    pending.erase(0, end);
    search = 0;
    in_piece = 0;
    return Parse(read, piece_path);
  };
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    if (!in.read(block.data(), static_cast<std::streamsize>(want))) {
      read.Fail(0, "the file could not be read");
      return false;
    }
    left -= want;
    pending.append(block.data(), want);
    for (size_t at; (at = pending.find(kClose, search)) != std::string::npos;) {
      search = at + kClose.size();
      if (++in_piece >= kPieceTransactions || search >= kPieceBytes) {
        if (!flush(search)) return false;
      }
    }
    if (search + kClose.size() < pending.size()) search = pending.size() - kClose.size();
  }
  return pending.empty() || flush(pending.size());
}

}  // namespace

bool ReadOfxFile(const std::string& path, const OfxOptions& options, const RowSink& sink,
                 std::vector<StatementPart>* parts, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = options.file + ": " + std::strerror(errno);
    return false;
  }
  OfxLibrary seam;
  std::string why;
  const OfxLibrary* ofx = options.library == nullptr                  ? SystemOfxLibrary(&why)
                          : LoadOfxLibrary(options.library, &seam, &why) ? &seam
                                                                         : nullptr;
  if (ofx == nullptr) {
    *err = options.file + ": " + why;
    return false;
  }
  Read read(*ofx, options, sink, parts, in);
  const Layout layout = LayoutOf(path);
  if (layout.in_pieces ? ParseInPieces(read, path, layout) : Parse(read, path)) read.Finish();
  if (!read.failure.empty()) {
    *err = read.failure;
    return false;
  }
  return true;
}

bool ReadOfxText(std::string_view text, const OfxOptions& options, const RowSink& sink,
                 std::vector<StatementPart>* parts, std::string* err) {
  TempDir dir;
  if (!dir.made) {
    *err = options.file + ": no temporary directory for libofx: " + std::strerror(errno);
    return false;
  }
  const std::string path = dir.path + "/statement.ofx";
  if (!WritePieces(path, {text})) {
    *err = options.file + ": the temporary file for libofx could not be written: " + std::strerror(errno);
    return false;
  }
  return ReadOfxFile(path, options, sink, parts, err);
}
