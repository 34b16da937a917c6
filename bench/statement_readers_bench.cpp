// Peak memory and time of reading a 100 MB bank statement of each format
// (QIF, CAMT.053, OFX). Each read runs in a child process of its own, whose
// peak resident size (ru_maxrss) is the figure: rows are counted as they
// come, never kept, as the import pipeline streams them. A read above 64 MB
// is an error. (libofx alone would hold the whole OFX statement and take
// many times its size and minutes; the reader gives it the list in pieces.)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench_support.h"
#include "import/camt_reader.h"
#include "import/ofx_reader.h"
#include "import/qif_reader.h"

namespace {

std::string Day(long n) {
  char day[16];
  std::snprintf(day, sizeof day, "%02ld", n % 28 + 1);
  return day;
}

// Runs read in a child, which sends back the rows it counted; its peak
// resident size in KB, or -1 when it failed.
long PeakOfRead(const std::function<bool(long* rows)>& read, long* rows) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  const long peak = PeakOfChild([&] {
    close(pipe_fds[0]);
    long n = 0;
    const bool ok = read(&n);
    return write(pipe_fds[1], &n, sizeof n) == sizeof n && ok;
  });
  close(pipe_fds[1]);
  if (::read(pipe_fds[0], rows, sizeof *rows) != static_cast<ssize_t>(sizeof *rows)) *rows = 0;
  close(pipe_fds[0]);
  return peak;
}

void Measure(benchmark::State& state, const std::string& path, long records, bool limited,
             const std::function<bool(const std::string&, const RowSink&, std::string*)>& reader) {
  long peak = 0, rows = 0;
  for (auto _ : state) {
    peak = PeakOfRead(
        [&](long* n) {
          std::string err;
          const bool ok = reader(path, [n](const StatementRow&) { ++*n; }, &err);
          if (!ok) std::fprintf(stderr, "%s\n", err.c_str());
          return ok;
        },
        &rows);
  }
  state.counters["statement_mb"] = static_cast<double>(kStatementBytes) / (1024 * 1024);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024;
  if (peak < 0) state.SkipWithError("the statement did not read");
  else if (rows != records) state.SkipWithError("rows were lost");
  else if (limited && peak > kStatementLimitKb) state.SkipWithError("the read took more than 64 MB");
}

void BM_QifStatementOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.qif";
  const long records = WriteStatement(path, "!Type:Bank\n", "", [](long n) {
    return "D1/" + Day(n) + "'26\nT-1,234.56\nPPayee " + std::to_string(n) + "\nMMemo of the record\nLFood\n^\n";
  });
  Measure(state, path, records, true, [](const std::string& p, const RowSink& sink, std::string* err) {
    std::ifstream in(p, std::ios::binary);
    QifOptions options;
    options.file = p;
    std::vector<StatementPart> parts;
    return ReadQif(in, options, sink, &parts, err);
  });
}
BENCHMARK(BM_QifStatementOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CamtStatementOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.xml";
  const long records = WriteStatement(
      path,
      kCamtStatementHead, kCamtStatementTail, [](long n) {
        return "<Ntry><NtryRef>" + std::to_string(n) +
               "</NtryRef><Amt Ccy=\"EUR\">12.34</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts>"
               "<BookgDt><Dt>2026-01-" + Day(n) + "</Dt></BookgDt><AcctSvcrRef>R" + std::to_string(n) +
               "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Payee</Nm></Cdtr></RltdPties>"
               "<RmtInf><Ustrd>Remittance text of the entry</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
      });
  Measure(state, path, records, true, [](const std::string& p, const RowSink& sink, std::string* err) {
    CamtOptions options;
    options.file = p;
    std::vector<StatementPart> parts;
    return ReadCamtFile(p, options, sink, &parts, err);
  });
}
BENCHMARK(BM_CamtStatementOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_OfxStatementOf100Mb(benchmark::State& state) {
  BenchTempDir dir;
  const std::string path = dir.path + "/big.ofx";
  const long records = WriteStatement(
      path,
      OfxStatementHead("20260101", "20260131"), kOfxStatementTail, [](long n) {
        return "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>202601" + Day(n) + "<TRNAMT>-12.34<FITID>F" + std::to_string(n) +
               "<NAME>Payee<MEMO>Memo of the transaction</STMTTRN>\r\n";
      });
  Measure(state, path, records, true, [](const std::string& p, const RowSink& sink, std::string* err) {
    OfxOptions options;
    options.file = p;
    std::vector<StatementPart> parts;
    return ReadOfxFile(p, options, sink, &parts, err);
  });
}
BENCHMARK(BM_OfxStatementOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
