// File faults for a child process: a file size limit that makes writes past
// a byte fail with EFBIG (a full disk at exactly that byte), and a system
// call filter that makes the n-th exclusive create, flush or rename of a
// file of a given name fail with a chosen error, everything else going
// through.
//
// Only for a forked child that is about to run one operation and end: the
// limit and the filter stay for the rest of the process.
#pragma once

#include <atomic>
#include <string>

struct FileFault {
  enum Kind {
    kNone,
    kFileSize,  // writes past `limit` bytes of any file fail (EFBIG)
    kCreate,    // the n-th open of `file` with O_CREAT|O_EXCL fails with `error`
    kFlush,     // the n-th fsync/fdatasync of `file` fails with `error`
    kRename,    // the n-th rename of `file` (to anything) fails with `error`
  };
  Kind kind = kNone;
  long limit = 0;
  std::string file;  // the last component of the path
  int nth = 1;
  int error = 0;
};

/// Puts a fault in place in the calling process. It must live until the
/// process ends (its filter answers from a thread of its own).
struct FaultInjector {
  /// False (with *err) when the system refuses the limit or the filter.
  bool Install(const FileFault& fault, std::string* err);
  /// How many calls the filter has made fail so far (0 for a size limit).
  int injected() const { return injected_.load(); }

 private:
  void Answer(int listener);
  FileFault fault_;
  std::atomic<int> injected_{0};
  std::atomic<int> listener_{-1};
  int seen_ = 0;
};

/// A short text naming the fault, for messages.
std::string Describe(const FileFault& fault);
