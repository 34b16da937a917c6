// The beancount export: options, the commodity, the open directives of
// every account in use on the first day of the span, then the transactions.
#include "export/beancount.h"

#include "reports/report_rules.h"

namespace {

// Appends a double-quoted beancount string: backslashes and quotes escaped.
void AppendQuoted(std::string* out, std::string_view text) {
  out->push_back('"');
  // Each pass copies the run before the next quote or backslash, then that character behind a
  // backslash. When none is left, substr(0, npos) takes the whole rest and the loop ends, so an
  // empty text still gives a pair of quotes.
  for (;;) {
    const size_t special = text.find_first_of("\"\\");
    out->append(text.substr(0, special));
    if (special == std::string_view::npos) break;
    out->push_back('\\');
    out->push_back(text[special]);
    text.remove_prefix(special + 1);
  }
  out->push_back('"');
}

std::string Quoted(const std::string& text) {
  std::string out;
  AppendQuoted(&out, text);
  return out;
}

}  // namespace

std::string BeancountCurrency(char currency) {
  // Without the cast, byte 156 would be -100 where char is signed and match none of the cases.
  switch (static_cast<unsigned char>(currency)) {
    case '$': return "USD";
    case 156: return "GBP";
    case 157: return "JPY";
    case 158: return "ESP";
    case 159: return "NLG";
    default: return "CASH";
  }
}

LedgerWriter StartBeancount(const LedgerDeclarations& d, char currency, const std::string& commodity) {
  LedgerSyntax s;
  s.code_first = false;
  s.description = DescriptionRule::kEscaped;
  // These three pieces share their quotes: after_date opens the narration, between closes it and
  // opens the code on a line of its own, and after_both closes the code. Changing one means
  // changing its neighbour.
  s.after_date = " * \"";
  s.between = "\"\n  code: \"";
  s.after_both = "\"";
  s.indent = "\n  ";
  s.out_root = "Expenses:";
  s.in_root = "Income:";
  s.cash = "Assets:Cash";
  s.commodity = commodity.empty() ? BeancountCurrency(currency) : commodity;
  s.before_amount = "  ";
  s.after_amount = " " + s.commodity;
  return StartLedgerWriter(d, std::move(s));
}

void AppendBeancountHeading(std::string* out, const LedgerWriter& w, const std::string& files_text,
                            const std::string& title, const std::string& first_day) {
  // The unit is read back from the writer, so the heading declares the same commodity that the
  // amounts carry, whether a user named it or the currency gave it.
  const std::string& unit = w.syntax.commodity;
  *out += "; Ledgerwise: the entries of " + files_text +
          ", oldest first; the code of each belongs to the entry and stays\n"
          "; the same when other entries are added, removed or re-sorted.\n\n"
          "option \"title\" " + Quoted(title) + "\n"
          "option \"operating_currency\" \"" + unit + "\"\n\n" +
          first_day + " commodity " + unit + "\n\n";
  AppendLedgerAccounts(out, w, first_day + " open ", " " + unit);
}
