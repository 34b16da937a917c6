// What the journal and the beancount export share: the entries in the order
// they are written (oldest first), each with a code of its own that other
// entries cannot change, the account name of every category, the accounts
// the transactions use, amounts with two decimals unless more are needed,
// and the commodity a user names.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/dates.h"
#include "data/money.h"
#include "data/year_read.h"
#include "export/export_output.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

/// A date in four bytes, as the list of a year's entries keeps it.
struct ShortDate {
  uint16_t year = 0;
  uint8_t month = 0, day = 0;
};

/// One entry as the exports write it: 24 bytes, since a full year's list
/// of them is most of a megabyte.
struct LedgerEntry {
  const EntryRecord* entry = nullptr;
  uint64_t id = 0;          // the code's twelve hex digits as a number
  uint32_t occurrence = 1;  // 1, or 2, 3... for the second and later of identical entries
  ShortDate date;
};
static_assert(sizeof(LedgerEntry) == 24);

/// The entries of the year by date, oldest first, those of one day by
/// code, amount and note: the order does not depend on the year file's.
/// The code of each is twelve hex digits taken from its own fields (date,
/// category, amount and note, as stored) and, for the second and later of
/// identical entries, "-2", "-3"...: adding, removing or re-sorting other
/// entries never changes it. Throws DataError naming the record of a date
/// that is no date of the year.
std::vector<LedgerEntry> LedgerEntries(const YearData& y);

/// The same for the entries of the months first_month to last_month only
/// (every date of the year is checked all the same), into *list, whose
/// room is reused.
void LedgerEntriesOfMonths(const YearData& y, int first_month, int last_month,
                           std::vector<LedgerEntry>* list);

/// The code of an entry whose identical entries before it in the document
/// number occurrence - 1: "0123456789ab", or "0123456789ab-2".
void AppendEntryCode(std::string* out, uint64_t id, uint32_t occurrence);

/// The same, written at p (at most 23 bytes); returns the end.
char* PutEntryCode(char* p, uint64_t id, uint32_t occurrence);

/// The code of an entry as LedgerEntries numbers it.
std::string EntryCode(const LedgerEntry& le);

/// How account names are made.
enum class AccountStyle {
  kJournal,    // ledger-cli and hledger: letters, digits, a few marks, single blanks
  kBeancount,  // a capital or digit first, then letters, digits and dashes
};

/// The account name (below the expenses and income roots) of every code of
/// the categories and of the entry codes: its category's name (the first
/// category of the code) made safe for the style; a code without a
/// category, or whose name keeps nothing, is "code XX" ("Code-XX"). Two
/// codes that would share a name get their codes added, so that every
/// category keeps its own balance.
std::map<std::string, std::string> AccountNames(const std::vector<CategoryRecord>& categories,
                                                const std::vector<std::string>& entry_codes,
                                                AccountStyle style);

/// The account names of the codes of a year: its categories and the codes
/// of its entries.
std::map<std::string, std::string> AccountNames(const YearData& y, AccountStyle style);

/// The number of decimals (2 to 4) the amount needs.
int DecimalsNeeded(Money value);

/// The amount with its sign and `decimals` decimals ("-130.80", "0.0001").
std::string DecimalText(Money value, int decimals);

/// The amount with two decimals unless more are needed.
inline std::string DecimalText(Money value) { return DecimalText(value, DecimalsNeeded(value)); }

/// The text of the opposite amount ("130.80" for "-130.80"; zero stays
/// as it is), exact also for the most negative amount.
std::string NegatedText(const std::string& text);

/// Which amount AppendDecimal writes.
enum class AmountSign {
  kAsIs,     // DecimalText(value)
  kNegated,  // NegatedText(DecimalText(value))
  kNone,     // the digits alone, for a writer that writes the sign of each use
};

/// Appends the amount with two decimals unless more are needed.
void AppendDecimal(std::string* out, Money value, AmountSign sign = AmountSign::kAsIs);

/// The most bytes PutDecimal writes.
inline constexpr size_t kMostDecimalBytes = 24;

/// The same, written at p; returns the end.
char* PutDecimal(char* p, Money value, AmountSign sign = AmountSign::kAsIs);

/// True when name is a commodity both journals and beancount take: 2 to 24
/// characters of capitals, digits and ' . _ -, a capital first and a capital
/// or digit last. Else false, with why.
bool CheckCommodityName(const std::string& name, std::string* why);

/// How the plain-text exports name the span they hold: "1996BKL.DAT" for
/// one whole year, else "1996-03 to 1997-02 (1996BKL.DAT to 1997BKL.DAT)".
std::string SpanFilesText(int first_year, int first_month, int last_year, int last_month);

/// What the journal and beancount exports declare before their
/// transactions, gathered from every year of the span: each code's account
/// name, the codes with money out and with money in (in the order of the
/// categories, then of first use), the decimals the amounts need, and the
/// codes that more than one year may give.
struct LedgerDeclarations {
  std::map<std::string, std::string> names;
  std::vector<std::string> out_codes, in_codes;
  int decimals = 2;
  std::vector<uint64_t> shared_ids;  // ascending
};

/// The declarations as they are gathered, year by year.
struct DeclarationsInProgress {
  AccountStyle style = AccountStyle::kJournal;
  std::vector<CategoryRecord> categories;  // each code once, the latest year's name
  CodeTable<int> category_at;              // by CodeKey: its place in categories + 1, 0 for none
  std::vector<std::string> entry_codes;    // the codes of the entries, each once
  std::vector<std::string> used_order;     // the codes of the transactions, in order of first use
  CodeTable<uint8_t> seen;                 // by CodeKey: kSeen... bits
  int decimals = 2;
  // The ids of the years so far as a filter that may answer yes for an id
  // it never saw (never no for one it saw), and the ids of later years it
  // answered yes for.
  std::vector<uint64_t> filter;
  std::vector<uint64_t> shared_ids;
};

/// Ready to gather the declarations of `years` years (with files).
DeclarationsInProgress StartDeclarations(AccountStyle style, int years);

/// Adds a year (years in ascending order): all its categories and codes,
/// and its entries of the span's months as LedgerEntriesOfMonths gives them.
void AddYearToDeclarations(DeclarationsInProgress* d, const YearData& y,
                           const std::vector<LedgerEntry>& entries);

/// The declarations of the years added.
LedgerDeclarations FinishDeclarations(DeclarationsInProgress* d);

/// The entries of the shared ids written so far, so that a code that an
/// earlier year of the document gave is never given again: the entry that
/// is the nth of its code in its year is the (before + n)th in the document.
struct CodesWritten {
  const std::vector<uint64_t>* shared_ids = nullptr;
  std::vector<uint32_t> before;  // by place in shared_ids
  std::vector<uint64_t> filter;  // of the shared ids, so that most ids are not looked up
};

CodesWritten StartCodesWritten(const std::vector<uint64_t>& shared_ids);

/// The occurrence to write for an entry of the year being written.
uint32_t DocumentOccurrence(const CodesWritten& w, const LedgerEntry& le);

/// Counts a year's entries once they are written.
void CountYearWritten(CodesWritten* w, const std::vector<LedgerEntry>& year_entries);
