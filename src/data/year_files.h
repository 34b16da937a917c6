// The year files: one entry file and one category file per calendar year,
// headerless fixed-length records read and written by record number from 1,
// and the temporary files that other operations build beside them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/records.h"
#include "platform/unique_fd.h"

// Temporary files that replace a year file; built in the data directory.
inline constexpr const char* kDeleteTemp = "temp.$$$";          // delete entry
inline constexpr const char* kRemoveEntriesTemp = "tempfile.$$$";  // remove a category's entries
inline constexpr const char* kRemoveCategoryTemp = "tempkeys.$$$"; // remove category
inline constexpr const char* kOrderTemp = "tempsort.$$$";       // insert, re-sort, recode, category sort
inline constexpr const char* kExtendTemp = "tempadd.$$$";       // a record written past the end
// Temporary files that are read back and deleted; under the scratch path.
inline constexpr const char* kMacroStore = "tempmac.$$$";       // in the data directory
inline constexpr const char* kCategoryCopy = "tempcont.$$$";
inline constexpr const char* kIncomeFile = "ic_file.$$$";
inline constexpr const char* kExpenseFile = "ex_file.$$$";
inline constexpr const char* kReportCategories = "tempcats.$$$";
inline constexpr const char* kScreenReport = "temp.$$$";
inline constexpr const char* kBrowseStore = "temptext.$$$";

/// The most records a year file can hold: counts are 16-bit numbers.
constexpr long kMaxRecords = 32767;

/// The names of a year's two files: the year's four digits and "BKL.DAT"
/// (the entries) or "CATS.DAT" (the categories).
inline std::string YearDataName(const std::string& year_text) { return year_text + "BKL.DAT"; }
inline std::string YearCategoryName(const std::string& year_text) { return year_text + "CATS.DAT"; }
inline std::string YearDataName(int year) { return YearDataName(std::to_string(year)); }
inline std::string YearCategoryName(int year) { return YearCategoryName(std::to_string(year)); }

/// Sets YearDataFile to YearDataName(year) and YearCategoryFile to YearCategoryName(year).
void SetDataYear(Program& p, const std::string& year_text);

/// The first four characters of YearDataFile: the year shown on the status lines.
std::string DataYear(const Program& p);

/// Characters 3 and 4 of YearDataFile: the two-digit year of every new date.
std::string DataYearShort(const Program& p);

/// ScratchPath followed directly by the name, with no separator added.
std::string ScratchName(const Program& p, const std::string& name);

/// The file's length divided by record_length, halves to even. Opening a
/// missing file creates it empty, so its count is 0.
long RecordCount(Program& p, const std::string& file_name, int record_length);

/// Record n of an entry file into EntryBuffer, and EntryBuffer back as record n
/// (n = count + 1 appends). A record within the file is written in place; a
/// record that makes the file longer rewrites it whole through a temporary
/// file beside it, so no stop or full disk can leave part of a record.
void ReadEntry(Program& p, const std::string& file_name, long n);
void WriteEntry(Program& p, const std::string& file_name, long n);
/// The same for category files and CategoryBuffer.
void ReadCategory(Program& p, const std::string& file_name, long n);
void WriteCategory(Program& p, const std::string& file_name, long n);

/// Every record of an entry or category file, record 1 first. A partial last
/// record reads zero-padded.
std::vector<EntryRecord> LoadEntries(Program& p, const std::string& file_name);
std::vector<CategoryRecord> LoadCategories(Program& p, const std::string& file_name);
/// The records one read of ReadOpenEntryChunks (and ReadEntryChunks) brings: 64 KiB of them.
inline constexpr size_t kEntryChunkRecords = 65536 / sizeof(EntryRecord);

/// The records of a chunk, in file order.
using EntryChunk = std::span<const EntryRecord>;

/// ReadEntryChunks of a file already open, read from its start at offsets,
/// so that the same descriptor can be read again and gives the same file.
void ReadOpenEntryChunks(int fd, const std::string& name, std::vector<EntryRecord>* buffer,
                         const std::function<void(EntryChunk)>& each, size_t* bytes = nullptr);

/// The entry file opened as LoadEntries opens it (a missing file created
/// empty), to be read a chunk at a time (ReadOpenEntryChunks), as often as
/// needed, without holding it. Throws FileError when it cannot be opened.
UniqueFd OpenEntriesToRead(Program& p, const std::string& file_name);
/// LoadEntries of a file that may be missing: false, and nothing created,
/// when it is; bytes gets the file's length.
bool LoadEntriesIfExists(Program& p, const std::string& file_name, std::vector<EntryRecord>* entries,
                         size_t* bytes);

/// Writes the records as the whole new content of file_name through a
/// temporary file renamed over it in one step.
void SaveEntries(Program& p, const std::string& file_name, const std::vector<EntryRecord>& entries,
                 const std::string& temp_name = kOrderTemp);
void SaveCategories(Program& p, const std::string& file_name,
                    const std::vector<CategoryRecord>& categories,
                    const std::string& temp_name = kOrderTemp);

/// Adds the amount of every record of an entry file to total (not reset).
/// Returns false, leaving total as it was, when the sum would leave the
/// 64-bit range.
bool SumAmounts(Program& p, const std::string& file_name, Money& total);

/// The same for entries already in memory.
bool AddAmounts(const std::vector<EntryRecord>& entries, Money& total);
