// A headless program for the benchmarks: a temporary data directory, the
// headless console and a fixed date wired into one Program; a generated
// year of entries and categories of the format's full size; and the 100 MB
// bank statements of the import and reader benchmarks.
#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "base/program.h"
#include "platform/console_headless.h"

/// A fresh directory under the system temp dir, removed with its files.
struct BenchTempDir {
  BenchTempDir();
  ~BenchTempDir();
  BenchTempDir(const BenchTempDir&) = delete;
  BenchTempDir& operator=(const BenchTempDir&) = delete;
  std::string path;
};

struct BenchProgram {
  explicit BenchProgram(const std::string& today = "03-15-1996");

  BenchTempDir dir;
  TextScreen screen;
  HeadlessConsole console;
  FixedClock clock;
  Program p;
};

/// The codes of `count` categories: "AA", "AB", ... (capital letters).
std::vector<CategoryRecord> GenerateCategories(int count = 40);

/// `count` entries spread over the days of one year and the given number of
/// categories, in the year file's order (newest first, non-increasing keys).
std::vector<EntryRecord> GenerateYear(int count, int categories = 40);

/// Writes records as the whole content of a file in the program's data directory.
void WriteEntryFile(Program& p, const std::string& name, const std::vector<EntryRecord>& entries);

/// A full year: the most entries a year file holds, over 40 categories.
constexpr int kFullYearEntries = 32767;
constexpr int kFullYearCategories = 40;

/// The entries and categories of a generated full year.
struct GeneratedYear {
  std::vector<EntryRecord> entries = GenerateYear(kFullYearEntries, kFullYearCategories);
  std::vector<CategoryRecord> categories = GenerateCategories(kFullYearCategories);
};

/// Writes the year as the program's year files (YearDataFile, YearCategoryFile).
void WriteYearFiles(Program& p, const GeneratedYear& year);

/// A program whose data year holds a generated full year.
struct FullYear {
  FullYear();
  /// The path of the year's entry file.
  std::string YearDataPath() const;
  BenchProgram b;
};

/// The size of a generated bank statement, and the most a read or an import
/// of one may take (peak resident size, in KB).
constexpr long kStatementBytes = 100L * 1024 * 1024;
constexpr long kStatementLimitKb = 64L * 1024;

/// Writes head, then the records made by `record` (given its number) until
/// the file holds kStatementBytes, then tail; returns the records written.
long WriteStatement(const std::string& path, const std::string& head, const std::string& tail,
                    const std::function<std::string(long)>& record);

/// Runs `run` in a child process, which ends at once with status 0 when it
/// returned true; the child's peak resident size in KB, or -1 when it failed.
long PeakOfChild(const std::function<bool()>& run);

/// What stands before and after the <Ntry> records of a CAMT.053 statement
/// of one account.
inline constexpr const char* kCamtStatementHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
    "<BkToCstmrStmt><Stmt><Acct><Id><IBAN>DE02120300000000202051</IBAN></Id></Acct>\n";
inline constexpr const char* kCamtStatementTail = "</Stmt></BkToCstmrStmt></Document>\n";

/// The OFX 1.x (SGML) header and the opening of a bank statement whose
/// transaction list runs from `from` to `to` (YYYYMMDD), and what closes it.
std::string OfxStatementHead(const std::string& from, const std::string& to);
inline constexpr const char* kOfxStatementTail =
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

/// Output that goes nowhere, as a pipe to /dev/null would take it.
struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
