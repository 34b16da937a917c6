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

// Appends a description that neither tool reads as more than a
// description (a ";" would start a comment): the note without its blanks
// at either end, else the account's name.
void AppendDescription(std::string* out, std::string* scratch, const char (&note)[40], const std::string& name) {
  scratch->clear();
  AppendCp437AsUtf8(scratch, std::string_view(note, sizeof note));
  const size_t first = scratch->find_first_not_of(' ');
  if (first == std::string::npos) {
    out->append(name);
    return;
  }
  const size_t start = out->size();
  out->append(*scratch, first, scratch->find_last_not_of(' ') + 1 - first);
  std::replace(out->begin() + static_cast<std::ptrdiff_t>(start), out->end(), ';', ',');
}

}  // namespace

JournalWriter StartJournal(const LedgerDeclarations& d, char currency, const std::string& commodity) {
  JournalWriter w;
  w.declarations = &d;
  const std::string zeros(static_cast<size_t>(d.decimals), '0');
  if (!commodity.empty()) {
    // The number format, so that hledger and ledger show thousands apart.
    const std::string symbol = CommoditySymbol(commodity);
    w.after = " " + symbol;
    w.commodity_declaration = "commodity " + symbol + "\n    format 1,000." + zeros + " " + symbol;
  } else {
    w.before = Commodity(currency);
    // A commodity without a symbol is declared by a sample amount, whose
    // decimals hledger then shows: as many as the amounts need.
    w.commodity_declaration = w.before.empty() ? "commodity 1000." + zeros : "commodity " + w.before;
  }
  w.line_at.assign(65536, -1);
  for (const auto& [code, name] : d.names) {
    w.line_at[static_cast<size_t>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]))] =
        static_cast<int>(w.lines.size());
    w.lines.push_back({name, "\n    expenses:" + name + "  " + w.before, "\n    income:" + name + "  " + w.before});
  }
  return w;
}

void AppendJournalHeading(std::string* out, const JournalWriter& w, const std::string& files_text) {
  const LedgerDeclarations& d = *w.declarations;
  *out += "; Ledgerwise: the entries of " + files_text +
          ", oldest first; the code in brackets belongs to the entry and stays\n"
          "; the same when other entries are added, removed or re-sorted.\n\n";
  *out += w.commodity_declaration;
  *out += "\n\naccount assets:cash\n";
  for (const std::string& code : d.out_codes) *out += "account expenses:" + d.names.at(code) + "\n";
  for (const std::string& code : d.in_codes) *out += "account income:" + d.names.at(code) + "\n";
}

void AppendJournalEntries(ExportOutput* out, JournalWriter* w, const std::vector<LedgerEntry>& entries,
                          const CodesWritten& codes) {
  std::string& text = out->text;
  const std::string cash_line = "\n    assets:cash  " + w->before;
  for (const LedgerEntry& le : entries) {
    const EntryRecord& e = *le.entry;
    const int at = w->line_at[static_cast<size_t>(CodeKey(e.category))];
    if (at < 0) throw DataError(std::to_string(le.date.year) + "BKL.DAT changed while it was exported");
    const JournalWriter::Lines& lines = w->lines[static_cast<size_t>(at)];
    const Money amount = GetAmount(e);
    text += '\n';
    AppendIsoDate(&text, le.date);
    text += " (";
    AppendEntryCode(&text, le.id, DocumentOccurrence(codes, le));
    text += ") ";
    AppendDescription(&text, &w->note, e.note, lines.name);
    text += amount < 0 ? lines.out_line : lines.in_line;
    AppendDecimal(&text, amount, AmountSign::kNegated);
    text += w->after;
    text += cash_line;
    AppendDecimal(&text, amount);
    text += w->after;
    text += '\n';
    WriteIfFull(out);
  }
}

std::string JournalExport(const YearData& y, char currency) {
  const std::vector<LedgerEntry> entries = LedgerEntries(y);
  DeclarationsInProgress progress = StartDeclarations(AccountStyle::kJournal, 1);
  AddYearToDeclarations(&progress, y, entries);
  const LedgerDeclarations d = FinishDeclarations(&progress);
  JournalWriter w = StartJournal(d, currency, "");
  ExportOutput out;
  out.text.reserve(4096 + entries.size() * 128);  // the whole text, grown once
  AppendJournalHeading(&out.text, w, y.year + "BKL.DAT");
  AppendJournalEntries(&out, &w, entries, StartCodesWritten(d.shared_ids));
  return std::move(out.text);
}
