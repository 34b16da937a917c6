// The report builder: turns the chosen categories, month range, kind and
// destination into the report text (header, money-out and money-in summaries
// with percentage bars, the balance, and in a full report every entry by
// category) and sends it to a printer port, appends it to a file, or shows it
// on the screen through the file browser.
//
// The text itself comes from a pure function of the entries, the categories
// and the options (ReportLines, laid out by report_layout), so that it can be
// produced without screens; BuildReport adds the dialogue, the scratch files
// and the destination.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/program.h"
#include "platform/cp437.h"
#include "reports/report_layout.h"

/// The kind of a report: the summaries only, or the line items as well.
enum class ReportKind { kSummary, kFull };

/// The kind the report screen's letter names: "F" (or "f") full, else summary.
inline ReportKind ReportKindOf(char letter) {
  return letter == 'F' || letter == 'f' ? ReportKind::kFull : ReportKind::kSummary;
}

/// The kind of a report's destination: the screen's browser (its bar
/// character, no form feed) or a printer port or file.
enum class ReportDestination { kScreen, kPrinterOrFile };

/// The width of the report's one-line note, as its field on the screen.
constexpr int kReportNoteWidth = 76;

/// The options for a report of the program's user, date, data year and
/// currency.
ReportOptions MakeReportOptions(Program& p, const std::string& first_month,
                                const std::string& last_month, ReportKind report_kind,
                                ReportDestination destination, const std::string& note = "");

/// The report's lines (CP437, without line ends) for the entries of a year,
/// in year-file order, and the categories of the report, in report order. A
/// category listed twice counts its entries twice. A section whose total
/// leaves the 64-bit range prints neither its category lines, its total, nor
/// the balance.
std::vector<std::string> ReportLines(const std::vector<EntryRecord>& entries,
                                     const std::vector<CategoryRecord>& categories,
                                     const ReportOptions& options);

/// The report's text as a printer or file receives it (OutputText of the
/// lines, kReportFormFeed), written to out a block at a time as it is laid
/// out, from an extraction of the entries (ExtractReport, or
/// ExtractReportSums for a report without line items, whose entries may
/// then be empty).
void WriteReportText(std::ostream& out, const ReportExtraction& x, const std::vector<EntryRecord>& entries,
                     const std::vector<CategoryRecord>& categories, const ReportOptions& options);

/// How the lines are written to a destination (OutputText, AppendOutputLine):
/// UTF-8, each ended by CR LF; a line of only the form feed is written as the
/// form feed itself.
inline constexpr FormFeed kReportFormFeed = FormFeed::kOwnLine;

/// The printer port (1 to 3) a destination names: "LPT1" to "LPT3" in any
/// case, and the empty name, which means the first port. 0 for a file name.
int ReportPort(const std::string& destination);

/// Sends finished report text to a printer port or appends it to a file
/// (created if missing). False, with err naming the cause, when it fails,
/// and, with nothing written, when the file or the port's path is one of the
/// program's own files (IsProgramFile). The printout waits as
/// StandardPrintWait says, and Esc stops it.
bool SendReport(Program& p, const std::string& destination, const std::string& text,
                std::string* err);

/// Asks for an optional note, extracts the covered entries into the scratch
/// files "ic_file.$$$" (money in) and "ex_file.$$$" (money out, as positive
/// amounts), which the caller deletes, and writes the report to the
/// destination: "LPT1".."LPT3" or "" (the first port), the screen file
/// ScratchPath + "temp.$$$" (shown in the browser, then deleted), or any other
/// name as a file appended to. A report that cannot be finished is
/// abandoned with a notice naming the cause; lines already written stay.
void BuildReport(Program& p, const std::string& category_list, const std::string& first_month,
                 const std::string& last_month, ReportKind report_kind,
                 const std::string& report_destination);
