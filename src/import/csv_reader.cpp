// Reading CSV records a chunk at a time. The first pass over a statement
// also checks its bytes as UTF-8, a chunk at a time, a sequence cut by the
// end of a chunk carried over to the next one.
#include "import/csv_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "data/dates.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "data/records.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// The length of the part of bytes that ends on a whole UTF-8 sequence (at
// most three bytes of a cut sequence are left over).
size_t WholeSequences(std::string_view bytes) {
  size_t i = bytes.size(), continuation = 0;
  while (i > 0 && continuation < 3 && (static_cast<unsigned char>(bytes[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  if (i == 0) return bytes.size();
  const auto lead = static_cast<unsigned char>(bytes[i - 1]);
  const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return continuation + 1 < need ? i - 1 : bytes.size();
}

// Moves the line and column of the UTF-8 check past bytes found sound.
void PassChecked(CsvReader& r, std::string_view bytes) {
  const size_t last = bytes.rfind('\n');
  if (last == std::string_view::npos) {
    r.utf8_column += static_cast<long>(bytes.size());
    return;
  }
  r.utf8_line += static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
  r.utf8_column = static_cast<long>(bytes.size() - last - 1);
}

void CheckUtf8(CsvReader& r, std::string_view bytes, bool last) {
  if (r.utf8_known || !r.utf8) return;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; });
  if (ascii && r.utf8_tail.empty()) {
    PassChecked(r, bytes);
    return;
  }
  std::string piece = r.utf8_tail + std::string(bytes);
  const size_t whole = last ? piece.size() : WholeSequences(piece);
  const std::string_view checked = std::string_view(piece).substr(0, whole);
  Utf8Fault fault;
  if (!FindBadUtf8(checked, r.utf8_line, &fault)) {
    r.utf8 = false;
    if (fault.line == r.utf8_line) fault.byte += r.utf8_column;
    r.utf8_fault = fault;
  } else {
    PassChecked(r, checked);
  }
  r.utf8_tail = piece.substr(whole);
}

// Reads the next chunk; false at the end of the source.
bool Refill(CsvReader& r) {
  if (r.at_end) return false;
  if (r.file.fd < 0) {
    r.data = r.memory;
    r.at_end = true;
  } else {
    r.chunk.resize(kChunkBytes);
    const ssize_t n = ReadFull(r.file.fd, r.chunk.data(), r.chunk.size());
    if (n < 0) throw DataError(r.name + ": " + std::strerror(errno));
    r.chunk.resize(static_cast<size_t>(n));
    r.data = r.chunk;
    r.at_end = n == 0;
  }
  r.bytes += static_cast<long long>(r.data.size());
  if (!r.started && !r.data.empty()) {
    r.started = true;
    if (r.data.substr(0, 3) == "\xEF\xBB\xBF") r.data.remove_prefix(3);  // a byte order mark
  }
  CheckUtf8(r, r.data, r.at_end);
  if (r.at_end) {
    r.utf8_known = true;
    if (r.first_pass >= 0 && r.bytes != r.first_pass)
      throw DataError(r.name + ": the file changed while it was read");
  }
  return !r.data.empty() || Refill(r);
}

int Peek(CsvReader& r) {
  if (r.data.empty() && !Refill(r)) return -1;
  return static_cast<unsigned char>(r.data[0]);
}

void Skip(CsvReader& r) { r.data.remove_prefix(1); }

void Keep(std::string& field, bool keep, std::string_view bytes) {
  if (keep && field.size() <= kMaxCellBytes) field.append(bytes.substr(0, kMaxCellBytes + 1 - field.size()));
}

// One field, the reader standing on its first byte.
void ReadField(CsvReader& r, int line, bool keep, std::string& field) {
  field.clear();
  if (Peek(r) == '"') {
    Skip(r);
    for (;;) {
      const int c = Peek(r);
      if (c < 0)
        throw DataError(r.name + " line " + std::to_string(line) + ": a quoted field is never closed");
      Skip(r);
      if (c == '"') {
        if (Peek(r) != '"') break;
        Skip(r);
      } else if (c == '\n') {
        ++r.line;
      }
      const char ch = static_cast<char>(c);
      Keep(field, keep, std::string_view(&ch, 1));
    }
  }
  // The unquoted part, taken a run at a time.
  while (Peek(r) >= 0) {
    size_t n = 0;
    while (n < r.data.size() && r.data[n] != r.separator && r.data[n] != '\n' && r.data[n] != '\r') ++n;
    Keep(field, keep, r.data.substr(0, n));
    r.data.remove_prefix(n);
    if (!r.data.empty()) break;
  }
}

// Runs over the fields past the kept ones, to the end of the record,
// counting them; a tight loop, as a hostile record may hold millions.
void SkipFields(CsvReader& r, CsvRow* row, std::string& scratch) {
  for (;;) {
    if (Peek(r) == '"') {
      ReadField(r, row->line, false, scratch);
    } else {
      // Unquoted fields, and the separators between them, a chunk at a time.
      do {
        const std::string_view d = r.data;
        size_t i = 0;
        while (i < d.size() && d[i] != '\n' && d[i] != '\r') {
          if (d[i] == r.separator) {
            if (i + 1 == d.size() || d[i + 1] == '"') break;
            ++row->columns;
          }
          ++i;
        }
        r.data.remove_prefix(i);
      } while (r.data.empty() && Peek(r) >= 0);
    }
    ++row->columns;
    if (Peek(r) != static_cast<unsigned char>(r.separator)) return;
    Skip(r);
  }
}

}  // namespace

void OpenCsvFile(CsvReader& r, const std::string& path) {
  // Opened without waiting, so that a FIFO cannot hold the import; then
  // checked to be a regular file, which two passes can read alike.
  r.file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (r.file.fd < 0) throw DataError(r.name + ": " + std::strerror(errno));
  struct stat st;
  if (::fstat(r.file.fd, &st) != 0) throw DataError(r.name + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw DataError(r.name + ": not a regular file");
  ::fcntl(r.file.fd, F_SETFL, ::fcntl(r.file.fd, F_GETFL) & ~O_NONBLOCK);
}

void OpenCsvStandardInput(CsvReader& r) {
  // The copy costs disk, not memory, and is gone when the descriptor closes.
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp && *tmp ? tmp : "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {  // a file system without unnamed files
    std::string path = dir + "/ledgerwise-stdin-XXXXXX";
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(path.c_str());
  }
  if (fd < 0) throw DataError(r.name + ": no temporary file to hold it: " + std::strerror(errno));
  r.file.fd = fd;
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const ssize_t n = ReadFull(STDIN_FILENO, chunk.data(), chunk.size());
    if (n < 0) throw DataError(r.name + ": " + std::strerror(errno));
    if (n == 0) break;
    if (!WriteFull(fd, chunk.data(), static_cast<size_t>(n)))
      throw DataError(r.name + ": its temporary copy: " + std::strerror(errno));
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) throw DataError(r.name + ": " + std::strerror(errno));
}

void OpenCsvText(CsvReader& r, std::string_view text) { r.memory = text; }

void RewindCsv(CsvReader& r) {
  if (r.file.fd >= 0 && ::lseek(r.file.fd, 0, SEEK_SET) != 0)
    throw DataError(r.name + ": " + std::strerror(errno));
  r.first_pass = r.bytes;
  r.bytes = 0;
  r.data = {};
  r.at_end = r.started = false;
  r.line = 1;
  r.blank_lines.clear();
  r.blank_count = 0;
}

bool NextCsvRow(CsvReader& r, CsvRow* row) {
  // The lines the rules skip, as they stand: a preamble need not be CSV.
  while (r.line <= r.skip && Peek(r) >= 0) {
    const size_t end = r.data.find('\n');
    r.data.remove_prefix(end == std::string_view::npos ? r.data.size() : end + 1);
    if (end != std::string_view::npos) ++r.line;
  }
  std::string field;
  for (;;) {
    if (Peek(r) < 0) return false;
    row->line = r.line;
    row->columns = 0;
    row->fields.clear();
    for (;;) {
      if (static_cast<size_t>(row->columns) >= r.keep) {
        SkipFields(r, row, field);
        break;
      }
      ReadField(r, row->line, true, field);
      ++row->columns;
      row->fields.push_back(field);
      if (Peek(r) != static_cast<unsigned char>(r.separator)) break;
      Skip(r);
    }
    if (Peek(r) == '\r') Skip(r);
    if (Peek(r) == '\n') Skip(r);
    ++r.line;
    const bool empty_line = row->columns == 1 && (row->fields.empty() || Trim(row->fields[0]).empty());
    if (!empty_line) return true;
    if (r.blank_lines.size() < kNamedBlankLines) r.blank_lines.push_back(row->line);
    ++r.blank_count;
  }
}

std::string CellUtf8(bool utf8, const std::string& cell) { return utf8 ? cell : Cp437ToUtf8(cell); }

std::string CellCp437(bool utf8, const std::string& cell) {
  std::string out;
  if (utf8 && Utf8ToCp437(cell, &out)) return out;
  return cell;
}

std::string CellShown(bool utf8, const std::string& cell) {
  return utf8 ? EscapeControls(cell) : EscapeControlsCp437(cell);
}
