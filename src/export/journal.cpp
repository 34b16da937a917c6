// The journal export: the declarations (commodity, then every account the
// transactions use), then one transaction per entry.
#include "export/journal.h"

#include <algorithm>

#include "reports/report_rules.h"

namespace {

// The commodity of the amounts: the currency character when both tools take
// it as one, else none.
std::string Commodity(char currency) {
  const auto b = static_cast<unsigned char>(currency);
  if (b == '$' || (b >= 155 && b <= 159)) return Cp437ToUtf8(std::string(1, currency));  // $ ¢ £ ¥ ₧ ƒ
  return "";
}

// A commodity name as both tools read it: capitals alone stand bare, a name
// with digits or marks is quoted.
std::string CommoditySymbol(const std::string& name) {
  const bool capitals = std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
  return capitals ? name : "\"" + name + "\"";
}

}  // namespace

LedgerWriter StartJournal(const LedgerDeclarations& d, char currency, const std::string& commodity) {
  LedgerSyntax s;
  s.code_first = true;
  s.description = DescriptionRule::kNoSemicolon;
  s.after_date = " (";
  s.between = ") ";
  s.indent = "\n    ";
  s.out_root = "expenses:";
  s.in_root = "income:";
  s.cash = "assets:cash";
  const std::string zeros(static_cast<size_t>(d.decimals), '0');
  if (!commodity.empty()) {
    // The number format, so that hledger and ledger show thousands apart.
    const std::string symbol = CommoditySymbol(commodity);
    s.before_amount = "  ";
    s.after_amount = " " + symbol;
    s.commodity = "commodity " + symbol + "\n    format 1,000." + zeros + " " + symbol;
  } else {
    const std::string before = Commodity(currency);
    s.before_amount = "  " + before;
    // A commodity without a symbol is declared by a sample amount, whose
    // decimals hledger then shows: as many as the amounts need.
    s.commodity = before.empty() ? "commodity 1000." + zeros : "commodity " + before;
  }
  return StartLedgerWriter(d, std::move(s));
}

void AppendJournalHeading(std::string* out, const LedgerWriter& w, const std::string& files_text) {
  *out += "; Ledgerwise: the entries of " + files_text +
          ", oldest first; the code in brackets belongs to the entry and stays\n"
          "; the same when other entries are added, removed or re-sorted.\n\n";
  *out += w.syntax.commodity;
  *out += "\n\n";
  AppendLedgerAccounts(out, w, "account ", "");
}
