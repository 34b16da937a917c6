// One headless browser for many pages: started once (a test suite's
// SetUpTestSuite), it opens each page in a tab of its own, at the viewport
// asked for, takes a screenshot, a PDF or the DOM, and says what the page
// logged. It is driven over the DevTools protocol on a socket given to it
// as descriptors 3 and 4, so it listens on no port; it has a profile of its
// own and no connection anywhere.
//
//   HeadlessBrowser browser(dir);           // error() empty when it runs
//   const PageLook png = browser.Look(path, PageAction::kScreenshot, 390, 844);
//   EXPECT_TRUE(png.ok) << png.error;
//   EXPECT_EQ(png.console, std::vector<std::string>());
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/protocol_json.h"

/// The browser to run: LEDGERWISE_CHROMIUM when set, else chromium on
/// PATH; empty when there is none.
std::string BrowserProgram();

/// kEvaluate runs an expression in the loaded page (from outside: the page
/// itself runs no script) and gives its value as text: a way to measure the
/// layout the browser made.
enum class PageAction { kScreenshot, kPrintToPdf, kDom, kEvaluate };

/// What one look at a page gave.
struct PageLook {
  /// The page loaded and the action answered; error says why not.
  bool ok = false;
  std::string error;
  /// What the page logged while it loaded and the action ran: console
  /// calls, uncaught errors, and the browser's own entries for the page
  /// (a resource refused or not found, a policy violation), one an entry.
  std::vector<std::string> console;
  /// The PNG or PDF bytes, the DOM as HTML text, or the expression's value.
  std::string bytes;
};

class HeadlessBrowser {
 public:
  /// Starts BrowserProgram() with its profile and log under dir.
  explicit HeadlessBrowser(const std::string& dir);
  /// Closes the browser and reaps it (killed when it does not end).
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  /// Why the browser could not start or stopped answering, with the end of
  /// its log; empty while it runs.
  const std::string& error() const { return error_; }

  /// Loads the file at path in a fresh tab of width x height CSS pixels,
  /// waits for its load event, takes the action and closes the tab;
  /// expression is what kEvaluate runs.
  PageLook Look(const std::string& path, PageAction action, int width = 800, int height = 600,
                const std::string& expression = "");

 private:
  /// Sends one command (params a JSON object, session empty for the
  /// browser itself) and reads up to its answer; the events read meanwhile
  /// go to OnEvent. False, with error_ set, when the browser does not answer.
  bool Call(const std::string& method, const std::string& params, const std::string& session,
            Json* answer);
  bool Read(Json* message);
  void OnEvent(const Json& event);
  void Fail(const std::string& why);

  std::string error_;
  std::string log_path_;
  pid_t pid_ = -1;
  int socket_ = -1;
  int next_id_ = 0;
  std::string pending_;  // bytes read past the last whole message
  // The tab of the look under way: its session, whether it has loaded, and
  // what it logged.
  std::string session_;
  bool loaded_ = false;
  std::vector<std::string> console_;
};
