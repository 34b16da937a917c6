// Files as the DOS program saw them: names that match without regard to case,
// fixed-length record files read and written by record number, whole-file
// replacement in one atomic step, and text files of CP437 lines.
//
// Names are resolved in a data directory. A name may carry a directory prefix
// (the scratch path is simply put in front of a file name); backslashes in it
// are taken as directory separators. Every failure throws FileError.
#pragma once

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

/// Writes record n of length len; n = count + 1 appends.
void WriteRecord(const std::string& dir, const std::string& name, int len, long n, const void* data);

/// The whole file; a missing file is created empty and reads as nothing.
std::string ReadWholeFile(const std::string& dir, const std::string& name);

/// Writes bytes as a fresh file tempName (a stale one is removed first; the
/// new one is created exclusively, never through a link, mode 0600), flushes
/// it to disk and renames it over targetName in one step, so targetName is
/// at every instant either the old file or the new one, whole.
void ReplaceWholeFile(const std::string& dir, const std::string& tempName,
                      const std::string& targetName, const std::string& bytes);

/// Renames a finished file over another in one step and flushes the directory.
void ReplaceFile(const std::string& dir, const std::string& tempName, const std::string& targetName);

/// Starts a temporary file empty: a file left under that name is removed and
/// a new one created exclusively (O_EXCL|O_NOFOLLOW), mode 0600.
void CreateEmptyFile(const std::string& dir, const std::string& name);

/// Starts a temporary file with bytes as its content: a file left under that
/// name is removed, and the new one is created exclusively, never through a
/// link (O_EXCL|O_NOFOLLOW), mode 0600, and written through the same descriptor.
void CreateFileWith(const std::string& dir, const std::string& name, const std::string& bytes);

/// CreateEmptyFile that keeps the new file open: returns its descriptor,
/// for a temporary file written a piece at a time with WriteToFile. The
/// caller closes it.
int CreateEmptyFileForWriting(const std::string& dir, const std::string& name);

/// Writes all of bytes at fd's position; a failure names name.
void WriteToFile(int fd, const std::string& bytes, const std::string& name);

/// Appends bytes to a file (created 0600 if missing).
void AppendToFile(const std::string& dir, const std::string& name, const std::string& bytes);

/// Removes a file; a missing one is not an error.
void DeleteFile(const std::string& dir, const std::string& name);

/// Text lines as CP437 byte strings: UTF-8 text is converted when the whole
/// file is valid UTF-8, otherwise the bytes are taken as CP437. LF or CR LF.
std::vector<std::string> ReadTextLines(const std::string& dir, const std::string& name);

/// CP437 text lines to UTF-8 with CR LF line ends.
std::string TextForOutput(const std::vector<std::string>& lines);
