// The year files by record and as a whole, each write preceded by its
// version kept in the history.
#include "data/year_files.h"

#include <cstring>

#include "data/history/history.h"
#include "platform/files.h"

void SetDataYear(Program& p, const std::string& yearText) {
  p.YearDataFile = yearText + "BKL.DAT";
  p.YearCategoryFile = yearText + "CATS.DAT";
}

std::string DataYear(const Program& p) { return p.YearDataFile.substr(0, 4); }

std::string DataYearShort(const Program& p) { return p.YearDataFile.substr(2, 2); }

std::string ScratchName(const Program& p, const std::string& name) { return p.ScratchPath + name; }

long RecordCount(Program& p, const std::string& fileName, int recordLength) {
  return RecordsInLength(FileLength(p.data_dir, fileName), recordLength);
}

void ReadEntry(Program& p, const std::string& fileName, long n) {
  ReadRecord(p.data_dir, fileName, kEntryLength, n, &p.EntryBuffer);
}

void WriteEntry(Program& p, const std::string& fileName, long n) {
  WriteRecordKeepingHistory(p, fileName, kEntryLength, n, &p.EntryBuffer);
}

void ReadCategory(Program& p, const std::string& fileName, long n) {
  ReadRecord(p.data_dir, fileName, kCategoryLength, n, &p.CategoryBuffer);
}

void WriteCategory(Program& p, const std::string& fileName, long n) {
  WriteRecordKeepingHistory(p, fileName, kCategoryLength, n, &p.CategoryBuffer);
}

namespace {

template <typename Record>
std::vector<Record> LoadRecords(Program& p, const std::string& fileName) {
  std::string bytes = ReadWholeFile(p.data_dir, fileName);
  long count = RecordsInLength(static_cast<long>(bytes.size()), sizeof(Record));
  bytes.resize(static_cast<size_t>(count) * sizeof(Record), '\0');  // zero-pad a partial record
  std::vector<Record> records(static_cast<size_t>(count));
  if (count > 0) std::memcpy(records.data(), bytes.data(), bytes.size());
  return records;
}

template <typename Record>
void SaveRecords(Program& p, const std::string& fileName, const std::vector<Record>& records,
                 const std::string& tempName) {
  std::string bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
  ReplaceKeepingHistory(p, tempName, fileName, bytes);
}

}  // namespace

std::vector<EntryRecord> LoadEntries(Program& p, const std::string& fileName) {
  return LoadRecords<EntryRecord>(p, fileName);
}

std::vector<CategoryRecord> LoadCategories(Program& p, const std::string& fileName) {
  return LoadRecords<CategoryRecord>(p, fileName);
}

void SaveEntries(Program& p, const std::string& fileName, const std::vector<EntryRecord>& entries,
                 const std::string& tempName) {
  SaveRecords(p, fileName, entries, tempName);
}

void SaveCategories(Program& p, const std::string& fileName,
                    const std::vector<CategoryRecord>& categories, const std::string& tempName) {
  SaveRecords(p, fileName, categories, tempName);
}

bool SumAmounts(Program& p, const std::string& fileName, Money& total) {
  return AddAmounts(LoadEntries(p, fileName), total);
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
