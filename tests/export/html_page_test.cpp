/*
 * Checks the HTML pages of the report and budget commands against the text output of the same
 * commands, and renders them in a real browser. The fixture writes a demo year and a budget, and
 * its tests run a command, cut the tables out of the text and hand them to ExpectPageOfText, which
 * renders the page at several sizes and compares the figures in order. Small helpers pull figures,
 * ticks and titles out of text or markup with regular expressions. One browser is shared by the
 * whole suite, and the tests are skipped where it is absent or cannot start; the axis test needs
 * none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli/external_tool.h"
#include "export/html_page.h"
#include "support/cli_run.h"
#include "support/headless_browser.h"
#include "support/test_program.h"

namespace {

// Every amount and percentage of a text ("1,234.56", "-5.00"), in order; the
// sign may stand before the currency ("-$5.00", as on the pages) or after it
// ("$ -5.00", as in the text).
std::vector<std::string> Figures(const std::string& text) {
  std::vector<std::string> figures;
  // A figure needs exactly two decimals, so "$1,500" and "12.345" are passed over. The sign is
  // caught on either side of the currency: "-$5.00" and "$ -5.00" both give "-5.00", which lets
  // page and text be compared. The regex is static so that it is compiled once.
  static const std::regex figure(R"((-?)\$?\s*(-?)([0-9][0-9,]*\.[0-9]{2})\b)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), figure); it != std::sregex_iterator(); ++it)
    figures.push_back(((*it)[1].length() || (*it)[2].length() ? "-" : "") + (*it)[3].str());
  return figures;
}

// Every match of the first group of pattern in text, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  // The iterator keeps a pointer to the regex, so it has to be a named object that outlives the
  // loop. A pattern without a group would yield empty strings.
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

// The line of text that starts with label (after blanks).
std::string LineOf(const std::string& text, const std::string& label) {
  // The label must follow a line break and exactly one blank, so a label on the first line of the
  // text is not found. In "x\n NET 5.00\ny" the break is at 1 and the next at 11, which gives the
  // 9 characters " NET 5.00". A last line without a break runs to the end of the text.
  const size_t at = text.find("\n " + label);
  return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The blank after each part keeps neighbours apart for Figures: "1.00" and "2.00" run together as
// "1.002.00" would be read as the single figure "002.00".
std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& s : parts) all += s + " ";
  return all;
}

// An amount as a tick or a figure of the page writes it ("-$1,500", "~$80.00"), in dollars.
double Dollars(std::string text) {
  // Dropping the currency, commas and "~" turns "-$1,500" into "-1500". Text without a digit makes
  // std::stod throw, which fails the test.
  std::string digits;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
  return std::stod(digits);
}

// Run in a page by the browser, it finds what a reader would miss: the
// page wider than the window, an element past its left or right edge (one
// inside a box that scrolls or clips is seen by scrolling that box), and
// shown text smaller than 12 px as drawn (SVG text by its scale). One line
// a finding; none is "".
constexpr const char* kLayoutFindings = R"((() => {
  const edge = document.documentElement.clientWidth, found = [];
  if (document.documentElement.scrollWidth > edge)
    found.push('the page is ' + document.documentElement.scrollWidth + ' px wide in a window of ' + edge);
  const boxed = e => {
    for (let a = e.parentElement; a && a !== document.body; a = a.parentElement)
      if (getComputedStyle(a).overflowX !== 'visible') return true;
    return false;
  };
  const what = e => '<' + e.tagName.toLowerCase() + ' class="' + (e.getAttribute('class') || '') + '"> ' +
                     (e.textContent || '').trim().slice(0, 40);
  for (const e of document.body.querySelectorAll('*')) {
    const r = e.getBoundingClientRect();
    if (r.width === 0 && r.height === 0) continue;
    if ((r.right > edge + 0.5 || r.left < -0.5) && !boxed(e))
      found.push('past the edge, ' + Math.round(r.left) + '..' + Math.round(r.right) + ' px: ' + what(e));
    const own = [...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim() !== '');
    if (!own || e.getClientRects().length === 0) continue;
    let size = parseFloat(getComputedStyle(e).fontSize);
    if (e instanceof SVGElement && e.getScreenCTM()) size *= Math.hypot(e.getScreenCTM().b, e.getScreenCTM().d);
    if (size < 11.99) found.push('text of ' + size.toFixed(1) + ' px: ' + what(e));
  }
  return found.join('\n');
})())";

// The tables of a page, one after the other.
std::string Tables(const std::string& html) {
  std::string tables;
  for (size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at)) {
    // The piece ends before the closing tag, and the next search starts there. With no closing tag
    // the piece runs to the end of the page and the search from npos ends the loop.
    const size_t end = html.find("</table>", at);
    tables += html.substr(at, end - at);
    at = end;
  }
  return tables;
}

TEST(ValueAxis, RunsInRoundStepsFromNoughtOrBelowToTheHighestValueOrAbove) {
  struct Case {
    double lo, hi;
    Axis axis;
  };
  // The cases cover a top value that is itself a tick (5000), one rounded up (157.48 to 200), a
  // range below nought, a low value above nought that still starts at 0 (12 to 40), and an empty
  // range, which must still get a usable step.
  for (const Case& c : {Case{0, 3626.18, {0, 4000, 1000}}, Case{-250, 900, {-250, 1000, 250}},
                        Case{0, 5000, {0, 5000, 1000}}, Case{0, 100, {0, 100, 20}}, Case{0, 157.48, {0, 200, 50}},
                        Case{-0.3, 0, {-0.3, 0, 0.1}}, Case{12, 40, {0, 40, 10}}, Case{0, 0, {0, 1, 0.2}}}) {
    const Axis a = NiceAxis(c.lo, c.hi);
    // Steps such as 0.1 have no exact binary form, so the ends are compared with a tolerance.
    EXPECT_NEAR(a.lo, c.axis.lo, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_NEAR(a.hi, c.axis.hi, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_NEAR(a.step, c.axis.step, 1e-9) << c.lo << ".." << c.hi;
  }
  EXPECT_EQ(NiceAxis(-250, 900).Ticks(), (std::vector<double>{-250, 0, 250, 500, 750, 1000}));
  const MonthTableHeading h{"", "", "$", ""};
  // The second number is the step, and it decides on the cents: a step of 500 gives "-$1,500", one
  // of 0.2 gives "$0.20". A tick that is a rounding error below nought must not show a minus sign.
  EXPECT_EQ(TickMoney(h, -1500, 500), "-$1,500");
  EXPECT_EQ(TickMoney(h, 1250000, 250000), "$1,250,000");
  EXPECT_EQ(TickMoney(h, 0.2, 0.2), "$0.20");
  EXPECT_EQ(TickMoney(h, -1e-12, 0.1), "$0.00");
  EXPECT_EQ(PageAmount(h, -315926 * (kMoneyUnit / 100)), "-$3,159.26");
}

// The browser and its directory belong to the suite, while each test gets its own TestProgram and
// demo directory. A null browser or a non-empty cannot_start makes SetUp skip the test before its
// body runs.
struct HtmlPage : ::testing::Test {
  // One browser renders every page of the suite.
  static void SetUpTestSuite() {
    if (BrowserProgram().empty()) return;
    browser_dir = std::make_unique<ScopedTempDir>();
    browser = std::make_unique<HeadlessBrowser>(browser_dir->path);
    // A browser can be installed and still fail to start, so one small page is rendered first. The
    // reason is kept for the skip message of the tests.
    const std::string probe = browser_dir->path + "/probe.html";
    WriteText(probe, "<!DOCTYPE html><title>probe</title><p>probe</p>");
    const PageLook r = browser->Look(probe, PageAction::kDom);
    if (!r.ok || r.bytes.find("probe</p>") == std::string::npos)
      cannot_start = r.ok ? "the probe page did not render" : r.error.substr(0, 400);
  }
  static void TearDownTestSuite() {
    // The browser was given the path of the directory, so it goes first. Clearing cannot_start
    // lets a repeated run of the suite probe afresh.
    browser.reset();
    browser_dir.reset();
    cannot_start.clear();
  }
  static inline std::unique_ptr<ScopedTempDir> browser_dir;
  static inline std::unique_ptr<HeadlessBrowser> browser;
  static inline std::string cannot_start;

  void SetUp() override {
    if (browser == nullptr) GTEST_SKIP() << "no chromium on PATH (scripts/deps.sh test installs it)";
    if (!cannot_start.empty()) GTEST_SKIP() << "chromium cannot start here: " << cannot_start;
    dir = t.dir.path + "/demo";
    ASSERT_EQ(RunCli({"demo", dir}, t.clock).status, 0);
    WriteText(dir + "/budget.txt", "FD 600\nRE 1150\nDI 100\nPY 3300\n");
  }

  CliRun Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--year", "1996"});
    return RunCliIn(dir, std::move(args), t.clock);
  }

  // The page renders on a phone and on A4 (PNG and PDF) without a console
  // message, and the figures of its tables are those of the text.
  void ExpectPageOfText(const std::vector<std::string>& args, const std::string& text_figures_of) {
    std::vector<std::string> html_args = args;
    html_args.insert(html_args.end(), {"--format", "html"});
    const CliRun page = Run(html_args);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on
    // with whatever follows.
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out.find("<script"), std::string::npos);
    for (const char* link : {"http", "src=", "href=", "url(", "@import"})
      EXPECT_EQ(page.out.find(link), std::string::npos) << "nothing fetched: " << link;
    const std::string file = dir + "/page.html";
    WriteText(file, page.out);
    struct View {
      const char* what;
      PageAction action;
      int width, height;
    };
    for (const View& view : {View{"phone screenshot", PageAction::kScreenshot, 390, 844},
                             View{"desktop screenshot", PageAction::kScreenshot, 1280, 800},
                             View{"A4 screenshot", PageAction::kScreenshot, 1240, 1754},
                             View{"PDF", PageAction::kPrintToPdf, 800, 600}}) {
      const std::string what = view.what;
      const std::string out = dir + "/page." + (view.action == PageAction::kPrintToPdf ? "pdf" : "png");
      // The three screenshots share one file name, so the file of the view before is removed and
      // cannot pass for the present one.
      std::filesystem::remove(out);
      const PageLook r = browser->Look(file, view.action, view.width, view.height);
      EXPECT_TRUE(r.ok) << r.error;
      WriteText(out, r.bytes);
      EXPECT_TRUE(std::filesystem::exists(out) && std::filesystem::file_size(out) > 1000) << what;
      EXPECT_EQ(r.console, std::vector<std::string>()) << what;
    }
    for (const int width : {390, 1280}) {
      const PageLook layout = browser->Look(file, PageAction::kEvaluate, width, 800, kLayoutFindings);
      EXPECT_TRUE(layout.ok) << layout.error;
      EXPECT_EQ(layout.bytes, "") << width << " px wide";
    }
    EXPECT_EQ(page.out.find("$-"), std::string::npos) << "the sign stands before the currency";
    const PageLook dom = browser->Look(file, PageAction::kDom);
    EXPECT_TRUE(dom.ok) << dom.error;
    EXPECT_EQ(dom.console, std::vector<std::string>());
    const std::vector<std::string> on_page = Figures(Tables(dom.bytes));
    // Two empty lists would compare equal, so the page must first prove to have figures at all.
    EXPECT_FALSE(on_page.empty());
    EXPECT_EQ(on_page, Figures(text_figures_of));
  }

  TestProgram t;
  std::string dir;
};

TEST_F(HtmlPage, TheConsoleCheckSeesAnError) {
  const std::string file = t.dir.path + "/broken.html";
  WriteText(file, "<!DOCTYPE html><title>x</title><script>console.error(\"probe\")</script>");
  EXPECT_FALSE(browser->Look(file, PageAction::kDom).console.empty())
      << "a page's console message must reach the log, or the check proves nothing";
}

TEST_F(HtmlPage, TheLayoutCheckSeesAPageTooWideAndTextTooSmall) {
  const std::string file = t.dir.path + "/layout.html";
  // At 390 px the default body margin of 8 puts the 900 px box at 8..908. The drawing's 1000 units
  // are squeezed into 374 px, so its text of 14 comes out at about 5 px although its font size
  // looks large enough. The 2000 px paragraph sits in a scrolling box and must not be reported.
  WriteText(file,
            "<!DOCTYPE html><title>x</title><meta name=\"viewport\" content=\"width=device-width\">"
            "<div style=\"width:900px\">wide</div><p style=\"font-size:9px\">tiny</p>"
            "<svg viewBox=\"0 0 1000 100\" style=\"width:100%\"><text y=\"50\" font-size=\"14\">scaled</text></svg>"
            "<div style=\"overflow-x:auto\"><p style=\"width:2000px\">boxed</p></div>");
  const PageLook r = browser->Look(file, PageAction::kEvaluate, 390, 600, kLayoutFindings);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(r.bytes.find("the page is 9"), std::string::npos) << r.bytes;
  EXPECT_NE(r.bytes.find("past the edge, 8..908 px: <div class=\"\"> wide"), std::string::npos) << r.bytes;
  EXPECT_NE(r.bytes.find("text of 9.0 px: <p class=\"\"> tiny"), std::string::npos) << r.bytes;
  EXPECT_NE(r.bytes.find("px: <text class=\"\"> scaled"), std::string::npos) << r.bytes;
  EXPECT_EQ(r.bytes.find("boxed"), std::string::npos) << "a box that scrolls holds its width: " << r.bytes;
}

TEST_F(HtmlPage, TheSummaryPageShowsTheReportsFigures) {
  // The report's summary lines, between the heading and the footer.
  const std::string report = Run({"report", "--months", "2-11"}).out;
  // The heading has three dashes before its title, too few to match the six searched for, so the
  // second search does not stop at its very start.
  const size_t from = report.find(" --- Summary"), to = report.find("------", from);
  ExpectPageOfText({"report", "--months", "2-11"}, report.substr(from, to - from));
}

TEST_F(HtmlPage, TheByMonthPageShowsTheTablesFigures) {
  const std::string text = Run({"report", "--by", "month"}).out;
  // What the text prints ahead of this heading is cut off, because on the page only figures inside
  // tables are counted.
  ExpectPageOfText({"report", "--by", "month"}, text.substr(text.find(" Money OUT")));
}

TEST_F(HtmlPage, TheBudgetPageShowsTheBudgetsFigures) {
  const std::string text = Run({"budget", "--months", "1-6"}).out;
  ExpectPageOfText({"budget", "--months", "1-6"}, text.substr(text.find(" Money OUT")));
  // The months the demo has whole, today being 03-15-1996.
  EXPECT_NE(Run({"budget", "--format", "html", "--months", "1-2"}).out.find(">OVER<"), std::string::npos);
}

TEST_F(HtmlPage, TheForecastPagesShowTheTextsFiguresWithTheForecastHatched) {
  // Today is 03-15-1996: the 20th of March on is forecast.
  WriteText(dir + "/schedule.txt", "monthly 20 from 1996-01-01 FD -55.00 market\n");
  const std::string text = Run({"report", "--by", "month", "--forecast"}).out;
  // Without this check, page and text could agree while neither held a forecast.
  ASSERT_NE(text.find("~"), std::string::npos) << text;
  ExpectPageOfText({"report", "--by", "month", "--forecast"}, text.substr(text.find(" Money OUT")));
  const std::string budget = Run({"budget", "--forecast"}).out;
  ASSERT_NE(budget.find("Expected"), std::string::npos) << budget;
  ExpectPageOfText({"budget", "--forecast"}, budget.substr(budget.find(" Money OUT")));
}

TEST_F(HtmlPage, TheMonthChartNamesEachColumnAndPointWithTheTextsFigureAndPrintsItWhereItFits) {
  const std::string text = Run({"report", "--by", "month"}).out;
  const CliRun page = Run({"report", "--by", "month", "--format", "html"});
  ASSERT_EQ(page.status, 0) << page.err;
  // The months of the text's total lines, without the row's total.
  auto months = [&](const std::string& label) {
    std::vector<std::string> f = Figures(LineOf(text, label));
    // The last figure of a total line is the total of the whole row, which has no column in the
    // chart.
    if (!f.empty()) f.pop_back();
    return f;
  };
  const std::vector<std::string> out = months("Total Money OUT"), in = months("Total Money IN"),
                                 net = months("NET (IN - OUT)");
  ASSERT_EQ(out.size(), 12u) << text;
  EXPECT_EQ(Figures(Joined(Matches(page.out, R"(<title>\d{4}-\d\d money out: ([^<]*)</title>)"))), out);
  EXPECT_EQ(Figures(Joined(Matches(page.out, R"(<title>\d{4}-\d\d money in: ([^<]*)</title>)"))), in);
  EXPECT_EQ(Figures(Joined(Matches(page.out, R"(<title>\d{4}-\d\d net: ([^<]*)</title>)"))), net);
  std::vector<std::string> columns;
  // The chart prints two values a month, money out and then money in, so the two rows are
  // interleaved to match.
  for (size_t k = 0; k < out.size(); ++k) columns.insert(columns.end(), {out[k], in[k]});
  EXPECT_EQ(Figures(Joined(Matches(page.out, R"(<span class="vval[^"]*" style="[^"]*">([^<]*)</span>)"))), columns);
  EXPECT_EQ(Figures(Joined(Matches(page.out, R"(<i class="vnet">([^<]*)</i>)"))), net);

  // The axis: labelled ticks of one round step, from nought or below to above the highest column.
  const std::vector<std::string> ticks = Matches(page.out, R"(<span style="top:[0-9.]+px">([^<]*)</span>)");
  ASSERT_GE(ticks.size(), 3u) << page.out;
  std::vector<double> at;
  for (const std::string& tick : ticks) at.push_back(Dollars(tick));
  const double step = at[1] - at[0];
  for (size_t k = 1; k < at.size(); ++k) EXPECT_DOUBLE_EQ(at[k] - at[k - 1], step) << ticks[k];
  // Splits the step into a power of ten and a leading factor: 2500 has the logarithm 3.39..., so
  // the power is 1000 and the factor 2.5, which counts as round.
  const double power = std::pow(10.0, std::floor(std::log10(step))), mantissa = step / power;
  EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 2.5 || mantissa == 5) << step;
  EXPECT_LE(at.front(), 0);
  for (const std::vector<std::string>* row : {&out, &in, &net})
    for (const std::string& v : *row) EXPECT_GE(at.back(), Dollars(v));

  // Printed on a desktop; on a phone only on hover and in the table below.
  const std::string file = dir + "/months.html";
  WriteText(file, page.out);
  const char* shown =
      "[...document.querySelectorAll('.vval, .vnet')].filter(e => e.getClientRects().length > 0).length + ''";
  // Twelve months with money out, money in and net make 36 values. An element that is not
  // displayed has no client rectangles, so the filter drops it.
  EXPECT_EQ(browser->Look(file, PageAction::kEvaluate, 1280, 800, shown).bytes, "36");
  EXPECT_EQ(browser->Look(file, PageAction::kEvaluate, 390, 800, shown).bytes, "0");
}

TEST_F(HtmlPage, TheSummaryChartsPutTheLargestCategoryFirst) {
  const CliRun page = Run({"report", "--format", "html"});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string& html = page.out;
  for (const size_t chart : {html.find("<figure"), html.rfind("<figure")}) {
    const std::string figure = html.substr(chart, html.find("</figure>", chart) - chart);
    const std::string table = html.substr(html.find("<table", chart), html.find("</table>", chart) - html.find("<table", chart));
    std::vector<double> bars, rows;
    // The group stops at a blank, so anything printed after the amount is left out of the
    // comparison.
    for (const std::string& v : Matches(figure, R"(<span class="hval[^"]*" style="[^"]*">([^ <]*))")) bars.push_back(Dollars(v));
    // The last part of the pattern asks for a second number cell with something in it, so rows
    // where that cell is empty are passed over.
    for (const std::string& v : Matches(table, R"(<td class="name">[^<]*</td><td class="num">([^<]*)</td><td class="num">[^<])"))
      rows.push_back(Dollars(v));
    ASSERT_GE(bars.size(), 2u) << figure;
    // Sorted when read backwards means largest first. At least two bars are asked for because a
    // single one would be in order by itself.
    EXPECT_TRUE(std::is_sorted(bars.rbegin(), bars.rend())) << figure;
    // If the rows already stood in the order of the bars, the page would not show that the chart
    // sorts them itself.
    EXPECT_NE(rows, bars) << "the table keeps the report's order";
    std::sort(rows.rbegin(), rows.rend());
    EXPECT_EQ(rows, bars);
  }
}

TEST_F(HtmlPage, TheBudgetMarksMoneyInAboveItsBudgetAsGoodAndDrawsOneScaleReadableOnAPhone) {
  // PY is lowered from 3300 to 1000 so that this money in comes out above its budget.
  WriteText(dir + "/budget.txt", "FD 600\nRE 1150\nDI 100\nPY 1000\n");
  const CliRun page = Run({"budget", "--format", "html", "--months", "1-2"});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string& html = page.out;
  // The page is split at this heading because the same excess is judged in opposite ways: "good"
  // below it, "over" above it. Without the heading, substr would throw.
  const std::string in = html.substr(html.find("<h2>Money IN"));
  EXPECT_NE(in.find("<tr class=\"good \"><td class=\"name\">PY Salary"), std::string::npos) << in;
  EXPECT_NE(in.find("<td class=\"mark good\">ABOVE</td>"), std::string::npos);
  EXPECT_NE(in.find("<rect class=\"good\""), std::string::npos);
  EXPECT_EQ(in.find("over"), std::string::npos) << "money in above its budget is no alarm";
  const std::string out = html.substr(0, html.find("<h2>Money IN"));
  EXPECT_NE(out.find("<td class=\"mark\">OVER</td>"), std::string::npos);
  EXPECT_NE(out.find("<rect class=\"over\""), std::string::npos);

  // The dashed 100 % line of every bar of both charts at one place, and every
  // cell of the tables on screen, at desktop and at phone width.
  const std::string file = dir + "/budget.html";
  WriteText(file, html);
  // The left edges are rounded and put in a set, so lines on one scale collapse into a single
  // place however many bars there are.
  const char* measure = R"((() => {
    const edge = document.documentElement.clientWidth;
    const at = new Set([...document.querySelectorAll('line.limit')].map(l => Math.round(l.getBoundingClientRect().left)));
    const off = [...document.querySelectorAll('table.budget td, table.budget th')].filter(c => {
      const r = c.getBoundingClientRect();
      return r.left < 0 || r.right > edge + 0.5;
    }).length;
    return document.querySelectorAll('line.limit').length + ' lines at ' + at.size + ' place(s), ' + off + ' cells off screen';
  })())";
  for (const int width : {390, 1280}) {
    // The four lines match the four categories in budget.txt.
    const PageLook r = browser->Look(file, PageAction::kEvaluate, width, 800, measure);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes, "4 lines at 1 place(s), 0 cells off screen") << width << " px wide";
  }
}

}  // namespace
