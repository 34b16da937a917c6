// File calls that fail in the test's own process: a guard that puts
// stand-ins into the platform's table of file calls (fileCalls in
// platform/files.h) for as long as it lives, so that the chosen calls fail
// as a full disk, a failing flush or a refused link would, every other call
// going through to the system. The real calls are back when it ends.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

/// The calls a fault can hit: kRead and kWrite take in their positioned
/// forms (pread, pwrite), each path call both of its forms (open and openat,
/// rename and renameat, ...).
enum class FileCallKind { kOpen, kRead, kWrite, kFsync, kTruncate, kStat, kRename, kLink, kUnlink, kMkdir };

/// How a fault ends the call it hits.
enum class FaultEffect {
  kFail,         // the call does nothing and fails with the error
  kShortWrite,   // a write puts half its bytes down and says so; every later write on
                 // a matching path fails with the error (a disk that fills mid-write)
};

struct CallFault {
  FileCallKind call = FileCallKind::kWrite;
  int error = EIO;
  /// The matching call to hit first, counted from 1.
  long nth = 1;
  /// Whether the matching calls after it fail as well (a disk that stays full).
  bool onward = false;
  FaultEffect effect = FaultEffect::kFail;
  /// Only calls on a path that matches this fnmatch pattern, taken against
  /// the whole absolute path with '*' crossing slashes ("*/1996BKL.DAT",
  /// "*/.ledgerwise-history/*"); for a descriptor, the file it is open on;
  /// for a rename or link, either of its two paths. Empty: every call.
  std::string path;

  /// The same fault at the nth call, from then on, cut short, on a path.
  CallFault At(long n) const { return With([&](CallFault& f) { f.nth = n; }); }
  CallFault Onward() const { return With([](CallFault& f) { f.onward = true; }); }
  CallFault CutShort() const { return With([](CallFault& f) { f.effect = FaultEffect::kShortWrite; }); }
  CallFault On(std::string pattern) const { return With([&](CallFault& f) { f.path = pattern; }); }

 private:
  template <typename Change>
  CallFault With(Change&& change) const {
    CallFault f = *this;
    change(f);
    return f;
  }
};

/// The call of that kind failing with error (the first one, once).
inline CallFault Failing(FileCallKind call, int error) {
  CallFault f;
  f.call = call;
  f.error = error;
  return f;
}

/// A short text naming a fault, for messages.
std::string Describe(const CallFault& fault);

/// Puts the faults in place for its lifetime; one guard at a time.
class FileFaults {
 public:
  explicit FileFaults(std::vector<CallFault> faults);
  ~FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  /// How many calls the faults have hit so far.
  long hits() const;
  /// How many calls matched fault i so far, hit or not.
  long matched(size_t i) const;
};
