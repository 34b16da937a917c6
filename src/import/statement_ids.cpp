// The index of imported bank ids: its text form, read strictly (a file that
// is not exactly such an index is refused with its line), and its lookups.
#include "import/statement_ids.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/files.h"
#include "platform/unique_fd.h"

namespace {

constexpr std::string_view kHeading = "ledgerwise bank ids 1";

// Uses find and not the subscript, so looking up an unknown account or id adds nothing to the
// index. The result points into the index and is null when either is unknown.
const std::vector<KnownRow>* RowsOf(const BankIdIndex& index, const std::string& account, const std::string& id) {
  const auto a = index.accounts.find(account);
  if (a == index.accounts.end()) return nullptr;
  const auto i = a->second.ids.find(id);
  return i == a->second.ids.end() ? nullptr : &i->second;
}

// A name or id with '%' and the bytes outside '!'..'~' as %XX; the empty
// text as a lone '%'.
std::string Escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  // An empty name would leave two blanks in a row or one at the line's end, which Words refuses.
  if (text.empty()) return "%";
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // The blank is escaped because it separates the words of a line, and '%' because it starts an
    // escape: "A 1%" becomes "A%201%25".
    if (b > ' ' && b < 127 && b != '%') {
      out += ch;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// Only the capital letters that Escaped writes are taken; anything else gives -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The way back from Escaped. A raw blank, control byte or byte from 127 up is refused, as Escaped
// would have written it as an escape.
bool Unescaped(std::string_view text, std::string* out) {
  out->clear();
  if (text == "%") return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b <= ' ' || b >= 127) return false;
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // An escape needs two characters after the '%': "%20" passes, while "%2" at the end of the
    // text is refused.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ReadDay(std::string_view text, StatementDate* d) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  auto number = [&](size_t at, size_t len, int* v) {
    const char* end = text.data() + at + len;
    auto [p, ec] = std::from_chars(text.data() + at, end, *v);
    // The number must fill its whole field. The sign test is needed because from_chars reads a
    // minus: the month of "2026--1-05" would otherwise come out as -1.
    return ec == std::errc() && p == end && text[at] != '-' && text[at] != '+';
  };
  return number(0, 4, &d->year) && number(5, 2, &d->month) && number(8, 2, &d->day) && IsStatementDate(*d);
}

bool ReadAmount(std::string_view text, Money* amount) {
  // Twenty characters are enough for the longest 64-bit amount, a minus sign and 19 digits. A
  // number beyond the range is refused by from_chars itself.
  if (text.empty() || text.size() > 20 || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, *amount);
  return ec == std::errc() && p == end;
}

// The blank-separated words of a line; an empty word (two blanks) fails.
bool Words(std::string_view line, std::vector<std::string_view>* words) {
  words->clear();
  size_t start = 0;
  while (true) {
    const size_t blank = line.find(' ', start);
    const std::string_view w = line.substr(start, blank == std::string_view::npos ? blank : blank - start);
    // This also refuses an empty line and a blank at either end of the line. The words are views
    // into the line and last only as long as its bytes.
    if (w.empty()) return false;
    words->push_back(w);
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

}  // namespace

// True only when the id is known in this account with this very row; an id seen under another
// account does not count.
bool IndexHolds(const BankIdIndex& index, const std::string& account, const std::string& id,
                const KnownRow& row) {
  const std::vector<KnownRow>* rows = RowsOf(index, account, id);
  return rows && std::find(rows->begin(), rows->end(), row) != rows->end();
}

// True when the id is known but none of its rows equals this one. For an unknown id both this and
// IndexHolds are false.
bool IdHeldOtherwise(const BankIdIndex& index, const std::string& account, const std::string& id,
                     const KnownRow& row) {
  const std::vector<KnownRow>* rows = RowsOf(index, account, id);
  return rows && std::find(rows->begin(), rows->end(), row) == rows->end();
}

// The account and the id are created when they are new. One id may hold several different rows,
// and false means that this one was already there.
bool AddToIndex(BankIdIndex& index, const std::string& account, const std::string& id, const KnownRow& row) {
  std::vector<KnownRow>& rows = index.accounts[account].ids[id];
  if (std::find(rows.begin(), rows.end(), row) != rows.end()) return false;
  rows.push_back(row);
  return true;
}

// Reads line by line, with account pointing at the one named last; balance and id lines belong to
// it and are refused before the first account line. Any failure empties the index, so a caller
// never gets part of one.
bool ParseBankIdIndex(std::string_view bytes, BankIdIndex* index, std::string* err) {
  *index = {};
  AccountIds* account = nullptr;
  std::vector<std::string_view> words;
  long number = 0;
  auto fail = [&](const std::string& why) {
    *err = std::string(kBankIdFile) + " line " + std::to_string(number) + ": " + why;
    *index = {};
    return false;
  };
  // Checked before the loop, which relies on finding a line end each time. It also catches a file
  // cut inside an id, where the shortened line could still read as a good one.
  if (!bytes.empty() && bytes.back() != '\n') {
    number = std::count(bytes.begin(), bytes.end(), '\n') + 1;
    return fail("the line has no end (the file is cut)");
  }
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\n', at);
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    if (number == 1) {
      if (line != kHeading) return fail("not an index of bank ids of this version");
      continue;
    }
    if (!Words(line, &words)) return fail("not a line of the index");
    std::string text;
    if (words[0] == "account" && words.size() == 2) {
      if (!Unescaped(words[1], &text)) return fail("a bad account name");
      // Asked before the subscript below, which would create the account.
      if (index->accounts.count(text)) return fail("the account is named twice");
      account = &index->accounts[text];
    } else if (words[0] == "balance" && words.size() == 3 && account) {
      StatementBalance b;
      StatementDate day;
      // A lone "-" stands for a balance without a day, as BankIdIndexBytes writes it.
      if (words[1] != "-") {
        if (!ReadDay(words[1], &day)) return fail("a bad day");
        b.date = day;
      }
      if (!ReadAmount(words[2], &b.amount)) return fail("a bad amount");
      if (account->last_balance) return fail("a second balance of the account");
      account->last_balance = b;
    } else if (words[0] == "id" && words.size() == 4 && account) {
      KnownRow row;
      if (!ReadDay(words[1], &row.date)) return fail("a bad day");
      if (!ReadAmount(words[2], &row.amount)) return fail("a bad amount");
      if (!Unescaped(words[3], &text)) return fail("a bad id");
      std::vector<KnownRow>& rows = account->ids[text];
      // The same id with another day or amount is allowed; only an exact repeat is refused, since
      // AddToIndex never stores one.
      if (std::find(rows.begin(), rows.end(), row) != rows.end()) return fail("the row is there twice");
      rows.push_back(row);
    } else {
      return fail("not a line of the index");
    }
  }
  // Only empty input leaves the count at 0, as the loop then never runs.
  if (number == 0) return fail("the file is empty");
  return true;
}

// Must stay in step with ParseBankIdIndex: the heading, then each account line followed by its own
// balance and ids. Amounts are written as the raw whole number of Money, without a decimal mark.
std::string BankIdIndexBytes(const BankIdIndex& index) {
  std::string out = std::string(kHeading) + "\n";
  for (const auto& [name, account] : index.accounts) {
    out += "account " + Escaped(name) + "\n";
    if (account.last_balance) {
      const StatementBalance& b = *account.last_balance;
      out += "balance " + (b.date ? IsoText(*b.date) : std::string("-")) + " " + std::to_string(b.amount) + "\n";
    }
    for (const auto& [id, rows] : account.ids)
      for (const KnownRow& row : rows)
        out += "id " + IsoText(row.date) + " " + std::to_string(row.amount) + " " + Escaped(id) + "\n";
  }
  return out;
}

bool ReadBankIdIndex(const std::string& dir, BankIdIndex* index, std::string* err) {
  *index = {};
  std::string reason;
  // O_NOFOLLOW makes the open fail when the file's own name is a symbolic link.
  UniqueFd fd(OpenRegularFile(AT_FDCWD, ResolvePath(dir, kBankIdFile), O_RDONLY | O_NOFOLLOW, &reason));
  if (fd.fd < 0) {
    // A file that does not exist is an empty index and a success, whereas an existing file of no
    // bytes is refused by the parser. The test needs errno as the open left it, so no call that
    // may change it belongs in between.
    if (errno == ENOENT) return true;
    *err = std::string(kBankIdFile) + ": " + reason;
    return false;
  }
  struct stat st;
  if (::fstat(fd.fd, &st) != 0) {
    *err = std::string(kBankIdFile) + ": " + std::strerror(errno);
    return false;
  }
  // The size is tested before reading, so an oversized file is never loaded into memory.
  if (static_cast<unsigned long long>(st.st_size) > kMaxBankIdBytes) {
    *err = std::string(kBankIdFile) + " is larger than " + std::to_string(kMaxBankIdBytes >> 20) +
           " MB: not an index this program wrote";
    return false;
  }
  std::string bytes;
  if (!ReadToSize(fd.fd, &bytes)) {
    *err = std::string(kBankIdFile) + ": " + std::strerror(errno);
    return false;
  }
  return ParseBankIdIndex(bytes, index, err);
}
