// The history command: the journal of the history folder printed newest
// first, with a description of each change and what undo and redo would do.
#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/history_lines.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "data/history/history.h"

namespace {

struct HistoryArgs {
  std::string year;  // --year: both files of that year
  std::string file;  // --file: one file
  long limit = 0;    // --limit: only the newest changes
};

bool CheckFile(const std::string& text, std::string* why) {
  if (!HistoryName(text).empty()) return true;
  *why = "\"" + text + "\" is not a file the history keeps (YYYYBKL.DAT, YYYYCATS.DAT, PERSONAL.DAT)";
  return false;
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

int ListHistory(CliContext& c, const HistoryArgs& h) {
  const std::string& dir = c.dir;
  RequireDirectory(dir);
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

CommandRun AddHistory(CLI::App& history) {
  auto h = std::make_shared<HistoryArgs>();
  CLI::Option* year = AddYearOption(history, h->year, "Only the two files of this year");
  history.add_option("--file", h->file, "Only this file (YYYYBKL.DAT, YYYYCATS.DAT, PERSONAL.DAT)")
      ->check(Checked(CheckFile))
      ->type_name("NAME")
      ->excludes(year);
  history.add_option("--limit", h->limit, "Only the newest N changes")
      ->check(CLI::PositiveNumber)
      ->type_name("N");
  return [h](CliContext& c) { return ListHistory(c, *h); };
}

}  // namespace

const Command kHistoryCommand = {
    "history",
    "The kept versions of the data files, newest first, with their time and what each change did",
    AddHistory};
