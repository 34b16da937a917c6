// The beancount export: options, the commodity, the open directives of
// every account in use on the first day of the year, then the transactions.
#include "export/beancount.h"

#include <set>

#include "export/ledger_entries.h"

namespace {

// A double-quoted beancount string: backslashes and quotes escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

}  // namespace

std::string BeancountCurrency(char currency) {
  switch (static_cast<unsigned char>(currency)) {
    case '$': return "USD";
    case 156: return "GBP";
    case 157: return "JPY";
    case 158: return "ESP";
    case 159: return "NLG";
    default: return "CASH";
  }
}

std::string BeancountExport(const YearData& y, char currency) {
  const std::vector<LedgerEntry> entries = LedgerEntries(y);
  const std::map<std::string, std::string> names = AccountNames(y, AccountStyle::kBeancount);
  const std::string unit = BeancountCurrency(currency);
  const std::string first_day = y.year + "-01-01";

  std::set<std::string> out_codes, in_codes;
  for (const LedgerEntry& le : entries)
    (GetAmount(*le.entry) < 0 ? out_codes : in_codes).insert(CodeOf(le.entry->category));
  std::vector<std::string> order;
  for (const CategoryRecord& c : y.categories) order.push_back(CodeOf(c.code));
  for (const LedgerEntry& le : entries) order.push_back(CodeOf(le.entry->category));

  std::string text = "; Ledgerwise: the entries of " + y.year +
                     "BKL.DAT, oldest first; the code of each belongs to the entry and stays\n"
                     "; the same when other entries are added, removed or re-sorted.\n\n"
                     "option \"title\" " + Quoted("Ledgerwise " + y.year) + "\n"
                     "option \"operating_currency\" \"" + unit + "\"\n\n" +
                     first_day + " commodity " + unit + "\n\n" +
                     first_day + " open Assets:Cash " + unit + "\n";
  std::set<std::string> declared;
  for (const char* root : {"Expenses:", "Income:"}) {
    const std::set<std::string>& used = root[0] == 'E' ? out_codes : in_codes;
    for (const std::string& code : order)
      if (used.count(code) && declared.insert(root + code).second)
        text += first_day + " open " + root + names.at(code) + " " + unit + "\n";
  }

  for (const LedgerEntry& le : entries) {
    const EntryRecord& e = *le.entry;
    const Money amount = GetAmount(e);
    const std::string& name = names.at(CodeOf(e.category));
    std::string narration = Trim(Cp437ToUtf8(FieldText(e.note)));
    if (narration.empty()) narration = name;
    const std::string cash = DecimalText(amount);
    const std::string account = (amount < 0 ? "Expenses:" : "Income:") + name;
    text += "\n" + IsoDate(le.date) + " * " + Quoted(narration) + "\n  code: \"" + le.code + "\"\n  " +
            account + "  " + NegatedText(cash) + " " + unit + "\n  Assets:Cash  " + cash + " " + unit +
            "\n";
  }
  return text;
}
