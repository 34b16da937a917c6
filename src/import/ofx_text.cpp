// The walk over an OFX file's own text.
#include "import/ofx_text.h"

#include <cstring>

#include "import/text_encoding.h"
#include "platform/ascii_case.h"

// Walks an OFX file byte by byte and gives back one transaction per call, its fields kept as
// trimmed strings with entities decoded. Text gathers up to the next '<' and goes to the element
// opened before it; only then is the new tag read, since that may change the element. Flags for
// the open statement, balance and transaction decide which field a text fills. Statements fill up
// as the walk goes on, so a balance standing after the transactions is there only once the walk
// has passed it. The last two functions turn kept strings into an amount and a day.
bool OfxTextWalk::Next(OfxTextTransaction* out) {
  std::string text;
  for (int c; (c = in_.sbumpc()) != EOF;) {
    if (c == '\n') ++line_;
    if (c != '<') {
      if (text.size() < kMaxText) text += static_cast<char>(c);
      continue;
    }
    if (!header_read_) {
      header_read_ = true;
      HeaderOf(text);
    }
    TextOf(text);
    text.clear();
    if (Tag(out)) return true;
  }
  TextOf(text);
  return false;
}

void OfxTextWalk::HeaderOf(const std::string& header) {
  const std::string upper = UpperAsciiText(header);
  const auto value = [&](const std::string& key) {
    // A missing key gives an empty value. Otherwise the value runs to the end of its line, so
    // "CHARSET:1252" gives "1252".
    const size_t at = upper.find(key);
    if (at == std::string::npos) return std::string();
    const size_t end = upper.find_first_of("\r\n", at);
    return Trimmed(upper.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size()));
  };
  const std::string encoding = value("ENCODING:");
  header_utf8_ = encoding == "UTF-8" || encoding == "UTF8";
  header_cp1252_ = value("CHARSET:") == "1252";
}

std::string OfxTextWalk::Utf8Of(const std::string& raw) const {
  Utf8Fault fault;
  // FindBadUtf8 returns true for good text. A text said to be UTF-8 that fails it falls through to
  // the conversion below, so its bytes are not passed on as they are.
  if (SaidUtf8() && FindBadUtf8(raw, 1, &fault)) return raw;
  const std::string e = LowerAsciiText(xml_encoding);
  const bool cp1252 = xml ? e == "windows-1252" || e == "cp1252" : header_cp1252_;
  return ToUtf8(raw, cp1252 ? TextEncoding::kCp1252 : TextEncoding::kLatin1);
}

bool OfxTextWalk::SaidUtf8() const {
  if (!xml) return header_utf8_;
  const std::string e = LowerAsciiText(xml_encoding);
  return e.empty() || e == "utf-8";
}

bool OfxTextWalk::Tag(OfxTextTransaction* out) {
  std::string tag;
  for (int c; (c = in_.sbumpc()) != EOF && c != '>';) {
    if (c == '\n') ++line_;
    if (tag.size() < kMaxText) tag += static_cast<char>(c);
  }
  if (tag.empty()) return false;
  if (tag[0] == '?') {
    if (tag.compare(0, 4, "?xml") == 0 || tag.compare(0, 4, "?OFX") == 0) xml = true;
    const size_t at = tag.find("encoding=");
    // "encoding=" has nine characters, so the quote stands at at + 9 and the name starts at at +
    // 10; the size test keeps both inside the tag. The same quote character must close the name,
    // be it single or double.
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
    // Text after an end tag belongs to no element, so TextOf drops the line breaks between
    // elements.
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
    // Starts empty, so a field this transaction lacks does not keep the value of the one before.
    transaction_ = OfxTextTransaction{};
    transaction_.line = line_;
    transaction_.statement = in_statement_ ? statements.size() - 1 : kNoOfxStatement;
  } else if (name == "LEDGERBAL") {
    // Set only inside a statement, so statements.back() has an element when TextOf stores a
    // balance.
    in_balance_ = in_statement_;
  }
  return false;
}

void OfxTextWalk::TextOf(const std::string& raw) {
  if (element_.empty()) return;
  const std::string text = Decoded(Trimmed(raw));
  if (text.empty()) return;
  Utf8Fault fault;
  if (in_transaction_ && transaction_.not_utf8_line == 0 && SaidUtf8() && !FindBadUtf8(text, 1, &fault))
    transaction_.not_utf8_line = line_;
  // Tested first, so that an ACCTID inside a transaction, such as the other side of a transfer, is
  // not taken for the statement's own account.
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

std::string OfxTextWalk::Trimmed(std::string s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return s.substr(start);
}

std::string OfxTextWalk::Decoded(const std::string& s) {
  if (s.find('&') == std::string::npos) return s;
  static constexpr struct {
    const char* name;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // One pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;" and not "<". An
  // entity outside the table is copied as it stands.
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
// An OFX amount as written: a decimal point, or a comma when it has no point.
bool OfxTextAmount(const std::string& text, Money* out) {
  // "-12,50" has no point, so its comma is the decimal mark; "1,234.56" has one, so the mark is
  // the point.
  const char mark = text.find('.') == std::string::npos && text.find(',') != std::string::npos ? ',' : '.';
  return ParsePlainAmount(text, mark, out);
}

// The day of an OFX date-time ("20260131", "20260131120000.000[-5:EST]") as written.
bool OfxTextDay(const std::string& text, StatementDate* out) {
  if (text.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (!IsDigit(text[i])) return false;
  // After the day may come the digits of a time, a fraction or a zone in brackets; "20260131-1" is
  // refused. The zone is not applied, so the day does not move.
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
