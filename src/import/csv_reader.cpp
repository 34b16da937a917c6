// Reading CSV records a chunk at a time. The first pass over a statement
// also checks its bytes as UTF-8, a chunk at a time, a sequence cut by the
// end of a chunk carried over to the next one.
#include "import/csv_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;

uint64_t WordAt(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The line ends in bytes. With the CPU's 16-byte compares, each line end
// takes one from its byte of a sum (a match is all ones), whose bytes are
// added up every 255 rounds; without them the same eight bytes at a time
// (in pairs first, as all eight may come to more than a byte holds).
long CountLineEnds(std::string_view bytes) {
  long count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i line_ends = _mm_set1_epi8('\n');
  while (i + 16 <= bytes.size()) {
    __m128i sums = _mm_setzero_si128();
    for (int rounds = 0; rounds < 255 && i + 16 <= bytes.size(); ++rounds, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v, line_ends));
    }
    const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_srli_si128(halves, 8));
  }
#else
  constexpr uint64_t kLows = ~kHighs;
  while (i + 8 <= bytes.size()) {
    uint64_t sums = 0;
    for (int words = 0; words < 255 && i + 8 <= bytes.size(); ++words, i += 8) {
      const uint64_t x = WordAt(bytes.data() + i) ^ (kOnes * '\n');
      sums += (~(((x & kLows) + kLows) | x | kLows)) >> 7;  // 1 in each byte that was '\n'
    }
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
    const uint64_t pairs = (sums & kEvenBytes) + ((sums >> 8) & kEvenBytes);
    count += static_cast<long>((pairs * 0x0001000100010001ULL) >> 48);
  }
#endif
  for (; i < bytes.size(); ++i) count += bytes[i] == '\n';
  return count;
}

bool IsAscii(std::string_view bytes) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) any |= WordAt(bytes.data() + i);
  for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
  return (any & kHighs) == 0;
}

// Moves the line and column of the UTF-8 check past bytes found sound.
void PassChecked(CsvReader& r, std::string_view bytes) {
  const size_t last = bytes.rfind('\n');
  if (last == std::string_view::npos) {
    r.utf8_column += static_cast<long>(bytes.size());
    return;
  }
  r.utf8_line += CountLineEnds(bytes);
  r.utf8_column = static_cast<long>(bytes.size() - last - 1);
}

void CheckUtf8(CsvReader& r, std::string_view bytes, bool last) {
  if (r.utf8_known || !r.utf8) return;
  const bool ascii = IsAscii(bytes);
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

// The length of the run of bytes before the first separator, line end or
// carriage return; eight bytes at a time while none of them is one.
size_t PlainRun(std::string_view d, char separator) {
  const auto any_zero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const uint64_t separators = kOnes * static_cast<unsigned char>(separator);
  size_t n = 0;
  for (; n + 8 <= d.size(); n += 8) {
    const uint64_t w = WordAt(d.data() + n);
    // The lowest byte marked is the first one that matches.
    const uint64_t found = any_zero(w ^ separators) | any_zero(w ^ (kOnes * '\n')) | any_zero(w ^ (kOnes * '\r'));
    if (found != 0) return n + static_cast<size_t>(std::countr_zero(found)) / 8;
  }
  while (n < d.size() && d[n] != separator && d[n] != '\n' && d[n] != '\r') ++n;
  return n;
}

// Appends bytes (a run of the chunk at hand, so never large) to a field
// not yet longer than kMaxCellBytes, then cuts it one byte beyond.
void Keep(std::string& field, bool keep, std::string_view bytes) {
  if (!keep || field.size() > kMaxCellBytes) return;
  field.append(bytes);
  if (field.size() > kMaxCellBytes + 1) field.resize(kMaxCellBytes + 1);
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
      if (c != '"' && c != '\n') {
        // The bytes up to the next quote or line end, taken as a run.
        size_t n = 1;
        while (n < r.data.size() && r.data[n] != '"' && r.data[n] != '\n') ++n;
        Keep(field, keep, r.data.substr(0, n));
        r.data.remove_prefix(n);
        continue;
      }
      Skip(r);
      if (c == '"') {
        if (Peek(r) != '"') break;
        Skip(r);
      } else {
        ++r.line;
      }
      const char ch = static_cast<char>(c);
      Keep(field, keep, std::string_view(&ch, 1));
    }
  }
  // The unquoted part, taken a run at a time.
  while (Peek(r) >= 0) {
    const size_t n = PlainRun(r.data, r.separator);
    Keep(field, keep, r.data.substr(0, n));
    r.data.remove_prefix(n);
    if (!r.data.empty()) break;
  }
}

// Of the 16 bytes at p, as bits from the lowest: the separators, and the
// bytes that end or spoil a plain line (line end, carriage return, quote).
// With the CPU's 16-byte compares where the build has them, else eight
// bytes at a time, each byte that is zero in a word showing as its 0x80.
struct ByteMarks {
  uint32_t separators = 0, ends = 0;
};

#if defined(__SSE2__)
ByteMarks MarksOf16(const char* p, char separator) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto mask = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i ends = _mm_or_si128(_mm_or_si128(mask('\n'), mask('\r')), mask('"'));
  return {static_cast<uint32_t>(_mm_movemask_epi8(mask(separator))), static_cast<uint32_t>(_mm_movemask_epi8(ends))};
}
#else
uint32_t ZeroBits(uint64_t w) {
  constexpr uint64_t kLows = ~kHighs;
  uint64_t high = ~(((w & kLows) + kLows) | w | kLows);  // 0x80 in each zero byte, nothing else
  uint32_t bits = 0;
  for (int k = 0; high != 0; ++k, high >>= 8)
    if (high & 0x80) bits |= 1u << k;
  return bits;
}

ByteMarks MarksOf16(const char* p, char separator) {
  ByteMarks m;
  for (int half = 0; half < 2; ++half) {
    const uint64_t w = WordAt(p + 8 * half);
    const auto zero = [&](char c) { return ZeroBits(w ^ (kOnes * static_cast<unsigned char>(c))); };
    m.separators |= zero(separator) << (8 * half);
    m.ends |= (zero('\n') | zero('\r') | zero('"')) << (8 * half);
  }
  return m;
}
#endif

// A record that is one whole line of the chunk at hand, with no quote and
// no carriage return but the one before its line end: its fields split at
// the separators, as the reading byte by byte would take them, the first
// r.keep of them in row->fields as views into the chunk, each cut one byte
// beyond kMaxCellBytes. One run over the line, 16 bytes at a time, finds
// the separators, quotes and line ends together. False, with nothing
// read, for any other record.
bool PlainRecord(CsvReader& r, CsvRow* row) {
  const char* const begin = r.data.data();
  const size_t size = r.data.size();
  const char separator = r.separator;
  std::vector<std::string_view>& fields = row->fields;
  fields.clear();
  size_t columns = 0;
  size_t start = 0;  // of the field at hand
  const auto field_ends = [&](size_t end) __attribute__((always_inline)) {
    if (columns++ < r.keep) fields.emplace_back(begin + start, std::min(end - start, kMaxCellBytes + 1));
    start = end + 1;
  };
  // A line end, carriage return or quote at `at`: true with the record
  // taken at its line end, false with *plain cleared for one that is not
  // plain; else (the carriage return before the line end) it reads on.
  const auto line_ends = [&](size_t at, bool* plain) __attribute__((always_inline)) {
    const char c = begin[at];
    if (c == '\n') {
      field_ends(at > start && begin[at - 1] == '\r' ? at - 1 : at);
      r.data.remove_prefix(at + 1);
      row->columns = static_cast<long>(columns);
      return true;
    }
    *plain = c == '\r' && at + 1 < size && begin[at + 1] == '\n';
    return false;
  };
  bool plain = true;
  size_t n = 0;
  for (; n + 16 <= size; n += 16) {
    const ByteMarks m = MarksOf16(begin + n, separator);
    uint32_t all = m.separators | m.ends;
    for (; all != 0; all &= all - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(all));
      if (m.separators >> k & 1) {
        field_ends(n + k);
      } else {
        if (line_ends(n + k, &plain)) return true;
        if (!plain) return false;
      }
    }
  }
  for (; n < size; ++n) {
    const char c = begin[n];
    if (c == separator) {
      field_ends(n);
    } else if (c == '\n' || c == '\r' || c == '"') {
      if (line_ends(n, &plain)) return true;
      if (!plain) return false;
    }
  }
  return false;  // the line goes on in the next chunk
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
  r.size = st.st_size;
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
  const off_t size = ::lseek(fd, 0, SEEK_CUR);
  if (size < 0 || ::lseek(fd, 0, SEEK_SET) != 0) throw DataError(r.name + ": " + std::strerror(errno));
  r.size = size;
}

void OpenCsvText(CsvReader& r, std::string_view text) {
  r.memory = text;
  r.size = static_cast<long long>(text.size());
}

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
  // The strings of a record read a piece at a time are kept from record to
  // record, so that a record of the same shape as the one before costs no
  // allocation.
  std::vector<std::string>& held = row->held;
  for (;;) {
    if (Peek(r) < 0) return false;
    row->line = r.line;
    if (!PlainRecord(r, row)) {
      row->columns = 0;
      size_t kept = 0;
      for (;;) {
        if (static_cast<size_t>(row->columns) >= r.keep) {
          if (kept == held.size()) held.emplace_back();
          SkipFields(r, row, held[kept]);  // its string only a scratch
          break;
        }
        if (kept == held.size()) held.emplace_back();
        ReadField(r, row->line, true, held[kept++]);
        ++row->columns;
        if (Peek(r) != static_cast<unsigned char>(r.separator)) break;
        Skip(r);
      }
      if (Peek(r) == '\r') Skip(r);
      if (Peek(r) == '\n') Skip(r);
      row->fields.assign(held.begin(), held.begin() + static_cast<long>(kept));
    }
    const std::vector<std::string_view>& fields = row->fields;
    ++r.line;
    const bool empty_line = row->columns == 1 && (fields.empty() || fields[0].find_first_not_of(' ') == std::string_view::npos);
    if (!empty_line) return true;
    if (r.blank_lines.size() < kNamedBlankLines) r.blank_lines.push_back(row->line);
    ++r.blank_count;
  }
}

std::string CellCp437(bool utf8, const std::string& cell) {
  std::string out;
  if (utf8 && Utf8ToCp437(cell, &out)) return out;
  return cell;
}
