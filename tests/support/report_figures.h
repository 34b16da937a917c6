// The figures a report output shows, read back from the output itself: the
// total of money out and of money in and the sum of every category each
// section lists, in cents, from the text report, the table by month as text,
// CSV and HTML, and the summary page. Two outputs of one command must agree.
#pragma once

#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/money.h"

struct ReportFigures {
  std::map<std::string, WideMoney> out, in;    // by trimmed category name, in cents
  std::optional<WideMoney> out_total, in_total;  // in cents; empty when not shown
  bool complete = true;  // false when a figure was too large for the output to show
};

namespace report_figures {

inline std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A picture such as " 1,234.50", "-5.00" or "%123456789012.00" in cents;
// empty for the overflow mark or anything else.
inline std::optional<WideMoney> PictureCents(const std::string& text) {
  std::string s;
  for (char c : Trimmed(text))
    if (c != ',' && c != '%') s += c;
  static const std::regex picture(R"((-?)(\d+)\.(\d\d))");
  std::smatch m;
  if (!std::regex_match(s, m, picture)) return std::nullopt;
  WideMoney v = 0;
  for (char c : m[2].str() + m[3].str()) v = v * 10 + (c - '0');
  return m[1].length() ? -v : v;
}

// An exact four-decimal text ("-12.3400") in cents as the pictures round it.
inline WideMoney ExactCents(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  WideMoney v = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  v = (v + 50) / 100;
  return negative ? -v : v;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == by)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

inline void Put(ReportFigures& f, bool in, const std::string& name, std::optional<WideMoney> cents) {
  if (!cents) {
    f.complete = false;
    return;
  }
  (in ? f.in : f.out)[Trimmed(name)] = *cents;
}

}  // namespace report_figures

/// The text report (CP437 or UTF-8 with an ASCII currency, lines ended by
/// LF or CR LF): its summary lines, " name(16)" + currency + the amount.
inline ReportFigures TextReportFigures(const std::string& text, const std::string& currency = "$") {
  using namespace report_figures;
  ReportFigures f;
  int section = 0;  // 1 out, 2 in
  for (const std::string& line : Lines(text)) {
    if (line.find("Summary of money that went OUT") != std::string::npos) section = 1;
    if (line.find("Summary of money that came IN") != std::string::npos) section = 2;
    for (const auto& [label, in] : {std::pair{std::string(" Total Money OUT -> "), false}, std::pair{std::string(" Total Money IN ->  "), true}}) {
      if (line.rfind(label + currency, 0) == 0) {
        (in ? f.in_total : f.out_total) = PictureCents(line.substr(label.size() + currency.size()));
        section = 0;
      }
    }
    // A picture too wide for its 14 places is "%" and every digit.
    const size_t amount = 17 + currency.size(), share = line.find("  (", amount);
    if (section != 0 && share != std::string::npos && line.substr(17, currency.size()) == currency)
      Put(f, section == 2, line.substr(1, 16), PictureCents(line.substr(amount, share - amount)));
  }
  // A section beyond the 64-bit range shows no total and no category lines.
  if (!f.out_total || !f.in_total) f.complete = false;
  return f;
}

/// The table by month as text: each category row's last cell (its total)
/// and the total rows.
inline ReportFigures MonthTextFigures(const std::string& text, const std::string& currency = "$") {
  using namespace report_figures;
  ReportFigures f;
  int section = 0;
  for (const std::string& line : Lines(text)) {
    const size_t bars = line.find(" ||");
    if (bars == std::string::npos) continue;
    const std::string raw = line.substr(0, bars), label = Trimmed(raw);
    if (label == "Money OUT") section = 1;
    if (label == "Money IN") section = 2;
    if (label == "Money OUT" || label == "Money IN" || label == "NET (IN - OUT)") continue;
    const std::vector<std::string> cells = Split(line.substr(bars + 3), currency[0]);
    const std::optional<WideMoney> total = PictureCents(cells.back());
    if (label == "Total Money OUT" || label == "Total Money IN") {
      if (!total) f.complete = false;
      (label == "Total Money IN" ? f.in_total : f.out_total) = total;
      continue;
    }
    Put(f, section == 2, raw.size() > 4 ? raw.substr(4) : "", total);  // " CC name"
  }
  return f;
}

/// The table by month as CSV (names without commas or quotes): each
/// category row's total and the total rows, money out made positive.
inline ReportFigures MonthCsvFigures(const std::string& csv) {
  using namespace report_figures;
  ReportFigures f;
  bool in = false;
  const std::vector<std::string> lines = Lines(csv);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], ',');
    if (fields.size() < 3) continue;
    const WideMoney total = ExactCents(fields.back());
    if (fields[1] == "Total money out") {
      f.out_total = -total;
      in = true;
    } else if (fields[1] == "Total money in") {
      f.in_total = total;
      break;
    } else {
      (in ? f.in : f.out)[Trimmed(fields[1])] = in ? total : -total;
    }
  }
  return f;
}

/// A web page's rows: the summary page's category rows (name, subtotal,
/// share) and the table by month's rows (code and name, the months, the
/// total); the total rows of both.
inline ReportFigures HtmlFigures(const std::string& html, const std::string& currency = "$") {
  using namespace report_figures;
  ReportFigures f;
  static const std::regex row(R"(<tr[^>]*><td class="name">([^<]*)</td>((?:<td class="num">[^<]*</td>)+))");
  static const std::regex cell(R"(<td class="num">([^<]*)</td>)");
  int section = 0;
  for (const std::string& line : Lines(html)) {
    if (line.find("went OUT") != std::string::npos || line.find("<th>Money OUT</th>") != std::string::npos) section = 1;
    if (line.find("came IN") != std::string::npos || line.find("<th>Money IN</th>") != std::string::npos) section = 2;
    if (line.find("<th>Net</th>") != std::string::npos || line.find("<h2>Balance") != std::string::npos) section = 0;
    std::smatch m;
    if (section == 0 || !std::regex_search(line, m, row)) continue;
    const std::string name = m[1];
    std::vector<std::string> cells;
    const std::string tail = m[2];
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), cell); it != std::sregex_iterator(); ++it)
      cells.push_back((*it)[1]);
    // The summary's rows end in the share (or an empty cell); the month rows in the total.
    const bool summary = line.find(" %</td>") != std::string::npos || tail.find("<td class=\"num\"></td>") != std::string::npos;
    // The pages write the sign before the currency: "-$3,159.26".
    const std::string cell = summary ? cells.front() : cells.back();
    const bool negative = cell.rfind("-", 0) == 0;
    const std::string figure = negative ? cell.substr(1) : cell;
    const std::optional<WideMoney> unsigned_cents =
        figure.rfind(currency, 0) == 0 ? PictureCents(figure.substr(currency.size())) : std::nullopt;
    const std::optional<WideMoney> cents =
        unsigned_cents && negative ? std::optional<WideMoney>(-*unsigned_cents) : unsigned_cents;
    if (name == "Total Money OUT" || name == "Total Money IN") {
      if (!cents) f.complete = false;
      (name == "Total Money IN" ? f.in_total : f.out_total) = cents;
      continue;
    }
    // A month row is named by its code first.
    const bool month_row = !summary && name.size() > 3 && name[2] == ' ';
    Put(f, section == 2, month_row ? name.substr(3) : name, cents);
  }
  return f;
}

/// What two outputs' figures disagree on, one line each; empty when they
/// agree. The totals are compared where both show them, the categories
/// where both list them; the lists must be the same when both are complete.
inline std::vector<std::string> FigureDisagreements(const ReportFigures& a, const ReportFigures& b) {
  std::vector<std::string> found;
  auto text = [](WideMoney v) { return WideMoneyText(v * 100); };
  for (const bool in : {false, true}) {
    const char* side = in ? "money in" : "money out";
    const std::optional<WideMoney>& ta = in ? a.in_total : a.out_total;
    const std::optional<WideMoney>& tb = in ? b.in_total : b.out_total;
    if (ta && tb && *ta != *tb) found.push_back(std::string("total ") + side + ": " + text(*ta) + " and " + text(*tb));
    const auto& ma = in ? a.in : a.out;
    const auto& mb = in ? b.in : b.out;
    for (const auto& [name, v] : ma) {
      const auto it = mb.find(name);
      if (it != mb.end() && it->second != v)
        found.push_back(std::string(side) + " " + name + ": " + text(v) + " and " + text(it->second));
      if (it == mb.end() && a.complete && b.complete) found.push_back(std::string(side) + " " + name + ": only in one");
    }
    if (a.complete && b.complete)
      for (const auto& [name, v] : mb)
        if (!ma.count(name)) found.push_back(std::string(side) + " " + name + ": only in one");
  }
  return found;
}
