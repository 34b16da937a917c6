// The CSV reader of bank statements: RFC 4180 records read one at a time
// from a file (or from text in memory), so that a statement of any size
// costs only the record at hand, and of that record only the fields the
// rules read. It notes whether the whole statement is UTF-8, and where it
// first is not, so that a statement in another encoding that the rules do
// not name is refused rather than guessed.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "import/text_encoding.h"
#include "platform/unique_fd.h"

/// A field longer than this is kept only that far (and one byte more, so
/// that it shows as too long): no date, amount or code is that long.
constexpr size_t kMaxCellBytes = 4096;

/// One CSV record: the line it starts on, how many fields it has, and the
/// bytes of the first ones, as the statement has them. The fields are
/// views, good until the next record is read: into the reader's chunk for
/// a record that is one plain line of it, else into held.
struct CsvRow {
  int line = 0;
  long columns = 0;
  std::vector<std::string_view> fields;
  std::vector<std::string> held;  // the bytes of a record read a piece at a time
};

inline bool CellTooLong(std::string_view field) { return field.size() > kMaxCellBytes; }

struct CsvReader {
  std::string name;  // for messages
  char separator = ',';
  int skip = 0;  // lines at the top passed over as they stand, blank ones included
  size_t keep = static_cast<size_t>(-1);  // how many fields of a record are kept
  // The source: a regular file, or text in memory.
  UniqueFd file;
  std::string_view memory;
  long long size = 0;  // of the source when it was opened
  // Reading state.
  std::string chunk;
  std::string_view data;  // what is left of the chunk (or of the memory)
  bool at_end = false;
  bool started = false;  // the first bytes (a byte order mark) are behind
  int line = 1;
  long long bytes = 0;        // read in this pass
  long long first_pass = -1;  // read in the pass before a rewind
  // UTF-8 check over the whole statement, made in the first pass.
  bool utf8 = true;
  bool utf8_known = false;
  std::string utf8_tail;  // a sequence cut at the end of a chunk
  Utf8Fault utf8_fault;   // where the first bad sequence is, when utf8 is false
  long utf8_line = 1;     // the line at the start of the bytes not yet checked
  long utf8_column = 0;   // and the bytes of that line before them
  // The blank lines after the skipped ones, which are no records (the first
  // kNamedBlankLines of them by number), in this pass.
  std::vector<int> blank_lines;
  long blank_count = 0;
};

/// The most blank lines a reader names; the rest are counted.
constexpr size_t kNamedBlankLines = 20;

/// Opens the statement at path for reading (without waiting on a FIFO);
/// throws DataError unless it is a regular file that can be read.
void OpenCsvFile(CsvReader& r, const std::string& path);
/// Reads standard input instead: copied first into an unnamed temporary
/// file (under TMPDIR, else /tmp), as the statement may be read twice.
void OpenCsvStandardInput(CsvReader& r);
/// Reads from text in memory instead.
void OpenCsvText(CsvReader& r, std::string_view text);
/// The most records a statement of r.size bytes can hold that each make an
/// entry (the shortest, such as "1,5" and its line end, has four bytes),
/// for the room held for its entries.
inline size_t MostRecords(const CsvReader& r) { return static_cast<size_t>(r.size / 4 + 1); }
/// Back to the first record, for a second pass; the UTF-8 finding stays.
void RewindCsv(CsvReader& r);

/// The next record: separators inside quotes, doubled quotes and line ends
/// in quoted fields are taken; the first `skip` lines are passed over as
/// they stand (a quote in them opens nothing); empty lines after them are
/// left out and noted in blank_lines; a leading byte order mark is skipped.
/// False at the end. Throws DataError for a quote that is never closed, or
/// a file that changed between passes.
bool NextCsvRow(CsvReader& r, CsvRow* row);

/// True when every byte so far (the whole statement, after one pass) is
/// UTF-8; otherwise r.utf8_fault says where the first bad sequence is.
inline bool CsvIsUtf8(const CsvReader& r) { return r.utf8; }

/// A cell as CP437 text (for dates, codes and notes), by the statement's
/// encoding.
std::string CellCp437(bool utf8, const std::string& cell);
