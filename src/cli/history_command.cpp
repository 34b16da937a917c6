// The history command: the journal of the history folder printed newest
// first, with a description of each change and what undo and redo would do.
#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/history_lines.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "data/history/history.h"
#include "export/history_json.h"

namespace {

struct HistoryArgs {
  std::string year;  // --year: both files of that year
  std::string file;  // --file: one file
  long limit = 0;    // --limit: only the newest changes
  std::string format = "text";  // text or json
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

/// Why the next undo, of change `undo`, stops there: the version before it
/// was not kept or cannot be rebuilt. None when it can be taken back.
std::optional<std::string> UndoStop(const std::string& dir, const std::vector<HistoryEvent>& events, long undo,
                                    VersionCache* cache) {
  for (const HistoryEvent& e : events) {
    if (e.number != undo) continue;
    std::string bytes, err;
    if (e.kind == HistoryKind::kLost) return "the version before it was not kept";
    if (!ReadVersion(dir, e, &bytes, &err, cache)) return err;
  }
  return std::nullopt;
}

/// What the next undo does: takes back change `undo`, or stops there.
std::string UndoLine(long undo, const std::optional<std::string>& stop) {
  if (undo == 0) return "nothing to undo";
  const std::string number = "#" + std::to_string(undo);
  if (stop) return "ledgerwise undo stops at " + number + ": " + *stop;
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
  std::vector<ListedEvent> listed;
  for (size_t i = events.size(); i-- > 0;) {
    const HistoryEvent& e = events[i];
    if (!wanted(e)) continue;
    if (h.limit > 0 && shown == h.limit) break;
    ++shown;
    const ChangeDescription d = Describe(dir, events, i, &cache);
    if (h.format == "json") {
      listed.push_back({&e, d});
      continue;
    }
    c.out << "#" << e.number << "  " << HistoryTime(e.time) << "  " << e.file << "  " << Label(e)
          << d.summary << Mark(e) << "\n";
    PrintDescription(c.out, d);
  }
  NextSteps next{NextUndo(events), NextRedo(events), std::nullopt};
  if (next.undo != 0 && (shown != 0 || h.format == "json")) next.undo_stop = UndoStop(dir, events, next.undo, &cache);
  if (h.format == "json") {
    c.out << HistoryJson(listed, next);
    return kExitOk;
  }
  if (shown == 0) {
    c.out << "no changes kept yet\n";
    return kExitOk;
  }
  c.out << "\n" << UndoLine(next.undo, next.undo_stop)
        << (next.redo ? "; ledgerwise redo takes back #" + std::to_string(next.redo) : "") << "\n";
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
      ->check(PositiveWhole())
      ->type_name("N");
  history.add_option("--format", h->format, "text (default) or json")
      ->check(OneOf({"text", "json"}))
      ->type_name("FORMAT");
  return [h](CliContext& c) { return ListHistory(c, *h); };
}

}  // namespace

const Command kHistoryCommand = {
    "history",
    "The kept versions of the data files, newest first, with their time and what each change did",
    AddHistory};
