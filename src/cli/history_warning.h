// The history warning of a command: a write went on although the version
// before it could not be kept. It is the one thing a write tells besides
// its result, so it has a type of its own, read from the program once.
#pragma once

#include <optional>
#include <string>

#include "base/program.h"
#include "cli/cli_context.h"

struct HistoryWarning {
  std::string reason;  // why no version was kept, the first reason of the run
};

/// The warning of the writes p made, when one of them kept no version.
std::optional<HistoryWarning> HistoryWarningOf(const Program& p);

/// The one warning line ("ledgerwise: warning: ..." on standard error) of
/// a command whose writes kept no version; nothing when all were kept.
void WarnIfHistoryLost(CliContext& c, const std::optional<HistoryWarning>& warning);
