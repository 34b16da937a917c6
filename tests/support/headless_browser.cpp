// The browser runs with --remote-debugging-pipe: it reads commands from
// descriptor 3 and writes answers and events to descriptor 4, each a JSON
// text ended by a NUL byte. Both are one end of a socket pair, so a browser
// that went away is an ordinary error here, never a SIGPIPE. Each look
// makes a tab (a target), attaches to it in flat mode (its commands and
// events carry the session id), and closes it when done.
#include "support/headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/protocol_json.h"

// Handed to posix_spawnp so that the browser inherits the environment of the test.
extern char** environ;

namespace {

// Longer than any page of the tests takes on a loaded machine.
constexpr int kAnswerMs = 60000;
// How long the destructor waits for the browser to end by itself before it kills the process
// group.
constexpr int kCloseMs = 10000;

// The shell's "command -v" ends with status 0 when it finds the name.
bool OnPath(const std::string& name) {
  return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

// The last lines of the browser's log, for an error.
std::string LogTail(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The cut is made at 600 bytes, so the first line may be partial; a log that cannot be opened
  // gives an empty text.
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return log.size() > 600 ? log.substr(log.size() - 600) : log;
}

// A console call's arguments as one line: strings as they are, other
// values as the protocol describes them.
std::string Arguments(const Json& args) {
  std::string line;
  for (const Json& a : args.items) {
    if (!line.empty()) line += ' ';
    // A value that can be sent as JSON is taken as it is. An object has a description instead, and
    // undefined has neither, so its type is printed.
    if (a.Has("value"))
      line += a["value"].text;
    else
      line += a["description"].text.empty() ? a["type"].text : a["description"].text;
  }
  return line;
}

}  // namespace

std::string BrowserProgram() {
  const char* set = std::getenv("LEDGERWISE_CHROMIUM");
  // A variable set to an empty text counts as not set. The value is not checked here; a wrong one
  // shows up when the browser is started.
  if (set && *set) return set;
  return OnPath("chromium") ? "chromium" : "";
}

// Failures are kept in error_, not thrown. The steps run in order: find the program, make the
// socket pair, start the browser, then ask its version to prove that it answers.
HeadlessBrowser::HeadlessBrowser(const std::string& dir) : log_path_(dir + "/browser.log") {
  const std::string program = BrowserProgram();
  if (program.empty()) {
    error_ = "no browser: set LEDGERWISE_CHROMIUM or put chromium on PATH";
    return;
  }
  int ends[2];
  // The close-on-exec flag keeps both ends out of programs the test starts; the copies that dup2
  // puts on 3 and 4 do not carry it, so the browser gets just those.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error_ = std::string("socketpair: ") + std::strerror(errno);
    return;
  }
  socket_ = ends[0];
  std::vector<std::string> words = {program,
                                    "--headless",
                                    "--remote-debugging-pipe",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + dir + "/profile"};
  if (::geteuid() == 0) words.push_back("--no-sandbox");  // the browser refuses root without it
  words.push_back("about:blank");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not change until the browser has been
  // started.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order added: descriptor 1 must be open on the log before 2 is made a
  // copy of it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A socket works in both directions, so one end serves as both the command and the answer
  // descriptor.
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 4);
  // Its own process group, so that its helper processes can be ended with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose number is the browser's own pid, which is why the destructor
  // can signal -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  const int spawned =
      ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
  // The parent's copy of the browser's end is closed as well; while it stayed open, recv would
  // never report that the browser had gone.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  // posix_spawnp returns the error number and does not report through errno.
  if (spawned != 0) {
    // Keeps the destructor from waiting for or signalling a process that was never started.
    pid_ = -1;
    error_ = "cannot run " + program + ": " + std::strerror(spawned);
    return;
  }
  Json version;
  // The version itself is not used; a failed call leaves its reason in error_.
  Call("Browser.getVersion", "{}", "", &version);
}

HeadlessBrowser::~HeadlessBrowser() {
  if (pid_ > 0) {
    // A browser that has already failed is not asked to close, as Call would refuse to send
    // anything.
    if (error_.empty()) {
      Json ignored;
      Call("Browser.close", "{}", "", &ignored);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseMs);
    int status = 0;
    bool reaped = false;
    // Looks every 20 ms without blocking, for at most kCloseMs, and stops as soon as the browser
    // has been reaped.
    while (!(reaped = ::waitpid(pid_, &status, WNOHANG) == pid_) &&
           std::chrono::steady_clock::now() < give_up)
      ::poll(nullptr, 0, 20);
    // The whole group: the browser when it did not end, and any helper of
    // its left behind.
    ::kill(-pid_, SIGKILL);
    // After SIGKILL the wait may block; it is repeated when a signal interrupts it, so that no
    // zombie is left.
    if (!reaped)
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
  }
  if (socket_ >= 0) ::close(socket_);
}

// Keeps the first cause only. Once error_ is set, each later Call returns false at once.
void HeadlessBrowser::Fail(const std::string& why) {
  if (error_.empty()) error_ = why + "; the end of its log:\n" + LogTail(log_path_);
}

// Gives one message per call. Bytes arrive in pieces of any size: when one recv brings two
// messages, the first is returned and the second stays in pending_, to be found next time without
// waiting.
bool HeadlessBrowser::Read(Json* message) {
  for (;;) {
    const size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      const std::string text = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!ReadJson(text, message)) {
        Fail("the browser sent what is not JSON: " + text.substr(0, 200));
        return false;
      }
      return true;
    }
    pollfd fd{socket_, POLLIN, 0};
    // The limit applies to each wait for more bytes, not to the message as a whole.
    const int ready = ::poll(&fd, 1, kAnswerMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      Fail("the browser did not answer within " + std::to_string(kAnswerMs / 1000) + " s");
      return false;
    }
    char chunk[65536];
    const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means that the other end was closed.
    if (n <= 0) {
      Fail("the browser ended");
      return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

bool HeadlessBrowser::Call(const std::string& method, const std::string& params,
                           const std::string& session, Json* answer) {
  if (!error_.empty() || socket_ < 0) return false;
  // Numbers start at 1 and are not reused, so an answer can be matched to its command.
  const int id = ++next_id_;
  std::string command = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonQuoted(method) +
                        ",\"params\":" + params;
  if (!session.empty()) command += ",\"sessionId\":" + JsonQuoted(session);
  command += "}";
  // The NUL that ends a message counts in the string's size, so the loop below sends it too.
  command += '\0';
  for (size_t done = 0; done < command.size();) {
    // MSG_NOSIGNAL turns a closed socket into an error result. A send may take only part of the
    // bytes, hence the loop.
    const ssize_t n = ::send(socket_, command.data() + done, command.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("the browser ended");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Events may come before the answer. They are handed on here, since they would otherwise be lost
  // to the look under way.
  for (;;) {
    if (!Read(answer)) return false;
    if ((*answer)["id"].text == std::to_string(id)) break;
    if (answer->Has("method")) OnEvent(*answer);
  }
  // An error answer also goes through Fail, so one refused command ends the use of this browser.
  if (answer->Has("error")) {
    Fail(method + " failed: " + (*answer)["error"]["message"].text);
    return false;
  }
  return true;
}

void HeadlessBrowser::OnEvent(const Json& event) {
  // The test for an empty session_ is needed because events of the browser itself carry no session
  // and would compare equal to it.
  if (session_.empty() || event["sessionId"].text != session_) return;
  const std::string& method = event["method"].text;
  const Json& params = event["params"];
  if (method == "Page.loadEventFired") {
    loaded_ = true;
  } else if (method == "Runtime.consoleAPICalled") {
    console_.push_back("console." + params["type"].text + ": " + Arguments(params["args"]));
  } else if (method == "Runtime.exceptionThrown") {
    const Json& details = params["exceptionDetails"];
    const std::string& description = details["exception"]["description"].text;
    // The description of the thrown value is preferred; the general text stands in when there is
    // none.
    console_.push_back("uncaught: " + (description.empty() ? details["text"].text : description));
  } else if (method == "Log.entryAdded") {
    const Json& entry = params["entry"];
    console_.push_back("log " + entry["level"].text + ": " + entry["text"].text +
                       (entry["url"].text.empty() ? "" : " (" + entry["url"].text + ")"));
  }
}

// Runs one look from tab to result. Each step is taken only while ok holds, but the tab is closed
// in every case where it was made. A failure of the page goes to look.error and leaves the browser
// usable; a failure of the browser goes to error_ and ends later looks too.
PageLook HeadlessBrowser::Look(const std::string& path, PageAction action, int width, int height,
                               const std::string& expression) {
  PageLook look;
  Json m;
  std::string target;
  if (Call("Target.createTarget", "{\"url\":\"about:blank\"}", "", &m)) {
    target = m["result"]["targetId"].text;
    if (Call("Target.attachToTarget", "{\"targetId\":" + JsonQuoted(target) + ",\"flatten\":true}",
             "", &m))
      session_ = m["result"]["sessionId"].text;
  }
  // Cleared before the domains are enabled, so that nothing from an earlier look counts for this
  // page.
  loaded_ = false;
  console_.clear();
  bool ok = !session_.empty();
  // Enabled before the navigation, since the load event and the first log entries could otherwise
  // be missed.
  for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable"})
    ok = ok && Call(domain, "{}", session_, &m);
  // Set before the page loads, so that it is laid out at this size from the start. With a scale
  // factor of 1, a 390 x 844 viewport gives a screenshot of 390 x 844 pixels.
  ok = ok && Call("Emulation.setDeviceMetricsOverride",
                  "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                      ",\"deviceScaleFactor\":1,\"mobile\":false}",
                  session_, &m);
  ok = ok && Call("Page.navigate", "{\"url\":" + JsonQuoted("file://" + path) + "}", session_, &m);
  // A page that cannot be loaded still gets a normal answer with errorText in it, so Call does not
  // report it.
  if (ok && !m["result"]["errorText"].text.empty()) {
    look.error = path + ": " + m["result"]["errorText"].text;
    ok = false;
  }
  // The load event may already have come while Call was reading up to the answer; then loaded_ is
  // set and nothing more is read.
  while (ok && !loaded_) {
    ok = Read(&m);
    if (ok && m.Has("method")) OnEvent(m);
  }
  if (ok) {
    switch (action) {
      case PageAction::kScreenshot:
        ok = Call("Page.captureScreenshot", "{\"format\":\"png\"}", session_, &m);
        look.bytes = Base64Decoded(m["result"]["data"].text);
        break;
      case PageAction::kPrintToPdf:
        ok = Call("Page.printToPDF", "{}", session_, &m);
        look.bytes = Base64Decoded(m["result"]["data"].text);
        break;
      case PageAction::kDom:
      case PageAction::kEvaluate: {
        // The DOM is fetched as one more expression, so both actions share the code below.
        const std::string what = action == PageAction::kDom ? "document.documentElement.outerHTML" : expression;
        ok = Call("Runtime.evaluate", "{\"expression\":" + JsonQuoted(what) + ",\"returnByValue\":true}",
                  session_, &m);
        // An expression that throws also comes back as a normal answer, so it is checked for here.
        if (ok && m["result"].Has("exceptionDetails")) {
          look.error = "the expression failed: " + m["result"]["exceptionDetails"]["exception"]["description"].text;
          ok = false;
        }
        look.bytes = m["result"]["result"]["value"].text;
        break;
      }
    }
  }
  look.console = console_;
  // From here on OnEvent ignores the tab's events, so closing it adds nothing to a console.
  session_.clear();
  if (!target.empty()) Call("Target.closeTarget", "{\"targetId\":" + JsonQuoted(target) + "}", "", &m);
  // Looks at error_ after the tab was closed, so a browser that fails while closing it spoils this
  // look as well.
  look.ok = ok && error_.empty();
  if (!look.ok && look.error.empty()) look.error = error_;
  return look;
}
