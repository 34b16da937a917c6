// Files that are not files: a pipe nobody writes, a link to an endless
// device, a directory, a device and a link to nothing, each put at every
// name the program reads (the year files, the settings, a macro, a browsed
// text, the history's journal and versions, a statement and its rules for
// import), under the screen program and every command that reads it. None
// may hang or grow memory: each is refused as "not a regular file" (a link
// to nothing, where a name is only looked for, as missing), the program
// ending or the operation returning as for any file error.
//
// Each case runs in a forked child with a deadline, so a hang fails at once
// instead of stopping the test run, and, where no sanitizer needs the
// address space, with a memory limit, so an endless read fails too.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "data/history/history.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "entries/macros.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/unique_fd.h"
#include "screen/browser.h"
#include "support/cli_run.h"
#include "support/screen_checks.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

enum class Hostile { kFifo, kZeroLink, kDirectory, kDevice, kDanglingLink };
const Hostile kAllHostile[] = {Hostile::kFifo, Hostile::kZeroLink, Hostile::kDirectory,
                               Hostile::kDevice, Hostile::kDanglingLink};

const char* Name(Hostile h) {
  switch (h) {
    case Hostile::kFifo: return "a FIFO";
    case Hostile::kZeroLink: return "a link to /dev/zero";
    case Hostile::kDirectory: return "a directory";
    case Hostile::kDevice: return "a device";
    case Hostile::kDanglingLink: return "a link to nothing";
  }
  return "";
}

/// Puts the hostile thing at path, whatever was there.
void Plant(const std::string& path, Hostile h) {
  fs::remove_all(path);
  switch (h) {
    case Hostile::kFifo:
      if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no FIFO at " + path);
      break;
    case Hostile::kZeroLink: fs::create_symlink("/dev/zero", path); break;
    case Hostile::kDirectory: fs::create_directory(path); break;
    case Hostile::kDevice:
      // A character device of its own where that is allowed, else a link to one.
      if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", path);
      break;
    case Hostile::kDanglingLink: fs::create_symlink(path + ".nothing", path); break;
  }
}

constexpr auto kDeadline = std::chrono::seconds(10);
constexpr rlim_t kMemoryLimit = rlim_t{1} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMayLimitMemory = false;  // the sanitizer reserves terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMayLimitMemory = false;
#else
constexpr bool kMayLimitMemory = true;
#endif
#else
constexpr bool kMayLimitMemory = true;
#endif

/// Runs check in a child with the deadline. Empty when check passed, else
/// what went wrong: its own message, a hang or a crash.
std::string InChild(const std::function<std::string()>& check) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (kMayLimitMemory) {
      struct rlimit limit{kMemoryLimit, kMemoryLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    std::string message;
    try {
      message = check();
    } catch (const std::exception& e) {
      message = std::string("unexpected exception: ") + e.what();
    } catch (...) {
      message = "unexpected exception";
    }
    if (!message.empty()) WriteFull(pipe_fds[1], message.data(), message.size());
    ::_exit(message.empty() ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string message;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  bool hung = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      hung = true;
      break;
    }
    struct pollfd pfd{pipe_fds[0], POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(pipe_fds[0], chunk, sizeof chunk);
    if (n <= 0) break;  // the child has ended
    message.append(chunk, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  if (hung) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (hung) return "hung (killed after " + std::to_string(kDeadline.count()) + " s)";
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0 && message.empty()) return "failed without a word";
  return message;
}

const EntryRecord kRent = MakeEntry("03-12-96", "RE", -500000, "Rent March");

/// A sound year 1996 with settings, so only the hostile name is wrong.
void SoundYear(TestProgram& t) {
  t.WriteCategories("1996CATS.DAT", {MakeCategory("RE", "Rent")});
  t.WriteEntries("1996BKL.DAT", {kRent});
  const SettingsRecord s = NewSettingsRecord(t.p);
  t.WriteBytes(kSettingsFile, std::string(reinterpret_cast<const char*>(&s), sizeof s));
}

/// The file error expected of the screen program: the name and the reason.
std::string ExpectFileError(const std::function<void()>& run, const std::string& file) {
  try {
    run();
  } catch (const FileError& e) {
    if (e.file != file) return "the error names " + e.file + " instead of " + file;
    if (e.reason != kNotRegular) return "the reason is \"" + e.reason + "\"";
    return "";
  } catch (const KeysExhausted&) {
    return "the program went on as if " + file + " were sound";
  }
  return "no error";
}

/// A command's failure: status 1 and the one line that says why.
std::string ExpectCliFailure(const CliRun& r, const std::string& piece) {
  if (r.status != 1) return "status " + std::to_string(r.status) + ", err: " + r.err;
  if (r.err.find(piece) == std::string::npos) return "err: " + r.err;
  return "";
}

struct Case {
  std::string what;
  /// Runs in a fresh directory of a sound year, after the hostile thing is planted.
  std::string hostile_name;
  std::function<void(TestProgram&)> before;  // set-up that needs the sound files first
  std::function<std::string(TestProgram&, Hostile)> check;
};

CliRun Cli(TestProgram& t, std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }

std::string ScreenProgramRefuses(TestProgram& t, const std::string& file) {
  t.Keys({kKeyEnter, kKeyEnter, kKeyEnter});  // the reminders, should the start get that far
  return ExpectFileError([&] { RunProgram(t.p); }, file);
}

/// A change of the year file that keeps a version, so the history has one.
void OneChange(TestProgram& t) {
  SetDataYear(t.p, "1996");
  SaveEntries(t.p, t.p.YearDataFile, {});
  if (!t.p.history_warning.empty()) throw std::runtime_error(t.p.history_warning);
}

/// Two changes, so the older version is kept as a patch against the newer.
void TwoChanges(TestProgram& t) {
  OneChange(t);
  SaveEntries(t.p, t.p.YearDataFile, {kRent});
  if (!t.p.history_warning.empty()) throw std::runtime_error(t.p.history_warning);
}

std::vector<Case> Cases() {
  const std::string bkl = "1996BKL.DAT", cats = "1996CATS.DAT";
  const std::string journal = std::string(kHistoryFolder) + "/" + kHistoryJournal;
  const std::string version = std::string(kHistoryFolder) + "/1.1996BKL.DAT";
  std::vector<Case> cases;
  for (const std::string& name : {bkl, cats, std::string(kSettingsFile)})
    cases.push_back({"the screen program", name, nullptr,
                     [name](TestProgram& t, Hostile) { return ScreenProgramRefuses(t, name); }});
  const std::vector<std::vector<std::string>> readers = {
      {"check"}, {"report", "--year", "1996"}, {"export", "csv", "--year", "1996"},
      {"export", "journal", "--year", "1996"}, {"find", "rent", "--year", "1996"}};
  for (const auto& args : readers) {
    cases.push_back({"ledgerwise " + args[0], bkl, nullptr, [args](TestProgram& t, Hostile) {
                       return ExpectCliFailure(Cli(t, args), "1996BKL.DAT: not a regular file");
                     }});
  }
  cases.push_back({"ledgerwise check", cats, nullptr, [](TestProgram& t, Hostile) {
                     return ExpectCliFailure(Cli(t, {"check"}), "1996CATS.DAT: not a regular file");
                   }});
  cases.push_back({"ledgerwise report", kSettingsFile, nullptr, [](TestProgram& t, Hostile) {
                     return ExpectCliFailure(Cli(t, {"report", "--year", "1996"}),
                                             "PERSONAL.DAT: not a regular file");
                   }});
  cases.push_back({"the macro player", "bills.mcr", nullptr, [](TestProgram& t, Hostile) {
                     t.StartAsUsual();
                     std::string at_pause;
                     t.console.on_pause = [&](const TextScreen& s) { at_pause = DumpScreen(s); };
                     t.Keys({kKeyEnter, kKeyEnter});  // the date, then go on
                     if (!t.Run([&] { PlayMacro(t.p, "bills.mcr"); })) return std::string("asked for more keys");
                     if (at_pause.find("not a regular file") == std::string::npos ||
                         at_pause.find("can't find macro file bills.mcr") == std::string::npos)
                       return "the screen at the pause:\n" + at_pause;
                     return std::string();
                   }});
  cases.push_back({"the macro name check", "standard.mcr", nullptr, [](TestProgram& t, Hostile) {
                     t.StartAsUsual();
                     std::string at_pause;
                     t.console.on_pause = [&](const TextScreen& s) { at_pause = DumpScreen(s); };
                     t.Keys({kKeyEnter});  // the default name, then the question again
                     if (t.Run([&] { MacroUtility(t.p); })) return std::string("the macro was played");
                     if (at_pause.find(" File not found ") == std::string::npos)
                       return "the screen at the pause:\n" + at_pause;
                     return std::string();
                   }});
  cases.push_back({"the file browser", "notes.txt", nullptr, [](TestProgram& t, Hostile) {
                     t.StartAsUsual();
                     std::string at_pause;
                     t.console.on_pause = [&](const TextScreen& s) { at_pause = DumpScreen(s); };
                     if (!t.Run([&] { BrowseFile(t.p, "notes.txt", 22); })) return std::string("it waits for keys");
                     if (at_pause.find("not a regular file: notes.txt") == std::string::npos)
                       return "the screen at the pause:\n" + at_pause;
                     return std::string();
                   }});
  for (const std::string& name : {journal, version}) {
    const std::string shown = name == journal ? "journal" : "1.1996BKL.DAT";
    cases.push_back({"ledgerwise history", name, OneChange, [shown](TestProgram& t, Hostile) {
                       const CliRun r = Cli(t, {"history"});
                       const std::string said = r.out + r.err;
                       if (said.find(shown + ": not a regular file") == std::string::npos)
                         return "status " + std::to_string(r.status) + ", said: " + said;
                       return std::string();
                     }});
    cases.push_back({"ledgerwise undo", name, OneChange, [shown](TestProgram& t, Hostile) {
                       return ExpectCliFailure(Cli(t, {"undo"}), shown + ": not a regular file");
                     }});
    cases.push_back({"a change in the screen program", name, OneChange, [shown](TestProgram& t, Hostile) {
                       const std::string before = t.ReadBytes("1996BKL.DAT");
                       SaveEntries(t.p, t.p.YearDataFile, {kRent, kRent});
                       if (t.ReadBytes("1996BKL.DAT").size() != 2 * sizeof(EntryRecord))
                         return std::string("the change was not made");
                       // A version file in the way is replaced; only the journal stops the history.
                       if (shown == "journal" && t.p.history_warning.find("not a regular file") == std::string::npos)
                         return "the warning: \"" + t.p.history_warning + "\"";
                       return std::string();
                     }});
  }
  const std::string patch = std::string(kHistoryFolder) + "/1.1996BKL.DAT.patch";
  const std::string patch_refused = "1.1996BKL.DAT.patch: not a regular file";
  cases.push_back({"ledgerwise history", patch, TwoChanges, [patch_refused](TestProgram& t, Hostile) {
                     const CliRun r = Cli(t, {"history"});
                     if (r.status != 0 || r.out.find(patch_refused) == std::string::npos)
                       return "status " + std::to_string(r.status) + ", said: " + r.out + r.err;
                     return std::string();
                   }});
  cases.push_back({"ledgerwise check", patch, TwoChanges, [patch_refused](TestProgram& t, Hostile) {
                     const CliRun r = Cli(t, {"check"});
                     if (r.status != 1 || r.out.find(patch_refused) == std::string::npos)
                       return "status " + std::to_string(r.status) + ", said: " + r.out + r.err;
                     return std::string();
                   }});
  cases.push_back({"ledgerwise undo --to", patch, TwoChanges, [patch_refused](TestProgram& t, Hostile) {
                     return ExpectCliFailure(Cli(t, {"undo", "--to", "1"}), patch_refused);
                   }});
  cases.push_back({"a change in the screen program", patch, TwoChanges, [](TestProgram& t, Hostile) {
                     SaveEntries(t.p, t.p.YearDataFile, {kRent, kRent, kRent});
                     if (t.ReadBytes("1996BKL.DAT").size() != 3 * sizeof(EntryRecord))
                       return std::string("the change was not made");
                     return std::string();
                   }});
  const std::string rules = "date 1 DD.MM.YYYY\namount 2\nnote 3\ndefault RE\n";
  for (const std::string& name : {std::string("bank.csv"), std::string("bank.rules")}) {
    cases.push_back({"ledgerwise import", name,
                     [rules, name](TestProgram& t) {
                       if (name != "bank.csv") t.WriteBytes("bank.csv", "01.03.1996,-5.00,bread\n");
                       if (name != "bank.rules") t.WriteBytes("bank.rules", rules);
                     },
                     [name](TestProgram& t, Hostile h) {
                       const CliRun r = Cli(t, {"import", "csv", t.dir.path + "/bank.csv", "--year",
                                                "1996", "--rules", t.dir.path + "/bank.rules"});
                       // Import looks for its statement before opening it: a link to
                       // nothing is a missing file there.
                       const std::string piece = h == Hostile::kDanglingLink && name == "bank.csv"
                                                     ? "no such file"
                                                     : "not a regular file";
                       return ExpectCliFailure(r, piece);
                     }});
  }
  return cases;
}

}  // namespace

TEST(HostileFiles, NothingAtAnyNameTheProgramReadsHangsOrGrowsAndEachIsRefusedByName) {
  int runs = 0;
  for (const Case& c : Cases()) {
    for (Hostile h : kAllHostile) {
      SCOPED_TRACE(c.what + " with " + Name(h) + " as " + c.hostile_name);
      const std::string failure = InChild([&] {
        TestProgram t;
        SoundYear(t);
        if (c.before) c.before(t);
        Plant(t.dir.path + "/" + c.hostile_name, h);
        return c.check(t, h);
      });
      EXPECT_EQ(failure, "");
      ++runs;
    }
  }
  std::printf("[ figures  ] %d hostile cases, none hung\n", runs);
}

TEST(HostileFiles, TheCheckedOpenTakesRegularFilesAndLinksToThemOnly) {
  ScopedTempDir d;
  const std::string file = d.path + "/1996BKL.DAT";
  AppendToFile(d.path, "1996BKL.DAT", "0123456789");
  fs::create_symlink(file, d.path + "/link.DAT");
  std::string reason;
  for (const char* name : {"1996BKL.DAT", "link.DAT"}) {
    UniqueFd f{OpenRegularFile(AT_FDCWD, d.path + "/" + name, O_RDONLY, &reason)};
    ASSERT_GE(f.fd, 0) << name << ": " << reason;
    EXPECT_EQ(::fcntl(f.fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks again for reading";
    std::string bytes;
    ASSERT_TRUE(ReadToSize(f.fd, &bytes));
    EXPECT_EQ(bytes, "0123456789");
  }
  // A link is refused where links are not followed; a missing name says so.
  EXPECT_LT(OpenRegularFile(AT_FDCWD, d.path + "/link.DAT", O_RDONLY | O_NOFOLLOW, &reason), 0);
  EXPECT_EQ(reason, kNotRegular);
  EXPECT_LT(OpenRegularFile(AT_FDCWD, d.path + "/none", O_RDONLY, &reason), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(reason, "No such file or directory");
  // Created when asked, 0600, and never through a link to nothing.
  UniqueFd made{OpenRegularFile(AT_FDCWD, d.path + "/NEW.DAT", O_RDWR | O_CREAT, &reason)};
  EXPECT_GE(made.fd, 0) << reason;
  fs::create_symlink(d.path + "/elsewhere", d.path + "/dangling.DAT");
  EXPECT_LT(OpenRegularFile(AT_FDCWD, d.path + "/dangling.DAT", O_RDWR | O_CREAT, &reason), 0);
  EXPECT_EQ(reason, kNotRegular);
  EXPECT_FALSE(fs::exists(d.path + "/elsewhere"));

  // A read takes no more than the size at its start, though the file grows.
  UniqueFd f{OpenRegularFile(AT_FDCWD, file, O_RDONLY, &reason)};
  ASSERT_GE(f.fd, 0);
  char first[4];
  ASSERT_EQ(ReadFull(f.fd, first, sizeof first), 4);
  std::string rest;
  ASSERT_TRUE(ReadToSize(f.fd, &rest));
  EXPECT_EQ(rest, "456789");
}
