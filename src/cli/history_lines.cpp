// What the history commands print of a change: its summary and example
// lines, and the put-back that undo and redo share.
#include "cli/history_lines.h"

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "data/history/history_diff.h"
#include "platform/lock.h"

namespace {

constexpr const char* kIndent = "      ";

}  // namespace

ChangeDescription Describe(const std::string& dir, const std::vector<HistoryEvent>& events, size_t i,
                           VersionCache* cache) {
  const HistoryEvent& e = events[i];
  if (e.kind == HistoryKind::kLost) return {"changed, but the version before was not kept (" + e.reason + ")", {}};
  // Only the records between what the two sides share at their start and
  // end: the description is the same, and nothing else is rebuilt.
  std::string before, after, err;
  if (!ReadChangedRecords(dir, events, i, &before, &after, &err, cache))
    return {"what changed is " + (err.rfind("not known", 0) == 0 ? err : "not known: " + err), {}};
  return DescribeChange(e.file, before, after);
}

void PrintDescription(std::ostream& out, const ChangeDescription& d) {
  for (const std::string& line : d.lines) out << kIndent << line << "\n";
}

int PutBack(CliContext& c, PutBackStep step, long to) {
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  DataLock lock;
  std::string err;
  if (!LockDataDirectory(dir, &lock, &err)) throw CliError(err);
  HistoryEvent made;
  bool ok = false;
  if (step == PutBackStep::kRedo)
    ok = RedoLastUndo(dir, &made, &err);
  else if (to > 0)
    ok = RestoreVersion(dir, to, &made, &err);
  else
    ok = UndoLastChange(dir, &made, &err);
  if (!ok) throw CliError(err);

  // The file is replaced: that is said even when the history cannot be
  // read again to describe it.
  std::vector<HistoryEvent> events;
  ChangeDescription d{"what changed is not known: the history cannot be read again", {}};
  if (ReadHistory(dir, &events, &err)) {
    size_t i = 0;
    while (i + 1 < events.size() && events[i].number != made.number) ++i;
    d = Describe(dir, events, i);
  } else {
    c.err << "ledgerwise: warning: " << err << "\n";
  }
  const char* verb = made.kind == HistoryKind::kRedo ? "redo" : made.kind == HistoryKind::kRestore ? "restore" : "undo";
  std::string what;
  if (made.kind == HistoryKind::kRedo)
    what = "as it was before undo #" + std::to_string(made.ref);
  else if (made.kind == HistoryKind::kRestore)
    what = "as it was before #" + std::to_string(made.ref);
  else
    what = "as it was before change #" + std::to_string(made.ref);
  c.out << verb << ": " << made.file << " is " << what << " (#" << made.number << "): " << d.summary
        << "\n";
  PrintDescription(c.out, d);
  c.out << (made.kind == HistoryKind::kUndo ? "ledgerwise redo takes it back\n"
                                            : "ledgerwise undo takes it back\n");
  return kExitOk;
}

