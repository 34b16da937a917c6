// A piece of work run in a child process, and the child killed with
// SIGKILL at a chosen instant, for the tests that kill the program midway.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <utility>
#include <vector>

/// Runs work in a child, which ends with 0 when work returns true and with 3
/// when it returns false or throws.
inline pid_t RunInChild(const std::function<bool()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 3;
    try {
      if (work()) status = 0;
    } catch (...) {
    }
    _exit(status);
  }
  return pid;
}

inline long MicrosSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
}

/// Lets the child run until delay microseconds after start, kills it then
/// unless it ended before, and gives its wait status. When at_us is given,
/// it is set to when after start the child was killed or seen ended, which
/// on a loaded machine can be well past delay.
inline int KillAfter(pid_t pid, std::chrono::steady_clock::time_point start, long delay, long* at_us = nullptr) {
  int status = 0;
  bool reaped = false;
  long now = 0;
  while ((now = MicrosSince(start)) < delay)
    if ((reaped = waitpid(pid, &status, WNOHANG) == pid)) break;
  if (!reaped) kill(pid, SIGKILL);
  if (at_us) *at_us = now;
  if (!reaped) waitpid(pid, &status, 0);
  return status;
}

/// Like KillAfter, but the delay counts from when the parent first sees
/// sign() hold (a file the work writes has changed), so that a kill lands
/// just after that step however slowly the machine runs the steps before.
inline int KillAfterSign(pid_t pid, std::chrono::steady_clock::time_point start, const std::function<bool()>& sign,
                         long delay, long* at_us = nullptr) {
  int status = 0;
  while (!sign())
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (at_us) *at_us = MicrosSince(start);
      return status;
    }
  const long seen = MicrosSince(start);
  return KillAfter(pid, start, seen + delay, at_us);
}

/// Chooses when to kill, for a test that sorts what each kill left into
/// stages numbered in the order the work passes them (0 when nothing was
/// done, the last when all was) and wants some of them hit. One kill in
/// three is spread over the run; the others aim at the wanted stage hit
/// least so far (see Aim), so that a narrow window is found wherever a
/// loaded machine moves it. Past the planned number of
/// kills the test goes on, up to four times that number, until every
/// wanted stage was hit once.
class KillPlan {
 public:
  KillPlan(long run_us, int stages, std::vector<int> wanted, int planned, unsigned seed)
      : span_(std::max(run_us + run_us / 10, 100L)), wanted_(std::move(wanted)), planned_(planned),
        hits_(static_cast<size_t>(stages), 0), rng_(seed) {}

  /// Whether to kill once more.
  bool More() const { return kills_ < planned_ || (!AllHit() && kills_ < 4 * planned_); }
  bool AllHit() const {
    return std::all_of(wanted_.begin(), wanted_.end(), [&](int s) { return Hits(s) > 0; });
  }

  /// When to kill next, in microseconds after the child starts.
  long Next() { return kills_ % 3 == 0 ? Spread() : Aim(); }
  /// Anywhere in the run as it has been seen to last, and a little past it.
  long Spread() { return std::uniform_int_distribution<long>(0, span_)(rng_); }
  /// At the wanted stage hit least: every other time near the instants
  /// that hit it already, if any did, and otherwise between the kills that
  /// left the stages nearest either side of it, and a quarter as wide
  /// again around them. (On a loaded machine one slow run can leave an
  /// earlier stage later than a fast run left a later one.)
  long Aim() {
    int target = wanted_.front();
    for (int s : wanted_)
      if (Hits(s) < Hits(target)) target = s;
    long lo = 0, up = -1, first_hit = -1, last_hit = -1;
    for (const auto& [at, stage] : seen_) {
      if (stage < target) lo = std::max(lo, at);
      if (stage > target && (up < 0 || at < up)) up = at;
      if (stage == target) {
        first_hit = first_hit < 0 ? at : std::min(first_hit, at);
        last_hit = std::max(last_hit, at);
      }
    }
    if (first_hit >= 0 && ++aims_ % 2 == 0) {
      const long margin = (last_hit - first_hit) / 2 + span_ / 40;
      return std::uniform_int_distribution<long>(std::max(0L, first_hit - margin), last_hit + margin)(rng_);
    }
    if (up < 0) {
      // Nothing seen past the stage: up to the end of the run, and when
      // the stage was never reached, the run takes longer than it did.
      if (Hits(target) == 0) span_ = std::max(span_, lo) * 3 / 2;
      up = std::max(span_, lo);
    }
    if (lo > up) std::swap(lo, up);
    const long margin = (up - lo) / 4 + 20;
    return std::uniform_int_distribution<long>(std::max(0L, lo - margin), up + margin)(rng_);
  }

  /// Notes that the kill at at_us after the start left the given stage.
  void Saw(long at_us, int stage) {
    ++kills_;
    ++hits_[static_cast<size_t>(stage)];
    seen_.emplace_back(at_us, stage);
    span_ = std::max(span_, at_us);
  }
  int Kills() const { return kills_; }
  int Hits(int stage) const { return hits_[static_cast<size_t>(stage)]; }

 private:
  long span_;
  std::vector<int> wanted_;
  int planned_;
  int kills_ = 0;
  int aims_ = 0;
  std::vector<int> hits_;
  std::vector<std::pair<long, int>> seen_;
  std::mt19937 rng_;
};
