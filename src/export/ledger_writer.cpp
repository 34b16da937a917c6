// The transactions and account declarations of the plain-text ledgers,
// each transaction made in the writer's room and appended whole.
#include "export/ledger_writer.h"

#include <algorithm>
#include <cstring>

#include "reports/report_rules.h"

namespace {

// The longest description a note makes: every byte three bytes of UTF-8
// (an escaped character takes two).
constexpr size_t kMostDescription = sizeof(EntryRecord::note) * kMostUtf8PerCp437;

// Writes the description of a note: the note in UTF-8 without its blanks
// at either end, as the rule keeps it; else the empty note's text.
char* PutDescription(char* p, const LedgerWriter& w, const LedgerWriter::Lines& lines,
                     const char (&note)[sizeof(EntryRecord::note)]) {
  const char* first = note;
  const char* last = note + sizeof note;
  // The blanks at the end, eight at a time while there are.
  while (last - first >= 8 && std::memcmp(last - 8, "        ", 8) == 0) last -= 8;
  while (first < last && IsBlankGlyph(w.description, last[-1])) --last;
  if (first == last) return PutPadded(p, lines.empty_note);
  while (IsBlankGlyph(w.description, *first)) ++first;
  // Eight bytes of printable ASCII that the rule leaves are their own
  // glyphs, copied whole.
  while (first < last) {
    if (last - first >= 8 && PlainAscii8(first) && !HasByte8(first, w.changed[0]) && !HasByte8(first, w.changed[1])) {
      std::memcpy(p, first, 8);
      p += 8;
      first += 8;
    } else {
      p = PutGlyph(p, *first++, w.description);
    }
  }
  return p;
}

// The glyphs of a note's bytes in a description.
Utf8Glyphs DescriptionGlyphs(DescriptionRule rule) {
  Utf8Glyphs g = Cp437Utf8Glyphs();
  auto set = [&](char byte, std::string_view text) {
    Utf8Glyph& glyph = g[static_cast<uint8_t>(byte)];
    text.copy(glyph.bytes, text.size());
    glyph.size = static_cast<uint8_t>(text.size());
  };
  if (rule == DescriptionRule::kNoSemicolon) {
    set(';', ",");
  } else {
    set('"', "\\\"");
    set('\\', "\\\\");
  }
  return g;
}

std::string EscapedName(const std::string& name, DescriptionRule rule) {
  if (rule == DescriptionRule::kNoSemicolon) return name;
  std::string out;
  for (const char ch : name) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

LedgerWriter StartLedgerWriter(const LedgerDeclarations& d, LedgerSyntax syntax) {
  LedgerWriter w;
  w.declarations = &d;
  w.syntax = std::move(syntax);
  const LedgerSyntax& s = w.syntax;
  w.line_at = MakeCodeTable<int>();
  size_t longest = 0;
  for (const auto& [code, name] : d.names) {
    w.line_at.of[static_cast<size_t>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]))] =
        static_cast<int>(w.lines.size()) + 1;
    w.lines.push_back({Padded(EscapedName(name, s.description)),
                       Padded(s.after_both + s.indent + s.out_root + name + s.before_amount),
                       Padded(s.after_both + s.indent + s.in_root + name + s.before_amount)});
    const LedgerWriter::Lines& lines = w.lines.back();
    longest = std::max({longest, lines.empty_note.size, lines.out_line.size, lines.in_line.size});
  }
  w.after_date = Padded(s.after_date);
  w.between = Padded(s.between);
  w.middle = Padded(s.after_amount + s.indent + s.cash + s.before_amount);
  w.end = Padded(s.after_amount + "\n");
  w.description = DescriptionGlyphs(s.description);
  if (s.description == DescriptionRule::kNoSemicolon) {
    w.changed[0] = w.changed[1] = ';';
  } else {
    w.changed[0] = '"';
    w.changed[1] = '\\';
  }
  // "\n", the date, the code and its occurrence, the description or the
  // name, a posting's line, both amounts and the text between them; and
  // the padding that the last copy may write past them.
  w.room.resize(1 + 10 + s.after_date.size() + 23 + s.between.size() + std::max(kMostDescription + 1, longest) +
                longest + 2 * kMostDecimalBytes + w.middle.size + w.end.size + kPadding);
  return w;
}

void AppendLedgerAccounts(std::string* out, const LedgerWriter& w, const std::string& before,
                          const std::string& after) {
  const LedgerSyntax& s = w.syntax;
  const LedgerDeclarations& d = *w.declarations;
  auto declare = [&](const std::string& root, const std::string& account) {
    *out += before;
    *out += root;
    *out += account;
    *out += after;
    *out += '\n';
  };
  declare(s.cash, "");
  for (const std::string& code : d.out_codes) declare(s.out_root, d.names.at(code));
  for (const std::string& code : d.in_codes) declare(s.in_root, d.names.at(code));
}

void AppendLedgerEntries(ExportOutput* out, LedgerWriter* w, const std::vector<LedgerEntry>& entries,
                         const CodesWritten& codes) {
  const LedgerSyntax& s = w->syntax;
  char* const start = w->room.data();
  for (const LedgerEntry& le : entries) {
    const EntryRecord& e = *le.entry;
    const int at = w->line_at.of[static_cast<size_t>(CodeKey(e.category))] - 1;
    if (at < 0) throw DataError(std::to_string(le.date.year) + "BKL.DAT changed while it was exported");
    const LedgerWriter::Lines& lines = w->lines[static_cast<size_t>(at)];
    const uint32_t occurrence = DocumentOccurrence(codes, le);
    char* p = start;
    *p++ = '\n';
    p = PutIsoDate(p, Date{le.date.year, le.date.month, le.date.day});
    p = PutPadded(p, w->after_date);
    if (s.code_first) {
      p = PutEntryCode(p, le.id, occurrence);
      p = PutPadded(p, w->between);
      p = PutDescription(p, *w, lines, e.note);
    } else {
      p = PutDescription(p, *w, lines, e.note);
      p = PutPadded(p, w->between);
      p = PutEntryCode(p, le.id, occurrence);
    }
    // The amount's digits once, with the sign of each posting: the
    // category's takes the amount back, the cash account's holds it. The
    // digits are copied in their whole room, which the text after them
    // writes over.
    char digits[kMostDecimalBytes] = {};
    const Money amount = GetAmount(e);
    const auto size = static_cast<size_t>(PutDecimal(digits, amount, AmountSign::kNone) - digits);
    p = PutPadded(p, amount < 0 ? lines.out_line : lines.in_line);
    if (amount > 0) *p++ = '-';
    std::memcpy(p, digits, sizeof digits);
    p = PutPadded(p + size, w->middle);
    if (amount < 0) *p++ = '-';
    std::memcpy(p, digits, sizeof digits);
    p = PutPadded(p + size, w->end);
    out->text.append(start, static_cast<size_t>(p - start));
    WriteIfFull(out);
  }
}
