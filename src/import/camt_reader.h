// The reader of ISO 20022 bank-to-customer statements: CAMT.053 (the
// statement, versions .001.02 to .001.08) and CAMT.052 (the account report),
// with libxml2's streaming reader (loaded when the first statement is read:
// camt_library), so that a statement of any size reads in little memory.
// Each booked entry (Ntry) becomes one row: its booking date (BookgDt, Dt
// or the day of DtTm as written), its amount signed by
// CdtDbtInd (DBIT negative), the counterparty's name (the creditor of a
// debit, the debtor of a credit) as payee, the unstructured remittance texts
// (Ustrd, else AddtlNtryInf) as memo, and the account servicer's reference
// (else the entry reference; "NONREF" counts as none) as the bank's id.
// Entries whose status is not BOOK (PDNG, INFO) are skipped and counted. The
// balances OPBD (else PRCD) and CLBD are the part's opening and closing.
//
// A statement is outside input: it is parsed without network access,
// without loading a DTD and without expanding entities, and libxml2's
// messages come back as the error, never on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/statement.h"

struct CamtOptions {
  std::string file;               // the name in messages
  BadRowSink bad;                 // when set, bad entries are reported and passed
  const char* library = nullptr;  // another soname in place of libxml2's (tests)
};

/// Reads the file at path into sink (rows) and parts (one per Stmt or Rpt).
/// False (err set, "FILE: line N: ...") when it is not well-formed XML, not
/// a CAMT.052 or .053 document, or holds a bad entry and options.bad is
/// unset; ("FILE: ...") when libxml2 cannot be loaded.
bool ReadCamtFile(const std::string& path, const CamtOptions& options, const RowSink& sink,
                  std::vector<StatementPart>* parts, std::string* err);

/// ReadCamtFile on a statement in memory.
bool ReadCamtText(std::string_view text, const CamtOptions& options, const RowSink& sink,
                  std::vector<StatementPart>* parts, std::string* err);
