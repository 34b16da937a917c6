// Files as the DOS program saw them: names that match without regard to case,
// fixed-length record files read and written by record number, whole-file
// replacement in one atomic step, and text files of CP437 lines.
//
// Names are resolved in a data directory. A name may carry a directory prefix
// (the scratch path is simply put in front of a file name); backslashes in it
// are taken as directory separators. Every failure throws FileError.
//
// Only regular files are read as data: every reader opens its file through
// one checked open that never blocks (a pipe, a device or a directory behind
// a name is refused as "not a regular file", a link is followed to its
// target, which must be regular), and reads no more than the file's size at
// the open, so a growing or endless file cannot grow memory.
//
// The system calls that open, read, write, flush, cut, rename, link and
// remove files are made through the table fileCalls, so that a test can make
// any of them fail in its own process; the looks that only ask (stat, lstat,
// fstatat), close, lseek, chmod and mkostemp go to the system directly.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

/// The file system calls beneath every file operation of the program, as a
/// table of the functions to call (SQLite's aSyscall table stands behind its
/// file layer the same way). Production code calls them through it; a test
/// puts failing stand-ins in (tests/support/file_faults.h) to drive every
/// failure branch of the writes and of the history in-process, on any
/// machine, and puts the real calls back. Each entry that takes a path is
/// the form relative to a directory descriptor (AT_FDCWD for a plain path),
/// so one entry serves both spellings; read and write serve their
/// positioned forms through pread and pwrite.
///
/// It is the one process-wide value besides the platform services of
/// Program: the calls are made deep inside procedures that are given a
/// descriptor or a name and no Program (the read and write loops, the
/// checked open, the history's store), from the screens, every command and
/// the history alike, and a stand-in must reach every one of them without a
/// parameter threaded through each. The program itself never changes it.
struct FileCalls {
  int (*openat)(int dir_fd, const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*pread)(int fd, void* buffer, size_t size, off_t offset);
  ssize_t (*write)(int fd, const void* data, size_t size);
  ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*fstat)(int fd, struct stat* st);
  int (*renameat)(int from_dir_fd, const char* from, int to_dir_fd, const char* to);
  int (*linkat)(int from_dir_fd, const char* from, int to_dir_fd, const char* to, int flags);
  int (*unlinkat)(int dir_fd, const char* path, int flags);
  int (*mkdirat)(int dir_fd, const char* path, mode_t mode);
};

/// The system's own calls, which fileCalls holds from the start.
extern const FileCalls kSystemFileCalls;
extern FileCalls fileCalls;

/// A failed file operation: the file's name and the system's reason.
struct FileError : std::runtime_error {
  FileError(const std::string& file, const std::string& reason)
      : std::runtime_error(file + ": " + reason), file(file), reason(reason) {}
  std::string file;
  std::string reason;
};

/// The reason given for anything but a regular file behind a data file name.
inline constexpr const char* kNotRegular = "not a regular file";

/// The one checked open of a file to be read (flags: O_RDONLY or O_RDWR,
/// with O_CREAT to create a missing file 0600, with O_NOFOLLOW to refuse a
/// link), path relative to the directory descriptor dir_fd (AT_FDCWD for
/// none). A name that is not a regular file is refused before it is opened,
/// so no device sees an open; the open itself never blocks (O_NONBLOCK,
/// cleared once the descriptor is confirmed regular by fstat). -1 with
/// *reason on failure; errno stays ENOENT for a missing file.
int OpenRegularFile(int dir_fd, const std::string& path, int flags, std::string* reason);

/// OpenRegularFile of the data file name in dir (found as ResolvePath finds
/// it): the descriptor, which the caller closes; FileError naming name when
/// it cannot be opened.
int OpenDataFile(const std::string& dir, const std::string& name, int flags);

/// The same, read only, for a file that may be missing: false, and nothing
/// opened, when it is; *fd the descriptor otherwise.
bool OpenDataFileIfExists(const std::string& dir, const std::string& name, int* fd);

/// The descriptor read loop: reads up to size bytes at offset (at the
/// current position when offset is negative), fewer only at the end of the
/// file, retrying interrupted and short reads. -1 with errno on failure.
ssize_t ReadFull(int fd, void* buffer, size_t size, long offset = -1);

/// The descriptor write loop: writes all size bytes at offset (at the
/// current position when offset is negative), retrying interrupted and
/// short writes. False with errno on failure (ENOSPC for a write that takes
/// nothing).
bool WriteFull(int fd, const void* data, size_t size, long offset = -1);

/// Everything fd holds from its current position, but never more than the
/// file's size when this is called. False with errno on failure.
bool ReadToSize(int fd, std::string* bytes);

/// The path of name inside dir. An existing file whose name differs only in
/// case is found (DOS names are not case-sensitive); otherwise the name is
/// used as written. An absolute name ignores dir.
std::string ResolvePath(const std::string& dir, const std::string& name);

bool FileExists(const std::string& dir, const std::string& name);

/// Length in bytes; a missing file is created empty first (opening a record
/// file creates it), with mode 0600.
long FileLength(const std::string& dir, const std::string& name);

/// Creates the file empty (mode 0600) if it does not exist.
void TouchFile(const std::string& dir, const std::string& name);

/// Number of records of length len: the byte length divided by len, rounded
/// to the nearest whole number with exact halves going to the even one.
long RecordsInLength(long bytes, int len);

/// Reads record n (from 1) of length len into out; bytes past the end of the
/// file read as zero (a truncated last record).
void ReadRecord(const std::string& dir, const std::string& name, int len, long n, void* out);

/// Reads count records of length len from record first on into out, in one
/// read; bytes past the end of the file read as zero.
void ReadRecords(const std::string& dir, const std::string& name, int len, long first, long count,
                 void* out);

/// Writes record n of length len; n = count + 1 appends. A write that makes
/// the file longer and fails (a full disk) leaves the file as it was.
void WriteRecord(const std::string& dir, const std::string& name, int len, long n, const void* data);

/// The whole file; a missing file is created empty and reads as nothing.
std::string ReadWholeFile(const std::string& dir, const std::string& name);

/// The same, read straight into the memory room(size) gives for the file's
/// size (at least size bytes), so that it is never held twice; the bytes
/// read, fewer when the file shrank meanwhile.
size_t ReadWholeFileInto(const std::string& dir, const std::string& name,
                         const std::function<char*(size_t size)>& room);

/// The whole file into bytes when it exists; nothing is created. False
/// when it is missing; any other failure throws FileError.
bool ReadFileIfExists(const std::string& dir, const std::string& name, std::string* bytes);
/// The same read straight into the memory room(size) gives, as
/// ReadWholeFileInto; got is the bytes read.
bool ReadFileIfExistsInto(const std::string& dir, const std::string& name,
                          const std::function<char*(size_t size)>& room, size_t* got);

/// Writes bytes as a fresh file temp_name (a stale one is removed first; the
/// new one is created exclusively, never through a link), flushes it to disk
/// and renames it over target_name in one step, so target_name is at every
/// instant either the old file or the new one, whole. The new file takes the
/// permission bits of the one it replaces (0600 when there was none). When
/// target_name is a symbolic link, the file it leads to is replaced and the
/// link stays: the temporary file is then made in that file's directory. On
/// a failure the temporary file is removed and target_name is untouched.
/// Returns whether the directory was flushed after the rename: false means
/// the file is replaced, but a crash before the system writes the directory
/// back may still bring the old one back.
bool ReplaceWholeFile(const std::string& dir, const std::string& temp_name,
                      const std::string& target_name, std::string_view bytes);

/// Renames a finished file over another in one step and flushes the
/// directory; the finished file takes the replaced one's permission bits, and
/// a symbolic link is followed to the file it leads to. Returns whether the
/// directory was flushed, as ReplaceWholeFile.
bool ReplaceFile(const std::string& dir, const std::string& temp_name, const std::string& target_name);

/// Starts a temporary file empty: a file left under that name is removed and
/// a new one created exclusively (O_EXCL|O_NOFOLLOW), mode 0600.
void CreateEmptyFile(const std::string& dir, const std::string& name);

/// Starts a temporary file with bytes as its content: a file left under that
/// name is removed, and the new one is created exclusively, never through a
/// link (O_EXCL|O_NOFOLLOW), mode 0600, and written through the same
/// descriptor. When the bytes cannot all be written the file is removed.
void CreateFileWith(const std::string& dir, const std::string& name, const std::string& bytes);

/// CreateEmptyFile that keeps the new file open: returns its descriptor,
/// for a temporary file written a piece at a time with WriteToFile. The
/// caller closes it.
int CreateEmptyFileForWriting(const std::string& dir, const std::string& name);

/// Writes all of bytes at fd's position; a failure names name.
void WriteToFile(int fd, const std::string& bytes, const std::string& name);

/// Appends bytes to a file (created 0600 if missing). When they cannot all
/// be written (a full disk), the file is cut back to what it was.
void AppendToFile(const std::string& dir, const std::string& name, const std::string& bytes);

/// Whether path names an existing directory in which a file can be created
/// and removed again (tried with a fresh temporary file). Otherwise false,
/// with the system's reason.
bool DirectoryTakesFiles(const std::string& path, std::string* reason);

/// Removes a file; a missing one is not an error.
void DeleteFile(const std::string& dir, const std::string& name);

/// Text lines as CP437 byte strings: UTF-8 text is converted when the whole
/// file is valid UTF-8, otherwise the bytes are taken as CP437. LF or CR LF.
std::vector<std::string> ReadTextLines(const std::string& dir, const std::string& name);
/// The same for bytes already read, as a text file holds them.
std::vector<std::string> TextLinesOf(const std::string& bytes);
