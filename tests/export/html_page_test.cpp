#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/external_tool.h"
#include "support/test_program.h"

namespace {

// The browser: LEDGERWISE_CHROMIUM when set, else chromium on PATH.
std::string Browser() {
  const char* set = std::getenv("LEDGERWISE_CHROMIUM");
  if (set && *set) return set;
  return HaveTool("chromium") ? "chromium" : "";
}

// A headless run of the browser on a page, with a profile of its own and
// no connection anywhere; what it logs (console messages included) goes
// to standard error.
ToolRun Browse(const std::string& dir, const std::string& page, const std::string& what) {
  static int profile = 0;
  std::string command = "'" + Browser() +
                        "' --headless --disable-gpu --disable-quic --no-first-run "
                        "--disable-background-networking --disable-component-update --disable-sync "
                        "--enable-logging=stderr --v=0 --user-data-dir='" +
                        dir + "/profile" + std::to_string(++profile) + "' ";
  if (::geteuid() == 0) command += "--no-sandbox ";  // the browser refuses root without it
  return RunTool(command + what + " 'file://" + page + "'", dir);
}

// The console messages a run logged.
std::vector<std::string> ConsoleLines(const std::string& log) {
  std::vector<std::string> lines;
  std::regex console(R"(CONSOLE[^\n]*)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), console); it != std::sregex_iterator(); ++it)
    lines.push_back(it->str());
  return lines;
}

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
  void SetUp() override {
    if (Browser().empty()) GTEST_SKIP() << "no chromium on PATH (scripts/deps.sh test installs it)";
    const std::string probe = t.dir.path + "/probe.html";
    WriteText(probe, "<!DOCTYPE html><title>probe</title><p>probe</p>");
    const ToolRun r = Browse(t.dir.path, probe, "--dump-dom");
    if (r.status != 0 || r.out.find("probe</p>") == std::string::npos)
      GTEST_SKIP() << "chromium cannot start here (status " << r.status << "): " << r.err.substr(0, 400);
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
    for (const char* what : {"--window-size=390,844 --screenshot=", "--window-size=1240,1754 --screenshot=",
                             "--print-to-pdf="}) {
      const std::string out = dir + "/page." + (std::string(what).find("pdf") != std::string::npos ? "pdf" : "png");
      std::filesystem::remove(out);
      const ToolRun r = Browse(dir, file, what + ("'" + out + "'"));
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(std::filesystem::exists(out) && std::filesystem::file_size(out) > 1000) << what;
      EXPECT_EQ(ConsoleLines(r.err), std::vector<std::string>()) << what;
    }
    const ToolRun dom = Browse(dir, file, "--dump-dom");
    EXPECT_EQ(ConsoleLines(dom.err), std::vector<std::string>());
    const std::vector<std::string> on_page = Figures(Tables(dom.out));
    EXPECT_FALSE(on_page.empty());
    EXPECT_EQ(on_page, Figures(text_figures_of));
  }

  TestProgram t;
  std::string dir;
};

TEST_F(HtmlPage, TheConsoleCheckSeesAnError) {
  const std::string file = t.dir.path + "/broken.html";
  WriteText(file, "<!DOCTYPE html><title>x</title><script>console.error(\"probe\")</script>");
  EXPECT_FALSE(ConsoleLines(Browse(t.dir.path, file, "--dump-dom").err).empty())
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
  EXPECT_NE(Run({"budget", "--format", "html"}).out.find(">OVER<"), std::string::npos);
}

}  // namespace
