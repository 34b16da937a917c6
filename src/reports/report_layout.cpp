// The report's layout. One pass over the year's entries sorts the covered
// ones into per-category groups of money in and money out; the scratch
// files, the subtotals and the line items all come from those groups, so the
// cost grows with the entries, not with entries times categories.
#include "reports/report_layout.h"

#include <limits>
#include <optional>

namespace {

using Wide = WideMoney;

constexpr char kFormFeed = 12;
constexpr int kBarWidth = 34;
constexpr size_t kLineWidth = 80;  // the widest line of a report
constexpr size_t kUserNameWidth = 28;

const std::string kDashLine(80, '-');

// How many items ahead the line items fetch their entries.
constexpr size_t kItemsAhead = 8;

// A section's totals as the scratch file gives them; empty where a sum
// leaves the 64-bit range, so that nothing wrong is ever printed.
struct SectionTotals {
  std::optional<Money> total;
  std::vector<std::optional<Money>> subtotal;  // per listed category
  Money largest = 0;
};

const std::vector<uint32_t>& Indices(const ReportGroup& g, ReportSide side) {
  return side == ReportSide::kIn ? g.in : g.out;
}

// The amount as the section's scratch file holds it.
Money SectionAmount(const EntryRecord& e, ReportSide side) {
  const Money a = GetAmount(e);
  return side == ReportSide::kIn ? a : -a;
}

std::optional<Money> Checked(Wide v) {
  if (v > std::numeric_limits<Money>::max() || v < std::numeric_limits<Money>::min()) return std::nullopt;
  return static_cast<Money>(v);
}

SectionTotals Totals(const SectionSummary& summary) {
  SectionTotals t;
  t.subtotal.assign(summary.subtotal.size(), std::nullopt);
  for (size_t k = 0; k < summary.subtotal.size(); ++k) {
    t.subtotal[k] = Checked(summary.subtotal[k]);
    if (t.subtotal[k] && *t.subtotal[k] > t.largest) t.largest = *t.subtotal[k];
  }
  t.total = Checked(summary.total);
  return t;
}

void AddHeader(ReportSink& sink, const ReportOptions& o) {
  sink.Add(" Cashflow Record for " + Padded(o.user_name.substr(0, kUserNameWidth), kUserNameWidth) + "           Printed: " +
           o.today);
  sink.Add(kDashLine);
  sink.Add(" For the period " + o.first_month + "/" + o.year_short + " through " + o.last_month +
           "/" + o.year_short + ", inclusive.");
  sink.Add(kDashLine);
  sink.Add("");
  if (!Trim(o.note).empty()) {
    sink.Add(" " + o.note);
    sink.Add("");
  }
}

void AddSummary(ReportSink& sink, const std::vector<CategoryRecord>& categories, ReportSide side,
                const SectionSummary& summary, const SectionTotals& t, const ReportOptions& o) {
  if (side == ReportSide::kIn) sink.Add("");
  sink.Add(side == ReportSide::kIn ? " --- Summary of money that came IN ---"
                                   : " --- Summary of money that went OUT ---");
  sink.Add("");
  sink.Add(" Category              Sub Total             Graph");
  sink.Add("");
  // A zero total has only zero subtotals; a total out of range gives no
  // percentages, and so no category lines.
  if (t.total && *t.total != 0) {
    const Wide scale = ReportPercent(t.largest, summary.total);  // in hundredths of a percent
    for (size_t k = 0; k < categories.size(); ++k) {
      const std::optional<Money>& sub = t.subtotal[k];
      if (!sub || *sub == 0) continue;
      const Wide percent = summary.percent[k];
      // A scale that rounds to zero cannot divide; the bar is then left out.
      const int bar = scale == 0 ? 0 : static_cast<int>(RoundedQuotient(percent * kBarWidth, scale));
      std::string line = " " + FieldText(categories[k].name) + o.currency;
      AppendAmount(line, *sub);
      line += "  (" + FormatPicture(static_cast<Money>(percent) * 100, 6, false) + " %) ";
      line.append(static_cast<size_t>(bar), o.bar);
      // A subtotal too wide for its picture ("%" and every digit) would push
      // the bar past column 80; the bar gives way, so no line is wider.
      if (line.size() > kLineWidth) line.resize(kLineWidth);
      sink.Add(line);
    }
  }
  sink.Add("");
  if (t.total) {
    std::string line =
        std::string(side == ReportSide::kIn ? " Total Money IN ->  " : " Total Money OUT -> ") +
        o.currency;
    AppendAmount(line, *t.total);
    sink.Add(line);
  }
}

void AddBalance(ReportSink& sink, const SectionTotals& in, const SectionTotals& out,
                const ReportOptions& o) {
  sink.Add("");
  if (!in.total || !out.total || *in.total == *out.total) return;
  const bool surplus = *in.total > *out.total;
  std::string line = std::string(surplus ? " a SURPLUS of    " : " a DEFICIT of    ") + o.currency;
  // Both totals are zero or more, so the difference always fits.
  AppendAmount(line, surplus ? *in.total - *out.total : *out.total - *in.total);
  sink.Add(line);
}

void AddItems(ReportSink& sink, const ReportExtraction& x, const std::vector<EntryRecord>& entries,
              const std::vector<CategoryRecord>& categories, ReportSide side,
              const ReportOptions& o) {
  sink.Add("");
  sink.Add(kDashLine);
  sink.Add(side == ReportSide::kIn ? "                             Line items - money IN"
                                   : "                             Line items - money OUT");
  sink.Add(kDashLine);
  std::string line;  // reused: the items are many
  for (size_t k = 0; k < categories.size(); ++k) {
    const ReportGroup& g = x.groups[static_cast<size_t>(x.listed[k])];
    const std::vector<uint32_t>& indices = Indices(g, side);
    if (indices.empty()) continue;
    sink.Add("");
    sink.Add(" Category: " + FieldText(categories[k].name));
    sink.Add("");
    // Every record of the scratch file with this code: one run per listing.
    for (int copy = 0; copy < g.copies; ++copy) {
      for (size_t j = 0; j < indices.size(); ++j) {
        // A group's entries lie far apart in the year: the next ones are
        // fetched while this one is laid out.
        if (j + kItemsAhead < indices.size()) __builtin_prefetch(&entries[indices[j + kItemsAhead]]);
        const EntryRecord& e = entries[indices[j]];
        line.clear();
        line += ' ';
        line.append(e.date, sizeof e.date);
        line += "  ";
        line += o.currency;
        AppendAmount(line, SectionAmount(e, side));
        line += "  ";
        line.append(e.note, sizeof e.note);
        sink.Add(line);
      }
    }
  }
}

}  // namespace

namespace {

/// The extraction of the listed categories with every group empty.
ReportExtraction EmptyExtraction(const CodeGroups& codes) {
  ReportExtraction x;
  x.listed = codes.listed;
  x.groups.resize(codes.copies.size());
  for (size_t g = 0; g < codes.copies.size(); ++g) x.groups[g].copies = codes.copies[g];
  return x;
}

}  // namespace

ReportExtractor::ReportExtractor(const std::vector<CategoryRecord>& categories, int first, int last)
    : codes(GroupCodes(categories)), first(first), last(last), x(EmptyExtraction(codes)) {}

void ReportExtractor::Add(std::span<const EntryRecord> chunk) {
  for (size_t i = 0; i < chunk.size(); ++i) {
    const EntryRecord& e = chunk[i];
    const int g = GroupOf(codes, e.category);
    if (g == CodeGroups::kNoGroup) continue;
    const int month = ReportMonth(e);
    if (month == kNoMonth || month < first || month > last) continue;
    ReportSide side;
    Money amount;
    if (!CountedAmount(GetAmount(e), &side, &amount)) continue;
    ReportGroup& group = x.groups[static_cast<size_t>(g)];
    const auto index = static_cast<uint32_t>(next + i);
    if (side == ReportSide::kIn) {
      group.in.push_back(index);
      group.in_sum += amount;
    } else {
      group.out.push_back(index);
      group.out_sum += amount;
    }
  }
  next += chunk.size();
}

ReportExtraction ExtractReport(const std::vector<EntryRecord>& entries,
                               const std::vector<CategoryRecord>& categories, int first, int last) {
  ReportExtractor extractor(categories, first, last);
  extractor.Add(entries);
  return std::move(extractor.x);
}

void AddReportCodeSums(ReportCodeSums* sums, std::span<const EntryRecord> entries) {
  for (const EntryRecord& e : entries) {
    const int month = ReportMonth(e);
    if (month == kNoMonth || month < sums->first || month > sums->last) continue;
    ReportSide side;
    Money amount;
    if (!CountedAmount(GetAmount(e), &side, &amount)) continue;
    uint32_t& after = sums->slot_after[static_cast<size_t>(CodeKey(e.category))];
    if (after == 0) {
      sums->in_sum.push_back(0);
      sums->out_sum.push_back(0);
      after = static_cast<uint32_t>(sums->in_sum.size());
    }
    (side == ReportSide::kIn ? sums->in_sum : sums->out_sum)[after - 1] += amount;
  }
}

ReportExtraction ExtractReportSums(const ReportCodeSums& sums, const std::vector<CategoryRecord>& categories) {
  const CodeGroups codes = GroupCodes(categories);
  ReportExtraction x = EmptyExtraction(codes);
  for (const CategoryRecord& c : categories) {
    const uint32_t after = sums.slot_after[static_cast<size_t>(CodeKey(c.code))];
    if (after == 0) continue;  // no entry of the code counts
    ReportGroup& group = x.groups[static_cast<size_t>(GroupOf(codes, c.code))];
    group.in_sum = sums.in_sum[after - 1];
    group.out_sum = sums.out_sum[after - 1];
  }
  return x;
}

ReportSummary SummarizeReport(const ReportExtraction& x) {
  ReportSummary s;
  for (const ReportSide side : {ReportSide::kOut, ReportSide::kIn}) {
    SectionSummary& section = side == ReportSide::kIn ? s.in : s.out;
    for (const ReportGroup& g : x.groups) section.total += (side == ReportSide::kIn ? g.in_sum : g.out_sum) * g.copies;
    for (int k : x.listed) {
      const ReportGroup& g = x.groups[static_cast<size_t>(k)];
      const WideMoney sub = (side == ReportSide::kIn ? g.in_sum : g.out_sum) * g.copies;
      section.subtotal.push_back(sub);
      section.percent.push_back(ReportPercent(sub, section.total));
    }
  }
  s.balance = s.in.total - s.out.total;
  return s;
}

size_t ReportItemCount(const ReportExtraction& x) {
  size_t items = 0;
  for (const ReportGroup& g : x.groups)
    items += (g.in.size() + g.out.size()) * static_cast<size_t>(g.copies);
  return items;
}

void LayOutReport(ReportSink& sink, const ReportExtraction& x,
                  const std::vector<EntryRecord>& entries,
                  const std::vector<CategoryRecord>& categories, const ReportOptions& o) {
  const ReportSummary summary = SummarizeReport(x);
  const SectionTotals out = Totals(summary.out);
  const SectionTotals in = Totals(summary.in);
  AddHeader(sink, o);
  AddSummary(sink, categories, ReportSide::kOut, summary.out, out, o);
  AddSummary(sink, categories, ReportSide::kIn, summary.in, in, o);
  AddBalance(sink, in, out, o);
  if (o.full) {
    AddItems(sink, x, entries, categories, ReportSide::kOut, o);
    AddItems(sink, x, entries, categories, ReportSide::kIn, o);
  }
  sink.Add("");
  sink.Add(kDashLine);
  sink.Add("          Report created with the Brookmoorsoft Ledgerwise Program");
  sink.Add(kDashLine);
  if (o.form_feed) sink.Add(std::string_view(&kFormFeed, 1));
}

std::string SectionFileBytes(const ReportExtraction& x, const std::vector<EntryRecord>& entries,
                             ReportSide side) {
  std::string bytes;
  size_t count = 0;
  for (int g : x.listed) count += Indices(x.groups[static_cast<size_t>(g)], side).size();
  bytes.reserve(count * sizeof(EntryRecord));
  for (int g : x.listed) {
    for (uint32_t i : Indices(x.groups[static_cast<size_t>(g)], side)) {
      EntryRecord r = entries[i];
      if (side == ReportSide::kOut) SetAmount(r, SectionAmount(r, side));
      bytes.append(RecordBytes(r));
    }
  }
  return bytes;
}

