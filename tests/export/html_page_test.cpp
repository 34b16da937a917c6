#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/external_tool.h"
#include "support/headless_browser.h"
#include "support/test_program.h"

namespace {

// Every amount and percentage of a text ("1,234.56", "-5.00"), in order.
std::vector<std::string> Figures(const std::string& text) {
  std::vector<std::string> figures;
  std::regex figure(R"(-?[0-9][0-9,]*\.[0-9]{2}\b)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), figure); it != std::sregex_iterator(); ++it)
    figures.push_back(it->str());
  return figures;
}

// The tables of a page, one after the other.
std::string Tables(const std::string& html) {
  std::string tables;
  for (size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at)) {
    const size_t end = html.find("</table>", at);
    tables += html.substr(at, end - at);
    at = end;
  }
  return tables;
}

struct HtmlPage : ::testing::Test {
  // One browser renders every page of the suite.
  static void SetUpTestSuite() {
    if (BrowserProgram().empty()) return;
    browser_dir = std::make_unique<ScopedTempDir>();
    browser = std::make_unique<HeadlessBrowser>(browser_dir->path);
    const std::string probe = browser_dir->path + "/probe.html";
    WriteText(probe, "<!DOCTYPE html><title>probe</title><p>probe</p>");
    const PageLook r = browser->Look(probe, PageAction::kDom);
    if (!r.ok || r.bytes.find("probe</p>") == std::string::npos)
      cannot_start = r.ok ? "the probe page did not render" : r.error.substr(0, 400);
  }
  static void TearDownTestSuite() {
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
    args.insert(args.end(), {"--year", "1996", "--dir", dir});
    return RunCli(args, t.clock);
  }

  // The page renders on a phone and on A4 (PNG and PDF) without a console
  // message, and the figures of its tables are those of the text.
  void ExpectPageOfText(const std::vector<std::string>& args, const std::string& text_figures_of) {
    std::vector<std::string> html_args = args;
    html_args.insert(html_args.end(), {"--format", "html"});
    const CliRun page = Run(html_args);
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
                             View{"A4 screenshot", PageAction::kScreenshot, 1240, 1754},
                             View{"PDF", PageAction::kPrintToPdf, 800, 600}}) {
      const std::string what = view.what;
      const std::string out = dir + "/page." + (view.action == PageAction::kPrintToPdf ? "pdf" : "png");
      std::filesystem::remove(out);
      const PageLook r = browser->Look(file, view.action, view.width, view.height);
      EXPECT_TRUE(r.ok) << r.error;
      WriteText(out, r.bytes);
      EXPECT_TRUE(std::filesystem::exists(out) && std::filesystem::file_size(out) > 1000) << what;
      EXPECT_EQ(r.console, std::vector<std::string>()) << what;
    }
    const PageLook dom = browser->Look(file, PageAction::kDom);
    EXPECT_TRUE(dom.ok) << dom.error;
    EXPECT_EQ(dom.console, std::vector<std::string>());
    const std::vector<std::string> on_page = Figures(Tables(dom.bytes));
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

TEST_F(HtmlPage, TheSummaryPageShowsTheReportsFigures) {
  // The report's summary lines, between the heading and the footer.
  const std::string report = Run({"report", "--months", "2-11"}).out;
  const size_t from = report.find(" --- Summary"), to = report.find("------", from);
  ExpectPageOfText({"report", "--months", "2-11"}, report.substr(from, to - from));
}

TEST_F(HtmlPage, TheByMonthPageShowsTheTablesFigures) {
  const std::string text = Run({"report", "--by", "month"}).out;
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
  ASSERT_NE(text.find("~"), std::string::npos) << text;
  ExpectPageOfText({"report", "--by", "month", "--forecast"}, text.substr(text.find(" Money OUT")));
  const std::string budget = Run({"budget", "--forecast"}).out;
  ASSERT_NE(budget.find("Expected"), std::string::npos) << budget;
  ExpectPageOfText({"budget", "--forecast"}, budget.substr(budget.find(" Money OUT")));
}

}  // namespace
