// The beancount export: options, the commodity, the open directives of
// every account in use on the first day of the span, then the transactions.
#include "export/beancount.h"

#include "reports/report_rules.h"

namespace {

// Appends a double-quoted beancount string: backslashes and quotes escaped.
void AppendQuoted(std::string* out, std::string_view text) {
  out->push_back('"');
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
  switch (static_cast<unsigned char>(currency)) {
    case '$': return "USD";
    case 156: return "GBP";
    case 157: return "JPY";
    case 158: return "ESP";
    case 159: return "NLG";
    default: return "CASH";
  }
}

BeancountWriter StartBeancount(const LedgerDeclarations& d, char currency, const std::string& commodity) {
  BeancountWriter w;
  w.declarations = &d;
  w.unit = commodity.empty() ? BeancountCurrency(currency) : commodity;
  w.line_at.assign(65536, -1);
  for (const auto& [code, name] : d.names) {
    w.line_at[static_cast<size_t>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]))] =
        static_cast<int>(w.lines.size());
    w.lines.push_back({name, "\"\n  Expenses:" + name + "  ", "\"\n  Income:" + name + "  "});
  }
  return w;
}

void AppendBeancountHeading(std::string* out, const BeancountWriter& w, const std::string& files_text,
                            const std::string& title, const std::string& first_day) {
  const LedgerDeclarations& d = *w.declarations;
  *out += "; Ledgerwise: the entries of " + files_text +
          ", oldest first; the code of each belongs to the entry and stays\n"
          "; the same when other entries are added, removed or re-sorted.\n\n"
          "option \"title\" " + Quoted(title) + "\n"
          "option \"operating_currency\" \"" + w.unit + "\"\n\n" +
          first_day + " commodity " + w.unit + "\n\n" +
          first_day + " open Assets:Cash " + w.unit + "\n";
  for (const std::string& code : d.out_codes)
    *out += first_day + " open Expenses:" + d.names.at(code) + " " + w.unit + "\n";
  for (const std::string& code : d.in_codes)
    *out += first_day + " open Income:" + d.names.at(code) + " " + w.unit + "\n";
}

void AppendBeancountEntries(ExportOutput* out, BeancountWriter* w, const std::vector<LedgerEntry>& entries,
                            const CodesWritten& codes) {
  std::string& text = out->text;
  const std::string unit = " " + w->unit;
  const std::string cash_line = unit + "\n  Assets:Cash  ";
  for (const LedgerEntry& le : entries) {
    const EntryRecord& e = *le.entry;
    const int at = w->line_at[static_cast<size_t>(CodeKey(e.category))];
    if (at < 0) throw DataError(std::to_string(le.date.year) + "BKL.DAT changed while it was exported");
    const BeancountWriter::Lines& lines = w->lines[static_cast<size_t>(at)];
    const Money amount = GetAmount(e);
    text += '\n';
    AppendIsoDate(&text, le.date);
    text += " * ";
    // The narration: the note without its blanks at either end, else the
    // account's name.
    w->note.clear();
    AppendCp437AsUtf8(&w->note, std::string_view(e.note, sizeof e.note));
    const size_t first = w->note.find_first_not_of(' ');
    AppendQuoted(&text, first == std::string::npos
                            ? std::string_view(lines.name)
                            : std::string_view(w->note).substr(first, w->note.find_last_not_of(' ') + 1 - first));
    text += "\n  code: \"";
    AppendEntryCode(&text, le.id, DocumentOccurrence(codes, le));
    text += amount < 0 ? lines.out_line : lines.in_line;
    AppendDecimal(&text, amount, AmountSign::kNegated);
    text += cash_line;
    AppendDecimal(&text, amount);
    text += unit;
    text += '\n';
    WriteIfFull(out);
  }
}

std::string BeancountExport(const YearData& y, char currency) {
  const std::vector<LedgerEntry> entries = LedgerEntries(y);
  DeclarationsInProgress progress = StartDeclarations(AccountStyle::kBeancount, 1);
  AddYearToDeclarations(&progress, y, entries);
  const LedgerDeclarations d = FinishDeclarations(&progress);
  BeancountWriter w = StartBeancount(d, currency, "");
  ExportOutput out;
  out.text.reserve(4096 + entries.size() * 144);  // the whole text, grown once
  AppendBeancountHeading(&out.text, w, y.year + "BKL.DAT", "Ledgerwise " + y.year, y.year + "-01-01");
  AppendBeancountEntries(&out, &w, entries, StartCodesWritten(d.shared_ids));
  return std::move(out.text);
}
