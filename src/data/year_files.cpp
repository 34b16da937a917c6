// The year files by record and as a whole, each write preceded by its
// version kept in the history.
#include "data/year_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/history/history.h"
#include "platform/files.h"

void SetDataYear(Program& p, const std::string& year_text) {
  p.YearDataFile = YearDataName(year_text);
  p.YearCategoryFile = YearCategoryName(year_text);
}

std::string DataYear(const Program& p) { return p.YearDataFile.substr(0, 4); }

std::string DataYearShort(const Program& p) { return p.YearDataFile.substr(2, 2); }

std::string ScratchName(const Program& p, const std::string& name) { return p.ScratchPath + name; }

long RecordCount(Program& p, const std::string& file_name, int record_length) {
  return RecordsInLength(FileLength(p.data_dir, file_name), record_length);
}

namespace {

/// temp_name in the directory of file_name (a scratch file's prefix included),
/// so that the temporary file is renamed within one directory.
std::string TempBeside(const std::string& file_name, const std::string& temp_name) {
  const size_t slash = file_name.find_last_of("/\\");
  return slash == std::string::npos ? temp_name : file_name.substr(0, slash + 1) + temp_name;
}

/// Writes record n of len bytes. A record that lies within the file is
/// written in place; one that reaches past the end would make the file
/// longer, and a write cut short there (a full disk, a kill) would leave part
/// of a record behind, so the file is then rewritten whole with the record in
/// its place, bytes between the old end and the record zero as a write past
/// the end leaves them.
void WriteRecordOf(Program& p, const std::string& file_name, int len, long n, const void* data) {
  const long offset = (n - 1) * len;
  const bool exists = FileExists(p.data_dir, file_name);
  if (exists && offset + len <= FileLength(p.data_dir, file_name)) {
    WriteRecordKeepingHistory(p, file_name, len, n, data);
    return;
  }
  std::string bytes = exists ? ReadWholeFile(p.data_dir, file_name) : std::string();
  const size_t at = static_cast<size_t>(offset), size = static_cast<size_t>(len);
  if (bytes.size() < at + size) bytes.resize(at + size, '\0');
  bytes.replace(at, size, static_cast<const char*>(data), size);
  ReplaceKeepingHistory(p, TempBeside(file_name, kExtendTemp), file_name, bytes);
}

}  // namespace

void ReadEntry(Program& p, const std::string& file_name, long n) {
  ReadRecord(p.data_dir, file_name, kEntryLength, n, &p.EntryBuffer);
}

void WriteEntry(Program& p, const std::string& file_name, long n) {
  WriteRecordOf(p, file_name, kEntryLength, n, &p.EntryBuffer);
}

void ReadCategory(Program& p, const std::string& file_name, long n) {
  ReadRecord(p.data_dir, file_name, kCategoryLength, n, &p.CategoryBuffer);
}

void WriteCategory(Program& p, const std::string& file_name, long n) {
  WriteRecordOf(p, file_name, kCategoryLength, n, &p.CategoryBuffer);
}

namespace {

/// The memory for a file of size bytes read straight into records, as
/// RecordsOf reads its bytes (a short last record zero-padded); Fit then
/// drops what RecordsInLength does not count, so that a full year is never
/// held twice.
template <typename Record>
auto RoomIn(std::vector<Record>* records) {
  return [records](size_t size) {
    records->assign((size + sizeof(Record) - 1) / sizeof(Record), Record{});
    return reinterpret_cast<char*>(records->data());
  };
}

template <typename Record>
void Fit(std::vector<Record>* records, size_t got) {
  records->resize(static_cast<size_t>(RecordsInLength(static_cast<long>(got), sizeof(Record))));
}

template <typename Record>
std::vector<Record> LoadRecords(Program& p, const std::string& file_name) {
  std::vector<Record> records;
  Fit(&records, ReadWholeFileInto(p.data_dir, file_name, RoomIn(&records)));
  return records;
}

}  // namespace

UniqueFd OpenEntriesToRead(Program& p, const std::string& file_name) {
  return UniqueFd{OpenDataFile(p.data_dir, file_name, O_RDWR | O_CREAT)};
}

bool LoadEntriesIfExists(Program& p, const std::string& file_name, std::vector<EntryRecord>* entries,
                         size_t* bytes) {
  entries->clear();
  *bytes = 0;
  if (!ReadFileIfExistsInto(p.data_dir, file_name, RoomIn(entries), bytes)) return false;
  Fit(entries, *bytes);
  return true;
}

std::vector<EntryRecord> LoadEntries(Program& p, const std::string& file_name) {
  return LoadRecords<EntryRecord>(p, file_name);
}

std::vector<CategoryRecord> LoadCategories(Program& p, const std::string& file_name) {
  return LoadRecords<CategoryRecord>(p, file_name);
}

void SaveEntries(Program& p, const std::string& file_name, const std::vector<EntryRecord>& entries,
                 const std::string& temp_name) {
  ReplaceKeepingHistory(p, temp_name, file_name, FileBytes(entries));
}

void SaveCategories(Program& p, const std::string& file_name,
                    const std::vector<CategoryRecord>& categories, const std::string& temp_name) {
  ReplaceKeepingHistory(p, temp_name, file_name, FileBytes(categories));
}

void ReadOpenEntryChunks(int fd, const std::string& name, std::vector<EntryRecord>* buffer,
                         const std::function<void(EntryChunk)>& each, size_t* bytes) {
  struct stat st;
  if (fileCalls.fstat(fd, &st) != 0) throw FileError(name, std::strerror(errno));
  // As ReadToSize: no more than the size at the start, so a growing file
  // cannot make the read endless.
  size_t left = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  buffer->resize(kEntryChunkRecords);
  char* room = reinterpret_cast<char*>(buffer->data());
  const size_t chunk_bytes = kEntryChunkRecords * sizeof(EntryRecord);
  size_t total = 0, records = 0;
  while (left > 0) {
    const ssize_t got = ReadFull(fd, room, std::min(left, chunk_bytes), static_cast<long>(total));
    if (got < 0) throw FileError(name, std::strerror(errno));
    const size_t n = static_cast<size_t>(got);
    total += n;
    left = n < std::min(left, chunk_bytes) ? 0 : left - n;  // a file that shrank ends here
    size_t whole = n / sizeof(EntryRecord);
    // Only the last read can end inside a record; it counts when the
    // rounding of the whole length counts it, zero-padded.
    if (n % sizeof(EntryRecord) != 0 &&
        RecordsInLength(static_cast<long>(total), sizeof(EntryRecord)) > static_cast<long>(records + whole)) {
      std::memset(room + n, 0, (whole + 1) * sizeof(EntryRecord) - n);
      ++whole;
    }
    records += whole;
    if (whole > 0) each(EntryChunk(buffer->data(), whole));
    if (n < chunk_bytes) break;
  }
  if (bytes != nullptr) *bytes = total;
}

bool SumAmounts(Program& p, const std::string& file_name, Money& total) {
  // A chunk at a time through one open file, so that the main list's
  // status line never holds the year for its total.
  const UniqueFd f = OpenEntriesToRead(p, file_name);
  std::vector<EntryRecord> buffer;
  Money sum = total;
  bool in_range = true;
  ReadOpenEntryChunks(f.fd, file_name, &buffer, [&](EntryChunk chunk) {
    for (size_t i = 0; in_range && i < chunk.size(); ++i) {
      const auto next = AddMoney(sum, GetAmount(chunk[i]));
      in_range = next.has_value();
      if (in_range) sum = *next;
    }
  });
  if (!in_range) return false;
  total = sum;
  return true;
}

bool AddAmounts(const std::vector<EntryRecord>& entries, Money& total) {
  Money sum = total;
  for (const EntryRecord& e : entries) {
    auto next = AddMoney(sum, GetAmount(e));
    if (!next) return false;
    sum = *next;
  }
  total = sum;
  return true;
}
