// The reader of OFX statements: OFX 1.x (SGML), OFX 2.x (XML) and QFX, the
// bank and credit-card statements (STMTRS, CCSTMTRS), through libofx
// (loaded when the first statement is read: ofx_library). Each
// STMTTRN becomes one row: DTPOSTED's day as written, TRNAMT exactly, NAME
// (or PAYEE's name) as payee, MEMO as memo, FITID as the bank's id, ACCTID
// as the account; LEDGERBAL (BALAMT, DTASOF) is the part's closing balance.
//
// What libofx does and how this reader lives with it:
// - It reads only files: a statement in memory is written to a file of its
//   own in a private temporary directory first. It writes a copy of its
//   own input (mode 0600) to $TMPDIR while it parses, and removes it.
// - It hands amounts over as double and dates as time_t (a day without a
//   time at 10:59 UTC, a time with its zone converted, so the day can move).
//   The amounts, dates, FITIDs and ACCTIDs are therefore read from the
//   file's own text, which is walked beside libofx; libofx's amount must
//   agree with the text's, and it must give every transaction the text
//   holds, or the file is refused.
// - It honours the CHARSET header of OFX 1.x (1252, ISO-8859-1, NONE read as
//   Latin-1) and gives UTF-8; for OFX 2.x it ignores the XML declaration's
//   encoding and passes the bytes as they are, so the reader converts them.
//   Where a file says UTF-8 (ENCODING:UTF-8, or XML) libofx drops a byte
//   that is not, without a word: such a text is refused with its line.
// - It cuts NAME (made UTF-8) at 97 bytes and MEMO at 391, perhaps inside
//   a character and without the ending NUL; such a cut character is dropped.
// - Its messages go to standard error unless its global message switches
//   are off; the reader turns them off before every parse.
// - It holds the whole statement until the end of the file before the
//   first callback, and its time and memory grow faster than the file (a
//   few MB take it a minute and twenty times their size). A statement of
//   one transaction list is therefore given to it in pieces of at most 2,000
//   transactions, each with the file's own text before and after the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/statement.h"

struct OfxOptions {
  std::string file;               // the name in messages
  const char* library = nullptr;  // another soname in place of libofx's (tests)
};

/// Reads the OFX file at path into sink (rows) and parts (one per
/// statement). False (err set) when libofx cannot be loaded, the file is
/// not an OFX statement, is an investment statement, has a transaction
/// without a day or amount, or libofx and the file's text disagree.
bool ReadOfxFile(const std::string& path, const OfxOptions& options, const RowSink& sink,
                 std::vector<StatementPart>* parts, std::string* err);

/// ReadOfxFile on a statement in memory (through a private temporary file).
bool ReadOfxText(std::string_view text, const OfxOptions& options, const RowSink& sink,
                 std::vector<StatementPart>* parts, std::string* err);
