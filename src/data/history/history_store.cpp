// The history folder on disk: journal lines, version files, streamed
// comparisons and copies (see history_store.h).
#include "data/history/history_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "data/history/sha256.h"
#include "platform/files.h"

namespace {

// Keeps past versions of files as separate files in one private folder, together with a text
// journal that has a line for each event. OpenHistoryFolder gives the descriptor that the other
// folder functions work through. New content goes through WriteFresh, or through the hard link in
// StoreVersion: it is prepared under a ".tmp" name, flushed, then renamed, so a crash leaves at
// worst a stray ".tmp". Journal lines are appended in place, and ReadJournal skips what it can't
// parse. Failures are reported as text built from errno, so that text has to be made before
// another system call changes it.
constexpr size_t kChunk = 65536;

// Reads errno as it stands now, so call it straight after the failing call and before any cleanup.
std::string Reason() { return std::strerror(errno); }

std::string InFolder(const std::string& name) { return std::string(kHistoryFolder) + "/" + name; }

// These words are the journal's format on disk: changing one makes older lines unreadable.
// ParseKind compares against this same function, so a new kind needs a case here and a place in
// ParseKind's list.
const char* KindWord(HistoryKind kind) {
  switch (kind) {
    case HistoryKind::kChange: return "change";
    case HistoryKind::kUndo: return "undo";
    case HistoryKind::kRedo: return "redo";
    case HistoryKind::kRestore: return "restore";
    case HistoryKind::kLost: return "lost";
    case HistoryKind::kStartUp: return "start";
  }
  return "change";
}

// Leaves kind untouched when the word is unknown; ReadJournal then drops the whole line.
bool ParseKind(const std::string& word, HistoryKind* kind) {
  for (HistoryKind k : {HistoryKind::kChange, HistoryKind::kUndo, HistoryKind::kRedo,
                        HistoryKind::kRestore, HistoryKind::kLost, HistoryKind::kStartUp}) {
    if (word == KindWord(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

// Builds the exact bytes of a line. CutJournal calls this again to find the line it takes back, so
// the same event must give the same text each time. Fields are split at spaces when read, so only
// the reason, which comes last, may hold any.
std::string JournalLine(const HistoryEvent& e) {
  std::string line = std::to_string(e.number) + " " + std::to_string(e.time) + " " +
                     KindWord(e.kind) + " " + std::to_string(e.ref) + " " + std::to_string(e.size) +
                     " " + e.file;
  // A negative size stands for an event without a version, which gets neither mark. ReadJournal
  // looks for these marks at the start of the text after the file name, so they have to come
  // before the reason.
  if (e.size >= 0 && e.missing)
    line += " absent";
  else if (e.size >= 0 && !e.hash.empty())
    line += " sha256:" + e.hash;
  if (!e.reason.empty()) {
    std::string reason = e.reason;
    // A line break inside the reason would end the line early and leave its remainder to be read
    // as a line of its own.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    line += " " + reason;
  }
  return line + "\n";
}

/// Copies all of from, up to its size now, into to, through the hash.
bool CopyFd(int from, int to, Sha256* hash) {
  struct stat st;
  if (fileCalls.fstat(from, &st) != 0) return false;
  // The size is taken once, so bytes added to the file during the copy are left out and the loop
  // is sure to end.
  off_t left = st.st_size;
  std::string chunk(kChunk, '\0');
  while (left > 0) {
    const ssize_t r = ReadFull(from, chunk.data(), std::min<size_t>(kChunk, static_cast<size_t>(left)));
    if (r < 0) return false;
    // Still a success: the hash has seen just the bytes written, and StoreVersion takes the size
    // from the position in the copy, not from this first size.
    if (r == 0) return true;  // the file shrank meanwhile
    hash->Add(std::string_view(chunk.data(), static_cast<size_t>(r)));
    if (!WriteFull(to, chunk.data(), static_cast<size_t>(r))) return false;
    left -= r;
  }
  return true;
}

/// The hash of all of fd from its start.
bool HashFd(int fd, std::string* hex) {
  Sha256 hash;
  std::string chunk(kChunk, '\0');
  // Each read names its own offset, so the hash starts at the first byte wherever the descriptor
  // stands.
  for (long at = 0;;) {
    const ssize_t r = ReadFull(fd, chunk.data(), chunk.size(), at);
    if (r < 0) return false;
    if (r == 0) break;
    hash.Add(std::string_view(chunk.data(), static_cast<size_t>(r)));
    at += r;
  }
  *hex = hash.HexDigest();
  return true;
}

/// Renames from to name in the folder unless something is there by that
/// name: in one step where the kernel can (RENAME_NOREPLACE), else as a
/// link, which refuses an existing name too, and the old name removed.
bool RenameFresh(int folder, const std::string& from, const std::string& name) {
  if (::renameat2(folder, from.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL and ENOSYS mean that the file system or the kernel doesn't offer the flag. Any other
  // failure is final, and EEXIST is passed on in errno for the callers to recognise a taken name.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (fileCalls.linkat(folder, from.c_str(), folder, name.c_str(), 0) != 0) return false;
  // The result is not checked: the file already has its new name, and a leftover ".tmp" is removed
  // when that name is next written.
  fileCalls.unlinkat(folder, from.c_str(), 0);
  return true;
}

/// Flushes the folder, so that a rename in it lasts.
bool SyncFolder(int folder) { return fileCalls.fsync(folder) == 0; }

/// A file of the history folder, opened for reading; never through a link.
int OpenInFolder(int folder, const std::string& name, std::string* err) {
  std::string reason;
  // On failure errno must still hold the cause on return: ReadJournal tells a missing journal from
  // an unreadable one by it.
  const int fd = OpenRegularFile(folder, name, O_RDONLY | O_NOFOLLOW, &reason);
  if (fd < 0) *err = InFolder(name) + ": " + reason;
  return fd;
}

/// Writes a fresh file temp in the folder with fill, flushes it, renames it
/// to name (over a file of that name only with Existing::kReplace) and
/// flushes the folder.
template <typename Fill>
bool WriteFresh(int folder, const std::string& name, Existing existing, Fill&& fill, std::string* err) {
  const std::string temp = name + ".tmp";
  fileCalls.unlinkat(folder, temp.c_str(), 0);  // left by a crash
  // O_EXCL makes sure that the file is a new one, and mode 0600 keeps it the user's alone from its
  // first byte.
  UniqueFd f(fileCalls.openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // The content is flushed before the rename; the other way round, a crash could leave the final
  // name on a file with missing bytes.
  bool ok = f.fd >= 0 && fill(f.fd) && fileCalls.fsync(f.fd) == 0;
  if (ok) {
    // Some file systems report a failed write only at close, so its result counts too. The
    // descriptor is then set to -1 because the number may already belong to another file and must
    // not be closed twice.
    ok = ::close(f.fd) == 0;
    f.fd = -1;
  }
  bool taken = false;
  if (ok && existing == Existing::kReplace) ok = fileCalls.renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  if (ok && existing == Existing::kRefuse) {
    ok = RenameFresh(folder, temp, name);
    taken = !ok && errno == EEXIST;
  }
  // The message is built before the unlink below, which could overwrite errno.
  if (!ok) {
    *err = taken ? InFolder(name) + " is there already; it is left as it is" : InFolder(name) + ": " + Reason();
    fileCalls.unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  // The rename itself is kept in the folder, so it needs a flush of its own to survive a crash.
  if (!SyncFolder(folder)) {
    *err = std::string(kHistoryFolder) + ": " + Reason();
    return false;
  }
  return true;
}

/// Whether two descriptors read the same bytes to their ends.
bool SameStream(int a, int b) {
  char x[kChunk], y[kChunk];
  for (;;) {
    ssize_t ra = ReadFull(a, x, sizeof x), rb = ReadFull(b, y, sizeof y);
    if (ra < 0 || rb < 0 || ra != rb) return false;
    if (ra == 0) return true;
    if (std::memcmp(x, y, static_cast<size_t>(ra)) != 0) return false;
  }
}

}  // namespace

int OpenHistoryFolder(const std::string& data_dir, bool create, std::string* err) {
  err->clear();
  const std::string path = data_dir + "/" + kHistoryFolder;
  // Something already there by that name is no failure at this point; the open and the checks
  // below decide whether it will do.
  if (create && fileCalls.mkdirat(AT_FDCWD, path.c_str(), 0700) != 0 && errno != EEXIST) {
    *err = std::string(kHistoryFolder) + " cannot be made: " + Reason();
    return -1;
  }
  // O_DIRECTORY and O_NOFOLLOW make the open fail on a plain file or a symbolic link, and the code
  // below then finds out which it was for the message.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because the lstat below may change errno.
    const int failure = errno;
    struct stat st;
    const bool there = ::lstat(path.c_str(), &st) == 0;
    // Having no history yet is not an error: err stays empty, as it was cleared at the start, and
    // the caller can tell this from a real failure.
    if (!there && failure == ENOENT && !create) return -1;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", there ? static_cast<unsigned>(st.st_mode & 0777) : 0u);
    if (there && S_ISLNK(st.st_mode))
      *err = std::string(kHistoryFolder) + " is a symbolic link; versions are kept only in a folder of its own";
    else if (there && !S_ISDIR(st.st_mode))
      *err = std::string(kHistoryFolder) + " is not a folder";
    else if (there && (failure == EACCES || failure == EPERM))
      *err = std::string(kHistoryFolder) + " cannot be opened (mode " + mode + "): " + std::strerror(failure);
    else
      *err = std::string(kHistoryFolder) + " cannot be opened: " + std::strerror(failure);
    return -1;
  }
  struct stat st;
  // Asks the open descriptor and not the path, so owner and mode are those of the very folder that
  // is returned.
  if (fileCalls.fstat(fd, &st) != 0) {
    const int failure = errno;
    ::close(fd);
    *err = std::string(kHistoryFolder) + " cannot be checked: " + std::strerror(failure);
    return -1;
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    *err = std::string(kHistoryFolder) + " belongs to another user; versions are kept only in a folder of your own";
    return -1;
  }
  // Any right for group or others triggers the change: 0755 & 077 is 055, so the mode becomes
  // 0700, while 0700 & 077 is 0 and is left alone.
  if ((st.st_mode & 077) != 0) ::fchmod(fd, 0700);  // private, whoever made it
  return fd;
}

// Returns false only when the journal can't be opened or read; a bad line is skipped and the rest
// still counts. The events come out with strictly rising numbers.
bool ReadJournal(int folder, std::vector<HistoryEvent>* events, bool* ends_with_newline,
                 std::string* err) {
  events->clear();
  *ends_with_newline = true;
  UniqueFd f(OpenInFolder(folder, kHistoryJournal, err));
  // A missing journal is an empty history, so the message OpenInFolder left is cleared.
  if (f.fd < 0 && errno == ENOENT) {
    err->clear();
    return true;
  }
  std::string text;
  if (f.fd < 0) return false;
  if (!ReadToSize(f.fd, &text)) {
    *err = InFolder(kHistoryJournal) + ": " + Reason();
    return false;
  }
  *ends_with_newline = text.empty() || text.back() == '\n';
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // A last line without its line break is dropped even if it looks complete, since its final
    // field may be cut. ends_with_newline is false then, and AppendJournal puts a break in front
    // of the next line.
    if (end == std::string::npos) break;  // cut short by a crash
    std::istringstream words(text.substr(start, end - start));
    // Moved on before the checks, so that each "continue" below goes to the next line and not
    // round the same one again.
    start = end + 1;
    HistoryEvent e;
    std::string kind;
    if (!(words >> e.number >> e.time >> kind >> e.ref >> e.size >> e.file)) continue;
    // The file name must be one that HistoryName leaves unchanged, because VersionName later
    // builds a name in the folder from it.
    if (!ParseKind(kind, &e.kind) || e.number <= 0 || e.number > kMaxEventNumber ||
        HistoryName(e.file) != e.file)
      continue;
    std::getline(words >> std::ws, e.reason);
    // A version's hash, or that the file was not there, in place of a reason.
    if (e.size >= 0 && e.reason == "absent") {
      e.missing = true;
      e.reason.clear();
    } else if (e.size >= 0 && e.reason.rfind("sha256:", 0) == 0) {
      // The mark takes 7 characters and the hash 64, so the hash ends at index 71, where a space
      // follows, and a reason starts at 72. A rest of exactly 71 characters has no reason.
      e.hash = e.reason.substr(7, 64);
      e.reason = e.reason.size() > 72 ? e.reason.substr(72) : "";
    }
    // Drops a repeated or falling number: after 12 and 13, another 13 or a 9 is left out, and the
    // first line with a number wins.
    if (!events->empty() && e.number <= events->back().number) continue;
    events->push_back(std::move(e));
  }
  return true;
}

// O_APPEND puts the line at the journal's end at the time of writing. Call it with the
// ends_with_newline that ReadJournal gave, or the line may run on from a broken one.
bool AppendJournal(int folder, const HistoryEvent& e, bool ends_with_newline, std::string* err, long* end) {
  UniqueFd f(fileCalls.openat(folder, kHistoryJournal, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  // After a line cut short, the next one starts on a line of its own.
  const std::string line = (ends_with_newline ? "" : "\n") + JournalLine(e);
  if (f.fd < 0 || !WriteFull(f.fd, line.data(), line.size())) {
    *err = InFolder(kHistoryJournal) + ": " + Reason();
    return false;
  }
  // After an append the position is just behind the bytes written, which is the value CutJournal
  // expects as its end.
  if (end) *end = static_cast<long>(::lseek(f.fd, 0, SEEK_CUR));
  return true;
}

// The event must be unchanged since it was appended, because its line is built anew and compared.
// A line break that AppendJournal put in front is not part of that line and stays, so the journal
// still ends cleanly.
bool CutJournal(int folder, const HistoryEvent& e, long end, std::string* err) {
  const std::string line = JournalLine(e);
  // A line of 40 bytes that ended at 140 began at 100, and 100 becomes the new length.
  const long start = end - static_cast<long>(line.size());
  UniqueFd f(fileCalls.openat(folder, kHistoryJournal, O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0));
  struct stat st;
  std::string there(line.size(), '\0');
  if (f.fd < 0 || fileCalls.fstat(f.fd, &st) != 0) {
    *err = InFolder(kHistoryJournal) + ": " + Reason();
    return false;
  }
  // Both the length and the bytes must match. If something was appended later, the size differs
  // from end, and cutting here would take that away as well.
  if (start < 0 || st.st_size != end ||
      ReadFull(f.fd, there.data(), there.size(), start) != static_cast<ssize_t>(there.size()) || there != line) {
    *err = InFolder(kHistoryJournal) + ": its last line is not the one to take back";
    return false;
  }
  if (fileCalls.ftruncate(f.fd, start) != 0) {
    *err = InFolder(kHistoryJournal) + ": " + Reason();
    return false;
  }
  return true;
}

bool RewriteJournal(int folder, const std::vector<HistoryEvent>& events, std::string* err) {
  std::string text;
  for (const HistoryEvent& e : events) text += JournalLine(e);
  // The old journal stays whole until the rename, so a failure while writing loses no events.
  return WriteFresh(folder, kHistoryJournal, Existing::kReplace, [&](int fd) { return WriteFull(fd, text.data(), text.size()); }, err);
}

std::string VersionName(const HistoryEvent& e) { return std::to_string(e.number) + "." + e.file; }

std::string PatchName(const HistoryEvent& e) { return VersionName(e) + ".patch"; }

bool IsInFolder(int folder, const std::string& name) {
  struct stat st;
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Tries a hard link first, which costs no copying, and falls through to a copy when the file isn't
// fit for one or the link fails. A name already taken ends the link path at once instead.
bool StoreVersion(int folder, const std::string& name, const std::string& path, WriteWay way,
                  Existing existing, long* size, std::string* hash, std::string* err) {
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  // A link shares its mode with the live file, which keeps that mode (also
  // when the replace then fails), so only a file already private is linked;
  // and only one with no other name, through which its bytes could change.
  // Any other is copied, and the copy is the user's alone.
  if (way == WriteWay::kReplaceWhole && exists && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
      st.st_nlink == 1) {
    const std::string temp = name + ".tmp";
    // linkat refuses an existing name, so a leftover from a crash would otherwise stop the link.
    fileCalls.unlinkat(folder, temp.c_str(), 0);
    std::string reason;
    UniqueFd live(OpenRegularFile(AT_FDCWD, path, O_RDONLY, &reason));
    struct stat opened;
    // The inode must equal the one lstat saw: the path could have been given to another file in
    // between, whose mode and link count were not checked.
    if (live.fd >= 0 && fileCalls.fstat(live.fd, &opened) == 0 && opened.st_ino == st.st_ino &&
        fileCalls.linkat(AT_FDCWD, path.c_str(), folder, temp.c_str(), 0) == 0) {
      struct stat linked;
      // The name still leads to the file opened, and the file is on disk
      // before the journal names it.
      if (::fstatat(folder, temp.c_str(), &linked, AT_SYMLINK_NOFOLLOW) == 0 && linked.st_ino == st.st_ino &&
          fileCalls.fsync(live.fd) == 0 && HashFd(live.fd, hash) && RenameFresh(folder, temp, name)) {
        // If the folder can't be flushed, the new name is taken away again, so that no version
        // stays behind after a reported failure.
        if (!SyncFolder(folder)) {
          *err = std::string(kHistoryFolder) + ": " + Reason();
          fileCalls.unlinkat(folder, name.c_str(), 0);
          return false;
        }
        *size = static_cast<long>(st.st_size);
        return true;
      }
      if (errno == EEXIST) {
        fileCalls.unlinkat(folder, temp.c_str(), 0);
        *err = InFolder(name) + " is there already; it is left as it is";
        return false;
      }
      fileCalls.unlinkat(folder, temp.c_str(), 0);
    }
    // No links on this file system (or another refusal): copy instead.
  }
  std::string reason;
  UniqueFd from(OpenRegularFile(AT_FDCWD, path, O_RDONLY, &reason));
  // A missing file is let through: nothing is copied then, and the version becomes an empty file
  // with size 0 and the hash of no bytes.
  if (from.fd < 0 && errno != ENOENT) {
    *err = path + ": " + reason;
    return false;
  }
  off_t copied = 0;
  Sha256 hasher;
  const bool ok = WriteFresh(folder, name, existing, [&](int fd) {
    if (from.fd >= 0 && !CopyFd(from.fd, fd, &hasher)) return false;
    // The position in the new file is the count of bytes really written, which is smaller than the
    // size first seen if the live file shrank.
    copied = ::lseek(fd, 0, SEEK_CUR);
    return copied >= 0;
  }, err);
  *size = static_cast<long>(copied);
  // Taken once and only after success, since HexDigest feeds the padding into the hasher and so
  // finishes it.
  if (ok) *hash = hasher.HexDigest();
  return ok;
}

bool ListFolder(int folder, std::vector<std::string>* names) {
  names->clear();
  // Opens the folder anew, because closedir closes the descriptor given to fdopendir and the
  // caller's must stay open. It also gives the listing a position of its own, so each call starts
  // at the first name.
  const int fd = fileCalls.openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  // readdir returns null both at the end and on failure; only errno tells them apart, so it is
  // zeroed before and read before closedir can change it.
  errno = 0;
  while (const dirent* item = ::readdir(d)) names->emplace_back(item->d_name);
  const bool ok = errno == 0;
  ::closedir(d);
  return ok;
}

// The digits must be followed by a dot: "13.1996BKL.DAT" gives 1, then 13, and stops at the dot,
// while "13" alone, "..", and "journal" give 0.
long NumberOfName(const std::string& name) {
  long n = 0;
  size_t i = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    // Stops before a long run of digits can overflow; such a name counts as one above the limit.
    if (n > kMaxEventNumber) return kMaxEventNumber + 1;
    n = n * 10 + (name[i] - '0');
  }
  return i > 0 && i < name.size() && name[i] == '.' ? n : 0;
}

// Names without a number count as 0 and change nothing. A number above kMaxEventNumber is not cut
// down to it, so the result can lie above the limit.
bool MostNumberInFolder(int folder, long* most) {
  *most = 0;
  std::vector<std::string> names;
  if (!ListFolder(folder, &names)) return false;
  // A temporary file is always made anew before it is renamed, so only the
  // names it would become count.
  for (const std::string& name : names)
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) *most = std::max(*most, NumberOfName(name));
  return true;
}

bool VersionHolds(std::string_view bytes, const HistoryEvent& e, std::string* problem) {
  // Length first: it costs nothing, and a wrong one makes the hash needless.
  if (static_cast<long>(bytes.size()) != e.size) {
    *problem = std::to_string(bytes.size()) + " bytes instead of " + std::to_string(e.size);
    return false;
  }
  if (!e.hash.empty() && Sha256Hex(bytes) != e.hash) {
    *problem = "its bytes are not the ones kept: their SHA-256 differs from the journal's";
    return false;
  }
  return true;
}

// Goes from the cheapest test to the dearest: the inode, then the size, and the bytes only when
// both files are equally long.
Sameness CompareWithVersion(int folder, const std::string& name, const std::string& path) {
  struct stat vst, lst;
  if (::fstatat(folder, name.c_str(), &vst, AT_SYMLINK_NOFOLLOW) != 0) return Sameness::kDifferent;
  // A live file that isn't there counts as empty, just as StoreVersion keeps it, so it matches a
  // version of 0 bytes.
  if (::stat(path.c_str(), &lst) != 0) return vst.st_size == 0 ? Sameness::kSameBytes : Sameness::kDifferent;
  // Inode numbers are unique only within one device, so both must agree.
  if (vst.st_dev == lst.st_dev && vst.st_ino == lst.st_ino) return Sameness::kSameFile;
  if (vst.st_size != lst.st_size) return Sameness::kDifferent;
  std::string err;
  UniqueFd v(OpenInFolder(folder, name, &err));
  UniqueFd l(OpenRegularFile(AT_FDCWD, path, O_RDONLY, &err));
  if (v.fd < 0 || l.fd < 0) return Sameness::kDifferent;
  return SameStream(v.fd, l.fd) ? Sameness::kSameBytes : Sameness::kDifferent;
}

bool FileHolds(const std::string& path, std::string_view bytes, long offset) {
  std::string err;
  UniqueFd f(OpenRegularFile(AT_FDCWD, path, O_RDONLY, &err));
  if (f.fd < 0) return false;
  struct stat st;
  if (fileCalls.fstat(f.fd, &st) != 0) return false;
  if (offset < 0 && static_cast<size_t>(st.st_size) != bytes.size()) return false;
  // In a file of 100 bytes, 10 bytes at offset 90 just fit (100), while at offset 91 they would
  // need 101 and can't be there.
  if (offset >= 0 && static_cast<size_t>(offset) + bytes.size() > static_cast<size_t>(st.st_size))
    return false;
  if (offset > 0 && ::lseek(f.fd, offset, SEEK_SET) != offset) return false;
  char chunk[kChunk];
  while (!bytes.empty()) {
    ssize_t r = ReadFull(f.fd, chunk, std::min(bytes.size(), sizeof chunk));
    // A read of 0 means that the file ended sooner than its size promised, which counts as
    // different.
    if (r <= 0 || std::memcmp(chunk, bytes.data(), static_cast<size_t>(r)) != 0) return false;
    bytes.remove_prefix(static_cast<size_t>(r));
  }
  return true;
}

bool ReadVersionFile(int folder, const std::string& name, std::string* bytes, std::string* err,
                     long most) {
  UniqueFd f(OpenInFolder(folder, name, err));
  if (f.fd < 0) return false;
  bool ok = true;
  if (most < 0) {
    ok = ReadToSize(f.fd, bytes);
  } else {
    // Makes room for the most wanted and then trims to what came: with most 100 and a file of 40
    // bytes, the result has 40.
    bytes->resize(static_cast<size_t>(most));
    const ssize_t n = ReadFull(f.fd, bytes->data(), bytes->size());
    ok = n >= 0;
    bytes->resize(ok ? static_cast<size_t>(n) : 0);
  }
  if (!ok) {
    *err = InFolder(name) + ": " + Reason();
    return false;
  }
  return true;
}

// Reads the older file once from the front for its hash and finds the shared start on the way,
// then compares backwards for the shared end. For "1996 old end" and "1996 new end" head is 5 and
// tail is 4, which leaves "old" and "new" as the rests. Only the rests are held whole.
bool DiffVersionFiles(int folder, const std::string& older, long older_size, const std::string& newer,
                      long newer_size, PatchHead* d, std::string* older_rest, std::string* newer_rest,
                      std::string* err) {
  UniqueFd a(OpenInFolder(folder, older, err));
  // The second file is not tried when the first failed, so err keeps the first reason.
  UniqueFd b(a.fd < 0 ? -1 : OpenInFolder(folder, newer, err));
  if (a.fd < 0 || b.fd < 0) return false;
  struct stat sa, sb;
  if (fileCalls.fstat(a.fd, &sa) != 0 || fileCalls.fstat(b.fd, &sb) != 0 || sa.st_size != older_size ||
      sb.st_size != newer_size) {
    *err = "a version file has not the length the journal gives";
    return false;
  }
  char x[kChunk], y[kChunk];
  auto failed = [&] {
    *err = std::string(kHistoryFolder) + ": " + Reason();
    return false;
  };
  const long most = std::min(older_size, newer_size);
  // The older file whole, through the hash, and the start both share.
  VersionHasher hasher;
  long head = -1;
  for (long at = 0; at < older_size;) {
    const ssize_t n = ReadFull(a.fd, x, static_cast<size_t>(std::min<long>(kChunk, older_size - at)), at);
    if (n <= 0) return failed();
    hasher.Add(std::string_view(x, static_cast<size_t>(n)));
    if (head < 0) {
      // Only as much of this piece as the newer file has too; once head is known, the loop goes on
      // just for the hash.
      const long both = std::min<long>(n, most - at);
      if (ReadFull(b.fd, y, static_cast<size_t>(both), at) != both) return failed();
      long i = std::memcmp(x, y, static_cast<size_t>(both)) == 0 ? both : 0;
      while (i < both && x[i] == y[i]) ++i;
      // Head is settled at the first difference or at the end of the shorter file. With 100000 and
      // 70000 bytes that start alike, the first piece gives 65536 and no answer yet; the second
      // compares 4464 more, reaches 70000 and sets head to that.
      if (i < both || at + both == most) head = at + i;
    }
    at += n;
  }
  if (head < 0) head = 0;  // the older file is empty
  // The end both share, from the back.
  long tail = 0;
  // Keeps start and end from overlapping. For "abab" and "ab" head is 2 and nothing is left for
  // the tail; without this bound the tail would be 2 as well, and the newer rest would have a
  // length of -2.
  const long tail_most = most - head;
  while (tail < tail_most) {
    const long n = std::min<long>(kChunk, tail_most - tail);
    // The piece ends where the matched tail begins: in a file of 100 bytes with tail 0 and n 10 it
    // starts at 90. The offsets differ between the files when their sizes do.
    if (ReadFull(a.fd, x, static_cast<size_t>(n), older_size - tail - n) != n ||
        ReadFull(b.fd, y, static_cast<size_t>(n), newer_size - tail - n) != n)
      return failed();
    long i = std::memcmp(x, y, static_cast<size_t>(n)) == 0 ? n : 0;
    while (i < n && x[n - 1 - i] == y[n - 1 - i]) ++i;
    tail += i;
    if (i < n) break;
  }
  auto rest = [&](int fd, long size, std::string* out) {
    out->resize(static_cast<size_t>(size - head - tail));
    return ReadFull(fd, out->data(), out->size(), head) == static_cast<ssize_t>(out->size());
  };
  if (!rest(a.fd, older_size, older_rest) || !rest(b.fd, newer_size, newer_rest)) return failed();
  d->size = older_size;
  // The newer file is the base, as the older version is the one to be rebuilt from it.
  d->base_size = newer_size;
  d->head = head;
  d->tail = tail;
  d->hash = hasher.Hash();
  return true;
}

bool WriteVersionFile(int folder, const std::string& name, std::string_view bytes, std::string* err) {
  return WriteFresh(folder, name, Existing::kRefuse, [&](int fd) { return WriteFull(fd, bytes.data(), bytes.size()); }, err);
}

bool ReadLiveFile(const std::string& path, std::string* bytes, std::string* err) {
  std::string reason;
  UniqueFd f(OpenRegularFile(AT_FDCWD, path, O_RDONLY, &reason));
  if (f.fd < 0 && errno == ENOENT) {
    bytes->clear();
    return true;
  }
  // A failed open has its text in reason, a failed read only in errno, so the message picks
  // between them.
  if (f.fd < 0 || !ReadToSize(f.fd, bytes)) {
    *err = path + ": " + (f.fd < 0 ? reason : Reason());
    return false;
  }
  return true;
}
