// Checked standard output and "-" for standard input. A write that fails
// keeps its errno, and the command line turns it into one line on standard
// error at the end; SIGPIPE keeps its default action, so a reader that goes
// away (a pager quit, `| head`) ends the program quietly, as it ends cat.
#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/cli_error.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/text_reader.h"

CheckedOutput::CheckedOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

bool CheckedOutput::Drain() {
  const char* at = pbase();
  size_t left = static_cast<size_t>(pptr() - pbase());
  while (error_ == 0 && left > 0) {
    const ssize_t n = ::write(fd_, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    wrote_ = true;
    at += n;
    left -= static_cast<size_t>(n);
  }
  setp(buffer_, buffer_ + sizeof buffer_);  // after a failure, what is left is dropped
  return error_ == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize CheckedOutput::xsputn(const char* data, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    if (error_ != 0) return done;
    if (pptr() == epptr() && !Drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize n = std::min(room, count - done);
    std::memcpy(pptr(), data + done, static_cast<size_t>(n));
    pbump(static_cast<int>(n));
    done += n;
  }
  return done;
}

int CheckedOutput::sync() { return Drain() ? 0 : -1; }

int CheckedOutput::Finish() {
  Drain();
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) {
    // A descriptor that was never open is no failure while nothing was
    // written to it (a command that printed nothing, run with >&-).
    if (errno != EBADF || wrote_) error_ = errno;
  }
  fd_ = -1;
  return error_;
}

void KeepStandardDescriptorsTaken() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDONLY);
}

std::string OutputFailureLine(int error) {
  return std::string("ledgerwise: standard output: ") + std::strerror(error) + "\n";
}

std::string InputLabel(const std::string& name) {
  return IsStandardInput(name) ? "standard input" : name;
}

bool ReadInputBytes(const std::string& name, std::string* bytes) {
  if (!IsStandardInput(name)) return ReadSettingsFile(".", name, bytes);
  *bytes = ReadSettingsText(STDIN_FILENO, InputLabel(name));
  return true;
}

std::vector<std::string> ReadInputLines(const std::string& name) {
  std::string bytes;
  if (!ReadInputBytes(name, &bytes)) throw CliError(name + ": no such file");
  return TextLinesOf(bytes);
}
