#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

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
