// The journal export: the declarations (commodity, then every account the
// transactions use), then one transaction per entry.
#include "export/journal.h"

#include <algorithm>
#include <set>

#include "export/ledger_entries.h"

namespace {

// The commodity of the amounts: the currency character when both tools take
// it as one, else none.
std::string Commodity(char currency) {
  const auto b = static_cast<unsigned char>(currency);
  if (b == '$' || (b >= 155 && b <= 159)) return Cp437ToUtf8(std::string(1, currency));  // $ ¢ £ ¥ ₧ ƒ
  return "";
}

// A description that neither tool reads as more than a description: a ";"
// would start a comment.
std::string Description(std::string_view note) {
  std::string text = Trim(Cp437ToUtf8(note));
  std::replace(text.begin(), text.end(), ';', ',');
  return text;
}

}  // namespace

std::string JournalExport(const YearData& y, char currency) {
  const std::vector<LedgerEntry> entries = LedgerEntries(y);
  const std::map<std::string, std::string> names = AccountNames(y, AccountStyle::kJournal);
  const std::string commodity = Commodity(currency);

  // The accounts in use, in category-file order, money out first.
  std::set<std::string> out_codes, in_codes;
  int decimals = 2;
  for (const LedgerEntry& le : entries) {
    const Money amount = GetAmount(*le.entry);
    (amount < 0 ? out_codes : in_codes).insert(CodeOf(le.entry->category));
    decimals = std::max(decimals, DecimalsNeeded(amount));
  }
  std::vector<std::string> order;
  for (const CategoryRecord& c : y.categories) order.push_back(CodeOf(c.code));
  for (const LedgerEntry& le : entries) order.push_back(CodeOf(le.entry->category));

  std::string text = "; Ledgerwise: the entries of " + y.year +
                     "BKL.DAT, oldest first; the code in brackets belongs to the entry and stays\n"
                     "; the same when other entries are added, removed or re-sorted.\n\n";
  // A commodity without a symbol is declared by a sample amount, whose
  // decimals hledger then shows: as many as the amounts need.
  text += commodity.empty() ? "commodity 1000." + std::string(static_cast<size_t>(decimals), '0')
                            : "commodity " + commodity;
  text += "\n\naccount assets:cash\n";
  std::set<std::string> declared;
  for (const char* root : {"expenses:", "income:"}) {
    const std::set<std::string>& used = root[0] == 'e' ? out_codes : in_codes;
    for (const std::string& code : order)
      if (used.count(code) && declared.insert(root + code).second)
        text += "account " + std::string(root) + names.at(code) + "\n";
  }

  for (const LedgerEntry& le : entries) {
    const EntryRecord& e = *le.entry;
    const Money amount = GetAmount(e);
    const std::string& name = names.at(CodeOf(e.category));
    std::string description = Description(FieldText(e.note));
    if (description.empty()) description = name;
    const std::string cash = DecimalText(amount);
    const std::string account = (amount < 0 ? "expenses:" : "income:") + name;
    text += "\n" + IsoDate(le.date) + " (" + le.code + ") " + description + "\n    " + account + "  " +
            commodity + NegatedText(cash) + "\n    assets:cash  " + commodity + cash + "\n";
  }
  return text;
}
