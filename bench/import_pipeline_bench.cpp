// Peak memory and time of importing a 100 MB bank statement of each format
// (CSV, QIF, CAMT.053, OFX) into an empty data directory, the whole command
// as a user runs it: reading, the define lines, rows to entries of four
// years, the merge and the writes of the year files and of the index of
// bank ids. Each import runs in a child process of its own, whose peak
// resident size (ru_maxrss) is the figure; one above 64 MB is an error. The
// rows (about 125,000, long memos) stay below the four full years an import
// holds, so that every one of them is imported.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "cli/command_line.h"
#include "platform/clock.h"

namespace {

constexpr long kRecordBytes = 840;  // about 125,000 rows in 100 MB

// Row n: in one of four years, 2023 to 2026, on a day of its own month.
int Year(long n) { return 2023 + static_cast<int>(n % 4); }
std::string Two(long v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02ld", v);
  return text;
}
std::string Month(long n) { return Two(n / 4 % 12 + 1); }
std::string Day(long n) { return Two(n / 48 % 28 + 1); }
// A memo that fills the record to kRecordBytes.
std::string Filler(size_t used) {
  return std::string(used < static_cast<size_t>(kRecordBytes) ? kRecordBytes - used : 1, 'x');
}

const char* const kRules = "define FD Food\ndefine MI Misc\ncategory FD market\ndefault MI\n";

// Imports in a child; its peak resident size in KB, or -1 when it failed.
long PeakOfImport(const std::vector<std::string>& args) {
  return PeakOfChild([&] {
    std::ostringstream out, err;
    FixedClock clock("03-01-2026");
    const int status = RunCommandLine(args, out, err, clock);
    if (status != 0) std::fprintf(stderr, "%s", err.str().c_str());
    return status == 0;
  });
}

void Measure(benchmark::State& state, const BenchTempDir& dir, const std::string& format,
             const std::string& statement, long records, std::vector<std::string> extra) {
  {
    std::ofstream rules(dir.path + "/bank.rules", std::ios::binary);
    rules << kRules << (format == "csv" ? "separator ;\ndate 1 YYYY-MM-DD\namount 2\nnote 3\n" : "");
  }
  long peak = 0;
  for (auto _ : state) {
    const std::string data = dir.path + "/data" + std::to_string(peak);
    mkdir(data.c_str(), 0700);
    std::vector<std::string> args = {"import", format, statement, "--rules", dir.path + "/bank.rules",
                                     "--dir",  data};
    args.insert(args.end(), extra.begin(), extra.end());
    peak = PeakOfImport(args);
  }
  state.counters["statement_mb"] = static_cast<double>(kStatementBytes) / (1024 * 1024);
  state.counters["rows"] = static_cast<double>(records);
  std::fprintf(stderr, "%s: peak resident %.1f MB\n", format.c_str(), static_cast<double>(peak) / 1024);
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024;
  if (peak < 0) state.SkipWithError("the import failed");
  else if (peak > kStatementLimitKb) state.SkipWithError("the import took more than 64 MB");
}

void BM_ImportCsvOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.csv";
  const long records = WriteStatement(path, "", "", [](long n) {
    const std::string row = std::to_string(Year(n)) + "-" + Month(n) + "-" + Day(n) + ";-12.34;market " +
                            std::to_string(n) + " ";
    return row + Filler(row.size() + 1) + "\n";
  });
  Measure(state, dir, "csv", path, records, {});
}
BENCHMARK(BM_ImportCsvOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportQifOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.qif";
  const long records = WriteStatement(path, "!Type:Bank\n", "", [](long n) {
    const std::string head = "D" + std::to_string(Year(n)) + "-" + Month(n) + "-" + Day(n) + "\nT-12.34\nPPayee " +
                             std::to_string(n) + "\nM";
    return head + Filler(head.size() + 3) + "\n^\n";
  });
  Measure(state, dir, "qif", path, records, {"--date-order", "ymd"});
}
BENCHMARK(BM_ImportQifOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportCamtOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.xml";
  const long records = WriteStatement(
      path,
      kCamtStatementHead, kCamtStatementTail, [](long n) {
        const std::string head = "<Ntry><Amt Ccy=\"EUR\">12.34</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"
                                 "<BookgDt><Dt>" +
                                 std::to_string(Year(n)) + "-" + Month(n) + "-" + Day(n) +
                                 "</Dt></BookgDt><AcctSvcrRef>R" + std::to_string(n) +
                                 "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Payee</Nm></Cdtr>"
                                 "</RltdPties><RmtInf><Ustrd>";
        const std::string tail = "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
        return head + Filler(head.size() + tail.size()) + tail;
      });
  Measure(state, dir, "camt", path, records, {});
}
BENCHMARK(BM_ImportCamtOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportOfxOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.ofx";
  const long records = WriteStatement(
      path,
      OfxStatementHead("20230101", "20261231"), kOfxStatementTail, [](long n) {
        // libofx keeps 391 bytes of a memo: the rest of the record is
        // blanks between the transactions.
        const std::string head = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + std::to_string(Year(n)) + Month(n) + Day(n) +
                                 "<TRNAMT>-12.34<FITID>F" + std::to_string(n) + "<NAME>Payee<MEMO>";
        const std::string memo(300, 'x');
        const std::string tail = "</STMTTRN>\r\n";
        const size_t used = head.size() + memo.size() + tail.size() + 2;
        return head + memo + tail + std::string(used < kRecordBytes ? kRecordBytes - used : 0, ' ') + "\r\n";
      });
  Measure(state, dir, "ofx", path, records, {});
}
BENCHMARK(BM_ImportOfxOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
