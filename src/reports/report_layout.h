// The report's layout: the covered entries sorted into per-category groups
// of money in and money out, and from those groups the report's CP437 lines
// (header, summaries with percentage bars, balance, line items) and the
// records of the two section scratch files. Pure: no screen and no file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"
#include "data/records.h"
#include "reports/report_rules.h"

/// Everything a report's text depends on besides the entries and categories.
struct ReportOptions {
  std::string first_month;  // month texts as printed ("03"); compared by value
  std::string last_month;
  bool full = false;        // ReportKind "F": the line items follow the summaries
  std::string note;         // as typed; a note of blanks only prints nothing
  std::string user_name;    // padded or cut to 28 characters
  std::string today;        // MM-DD-YYYY, for the "Printed:" date
  std::string year_short;   // the data year's two digits, for the period line
  std::string currency = "$";
  char bar = '|';           // character 177 (medium shade) on the screen
  bool form_feed = true;    // a last line of only the form feed; not on the screen
};

/// The covered entries of one category code, as indices into the year's
/// entries in year-file order, with the sum of one copy (money out as
/// positive amounts) and how often the code is listed.
struct ReportGroup {
  std::vector<uint32_t> in, out;
  WideMoney in_sum = 0, out_sum = 0;
  int copies = 0;
};

/// The groups of the distinct listed codes, and the group of every listed
/// category in report order. The scratch file of a section is, for each
/// listed category in turn, its group's entries: a code listed twice
/// appears twice.
struct ReportExtraction {
  std::vector<ReportGroup> groups;
  std::vector<int> listed;
};

/// One pass over the entries: those of a listed code whose month
/// (ReportMonth) lies in first..last (1 to 12), by group and side
/// (CountedAmount).
ReportExtraction ExtractReport(const std::vector<EntryRecord>& entries,
                               const std::vector<CategoryRecord>& categories, int first, int last);

/// ExtractReport of a year read a chunk at a time: made from the listed
/// categories, then given the year's records in file order; x is the
/// extraction of the records given so far, numbered from 0.
struct ReportExtractor {
  ReportExtractor(const std::vector<CategoryRecord>& categories, int first, int last);
  void Add(std::span<const EntryRecord> chunk);
  CodeGroups codes;
  int first, last;
  size_t next = 0;  // the number of the next record given
  ReportExtraction x;
};

/// The sums of money in and out (as positive amounts) by category code of
/// the entries whose month lies in first..last, as ExtractReport counts
/// them, of every code met: what a report without line items needs of a
/// year, gathered while the year is read, before its categories are known.
struct ReportCodeSums {
  ReportCodeSums(int first, int last) : first(first), last(last), slot_after(MakeCodeTable<uint32_t>()) {}
  int first, last;
  CodeTable<uint32_t> slot_after;  // by CodeKey: the code's place in in_sum and out_sum + 1; 0 if none
  std::vector<WideMoney> in_sum, out_sum;
};

/// Adds the next records of the year, in any order.
void AddReportCodeSums(ReportCodeSums* sums, std::span<const EntryRecord> entries);

/// The extraction of the listed categories from the codes' sums, as
/// ExtractReport gives it but without the entries of the groups: enough
/// for the summaries (SummarizeReport, LayOutReport without line items).
ReportExtraction ExtractReportSums(const ReportCodeSums& sums, const std::vector<CategoryRecord>& categories);

/// The summary figures of one section: the subtotal of every listed
/// category in report order (a code listed twice counts twice, and so has
/// its doubled sum on both of its lines), its share of the total in
/// hundredths of a percent (ReportPercent), and the total. Exact at any
/// size; each output decides what it shows of a sum beyond 64 bits.
struct SectionSummary {
  std::vector<WideMoney> subtotal, percent;  // per listed category
  WideMoney total = 0;
};

/// Both sections, and money in less money out.
struct ReportSummary {
  SectionSummary out, in;
  WideMoney balance = 0;
};

ReportSummary SummarizeReport(const ReportExtraction& x);

/// The number of line items of a full report.
size_t ReportItemCount(const ReportExtraction& x);

/// The records of a section's scratch file, as its bytes.
std::string SectionFileBytes(const ReportExtraction& x, const std::vector<EntryRecord>& entries,
                             ReportSide side);

/// Where the report's lines go, one call per line (CP437, no line end).
struct ReportSink {
  virtual void Add(std::string_view line) = 0;

 protected:
  ~ReportSink() = default;
};

/// Lays out the whole report into the sink.
void LayOutReport(ReportSink& sink, const ReportExtraction& x,
                  const std::vector<EntryRecord>& entries,
                  const std::vector<CategoryRecord>& categories, const ReportOptions& o);
