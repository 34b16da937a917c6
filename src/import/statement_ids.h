// The bank ids of the rows already imported, per account, and the last
// closing balance each account's statements gave: the index file
// BANKIDS.DAT of the data directory, so that a statement imported again adds
// nothing even after its entries were edited, and a statement that follows
// the last one must reach its closing balance from it.
//
// The file is plain text, one fact a line, each line ending in '\n':
//
//   ledgerwise bank ids 1
//   account DE89370400440532013000
//   balance 2026-01-31 12345000
//   id 2026-01-05 -255000 FITID-0001
//
// The first line names the format and its version. An account line starts
// the facts of one account (its name as the statement gives it); a balance
// line gives its last closing balance, the day it was taken ("-" for none)
// and the amount in ten-thousandths; each id line one row imported from it:
// its day, its amount in ten-thousandths and the bank's id. Names and ids are
// written with '%' and every byte outside '!'..'~' as %XX (the empty name as
// a lone '%'), so that no field holds a blank or a line end.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/history/history_event.h"
#include "import/statement.h"

/// The index file in the data directory, and the temporary file that
/// replaces it.
inline constexpr const char* kBankIdFile = kBankIdIndexFile;
inline constexpr const char* kBankIdTemp = "tempids.$$$";

/// The largest index file read: far beyond years of statements (a row is
/// about 40 bytes); a larger one is refused, never read whole.
constexpr size_t kMaxBankIdBytes = 16u << 20;

/// A row imported under a bank id: the day and amount it had.
struct KnownRow {
  StatementDate date;
  Money amount = 0;
};

inline bool operator==(const KnownRow& a, const KnownRow& b) { return a.date == b.date && a.amount == b.amount; }

/// What the index knows of one account.
struct AccountIds {
  std::optional<StatementBalance> last_balance;
  /// Bank id -> the rows imported under it (more than one when the bank
  /// used the id for rows of different days or amounts).
  std::map<std::string, std::vector<KnownRow>> ids;
};

struct BankIdIndex {
  std::map<std::string, AccountIds> accounts;
};

/// Whether the account's index has a row of this id, day and amount.
bool IndexHolds(const BankIdIndex& index, const std::string& account, const std::string& id,
                const KnownRow& row);

/// Whether the id is there with other rows only (a day or amount that differs).
bool IdHeldOtherwise(const BankIdIndex& index, const std::string& account, const std::string& id,
                     const KnownRow& row);

/// Notes the row under the id; false when it was there already.
bool AddToIndex(BankIdIndex& index, const std::string& account, const std::string& id, const KnownRow& row);

/// The index in bytes (the file's content); false, with err naming the line,
/// when it is not an index of this version.
bool ParseBankIdIndex(std::string_view bytes, BankIdIndex* index, std::string* err);

/// The file's content for an index.
std::string BankIdIndexBytes(const BankIdIndex& index);

/// Reads the index of dir: none is an empty index. False, with err naming
/// the file, when it is not a regular file, is larger than kMaxBankIdBytes,
/// cannot be read or is not an index.
bool ReadBankIdIndex(const std::string& dir, BankIdIndex* index, std::string* err);
