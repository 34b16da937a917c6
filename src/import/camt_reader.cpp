// The CAMT reader: libxml2's xmlTextReader walks the document a node at a
// time; the elements of the current statement and entry are gathered by
// their path below it and turned into a part or a row when they end.
#include "import/camt_reader.h"

#include <memory>

#include "import/camt_library.h"

namespace {

// No network, no DTD, no entity expansion (XML_PARSE_NOENT is left out on
// purpose); libxml2's own reports are off, its errors come to ErrorOf.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// Where libxml2 puts its first error.
struct XmlError {
  bool seen = false;
  long line = 0;
  std::string message;
};

// Called by libxml2 during a read. Only the first error is kept, since later ones often follow
// from it, and warnings are passed over. The message is copied because libxml2 owns it, and its
// line end is cut so that it fits into one line of text.
void ErrorOf(void* context, xmlErrorPtr error) {
  auto* e = static_cast<XmlError*>(context);
  if (e->seen || error == nullptr || error->level < XML_ERR_ERROR) return;
  e->seen = true;
  e->line = error->line;
  e->message = error->message != nullptr ? error->message : "not well-formed XML";
  while (!e->message.empty() && (e->message.back() == '\n' || e->message.back() == ' '))
    e->message.pop_back();
}

// libxml2 hands out text as unsigned char.
std::string_view Text(const xmlChar* s) {
  // The view borrows libxml2's memory, so what must outlast the next read has to be copied, as
  // path and AppendCollapsed do.
  return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(s));
}

// Whitespace runs as one blank, none at the ends.
void AppendCollapsed(std::string* out, std::string_view text) {
  constexpr size_t kMaxText = 4096;  // a memo longer than any bank writes is cut
  // A blank is held back until a further character comes, so none is left at the end. It starts
  // out pending when there is text already: "Rent" followed by " May\n 2026 " gives "Rent May
  // 2026".
  bool blank = !out->empty();
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out->empty();
      continue;
    }
    if (out->size() >= kMaxText) return;
    if (blank) *out += ' ';
    blank = false;
    *out += c;
  }
}

// The texts of one Bal element, kept as written until EndBalance judges them.
struct Balance {
  std::string type, amount, mark, date;
};

// The texts of one Ntry element. They are interpreted only in EndEntry, when the amount, its mark
// and the status have all had their chance to arrive. The line is that of the start tag, for
// messages and the row.
struct Entry {
  long line = 0;
  std::string amount, mark, status, booking_date, entry_ref, servicer_ref, tx_servicer_ref, info;
  std::string remittance, debtor, creditor;
};

// The work of one document.
struct Walk {
  const CamtOptions& options;
  const RowSink& sink;
  std::vector<StatementPart>* parts;
  std::string* err;
  std::vector<std::string> path;  // local names from the root to the node
  // Counts the rows of the whole document, while part.rows counts those of one statement;
  // StartElement takes first_row from it.
  size_t rows = 0;
  // An entry or a balance is open only inside a statement, and never both at once, as they are
  // siblings at the same depth.
  bool in_statement = false, in_entry = false, in_balance = false;
  Balance balance;
  Entry entry;

  bool Fail(long line, const std::string& why) {
    *err = options.file + ": line " + std::to_string(line) + ": " + why;
    return false;
  }

  // The path below depth `from`, joined by '/'.
  std::string Below(size_t from) const {
    // For Document/BkToCstmrStmt/Stmt/Ntry/BookgDt/Dt, Below(4) is "BookgDt/Dt". When the path is
    // no longer than `from`, the result is empty and matches no field.
    std::string s;
    for (size_t i = from; i < path.size(); ++i) {
      if (!s.empty()) s += '/';
      s += path[i];
    }
    return s;
  }

  bool StatementAt() const {
    return path.size() >= 3 && path[0] == "Document" &&
           ((path[1] == "BkToCstmrStmt" && path[2] == "Stmt") ||
            (path[1] == "BkToCstmrAcctRpt" && path[2] == "Rpt"));
  }

  // The path already ends with the new element, so size 3 is the statement itself and size 4 a
  // direct child. An Ntry or Bal nested deeper opens nothing.
  void StartElement(long line) {
    if (path.size() == 3 && StatementAt()) {
      in_statement = true;
      StatementPart part;
      part.first_row = rows;
      parts->push_back(part);
    } else if (in_statement && path.size() == 4 && path[3] == "Ntry") {
      in_entry = true;
      entry = Entry{};
      entry.line = line;
    } else if (in_statement && path.size() == 4 && path[3] == "Bal") {
      in_balance = true;
      balance = Balance{};
    }
  }

  void TextOf(std::string_view text) {
    if (in_entry) {
      // Paths carry no position, so a second TxDtls has the same path as the first; the test after
      // this chain decides whether its text is added or ignored.
      const std::string at = Below(4);
      std::string* field = nullptr;
      if (at == "Amt") field = &entry.amount;
      else if (at == "CdtDbtInd") field = &entry.mark;
      else if (at == "Sts" || at == "Sts/Cd") field = &entry.status;
      else if (at == "BookgDt/Dt" || at == "BookgDt/DtTm") field = &entry.booking_date;
      else if (at == "NtryRef") field = &entry.entry_ref;
      else if (at == "AcctSvcrRef") field = &entry.servicer_ref;
      else if (at == "AddtlNtryInf") field = &entry.info;
      else if (at == "NtryDtls/TxDtls/Refs/AcctSvcrRef") field = &entry.tx_servicer_ref;
      else if (at == "NtryDtls/TxDtls/RmtInf/Ustrd") field = &entry.remittance;
      else if (at == "NtryDtls/TxDtls/RltdPties/Dbtr/Nm" || at == "NtryDtls/TxDtls/RltdPties/Dbtr/Pty/Nm")
        field = &entry.debtor;
      else if (at == "NtryDtls/TxDtls/RltdPties/Cdtr/Nm" || at == "NtryDtls/TxDtls/RltdPties/Cdtr/Pty/Nm")
        field = &entry.creditor;
      // Several transactions in one entry: their texts one after the other;
      // the first servicer reference and names stand.
      if (field == &entry.remittance || (field != nullptr && field->empty())) AppendCollapsed(field, text);
    } else if (in_balance) {
      const std::string at = Below(4);
      if (at == "Tp/CdOrPrtry/Cd") AppendCollapsed(&balance.type, text);
      else if (at == "Amt") AppendCollapsed(&balance.amount, text);
      else if (at == "CdtDbtInd") AppendCollapsed(&balance.mark, text);
      else if (at == "Dt/Dt" || at == "Dt/DtTm") AppendCollapsed(&balance.date, text);
    } else if (in_statement) {
      const std::string at = Below(3);
      // The first account identification with text stands, whether IBAN or other; a later one does
      // not replace it.
      if ((at == "Acct/Id/IBAN" || at == "Acct/Id/Othr/Id") && parts->back().account.empty())
        AppendCollapsed(&parts->back().account, text);
    }
  }

  // An amount and its mark as a signed value.
  static bool Signed(const std::string& amount, const std::string& mark, Money* out, std::string* why) {
    Money value = 0;
    // The sign may come from the mark alone, so a written one is refused: "12.50" with DBIT gives
    // -12.50, but "-12.50" is an error. *out is set only on success.
    if (amount.empty() || amount[0] == '-' || amount[0] == '+' || !ParsePlainAmount(amount, '.', &value)) {
      *why = "the amount \"" + amount + "\" is not a decimal number";
      return false;
    }
    if (mark == "DBIT") {
      value = -value;
    } else if (mark != "CRDT") {
      *why = "the credit or debit mark \"" + mark + "\" is neither CRDT nor DBIT";
      return false;
    }
    *out = value;
    return true;
  }

  // The day of an ISO date or date-time as written ("2026-01-31", "2026-01-31T23:10:00+01:00").
  static bool Day(const std::string& text, StatementDate* out) {
    // The text must end after the day or go on with 'T'. What follows the 'T' is not looked at, so
    // no time zone moves the day.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || (text.size() > 10 && text[10] != 'T'))
      return false;
    StatementDate d;
    int* fields[3] = {&d.year, &d.month, &d.day};
    const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    // Digits are folded in by tens: "2026-01-31" is read at 0 to 3, 5 to 6 and 8 to 9 as 2026, 1
    // and 31. Whether such a day exists is left to IsStatementDate.
    for (int f = 0; f < 3; ++f) {
      for (size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        *fields[f] = *fields[f] * 10 + (text[i] - '0');
      }
    }
    if (!IsStatementDate(d)) return false;
    *out = d;
    return true;
  }

  // "NONREF" counts as no reference, so that EndEntry goes on to the next source for the bank_id.
  static bool IsReference(const std::string& ref) { return !ref.empty() && ref != "NONREF"; }

  // Ends in one of three ways: the entry is skipped, reported as bad or handed to sink. False
  // stops the whole reading.
  bool EndEntry() {
    in_entry = false;
    StatementPart& part = parts->back();
    // A missing status is skipped as well. This comes before the other checks, so a faulty amount
    // in an entry that is not booked is no error.
    if (entry.status != "BOOK") {
      ++part.skipped_entries;
      return true;
    }
    StatementRow row;
    row.line = entry.line;
    std::string why;
    // The empty branch is meant: Signed has filled why by then, and the date is not tried, so one
    // reason is reported for each entry.
    if (!Signed(entry.amount, entry.mark, &row.amount, &why)) {
    } else if (!Day(entry.booking_date, &row.date)) {
      why = entry.booking_date.empty() ? "the booked entry has no booking date"
                                       : "the booking date \"" + entry.booking_date + "\" is no day";
    }
    if (!why.empty()) {
      // Without a bad callback the first bad entry ends the reading. With one, the entry is
      // reported and left out, and counts neither as a row nor as skipped.
      if (!options.bad) return Fail(entry.line, why);
      options.bad(entry.line, why);
      return true;
    }
    // The mark decides for a zero amount, which has no sign: 0.00 with DBIT is still a debit.
    const bool debit = row.amount < 0 || entry.mark == "DBIT";
    // The payee is the other party: the creditor when money goes out, the debtor when it comes in.
    // If that name is missing, the remaining one is used.
    row.payee = debit ? entry.creditor : entry.debtor;
    if (row.payee.empty()) row.payee = debit ? entry.debtor : entry.creditor;
    row.memo = !entry.remittance.empty() ? entry.remittance : entry.info;
    row.bank_id = IsReference(entry.servicer_ref)      ? entry.servicer_ref
                  : IsReference(entry.tx_servicer_ref) ? entry.tx_servicer_ref
                  : IsReference(entry.entry_ref)       ? entry.entry_ref
                                                       : std::string();
    row.account = part.account;
    ++part.rows;
    ++rows;
    // Rows go out while the document is still being read, so the caller may have received some
    // before a later error makes the reading fail.
    sink(row);
    return true;
  }

  bool EndBalance(long line) {
    in_balance = false;
    const bool opening = balance.type == "OPBD" || balance.type == "PRCD";
    const bool closing = balance.type == "CLBD";
    // Other balance types are dropped before their amount is checked, so a fault in one of them
    // does not stop the reading.
    if (!opening && !closing) return true;
    StatementBalance b;
    std::string why;
    // Unlike a bad entry, a bad opening or closing balance ends the reading even when options.bad
    // is set.
    if (!Signed(balance.amount, balance.mark, &b.amount, &why)) return Fail(line, "the balance " + balance.type + ": " + why);
    StatementDate day;
    // A missing or unreadable date is no error; the balance is kept and b.date is left as it was.
    if (Day(balance.date, &day)) b.date = day;
    StatementPart& part = parts->back();
    // OPBD is the opening; a PRCD stands for it only when there is none.
    if (opening && (balance.type == "OPBD" || !part.opening)) part.opening = b;
    if (closing) part.closing = b;
    return true;
  }

  // Needs the path to still contain the element that ends, since its size tells an entry or
  // balance (4) from a statement (3).
  bool EndElement(long line) {
    if (in_entry && path.size() == 4) return EndEntry();
    if (in_balance && path.size() == 4) return EndBalance(line);
    if (in_statement && path.size() == 3) in_statement = false;
    return true;
  }
};

// The namespace of a CAMT.052 or CAMT.053 document.
bool IsCamtNamespace(std::string_view ns) {
  constexpr std::string_view kPrefix = "urn:iso:std:iso:20022:tech:xsd:camt.05";
  if (ns.substr(0, kPrefix.size()) != kPrefix) return false;
  ns.remove_prefix(kPrefix.size());
  // Eight characters are left after the prefix, as in "3.001.08": the 2 or 3 that picks the
  // message, the fixed middle, then a version from 01 to 09.
  return ns.size() == 8 && (ns[0] == '2' || ns[0] == '3') && ns.substr(1, 5) == ".001." && ns[6] == '0' &&
         ns[7] >= '1' && ns[7] <= '9';
}

// The deleter calls through the table, so the table must outlive the reader.
struct ReaderFree {
  const CamtLibrary* xml;
  void operator()(xmlTextReaderPtr r) const { xml->free_text_reader(r); }
};

bool Read(const CamtLibrary& xml, xmlTextReaderPtr raw, const CamtOptions& options, const RowSink& sink,
          std::vector<StatementPart>* parts, std::string* err) {
  // Takes ownership at once, so every return below frees the reader; a null one is not passed to
  // the deleter.
  std::unique_ptr<xmlTextReader, ReaderFree> reader(raw, ReaderFree{&xml});
  if (!reader) {
    *err = options.file + ": could not be opened";
    return false;
  }
  XmlError xml_error;
  xml.set_structured_error_handler(reader.get(), ErrorOf, &xml_error);
  // The values follow the order of Walk's fields, so a field put in between needs its place here
  // too.
  Walk walk{options, sink, parts, err, {}, 0, false, false, false, {}, {}};
  bool root = true;
  int status = 0;
  // xmlTextReaderRead gives 1 for a node, 0 at the end of the document and -1 on an error; status
  // is judged after the loop.
  while ((status = xml.read(reader.get())) == 1) {
    const int type = xml.node_type(reader.get());
    const auto depth = static_cast<size_t>(xml.depth(reader.get()));
    // The node's own line: the parser's may be ahead by a buffer.
    const xmlNodePtr node = xml.current_node(reader.get());
    const long line = node != nullptr ? xml.line_of_node(node) : 0;
    if (type == XML_READER_TYPE_ELEMENT) {
      const std::string_view name = Text(xml.local_name(reader.get()));
      if (root) {
        root = false;
        if (name != "Document" || !IsCamtNamespace(Text(xml.namespace_uri(reader.get())))) {
          *err = options.file + ": not a CAMT.052 or CAMT.053 statement (ISO 20022 camt.052/camt.053 Document)";
          return false;
        }
      }
      // Depth counts from 0 at the root, so cutting to depth drops a finished sibling and leaves
      // the parents. An Amt at depth 4 makes a path of five names, and Below(4) is "Amt".
      walk.path.resize(depth);
      walk.path.emplace_back(name);
      walk.StartElement(line);
      // An element written as <Ntry/> brings no end node. Unless it is ended here, in_entry would
      // stay set for what follows.
      if (xml.is_empty_element(reader.get()) == 1 && !walk.EndElement(line)) return false;
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      // The end node has the depth of its start, so depth + 1 keeps the element's own name for
      // EndElement; the second cut removes it.
      walk.path.resize(depth + 1);
      if (!walk.EndElement(line)) return false;
      walk.path.resize(depth);
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
               type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
      // A text node lies one deeper than its element, so its depth is the length of the path up to
      // that element.
      walk.path.resize(depth);
      walk.TextOf(Text(xml.value(reader.get())));
    }
  }
  // An error that libxml2 recovered from fails the reading too, even though the loop ended
  // normally. Its own line is preferred; the parser's position serves when no error was recorded.
  if (status != 0 || xml_error.seen) {
    const long line = xml_error.seen ? xml_error.line : xml.parser_line(reader.get());
    *err = options.file + ": line " + std::to_string(line) + ": " +
           (xml_error.seen ? xml_error.message : std::string("not well-formed XML"));
    return false;
  }
  if (root) {
    *err = options.file + ": not a CAMT.052 or CAMT.053 statement (no XML document)";
    return false;
  }
  return true;
}

// The table of the library to read with, libxml2's set-up done; nullptr
// (err set) when it cannot be loaded. seam holds another library's.
const CamtLibrary* LibraryOf(const CamtOptions& options, CamtLibrary* seam, std::string* err) {
  std::string why;
  const CamtLibrary* xml = options.library == nullptr                  ? SystemCamtLibrary(&why)
                           : LoadCamtLibrary(options.library, seam, &why) ? seam
                                                                          : nullptr;
  if (xml == nullptr) {
    *err = options.file + ": " + why;
    return nullptr;
  }
  xml->init_parser();
  return xml;
}

}  // namespace

bool ReadCamtFile(const std::string& path, const CamtOptions& options, const RowSink& sink,
                  std::vector<StatementPart>* parts, std::string* err) {
  CamtLibrary seam;
  const CamtLibrary* xml = LibraryOf(options, &seam, err);
  if (xml == nullptr) return false;
  // A null reader, as for a file that cannot be opened, is passed on too: Read reports it. seam
  // lives here so that the table outlasts the reader.
  return Read(*xml, xml->reader_for_file(path.c_str(), nullptr, kParseOptions), options, sink, parts, err);
}

bool ReadCamtText(std::string_view text, const CamtOptions& options, const RowSink& sink,
                  std::vector<StatementPart>* parts, std::string* err) {
  CamtLibrary seam;
  const CamtLibrary* xml = LibraryOf(options, &seam, err);
  if (xml == nullptr) return false;
  // libxml2 takes the size as an int, so a longer text has to be refused before the cast below.
  if (text.size() > static_cast<size_t>(INT32_MAX)) {
    *err = options.file + ": too large to read in memory";
    return false;
  }
  return Read(*xml,
              xml->reader_for_memory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions),
              options, sink, parts, err);
}
