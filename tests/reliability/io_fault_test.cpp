// Write faults in every whole-file writer: a full disk at several bytes of
// every file an operation writes (a file size limit), and a failing create,
// flush and rename of each of them (a system call filter), each in a forked
// child. The operation must stop with an error naming the file and the
// cause, the year files must stay whole (the content before the failing
// step), and what the failure leaves behind must not harm the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/year_files.h"
#include "platform/files.h"
#include "reliability/fault_injection.h"
#include "reliability/whole_file_ops.h"
#include "support/test_program.h"

namespace {

/// One file an operation writes on its way, in order.
struct PlannedWrite {
  std::string temp;     // the file written
  std::string target;   // the year file it replaces ("" for the macro's line store)
  long size;            // its bytes
  size_t state_before;  // index of the year files' state before it
};

std::vector<PlannedWrite> PlannedWrites(const WholeFileCase& c, const std::vector<YearState>& s) {
  const auto data = [&](size_t i) { return static_cast<long>(s[i].data.size()); };
  const auto cats = [&](size_t i) { return static_cast<long>(s[i].categories.size()); };
  switch (c.op) {
    case WholeFileOp::kInsert:
    case WholeFileOp::kResort:
    case WholeFileOp::kRecode:
      return {{kOrderTemp, kDataFile, data(1), 0}};
    case WholeFileOp::kDelete:
      return {{kDeleteTemp, kDataFile, data(1), 0}};
    case WholeFileOp::kRemoveEntries:
      return {{kRemoveEntriesTemp, kDataFile, data(1), 0}};
    case WholeFileOp::kRemoveCategory:
      return {{kRemoveEntriesTemp, kDataFile, data(1), 0},
              {kRemoveCategoryTemp, kCategoryFile, cats(2), 1}};
    case WholeFileOp::kEditCategory:
      return {{kOrderTemp, kCategoryFile, cats(1), 0},
              {kOrderTemp, kDataFile, data(2), 1},
              {kOrderTemp, kCategoryFile, cats(3), 2}};
    case WholeFileOp::kSortCategories:
      return {{kOrderTemp, kCategoryFile, cats(1), 0}};
    case WholeFileOp::kPlayMacro: {
      std::vector<PlannedWrite> writes = {{kMacroStore, "", 3 * 3 * 80, 0}};  // nine data lines
      for (size_t k = 1; k < s.size(); ++k) writes.push_back({kOrderTemp, kDataFile, data(k), k - 1});
      return writes;
    }
  }
  return {};
}

/// What the child saw: the error that ended the operation and the screen.
struct Outcome {
  std::string status;  // "error", "done", "other: ..." or "setup: ..."
  std::string file;
  std::string reason;
  int injected = 0;
  std::string screen;  // the 25 rows of 80 cells, one after the other
  int signal = 0;
};

void WriteField(int fd, const std::string& text) {
  const uint32_t n = static_cast<uint32_t>(text.size());
  if (write(fd, &n, sizeof n) != sizeof n) _exit(5);
  if (n > 0 && write(fd, text.data(), n) != static_cast<ssize_t>(n)) _exit(5);
}

bool ReadField(int fd, std::string* text) {
  uint32_t n = 0;
  if (read(fd, &n, sizeof n) != sizeof n) return false;
  text->assign(n, '\0');
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, text->data() + got, n - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

Outcome RunWithFault(WholeFileOp op, const std::string& dir, const FileFault& fault) {
  int fds[2];
  Outcome out;
  if (pipe(fds) != 0) {
    out.status = "setup: pipe";
    return out;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto* injector = new FaultInjector;  // lives until the child ends
    std::string err, status = "done", file, reason;
    HeadlessProgram h(dir);
    if (!injector->Install(fault, &err)) {
      status = "setup: " + err;
    } else {
      try {
        RunOperation(op, h);
      } catch (const FileError& e) {
        status = "error";
        file = e.file;
        reason = e.reason;
      } catch (const std::exception& e) {
        status = std::string("other: ") + e.what();
      }
    }
    // The screen's rows one after the other, so a message that runs on
    // into the next row reads as one text.
    std::string rows;
    for (int r = 1; r <= kScreenRows; ++r) rows += RowText(h.screen, r);
    for (const std::string& field : {status, file, reason, std::to_string(injector->injected()), rows})
      WriteField(fds[1], field);
    _exit(0);
  }
  close(fds[1]);
  std::string injected;
  if (!(ReadField(fds[0], &out.status) && ReadField(fds[0], &out.file) &&
        ReadField(fds[0], &out.reason) && ReadField(fds[0], &injected) &&
        ReadField(fds[0], &out.screen)))
    out.status = "no report";
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
  out.injected = injected.empty() ? 0 : std::stoi(injected);
  return out;
}

struct PlannedFault {
  FileFault fault;
  size_t write;  // the planned write it hits
};

/// For every planned write: a full disk at its first byte, its middle and
/// its last byte (each limit above every earlier write), and a failing
/// create, flush and rename of it where it has them.
std::vector<PlannedFault> FaultsFor(const std::vector<PlannedWrite>& writes) {
  std::vector<PlannedFault> faults;
  long earlier = 0;
  std::map<std::string, int> times;  // how often each file was written before
  for (size_t w = 0; w < writes.size(); ++w) {
    const PlannedWrite& pw = writes[w];
    // A write no larger than an earlier one cannot be hit alone by a size
    // limit; its create, flush and rename still fail below, and a real full
    // disk hits it in the full-disk test.
    std::vector<long> limits;
    for (long limit : {earlier, (earlier + pw.size) / 2, pw.size - 1})
      if (limit >= earlier && limit < pw.size && (limits.empty() || limits.back() != limit))
        limits.push_back(limit);
    for (long limit : limits) faults.push_back({{FileFault::kFileSize, limit, "", 1, EFBIG}, w});
    earlier = std::max(earlier, pw.size);
    const int nth = ++times[pw.temp];
    faults.push_back({{FileFault::kCreate, 0, pw.temp, nth, EACCES}, w});
    if (pw.target.empty()) continue;  // the line store is neither flushed nor renamed
    faults.push_back({{FileFault::kFlush, 0, pw.temp, nth, EIO}, w});
    faults.push_back({{FileFault::kRename, 0, pw.temp, nth, EACCES}, w});
  }
  return faults;
}

/// What an operation that writes both year files adds to the cause when it
/// stops at one of its writes: what was done before it and what was not.
std::string StateNote(WholeFileOp op, size_t write) {
  if (op == WholeFileOp::kRemoveCategory)
    return write == 0 ? "; nothing was removed: the category AA Category 0 and its entries are still there"
                      : "; the entries of AA were removed, but the category AA Category 0 is still there";
  if (op == WholeFileOp::kEditCategory) {
    const char* notes[] = {
        "; nothing was changed",
        "; the category ZZ Category 2 was added beside AC Category 2; no entry was recoded",
        "; the entries now carry ZZ, but AC Category 2 is still there beside ZZ Category 2"};
    return notes[write];
  }
  return "";
}

void InjectFaults(WholeFileOp op) {
  const WholeFileCase c = MakeCase(op);
  const std::vector<YearState> states = ExpectedStates(c);
  const std::vector<PlannedWrite> writes = PlannedWrites(c, states);
  ScopedTempDir dir;
  int injected = 0;
  for (const PlannedFault& pf : FaultsFor(writes)) {
    const PlannedWrite& w = writes[pf.write];
    SCOPED_TRACE(c.name + ", " + Describe(pf.fault) + ", writing " + w.temp);
    RestoreDirFiles(dir.path, c.before);
    const Outcome out = RunWithFault(op, dir.path, pf.fault);
    ASSERT_EQ(out.signal, 0) << out.screen;
    ASSERT_EQ(out.status.rfind("setup", 0), std::string::npos) << out.status;

    // The error names the file and the cause: the file written, or for a
    // failed rename the year file it was to replace.
    const bool renaming = pf.fault.kind == FileFault::kRename;
    const std::string file = renaming ? w.target : w.temp;
    const std::string reason = std::strerror(pf.fault.error);
    if (c.op == WholeFileOp::kPlayMacro) {
      // The macro player reports a file error where the cursor stands,
      // the macro's name on the next row, and returns.
      EXPECT_EQ(out.status, "done");
      const size_t message = out.screen.find(file + ": " + reason);
      const size_t name = out.screen.find("can't find macro file " + std::string(kMacroFile));
      EXPECT_NE(message, std::string::npos) << out.screen;
      EXPECT_NE(name, std::string::npos) << out.screen;
      EXPECT_EQ(name % kScreenCols, 0u) << "at the start of a row";
    } else {
      EXPECT_EQ(out.status, "error") << out.status;
      EXPECT_EQ(out.file, file);
      EXPECT_EQ(out.reason, reason + StateNote(c.op, pf.write));
    }
    if (pf.fault.kind != FileFault::kFileSize) {
      EXPECT_EQ(out.injected, 1);
    }
    ++injected;

    // The year files are whole: as they were before the failing step.
    const DirFiles after = ReadDirFiles(dir.path);
    EXPECT_TRUE(YearStateOf(after) == states[w.state_before])
        << "data " << YearStateOf(after).data.size() << " bytes, categories "
        << YearStateOf(after).categories.size() << " bytes";

    // The next run, from the old files and whatever the failure left, does
    // the whole work and leaves no temporary file.
    PutBackFiles(dir.path, c.before);
    RunOperation(op, dir.path);
    EXPECT_TRUE(YearStateOf(ReadDirFiles(dir.path)) == states.back()) << "rerun";
    for (const std::string& temp : c.temps)
      EXPECT_FALSE(std::filesystem::exists(dir.path + "/" + temp)) << temp << " after the rerun";
  }
  std::printf("[ figures  ] %s: %d faults injected into %zu file writes, year files whole\n",
              c.name.c_str(), injected, writes.size());
}

}  // namespace

TEST(IoFaultTest, InsertInOrderStopsWithTheFileAndCauseAndKeepsTheYearFile) {
  InjectFaults(WholeFileOp::kInsert);
}
TEST(IoFaultTest, ResortEntriesStopsWithTheFileAndCauseAndKeepsTheYearFile) {
  InjectFaults(WholeFileOp::kResort);
}
TEST(IoFaultTest, DeleteEntryStopsWithTheFileAndCauseAndKeepsTheYearFile) {
  InjectFaults(WholeFileOp::kDelete);
}
TEST(IoFaultTest, RecodeEntriesStopsWithTheFileAndCauseAndKeepsTheYearFile) {
  InjectFaults(WholeFileOp::kRecode);
}
TEST(IoFaultTest, RemoveCategoryEntriesStopsWithTheFileAndCauseAndKeepsTheYearFile) {
  InjectFaults(WholeFileOp::kRemoveEntries);
}
TEST(IoFaultTest, RemoveCategoryStopsAtEitherFileKeepsBothWholeAndSaysWhatWasDone) {
  InjectFaults(WholeFileOp::kRemoveCategory);
}
TEST(IoFaultTest, EditCategoryStopsAtAnyOfItsThreeWritesKeepsBothWholeAndSaysWhatWasDone) {
  InjectFaults(WholeFileOp::kEditCategory);
}
TEST(IoFaultTest, SortCategoriesStopsWithTheFileAndCauseAndKeepsTheCategoryFile) {
  InjectFaults(WholeFileOp::kSortCategories);
}
TEST(IoFaultTest, PlayMacroReportsTheFailureAndKeepsTheEntriesPutInBeforeIt) {
  InjectFaults(WholeFileOp::kPlayMacro);
}
