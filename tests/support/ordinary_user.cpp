/*
 * Lets a test's work run without superuser rights although the test itself has them. A forked
 * child hands the directory over, gives up its groups and ids, runs the work and sends its message
 * back through a pipe. Only the child changes identity, so the calling process keeps its rights
 * for whatever follows.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>

#include "data/history/history.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

/// Gives dir (and what give says beneath it) to owner; false when the
/// directory itself cannot be given.
bool GiveTo(const std::string& dir, GiveAway give, uid_t owner) {
  if (give == GiveAway::kEverything) {
    for (const auto& item : fs::recursive_directory_iterator(dir)) ::lchown(item.path().c_str(), owner, owner);
  } else {
    for (const auto& item : fs::directory_iterator(dir))
      if (item.path().filename() != kHistoryFolder) ::lchown(item.path().c_str(), owner, owner);
  }
  return ::lchown(dir.c_str(), owner, owner) == 0;
}

}  // namespace

std::string AsOrdinaryUser(const std::string& dir, GiveAway give, const std::function<std::string()>& work) {
  if (::geteuid() != 0) return work();
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    constexpr uid_t kNobody = 65534;
    std::string message;
    if (!GiveTo(dir, give, kNobody)) message = "cannot give the directory away";
    // The user id goes last: once it is changed, the process may no longer change its groups or
    // group id.
    if (message.empty() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      message = "cannot become nobody";
    if (message.empty()) {
      try {
        message = work();
      } catch (const std::exception& e) {
        message = std::string("exception: ") + e.what();
      }
    }
    if (!message.empty()) WriteFull(fds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  // Read to the end before waiting: a child blocked on a full pipe would never exit. The loop ends
  // because the parent has closed its own write end.
  std::string message;
  char chunk[512];
  for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) message.append(chunk, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return message;
}
