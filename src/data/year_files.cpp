// The year files by record and as a whole, each write preceded by its
// version kept in the history.
#include "data/year_files.h"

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
  WriteRecordKeepingHistory(p.data_dir, fileName, kEntryLength, n, &p.EntryBuffer);
}

void ReadCategory(Program& p, const std::string& fileName, long n) {
  ReadRecord(p.data_dir, fileName, kCategoryLength, n, &p.CategoryBuffer);
}

void WriteCategory(Program& p, const std::string& fileName, long n) {
  WriteRecordKeepingHistory(p.data_dir, fileName, kCategoryLength, n, &p.CategoryBuffer);
}

std::vector<EntryRecord> LoadEntries(Program& p, const std::string& fileName) {
  return EntryRecordsOf(ReadWholeFile(p.data_dir, fileName));
}

std::vector<CategoryRecord> LoadCategories(Program& p, const std::string& fileName) {
  return CategoryRecordsOf(ReadWholeFile(p.data_dir, fileName));
}

void SaveEntries(Program& p, const std::string& fileName, const std::vector<EntryRecord>& entries,
                 const std::string& tempName) {
  ReplaceKeepingHistory(p.data_dir, tempName, fileName, FileBytes(entries));
}

void SaveCategories(Program& p, const std::string& fileName,
                    const std::vector<CategoryRecord>& categories, const std::string& tempName) {
  ReplaceKeepingHistory(p.data_dir, tempName, fileName, FileBytes(categories));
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
