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
#include <memory>

extern char** environ;

namespace {

// Longer than any page of the tests takes on a loaded machine.
constexpr int kAnswerMs = 60000;
constexpr int kCloseMs = 10000;

// A JSON value: what the protocol's messages need (objects, arrays,
// strings, and numbers, true, false and null kept as their text).
struct Json {
  enum Kind { kNull, kText, kNumber, kObject, kArray } kind = kNull;
  std::string text;
  std::vector<std::string> names;  // an object's member names, and
  std::vector<Json> items;         // its values, or an array's items

  // The member called name; a null value when there is none.
  const Json& operator[](const std::string& name) const {
    static const Json none;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return items[i];
    return none;
  }
  bool Has(const std::string& name) const {
    for (const std::string& n : names)
      if (n == name) return true;
    return false;
  }
};

struct JsonReader {
  const std::string& s;
  size_t at = 0;

  void Blanks() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
  }

  // Appends code point c as UTF-8.
  static void Utf8(unsigned c, std::string* out) {
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if (c < 0x800) {
      *out += static_cast<char>(0xC0 | (c >> 6));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out += static_cast<char>(0xE0 | (c >> 12));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (c >> 18));
      *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  unsigned Hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4 && at < s.size(); ++i, ++at) {
      const char c = s[at];
      v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  }

  bool Text(std::string* out) {
    if (at >= s.size() || s[at] != '"') return false;
    for (++at; at < s.size();) {
      const char c = s[at++];
      if (c == '"') return true;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (at >= s.size()) return false;
      const char e = s[at++];
      switch (e) {
        case 'n': *out += '\n'; break;
        case 't': *out += '\t'; break;
        case 'r': *out += '\r'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'u': {
          unsigned c16 = Hex4();
          if (c16 >= 0xD800 && c16 < 0xDC00 && s.compare(at, 2, "\\u") == 0) {
            at += 2;
            c16 = 0x10000 + ((c16 - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          Utf8(c16, out);
          break;
        }
        default: *out += e;  // \" \\ \/
      }
    }
    return false;
  }

  bool Value(Json* v) {
    Blanks();
    if (at >= s.size()) return false;
    const char c = s[at];
    if (c == '"') {
      v->kind = Json::kText;
      return Text(&v->text);
    }
    if (c == '{' || c == '[') {
      v->kind = c == '{' ? Json::kObject : Json::kArray;
      ++at;
      Blanks();
      if (at < s.size() && s[at] == (c == '{' ? '}' : ']')) {
        ++at;
        return true;
      }
      for (;;) {
        if (c == '{') {
          std::string name;
          Blanks();
          if (!Text(&name)) return false;
          Blanks();
          if (at >= s.size() || s[at++] != ':') return false;
          v->names.push_back(name);
        }
        v->items.emplace_back();
        if (!Value(&v->items.back())) return false;
        Blanks();
        if (at >= s.size()) return false;
        const char next = s[at++];
        if (next == (c == '{' ? '}' : ']')) return true;
        if (next != ',') return false;
      }
    }
    // A number, true, false or null: its text as it stands.
    v->kind = c == 'n' ? Json::kNull : Json::kNumber;
    const size_t from = at;
    while (at < s.size() && std::strchr(",}] \n\r\t", s[at]) == nullptr) ++at;
    v->text = s.substr(from, at - from);
    return at > from;
  }
};

// text as a JSON string.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      q += escape;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::string Base64Decoded(const std::string& text) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;  // '=' and line breaks
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

bool OnPath(const std::string& name) {
  return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

// The last lines of the browser's log, for an error.
std::string LogTail(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return log.size() > 600 ? log.substr(log.size() - 600) : log;
}

// A console call's arguments as one line: strings as they are, other
// values as the protocol describes them.
std::string Arguments(const Json& args) {
  std::string line;
  for (const Json& a : args.items) {
    if (!line.empty()) line += ' ';
    if (a.Has("value"))
      line += a["value"].text;
    else
      line += a["description"].text.empty() ? a["type"].text : a["description"].text;
  }
  return line;
}

}  // namespace

struct HeadlessBrowser::Message {
  Json json;
};

std::string BrowserProgram() {
  const char* set = std::getenv("LEDGERWISE_CHROMIUM");
  if (set && *set) return set;
  return OnPath("chromium") ? "chromium" : "";
}

HeadlessBrowser::HeadlessBrowser(const std::string& dir) : log_path_(dir + "/browser.log") {
  const std::string program = BrowserProgram();
  if (program.empty()) {
    error_ = "no browser: set LEDGERWISE_CHROMIUM or put chromium on PATH";
    return;
  }
  int ends[2];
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
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 4);
  // Its own process group, so that its helper processes can be ended with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const int spawned =
      ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  if (spawned != 0) {
    pid_ = -1;
    error_ = "cannot run " + program + ": " + std::strerror(spawned);
    return;
  }
  Message version;
  Call("Browser.getVersion", "{}", "", &version);
}

HeadlessBrowser::~HeadlessBrowser() {
  if (pid_ > 0) {
    if (error_.empty()) {
      Message ignored;
      Call("Browser.close", "{}", "", &ignored);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseMs);
    int status = 0;
    bool reaped = false;
    while (!(reaped = ::waitpid(pid_, &status, WNOHANG) == pid_) &&
           std::chrono::steady_clock::now() < give_up)
      ::poll(nullptr, 0, 20);
    // The whole group: the browser when it did not end, and any helper of
    // its left behind.
    ::kill(-pid_, SIGKILL);
    if (!reaped)
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
  }
  if (socket_ >= 0) ::close(socket_);
}

void HeadlessBrowser::Fail(const std::string& why) {
  if (error_.empty()) error_ = why + "; the end of its log:\n" + LogTail(log_path_);
}

bool HeadlessBrowser::Read(Message* message) {
  for (;;) {
    const size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      const std::string text = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      message->json = Json{};
      JsonReader reader{text};
      if (!reader.Value(&message->json)) {
        Fail("the browser sent what is not JSON: " + text.substr(0, 200));
        return false;
      }
      return true;
    }
    pollfd fd{socket_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, kAnswerMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      Fail("the browser did not answer within " + std::to_string(kAnswerMs / 1000) + " s");
      return false;
    }
    char chunk[65536];
    const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("the browser ended");
      return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

bool HeadlessBrowser::Call(const std::string& method, const std::string& params,
                           const std::string& session, Message* answer) {
  if (!error_.empty() || socket_ < 0) return false;
  const int id = ++next_id_;
  std::string command = "{\"id\":" + std::to_string(id) + ",\"method\":" + Quoted(method) +
                        ",\"params\":" + params;
  if (!session.empty()) command += ",\"sessionId\":" + Quoted(session);
  command += "}";
  command += '\0';
  for (size_t done = 0; done < command.size();) {
    const ssize_t n = ::send(socket_, command.data() + done, command.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("the browser ended");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  for (;;) {
    if (!Read(answer)) return false;
    if (answer->json["id"].text == std::to_string(id)) break;
    if (answer->json.Has("method")) OnEvent(*answer);
  }
  if (answer->json.Has("error")) {
    Fail(method + " failed: " + answer->json["error"]["message"].text);
    return false;
  }
  return true;
}

void HeadlessBrowser::OnEvent(const Message& event) {
  const Json& e = event.json;
  if (session_.empty() || e["sessionId"].text != session_) return;
  const std::string& method = e["method"].text;
  const Json& params = e["params"];
  if (method == "Page.loadEventFired") {
    loaded_ = true;
  } else if (method == "Runtime.consoleAPICalled") {
    console_.push_back("console." + params["type"].text + ": " + Arguments(params["args"]));
  } else if (method == "Runtime.exceptionThrown") {
    const Json& details = params["exceptionDetails"];
    const std::string& description = details["exception"]["description"].text;
    console_.push_back("uncaught: " + (description.empty() ? details["text"].text : description));
  } else if (method == "Log.entryAdded") {
    const Json& entry = params["entry"];
    console_.push_back("log " + entry["level"].text + ": " + entry["text"].text +
                       (entry["url"].text.empty() ? "" : " (" + entry["url"].text + ")"));
  }
}

PageLook HeadlessBrowser::Look(const std::string& path, PageAction action, int width, int height) {
  PageLook look;
  Message m;
  std::string target;
  if (Call("Target.createTarget", "{\"url\":\"about:blank\"}", "", &m)) {
    target = m.json["result"]["targetId"].text;
    if (Call("Target.attachToTarget", "{\"targetId\":" + Quoted(target) + ",\"flatten\":true}", "", &m))
      session_ = m.json["result"]["sessionId"].text;
  }
  loaded_ = false;
  console_.clear();
  bool ok = !session_.empty();
  for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable"})
    ok = ok && Call(domain, "{}", session_, &m);
  ok = ok && Call("Emulation.setDeviceMetricsOverride",
                  "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                      ",\"deviceScaleFactor\":1,\"mobile\":false}",
                  session_, &m);
  ok = ok && Call("Page.navigate", "{\"url\":" + Quoted("file://" + path) + "}", session_, &m);
  if (ok && !m.json["result"]["errorText"].text.empty()) {
    look.error = path + ": " + m.json["result"]["errorText"].text;
    ok = false;
  }
  while (ok && !loaded_) {
    ok = Read(&m);
    if (ok && m.json.Has("method")) OnEvent(m);
  }
  if (ok) {
    switch (action) {
      case PageAction::kScreenshot:
        ok = Call("Page.captureScreenshot", "{\"format\":\"png\"}", session_, &m);
        look.bytes = Base64Decoded(m.json["result"]["data"].text);
        break;
      case PageAction::kPrintToPdf:
        ok = Call("Page.printToPDF", "{}", session_, &m);
        look.bytes = Base64Decoded(m.json["result"]["data"].text);
        break;
      case PageAction::kDom:
        ok = Call("Runtime.evaluate",
                  "{\"expression\":\"document.documentElement.outerHTML\",\"returnByValue\":true}",
                  session_, &m);
        look.bytes = m.json["result"]["result"]["value"].text;
        break;
    }
  }
  look.console = console_;
  session_.clear();
  if (!target.empty()) Call("Target.closeTarget", "{\"targetId\":" + Quoted(target) + "}", "", &m);
  look.ok = ok && error_.empty();
  if (!look.ok && look.error.empty()) look.error = error_;
  return look;
}
