#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/console_headless.h"
#include "platform/printer.h"
#include "support/scoped_env.h"
#include "support/test_program.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The waits that LEDGERWISE_PRINT_TIMEOUTS ("STALL,FINISH,GRACE" in
// milliseconds) sets, with a keyboard that counts how often printing asked
// it: every wait that saw nothing happen asks once. The one time-out a test
// is about is short; the others are a minute, out of its reach, so the
// error says which one ended the printout.
struct InjectedWait {
  explicit InjectedWait(const char* timeouts) : env("LEDGERWISE_PRINT_TIMEOUTS", timeouts) {}
  PrintWait Wait() { return StandardPrintWait(&console, &screen); }
  ScopedEnv env;
  HeadlessConsole console;
  TextScreen screen;
};

// True when no process has the pid: the command was stopped and reaped.
bool Gone(const std::string& pid_file) {
  const pid_t pid = static_cast<pid_t>(std::atoi(Slurp(pid_file).c_str()));
  return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

TEST(Printer, APathPortIsAppendedToAndCreatedPrivate) {
  ScopedTempDir d;
  const std::string out = d.path + "/lpt2.txt";
  ScopedEnv lpt2("LEDGERWISE_LPT2", out.c_str());
  std::string err;
  ASSERT_TRUE(PrintToPort(2, "first\r\n", &err)) << err;
  ASSERT_TRUE(PrintToPort(2, "second\r\n\f\r\n", &err)) << err;
  EXPECT_EQ(Slurp(out), "first\r\nsecond\r\n\f\r\n");
  struct stat st;
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Printer, APathThatCannotBeOpenedIsAFailureNamingPortAndPath) {
  ScopedTempDir d;
  const std::string out = d.path + "/no/such/dir/lpt3";
  ScopedEnv lpt3("LEDGERWISE_LPT3", out.c_str());
  std::string err;
  EXPECT_FALSE(PrintToPort(3, "x", &err));
  EXPECT_EQ(err, "LPT3: " + out + ": No such file or directory");
}

TEST(Printer, ACommandPortGetsTheBytesOnItsStandardInput) {
  ScopedTempDir d;
  const std::string value = "|tee " + d.path + "/printed";
  ScopedEnv lpt1("LEDGERWISE_LPT1", value.c_str());
  std::string err;
  ASSERT_TRUE(PrintToPort(1, "line\r\n\f\r\n", &err)) << err;
  EXPECT_EQ(Slurp(d.path + "/printed"), "line\r\n\f\r\n");
}

TEST(Printer, TheCommandRunsWithoutAShellSoItsTextIsLiteralArguments) {
  ScopedTempDir d;
  // Through a shell this would write D/one and run two touch commands.
  const std::string D = d.path;
  const std::string value = "|tee " + D + "/one;touch " + D + "/two " + D + "/$(touch " + D + "/three)";
  ScopedEnv lpt1("LEDGERWISE_LPT1", value.c_str());
  std::string err;
  ASSERT_TRUE(PrintToPort(1, "text", &err)) << err;
  EXPECT_EQ(Slurp(D + "/one;touch"), "text");
  EXPECT_EQ(Slurp(D + "/two"), "text");
  EXPECT_EQ(Slurp(D + "/$(touch"), "text");
  EXPECT_EQ(Slurp(D + "/three)"), "text");
  EXPECT_FALSE(Exists(D + "/one"));
  EXPECT_FALSE(Exists(D + "/three"));
}

TEST(Printer, AnUnsetFirstPortIsTheSystemPrintQueue) {
  ScopedTempDir d;
  // A stand-in lp first on the search path.
  const std::string lp = d.path + "/lp";
  std::ofstream(lp) << "#!/bin/sh\ncat > \"" << d.path << "/queued\"\n";
  chmod(lp.c_str(), 0700);
  const char* path = std::getenv("PATH");
  const std::string search = d.path + ":" + (path ? path : "/usr/bin:/bin");
  ScopedEnv path_env("PATH", search.c_str());
  ScopedEnv lpt1("LEDGERWISE_LPT1", nullptr);
  std::string err;
  ASSERT_TRUE(PrintToPort(1, "to the queue\r\n", &err)) << err;
  EXPECT_EQ(Slurp(d.path + "/queued"), "to the queue\r\n");
}

TEST(Printer, UnsetSecondAndThirdPortsAreNotConfigured) {
  for (int port : {2, 3}) {
    const std::string name = "LEDGERWISE_LPT" + std::to_string(port);
    ScopedEnv unset(name.c_str(), nullptr);
    std::string err;
    EXPECT_FALSE(PrintToPort(port, "x", &err));
    EXPECT_EQ(err, "LPT" + std::to_string(port) + " is not configured (set " + name + ")");
  }
}

TEST(Printer, FailingCommandsAreFailuresThatNameTheCommand) {
  struct Case {
    const char* value;
    std::string bytes;
    const char* expected;
  };
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  for (const Case& c : {
           Case{"|false", "x", "LPT1: false exited with status 1"},
           Case{"|ledgerwise-no-such-command -d office", "x",
                "LPT1: cannot run ledgerwise-no-such-command: No such file or directory"},
           Case{"|cat /ledgerwise-no-such-file", "x",
                "LPT1: cat exited with status 1: cat: /ledgerwise-no-such-file: No such file or "
                "directory"},
           // A command that goes away without reading: an ordinary write error,
           // never a signal that ends the program.
           Case{"|true", big, "LPT1: true: Broken pipe"},
           Case{"|", "x", "LPT1: no print command given"},
       }) {
    ScopedEnv lpt1("LEDGERWISE_LPT1", c.value);
    std::string err;
    EXPECT_FALSE(PrintToPort(1, c.bytes, &err)) << c.value;
    EXPECT_EQ(err, c.expected) << c.value;
  }
}

TEST(Printer, APortThatTakesNoDataIsNotReadyAfterTheStallTime) {
  ScopedTempDir d;
  const std::string fifo = d.path + "/printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  const std::string never_reads = "|sleep 1000";
  struct Case {
    const char* what;
    std::string port;
    std::string bytes;
    bool reader;  // the FIFO is held open for reading, but never read
  };
  for (const Case& c : {Case{"a FIFO nobody reads", fifo, "x\r\n", false},
                        Case{"a FIFO whose reader takes nothing", fifo, big, true},
                        Case{"a command that never reads", never_reads, big, false}}) {
    SCOPED_TRACE(c.what);
    ScopedEnv lpt2("LEDGERWISE_LPT2", c.port.c_str());
    InjectedWait injected("60,60000,60");
    const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::string err;
    const bool ok = PrintToPort(2, c.bytes, injected.Wait(), &err);
    if (reader >= 0) ::close(reader);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "LPT2 is not ready");
    EXPECT_GE(injected.console.polls, 1) << "it waited before giving up";
  }
}

TEST(Printer, ACommandThatDoesNotEndIsStoppedAfterTheFinishTime) {
  ScopedTempDir d;
  // One that ends on SIGTERM, and one that ignores it and needs SIGKILL.
  // The second reads the whole printout first, so that it has set its trap
  // and left its pid (the sleep's, after the exec) before the finish time
  // starts: the printout is more than a pipe holds.
  const std::string stubborn = d.path + "/stubborn", pid_file = d.path + "/stubborn.pid";
  std::ofstream(stubborn) << "#!/bin/sh\ntrap '' TERM\necho $$ > '" << pid_file
                          << "'\ncat > /dev/null\nexec sleep 1000\n";
  chmod(stubborn.c_str(), 0700);
  const std::string big(1 << 20, 'x');
  for (const auto& [command, bytes] : {std::pair{std::string("|sleep 1000"), std::string("line\r\n\f\r\n")},
                                       std::pair{"|" + stubborn, big}}) {
    SCOPED_TRACE(command);
    ScopedEnv lpt1("LEDGERWISE_LPT1", command.c_str());
    InjectedWait injected("60000,60,60");
    std::string err;
    EXPECT_FALSE(PrintToPort(1, bytes, injected.Wait(), &err));
    const std::string name = command == "|sleep 1000" ? "sleep" : stubborn;
    EXPECT_EQ(err, "LPT1: " + name + " did not finish in time and was stopped");
    EXPECT_GE(injected.console.polls, 1) << "it waited before stopping the command";
  }
  EXPECT_TRUE(Gone(pid_file)) << "the command that ignores SIGTERM was killed and reaped";
}

TEST(Printer, EscWhilePrintingWaitsStopsThePrintout) {
  ScopedTempDir d;
  const std::string fifo = d.path + "/printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& port : {std::string("|sleep 1000"), fifo}) {
    SCOPED_TRACE(port);
    ScopedEnv lpt3("LEDGERWISE_LPT3", port.c_str());
    InjectedWait injected("60000,60000,60");  // only the key can end it
    injected.console.keys = {'x', kKeyEsc, 'y'};  // other keys do not stop it
    std::string err;
    EXPECT_FALSE(PrintToPort(3, "line\r\n", injected.Wait(), &err));
    EXPECT_EQ(err, "LPT3: printing stopped with Esc");
    EXPECT_EQ(injected.console.keys.size(), 1u) << "polled up to the Esc";
  }
}

TEST(Printer, PortsThatTakeTheirDataAtOnceDoNotAskTheKeyboard) {
  ScopedTempDir d;
  const std::string out = d.path + "/lpt1.txt";
  ScopedEnv lpt1("LEDGERWISE_LPT1", out.c_str());
  InjectedWait injected("60,60,60");
  injected.console.keys = {kKeyEsc};  // a key for the next screen, not for printing
  std::string err;
  ASSERT_TRUE(PrintToPort(1, "line\r\n", injected.Wait(), &err)) << err;
  EXPECT_EQ(injected.console.polls, 0);
  EXPECT_EQ(injected.console.keys.size(), 1u);
  EXPECT_EQ(Slurp(out), "line\r\n");
}

TEST(Printer, TheWaitsAreTenAndThirtySecondsUnlessTheEnvironmentSetsThem) {
  struct Case {
    const char* value;
    int stall, finish, grace;
  };
  for (const Case& c : {Case{nullptr, 10000, 30000, 2000}, Case{"100,200,50", 100, 200, 50},
                        Case{"100,200", 10000, 30000, 2000}, Case{"1,2,3x", 10000, 30000, 2000},
                        Case{"-1,2,3", 10000, 30000, 2000}}) {
    ScopedEnv timeouts("LEDGERWISE_PRINT_TIMEOUTS", c.value);
    const PrintWait wait = StandardPrintWait(nullptr, nullptr);
    EXPECT_EQ(wait.stall_ms, c.stall) << (c.value ? c.value : "unset");
    EXPECT_EQ(wait.finish_ms, c.finish) << (c.value ? c.value : "unset");
    EXPECT_EQ(wait.grace_ms, c.grace) << (c.value ? c.value : "unset");
  }
}
