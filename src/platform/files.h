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
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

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
/// link), path relative to the directory descriptor dirFd (AT_FDCWD for
/// none). A name that is not a regular file is refused before it is opened,
/// so no device sees an open; the open itself never blocks (O_NONBLOCK,
/// cleared once the descriptor is confirmed regular by fstat). -1 with
/// *reason on failure; errno stays ENOENT for a missing file.
int OpenRegularFile(int dirFd, const std::string& path, int flags, std::string* reason);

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

/// The whole file into bytes when it exists; nothing is created. False
/// when it is missing; any other failure throws FileError.
bool ReadFileIfExists(const std::string& dir, const std::string& name, std::string* bytes);

/// Writes bytes as a fresh file tempName (a stale one is removed first; the
/// new one is created exclusively, never through a link), flushes it to disk
/// and renames it over targetName in one step, so targetName is at every
/// instant either the old file or the new one, whole. The new file takes the
/// permission bits of the one it replaces (0600 when there was none). When
/// targetName is a symbolic link, the file it leads to is replaced and the
/// link stays: the temporary file is then made in that file's directory. On
/// a failure the temporary file is removed and targetName is untouched.
void ReplaceWholeFile(const std::string& dir, const std::string& tempName,
                      const std::string& targetName, const std::string& bytes);

/// Renames a finished file over another in one step and flushes the
/// directory; the finished file takes the replaced one's permission bits, and
/// a symbolic link is followed to the file it leads to.
void ReplaceFile(const std::string& dir, const std::string& tempName, const std::string& targetName);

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
