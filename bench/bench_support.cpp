/*
 * Builds the data and measures the memory that the benchmarks share. A program works in its own
 * temporary directory, its data year taken from a fixed date, and generated categories and entries
 * are saved under the file names the program holds at that moment. Large statements are streamed
 * to disk record by record, and a forked child reports the peak memory of one run.
 */
#include "bench_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "data/ordering.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"

BenchTempDir::BenchTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ledgerwise-bench-XXXXXX").string();
  // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  path = pattern;
}

BenchTempDir::~BenchTempDir() {
  std::error_code ignored;
  // The error_code overload reports a failure instead of throwing, which a destructor must not do.
  std::filesystem::remove_all(path, ignored);
}

BenchProgram::BenchProgram(const std::string& today)
    : clock(today), p(screen, console, clock, dir.path) {
  SetDefaultColors(p);
  // The date is MM-DD-YYYY, so "03-15-1996" gives "1996".
  SetDataYear(p, today.substr(6, 4));
}

namespace {

// Counts in base 26: 27 gives "BB", and 676 wraps round to "AA" again.
std::string CodeOf(int i) {
  return {static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26)};
}

std::string TwoDigits(int v) {
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

std::vector<CategoryRecord> GenerateCategories(int count) {
  std::vector<CategoryRecord> categories;
  for (int i = 0; i < count; ++i) categories.push_back(MakeCategory(CodeOf(i), "Category " + CodeOf(i)));
  return categories;
}

std::vector<EntryRecord> GenerateYear(int count, int categories) {
  static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The fixed seed makes runs of one build comparable; `categories` must be at least 1 for the
  // range below to be valid.
  std::mt19937 rng(1996);
  std::uniform_int_distribution<int> month(1, 12), category(0, categories - 1);
  std::uniform_int_distribution<Money> cents(-500000, 300000);
  std::vector<EntryRecord> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int m = month(rng);
    int d = std::uniform_int_distribution<int>(1, month_days[m - 1])(rng);
    std::string date = TwoDigits(m) + "-" + TwoDigits(d) + "-96";
    entries.push_back(MakeEntry(date, CodeOf(category(rng)), cents(rng) * 100,
                                "generated entry " + std::to_string(i + 1)));
  }
  // Stable, so entries with equal keys stay in the order they were generated.
  std::stable_sort(entries.begin(), entries.end(), [](const EntryRecord& a, const EntryRecord& b) {
    return SortKeyOf(a) > SortKeyOf(b);
  });
  return entries;
}

void WriteEntryFile(Program& p, const std::string& name, const std::vector<EntryRecord>& entries) {
  SaveEntries(p, name, entries);
}

void WriteYearFiles(Program& p, const GeneratedYear& year) {
  WriteEntryFile(p, p.YearDataFile, year.entries);
  SaveCategories(p, p.YearCategoryFile, year.categories);
}

// The generated records are a temporary, freed once written, so they take no memory while a
// benchmark runs.
FullYear::FullYear() { WriteYearFiles(b.p, GeneratedYear{}); }

std::string FullYear::YearDataPath() const { return b.dir.path + "/" + b.p.YearDataFile; }

long WriteStatement(const std::string& path, const std::string& head, const std::string& tail,
                    const std::function<std::string(long)>& record) {
  std::ofstream out(path, std::ios::binary);
  out << head;
  // The tail is counted from the start, so the file passes the target by less than one record.
  // `record` must never return an empty string, or the loop would not end.
  long bytes = static_cast<long>(head.size() + tail.size()), count = 0;
  while (bytes < kStatementBytes) {
    const std::string r = record(count++);
    out << r;
    bytes += static_cast<long>(r.size());
  }
  out << tail;
  return count;
}

long PeakOfChild(const std::function<bool()>& run) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  // _exit skips the exit handlers and stdio buffers inherited from the parent.
  if (pid == 0) _exit(run() ? 0 : 1);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child alone, not the maximum over earlier ones.
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// Leaves BANKTRANLIST and the elements around it open for kOfxStatementTail to close.
std::string OfxStatementHead(const std::string& from, const std::string& to) {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
         "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
         "<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>42"
         "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>" +
         from + "<DTEND>" + to + "\r\n";
}
