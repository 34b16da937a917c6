// The process's standard streams as the commands use them: standard output
// through a buffer that checks every write, so that a full disk or a closed
// descriptor is reported instead of lost, and "-" for standard input where a
// command reads a file.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

/// A stream buffer on a file descriptor. Each write is checked; after the
/// first failure nothing more is written and the failure's errno is kept.
class CheckedOutput : public std::streambuf {
 public:
  explicit CheckedOutput(int fd);
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  /// Writes what is buffered and closes the descriptor: 0 when every write
  /// and the close succeeded, else the errno of the first failure.
  int Finish();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();  // writes the buffer out; false after a failure
  int fd_;
  int error_ = 0;
  bool wrote_ = false;  // something was handed to the descriptor
  char buffer_[1 << 16];
};

/// Opens /dev/null, for reading only, on each of descriptors 0, 1 and 2
/// that is closed, so that no data file opened later takes its number and
/// receives what is meant for the terminal; writes to it fail with EBADF, so
/// a closed standard output is still reported as closed.
void KeepStandardDescriptorsTaken();

/// The one line that reports a failure of standard output, line end included.
std::string OutputFailureLine(int error);

/// True for the name that stands for standard input.
inline bool IsStandardInput(const std::string& name) { return name == "-"; }

/// The name of a file in messages: "standard input" for "-".
std::string InputLabel(const std::string& name);

/// The text of the small file name (relative to the current directory), or
/// of standard input for "-", as ReadSettingsText of platform/text_reader
/// reads it: at most 1 MB, a byte order mark left out. False when the file
/// does not exist; throws FileError when it cannot be read or is larger.
bool ReadInputBytes(const std::string& name, std::string* bytes);

/// The lines of a text file (or of standard input for "-"), converted to
/// CP437 and without their line ends, as ReadTextLines gives them. Throws
/// CliError naming the file when it does not exist.
std::vector<std::string> ReadInputLines(const std::string& name);
