// The full disk of the tests: mounting, filling and emptying the tmpfs.
#include "reliability/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

// Space runs out here because a filler file grows until writes fail and is then cut back by whole
// pages. A test calls Reset, puts its starting files in the data directory, then calls LeaveFree,
// as files added later use up the freed pages.
constexpr const char* kFiller = "filler";

}  // namespace

FullDisk::FullDisk() {
  if (::geteuid() != 0) {
    why = "mounting a tmpfs needs root, and the tests run as another user";
    return;
  }
  if (::mount("tmpfs", mount_point.path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0700") != 0) {
    why = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
    return;
  }
  mounted = true;
  data = mount_point.path + "/data";
  Reset();
}

FullDisk::~FullDisk() {
  // Members are destroyed after this body, so the tmpfs is detached before mount_point goes;
  // MNT_DETACH works even with files still open.
  if (mounted) ::umount2(mount_point.path.c_str(), MNT_DETACH);
}

void FullDisk::Reset() {
  if (!mounted) return;
  std::filesystem::remove_all(data);
  std::filesystem::remove(mount_point.path + "/" + kFiller);
  if (::mkdir(data.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + data);
}

void FullDisk::LeaveFree(long pages) {
  const std::string path = mount_point.path + "/" + kFiller;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open the filler");
  // Large pieces first, then page by page, until not one more page fits.
  for (size_t piece : {size_t{1} << 20, static_cast<size_t>(kDiskPage)}) {
    const std::vector<char> zeros(piece, 'f');
    // A short or failed write ends each pass; O_APPEND lets the page pass continue where the large
    // one stopped.
    while (::write(fd, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size())) {
    }
  }
  struct stat st;
  ::fstat(fd, &st);
  // Rounds down to whole pages first: 41000 bytes with 3 pages to free keeps 40960 - 12288 =
  // 28672.
  const long keep = static_cast<long>(st.st_size) / kDiskPage * kDiskPage - pages * kDiskPage;
  const bool ok = keep >= 0 && ::ftruncate(fd, keep) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot free " + std::to_string(pages) + " pages");
}
