// The report on standard output and the export of a year as CSV or as an
// accounting journal. Each text is built whole before anything is written,
// so that a bad record writes nothing.
#include "cli/export.h"

#include "cli/beancount.h"
#include "cli/journal.h"
#include "data/money.h"
#include "platform/cp437.h"
#include "reports/report_builder.h"

namespace {

constexpr size_t kNoteWidth = 76;  // the report screen's note field

// One month text of --months: one or two digits, 1 to 12.
int MonthValue(const std::string& text) {
  if (text.empty() || text.size() > 2 || !IsDigit(text[0]) || (text.size() == 2 && !IsDigit(text[1])))
    return 0;
  const int value = std::stoi(text);
  return value >= 1 && value <= 12 ? value : 0;
}

}  // namespace

void ParseMonths(const std::string& option, std::string* first, std::string* last) {
  const size_t dash = option.find('-');
  std::string a = option.substr(0, dash);
  std::string b = dash == std::string::npos ? a : option.substr(dash + 1);
  const int from = MonthValue(a), to = MonthValue(b);
  if (from == 0 || to == 0 || to < from)
    throw CliError("--months: \"" + option + "\" is not a range of months such as 1-12 or 3-5");
  *first = PaddedMonth(a);
  *last = PaddedMonth(b);
}

int RunReport(CliContext& c, const std::string& dir, const ReportArgs& a) {
  RequireDirectory(dir);
  const std::string year = YearOrToday(a.year, c.clock);
  std::string first, last;
  ParseMonths(a.months, &first, &last);
  CliProgram cp(c.clock, dir);
  ReadSettingsUnchanged(cp.p);
  const YearData y = ReadYear(cp.p, year);
  const std::vector<CategoryRecord> categories =
      ReportCategories(y.categories, a.categories, cp.p.YearCategoryFile);
  const std::string note = ToCp437Text(a.note).substr(0, kNoteWidth);
  const ReportOptions options = MakeReportOptions(cp.p, first, last, a.full ? ReportKind::kFull : ReportKind::kSummary,
                                                  ReportDestination::kPrinterOrFile, note);
  c.out << OutputText(ReportLines(y.entries, categories, options), kReportFormFeed);
  return kExitOk;
}

std::string CsvExport(const YearData& y) {
  std::string text = "date,code,category,amount,note\r\n";
  for (size_t i = y.entries.size(); i-- > 0;) {
    const EntryRecord& e = y.entries[i];
    const CategoryRecord* cat = FindCategory(y.categories, e.category);
    text += IsoDate(EntryDateOrThrow(y, i)) + "," + CsvField(Cp437ToUtf8(FieldText(e.category))) + "," +
            CsvField(cat ? Cp437ToUtf8(TrimRight(FieldText(cat->name))) : "") + "," +
            MoneyText(GetAmount(e)) + "," + CsvField(Cp437ToUtf8(TrimRight(FieldText(e.note)))) + "\r\n";
  }
  return text;
}

int RunExport(CliContext& c, const std::string& dir, const std::string& year,
              const std::string& format) {
  RequireDirectory(dir);
  const std::string y = YearOrToday(year, c.clock);
  CliProgram cp(c.clock, dir);
  ReadSettingsUnchanged(cp.p);
  const YearData data = ReadYear(cp.p, y);
  // The whole text is built first, so that a bad record writes nothing.
  const char currency = cp.p.CurrencyChar.empty() ? ' ' : cp.p.CurrencyChar[0];
  const std::string text = format == "csv"       ? CsvExport(data)
                           : format == "journal" ? JournalExport(data, currency)
                                                 : BeancountExport(data, currency);
  c.out << text;
  return kExitOk;
}
