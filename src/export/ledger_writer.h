// The writer that the journal and the beancount export share: their
// transactions and their account declarations have the same shape and
// differ in the text around each piece, which a LedgerSyntax gives.
#pragma once

#include <string>
#include <vector>

#include "export/export_output.h"
#include "export/ledger_entries.h"

/// How the description of a transaction keeps to its syntax.
enum class DescriptionRule {
  kNoSemicolon,  // the journal: a ";" (which would start a comment) becomes ","
  kEscaped,      // beancount's quoted string: a backslash or a quote gets a backslash
};

/// The text around the pieces of a transaction and of a declaration. A
/// transaction is "\n", the date, after_date, the code and the description
/// (code_first says which comes first) with between in the middle, then
/// after_both; then each of the two postings, the category account's and
/// the cash account's: indent, the account, before_amount, the amount,
/// after_amount; then "\n".
struct LedgerSyntax {
  bool code_first = true;
  DescriptionRule description = DescriptionRule::kNoSemicolon;
  std::string after_date, between, after_both;
  std::string indent, before_amount, after_amount;
  std::string out_root, in_root, cash;  // "expenses:", "income:", "assets:cash"
  std::string commodity;  // as the heading declares it: "commodity $" for the journal, "USD" for beancount
};

/// What a ledger writes its transactions with, made once for the whole
/// document.
struct LedgerWriter {
  const LedgerDeclarations* declarations = nullptr;
  LedgerSyntax syntax;
  CodeTable<int> line_at;  // by CodeKey: the place of the code's lines + 1, 0 for none
  struct Lines {
    PaddedText empty_note;         // the description of an empty note: the account's name
    PaddedText out_line, in_line;  // after_both to the amount, for money out and money in
  };
  std::vector<Lines> lines;
  PaddedText after_date, between;
  PaddedText middle, end;  // after the first amount to the second, and after the second
  Utf8Glyphs description;  // the glyphs of a note as the description rule writes them
  char changed[2] = {};    // the printable ASCII bytes whose glyphs the rule changes
  std::string room;  // where one transaction is made, long enough for any
};

/// The writer of a document of the declarations in the syntax.
LedgerWriter StartLedgerWriter(const LedgerDeclarations& d, LedgerSyntax syntax);

/// The declarations of the cash account, then of the accounts of money out
/// and of money in, each a line of before, the account and after.
void AppendLedgerAccounts(std::string* out, const LedgerWriter& w, const std::string& before,
                          const std::string& after);

/// One transaction per entry, in the order given, between the cash account
/// and the category's account of money out (for an amount below zero) or
/// of money in; the note without its blanks at either end as the
/// description, else the account's name. Amounts with two decimals unless
/// more are needed. Throws DataError for a code the declarations do not
/// know.
void AppendLedgerEntries(ExportOutput* out, LedgerWriter* w, const std::vector<LedgerEntry>& entries,
                         const CodesWritten& codes);
