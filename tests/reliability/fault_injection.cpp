#include "reliability/fault_injection.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "the fault filter knows the system calls of x86-64 and AArch64 only"
#endif

/// A filter program with forward jumps to two labels, notify and allow.
struct FilterBuilder {
  std::vector<sock_filter> code;
  std::vector<std::pair<size_t, bool>> to_notify;  // (instruction, on true)

  void Load(uint32_t offset) { code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
  /// Jumps to notify when the accumulator equals value, else goes on.
  void NotifyIfEqual(uint32_t value) {
    to_notify.push_back({code.size(), true});
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 0));
  }
  /// Jumps to notify when the accumulator has any of bits, else to allow.
  void NotifyIfBitsElseAllow(uint32_t bits) {
    to_notify.push_back({code.size(), true});
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1));
  }
  /// Ends the program with the two labels and resolves the jumps.
  void Finish() {
    const size_t notify = code.size();
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    for (auto [at, on_true] : to_notify) {
      const auto jump = static_cast<uint8_t>(notify - at - 1);
      (on_true ? code[at].jt : code[at].jf) = jump;
      if (BPF_OP(code[at].code) == BPF_JSET) code[at].jf = static_cast<uint8_t>(jump + 1);
    }
  }
};

constexpr uint32_t kNr = offsetof(seccomp_data, nr);
constexpr uint32_t kArchAt = offsetof(seccomp_data, arch);
// The low half of an argument (little-endian machines).
constexpr uint32_t ArgAt(int i) { return offsetof(seccomp_data, args) + 8 * i; }

std::vector<sock_filter> FilterFor(FileFault::Kind kind) {
  FilterBuilder b;
  b.Load(kArchAt);
  b.code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  b.code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  b.Load(kNr);
  if (kind == FileFault::kFlush) {
    b.NotifyIfEqual(__NR_fsync);
    b.NotifyIfEqual(__NR_fdatasync);
  } else if (kind == FileFault::kRename) {
#ifdef __NR_rename
    b.NotifyIfEqual(__NR_rename);
#endif
    b.NotifyIfEqual(__NR_renameat);
    b.NotifyIfEqual(__NR_renameat2);
  } else if (kind == FileFault::kCreate) {
    // openat(dirfd, path, flags): flags is argument 2; open(path, flags): 1.
    b.code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 2));
    b.Load(ArgAt(2));
    b.NotifyIfBitsElseAllow(O_EXCL);
#ifdef __NR_open
    b.code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 2));
    b.Load(ArgAt(1));
    b.NotifyIfBitsElseAllow(O_EXCL);
#endif
  }
  // Everything else goes through: jump over the notify return.
  b.code.push_back(BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0));
  b.Finish();
  return b.code;
}

std::string PathOfDescriptor(int fd) {
  char buf[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

void FaultInjector::Answer(int listener) {
  seccomp_notif_sizes sizes{};
  if (syscall(__NR_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return;
  std::vector<char> req_bytes(std::max<size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  std::vector<char> resp_bytes(std::max<size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
  for (;;) {
    std::memset(req_bytes.data(), 0, req_bytes.size());
    auto* req = reinterpret_cast<seccomp_notif*>(req_bytes.data());
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, req) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The caller is a thread of this process: its path arguments can be
    // read here directly, and its descriptors are this process's.
    std::string path;
    const auto arg = [&](int i) { return reinterpret_cast<const char*>(req->data.args[i]); };
    switch (req->data.nr) {
      case __NR_fsync:
      case __NR_fdatasync:
        path = PathOfDescriptor(static_cast<int>(req->data.args[0]));
        break;
      case __NR_openat:
      case __NR_renameat:
      case __NR_renameat2:
        path = arg(1);
        break;
      default:
        path = arg(0);
        break;  // open and rename
    }
    const bool counts = path.substr(path.find_last_of('/') + 1) == fault_.file;
    std::memset(resp_bytes.data(), 0, resp_bytes.size());
    auto* resp = reinterpret_cast<seccomp_notif_resp*>(resp_bytes.data());
    resp->id = req->id;
    if (counts && ++seen_ == fault_.nth) {
      resp->error = -fault_.error;
      ++injected_;
    } else {
      resp->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    }
    ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, resp);
  }
}

bool FaultInjector::Install(const FileFault& fault, std::string* err) {
  fault_ = fault;
  if (fault.kind == FileFault::kNone) return true;
  if (fault.kind == FileFault::kFileSize) {
    // Past the limit a write then fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(fault.limit);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      *err = std::string("setrlimit: ") + std::strerror(errno);
      return false;
    }
    return true;
  }
  // The answering thread starts before the filter, so the filter does not
  // apply to it; it waits for the listener.
  std::thread([this] {
    listener_.wait(-1);
    Answer(listener_.load());
  }).detach();
  std::vector<sock_filter> code = FilterFor(fault.kind);
  sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    *err = std::string("no_new_privs: ") + std::strerror(errno);
    return false;
  }
  const long listener =
      syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  if (listener < 0) {
    *err = std::string("seccomp: ") + std::strerror(errno);
    return false;
  }
  listener_.store(static_cast<int>(listener));
  listener_.notify_all();
  return true;
}

namespace {

std::string Nth(const char* what, const FileFault& fault) {
  return std::string(what) + " #" + std::to_string(fault.nth) + " of " + fault.file +
         " fails: " + std::strerror(fault.error);
}

}  // namespace

std::string Describe(const FileFault& fault) {
  switch (fault.kind) {
    case FileFault::kNone:
      return "no fault";
    case FileFault::kFileSize:
      return "files limited to " + std::to_string(fault.limit) + " bytes";
    case FileFault::kCreate:
      return Nth("create", fault);
    case FileFault::kFlush:
      return Nth("flush", fault);
    case FileFault::kRename:
      return Nth("rename", fault);
  }
  return "?";
}
