// The history, undo and redo commands: the journal of the history folder
// printed newest first with a description of each change, and the undo
// operations run with the data directory locked, so no running program
// writes the file in between.
#include "cli/history_commands.h"

#include <CLI/CLI.hpp>

#include "data/history/history.h"
#include "cli/history_diff.h"
#include "platform/lock.h"

namespace {

constexpr const char* kIndent = "      ";

std::string CheckFile(const std::string& text) {
  return HistoryName(text).empty()
             ? "\"" + text + "\" is not a file the history keeps (YYYYBKL.DAT, YYYYCATS.DAT, PERSONAL.DAT)"
             : "";
}

/// What happened at an event, before the description of the change itself.
std::string Label(const HistoryEvent& e) {
  switch (e.kind) {
    case HistoryKind::kChange: return e.missing ? "created: " : "";
    case HistoryKind::kUndo: return "undo of #" + std::to_string(e.ref) + ": ";
    case HistoryKind::kRedo: return "redo of #" + std::to_string(e.ref) + ": ";
    case HistoryKind::kRestore: return "restore of #" + std::to_string(e.ref) + ": ";
    case HistoryKind::kLost: return "";
    case HistoryKind::kStartUp: return "start-up: ";
  }
  return "";
}

/// What follows the description: whether undo takes the event back.
std::string Mark(const HistoryEvent& e) {
  if (e.kind == HistoryKind::kStartUp) return "  (a start's run date; undo passes it by)";
  return e.undone ? "  (undone)" : "";
}

/// The summary and example lines of events[i]: its kept version against
/// the next one (or the file as it is now).
ChangeDescription Describe(const std::string& dir, const std::vector<HistoryEvent>& events, size_t i,
                           VersionCache* cache = nullptr) {
  const HistoryEvent& e = events[i];
  if (e.kind == HistoryKind::kLost) return {"changed, but the version before was not kept (" + e.reason + ")", {}};
  std::string before, after, err;
  if (!ReadVersion(dir, e, &before, &err, cache) || !ReadVersionAfter(dir, events, i, &after, &err, cache))
    return {"what changed is " + (err.rfind("not known", 0) == 0 ? err : "not known: " + err), {}};
  return DescribeChange(e.file, before, after);
}

/// What the next undo does: takes back change `undo`, or stops there, with
/// the reason, when the version before it was not kept or cannot be rebuilt.
std::string UndoLine(const std::string& dir, const std::vector<HistoryEvent>& events, long undo,
                     VersionCache* cache) {
  if (undo == 0) return "nothing to undo";
  const std::string number = "#" + std::to_string(undo);
  for (const HistoryEvent& e : events) {
    if (e.number != undo) continue;
    std::string bytes, err;
    if (e.kind == HistoryKind::kLost) return "ledgerwise undo stops at " + number + ": the version before it was not kept";
    if (!ReadVersion(dir, e, &bytes, &err, cache)) return "ledgerwise undo stops at " + number + ": " + err;
  }
  return "ledgerwise undo takes back " + number;
}

void PrintDescription(std::ostream& out, const ChangeDescription& d) {
  for (const std::string& line : d.lines) out << kIndent << line << "\n";
}

int ListHistory(CliContext& c, const std::string& dir, const HistoryCommands& h) {
  std::vector<HistoryEvent> events;
  std::string err;
  if (!ReadHistory(dir, &events, &err)) throw CliError(err);
  const std::string only = h.file.empty() ? "" : HistoryName(h.file);
  auto wanted = [&](const HistoryEvent& e) {
    if (!only.empty()) return e.file == only;
    if (!h.year.empty()) return e.file == h.year + "BKL.DAT" || e.file == h.year + "CATS.DAT";
    return true;
  };
  long shown = 0;
  VersionCache cache;  // newest first, each version is rebuilt from the one after it
  for (size_t i = events.size(); i-- > 0;) {
    const HistoryEvent& e = events[i];
    if (!wanted(e)) continue;
    if (h.limit > 0 && shown == h.limit) break;
    ++shown;
    const ChangeDescription d = Describe(dir, events, i, &cache);
    c.out << "#" << e.number << "  " << HistoryTime(e.time) << "  " << e.file << "  " << Label(e)
          << d.summary << Mark(e) << "\n";
    PrintDescription(c.out, d);
  }
  if (shown == 0) {
    c.out << "no changes kept yet\n";
    return kExitOk;
  }
  const long undo = NextUndo(events), redo = NextRedo(events);
  c.out << "\n" << UndoLine(dir, events, undo, &cache)
        << (redo ? "; ledgerwise redo takes back #" + std::to_string(redo) : "") << "\n";
  return kExitOk;
}

/// Runs undo, redo or restore with the data directory locked, then says
/// what the file is now and what it changed.
int PutBack(CliContext& c, const std::string& dir, const HistoryCommands& h) {
  DataLock lock;
  std::string err;
  if (!LockDataDirectory(dir, &lock, &err)) throw CliError(err);
  HistoryEvent made;
  bool ok = false;
  if (*h.redo)
    ok = RedoLastUndo(dir, &made, &err);
  else if (h.to > 0)
    ok = RestoreVersion(dir, h.to, &made, &err);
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

}  // namespace

void AddHistoryCommands(CLI::App& app, HistoryCommands* h) {
  h->history = app.add_subcommand(
      "history", "The kept versions of the data files, newest first, with their time and what "
                 "each change did");
  CLI::Option* year = h->history->add_option("--year", h->year, "Only the two files of this year")
      ->check(CheckYear, "")
      ->type_name("YEAR");
  h->history->add_option("--file", h->file, "Only this file (YYYYBKL.DAT, YYYYCATS.DAT, PERSONAL.DAT)")
      ->check(CheckFile, "")
      ->type_name("NAME")
      ->excludes(year);
  h->history->add_option("--limit", h->limit, "Only the newest N changes")
      ->check(CLI::PositiveNumber)
      ->type_name("N");
  h->undo = app.add_subcommand(
      "undo", "Put back the file of the newest change as it was before it; again, the change "
              "before that; every undo can be taken back by redo");
  h->undo->add_option("--to", h->to,
                      "Instead: put back the file of #N as it was just before #N (see history), "
                      "whatever came after; undo takes it back")
      ->check(CLI::PositiveNumber)
      ->type_name("N");
  h->redo = app.add_subcommand("redo", "Take back the newest undo, while no change came after it");
}

int RunHistoryCommands(CliContext& c, const std::string& dir, const HistoryCommands& h) {
  if (!*h.history && !*h.undo && !*h.redo) return -1;
  RequireDirectory(dir);
  return *h.history ? ListHistory(c, dir, h) : PutBack(c, dir, h);
}

void WarnIfHistoryLost(CliContext& c, const Program& p) {
  if (!p.history_warning.empty()) c.err << "ledgerwise: warning: " << p.history_warning << "\n";
}
